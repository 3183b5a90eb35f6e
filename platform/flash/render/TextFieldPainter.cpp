/*
 * Draws one text field in two passes over the same painter: first the box, then the text on top of
 * it. The box pass may leave the painter with no transform at all, so the text pass sets its own
 * before it draws. paint() saves the painter first and restores it last, so the clip, opacity and
 * hints changed on the way do not reach the caller.
 */
#include "platform/flash/render/TextFieldPainter.h"

#include "platform/flash/swf/Characters.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

#include <cmath>

namespace flash {

namespace {

QColor opaque(QRgb rgb)
{
    return QColor::fromRgb(rgb | 0xFF000000u);
}

}  // namespace

void TextFieldPainter::paint(const TextField& field, const QTransform& world, const ColorTransform& cx, bool focused)
{
    m_painter.save();
    paintFrame(field, world, cx);
    paintText(field, world, cx, focused);
    m_painter.restore();
}

// A field that is not rotated gets its box on whole device pixels: a crisp
// fill and a sharp one-pixel line, as the Flash Player drew them.
void TextFieldPainter::paintFrame(const TextField& field, const QTransform& world, const ColorTransform& cx)
{
    if (!field.border && !field.background)
        return;
    const QColor fill = cx.apply(opaque(field.backgroundColor));
    const QColor line = cx.apply(opaque(field.borderColor));
    // The edges of a turned or skewed box do not follow the pixel grid, so it is drawn through the
    // transform instead of being rounded; a pen of width 0 stays one device pixel wide at any
    // scale.
    if (world.type() > QTransform::TxScale) {
        m_painter.setTransform(world);
        m_painter.setPen(field.border ? QPen(line, 0) : QPen(Qt::NoPen));
        m_painter.setBrush(field.background ? QBrush(fill) : QBrush(Qt::NoBrush));
        m_painter.drawRect(field.bounds);
        return;
    }
    const QRectF device = world.mapRect(field.bounds);
    // QRect takes its second corner as the last pixel inside, hence the -1: edges at 10.4 and 50.6
    // round to 10 and 51 and give pixels 10 to 50, 41 wide.
    const QRect pixels(QPoint(static_cast<int>(std::lround(device.left())), static_cast<int>(std::lround(device.top()))),
                       QPoint(static_cast<int>(std::lround(device.right())) - 1,
                              static_cast<int>(std::lround(device.bottom())) - 1));
    m_painter.setTransform(QTransform());
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    if (field.background)
        m_painter.fillRect(pixels, fill);
    if (field.border) {
        m_painter.setPen(QPen(line, 0));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(pixels.adjusted(0, 0, -1, -1));  // a one-pixel pen draws right of and below the rectangle
    }
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void TextFieldPainter::paintText(const TextField& field, const QTransform& world, const ColorTransform& cx, bool focused)
{
    m_painter.setTransform(world);
    if (cx.isAlphaOnly())
        m_painter.setOpacity(m_painter.opacity() * std::clamp(static_cast<double>(cx.mult[3]), 0.0, 1.0));
    // At revision 0, outlines that are already there are filled as they stand, without clip,
    // scrolling, caret or selection.
    if (field.revision() == 0 && field.decodedOutlines) {
        m_painter.fillPath(field.decodedOutlines->outlines, cx.apply(field.decodedOutlines->color));
        return;
    }
    // Set before the translate, so the clip stays on the field while the text scrolls under it; a
    // clip already in force is narrowed, not replaced.
    m_painter.setClipRect(field.bounds, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.translate(field.bounds.left() + TextField::kGutter - field.hscroll,
                        field.bounds.top() + TextField::kGutter - field.scrollTop());
    const QTextDocument& document = field.document();
    QAbstractTextDocumentLayout::PaintContext context;
    if (focused && field.editable) {
        context.cursorPosition = field.caret;
        document.documentLayout()->setProperty("cursorWidth", 20);
    }
    if (focused && field.selectionBegin != field.selectionEnd) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(const_cast<QTextDocument*>(&document));
        // A selection may run backwards: begin 7 and end 3 select from 3 to 7.
        selection.cursor.setPosition(std::min(field.selectionBegin, field.selectionEnd));
        selection.cursor.setPosition(std::max(field.selectionBegin, field.selectionEnd), QTextCursor::KeepAnchor);
        selection.format.setBackground(Qt::black);
        selection.format.setForeground(Qt::white);
        context.selections.append(selection);
    }
    document.documentLayout()->draw(&m_painter, context);
}

}  // namespace flash
