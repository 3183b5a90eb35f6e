#pragma once

#include "platform/flash/player/TextField.h"
#include "platform/flash/swf/ColorTransform.h"

#include <QPainter>
#include <QTransform>

namespace flash {

// Paints a live text field: its background and a one-pixel border on whole
// device pixels, then its styled text clipped to the field and scrolled, and
// the caret and selection while it has the focus.
class TextFieldPainter {
public:
    explicit TextFieldPainter(QPainter& painter) : m_painter(painter) {}

    void paint(const TextField& field, const QTransform& world, const ColorTransform& cx, bool focused);

private:
    void paintFrame(const TextField& field, const QTransform& world, const ColorTransform& cx);
    void paintText(const TextField& field, const QTransform& world, const ColorTransform& cx, bool focused);

    QPainter& m_painter;
};

}  // namespace flash
