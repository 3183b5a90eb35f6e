/*
 * Draws sort triangles over a standard Qt header and turns its section clicks into columnClicked.
 * m_arrows maps a column to its direction, and paintSection reads it on each repaint. The mouse
 * handlers note the button and Ctrl before QHeaderView handles the event, so OnSectionClicked
 * finds them ready.
 */
#include "ui/widgets/CArrowHeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

CArrowHeaderCtrl::CArrowHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &CArrowHeaderCtrl::OnSectionClicked);
}

void CArrowHeaderCtrl::SetSortArrow(int column, bool ascending)
{
    m_arrows.insert(column, ascending);
    viewport()->update();
}

void CArrowHeaderCtrl::ClearSortArrows()
{
    m_arrows.clear();
    viewport()->update();
}

void CArrowHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    const auto arrow = m_arrows.constFind(logicalIndex);
    // With an ArrowSize of 9, a section narrower than 17 pixels shows no arrow.
    if (arrow == m_arrows.constEnd() || rect.width() < ArrowSize + 8)
        return;

    // In a section 100 wide and 20 high at the origin, right() is 99, so the triangle spans 84 to
    // 92 across and 5 to 13 down.
    const int left = rect.right() - ArrowSize - 6;
    const int top = rect.center().y() - ArrowSize / 2;
    const int middle = left + ArrowSize / 2;
    QPolygon triangle;
    if (arrow.value())
        triangle << QPoint(middle, top) << QPoint(left + ArrowSize - 1, top + ArrowSize - 1)
                 << QPoint(left, top + ArrowSize - 1);
    else
        triangle << QPoint(left, top) << QPoint(left + ArrowSize - 1, top)
                 << QPoint(middle, top + ArrowSize - 1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::red);
    painter->setBrush(Qt::red);
    painter->drawPolygon(triangle);
    painter->restore();
}

void CArrowHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    m_leftButtonClick = event->button() == Qt::LeftButton;
    QHeaderView::mousePressEvent(event);
}

void CArrowHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_ctrlAtClick = event->modifiers().testFlag(Qt::ControlModifier);
    // The base class emits sectionClicked during this call, so Ctrl must be stored before it and
    // the button flag cleared only after it.
    QHeaderView::mouseReleaseEvent(event);
    m_leftButtonClick = false;
}

void CArrowHeaderCtrl::OnSectionClicked(int logicalIndex)
{
    if (m_leftButtonClick)
        emit columnClicked(logicalIndex, m_ctrlAtClick);
}
