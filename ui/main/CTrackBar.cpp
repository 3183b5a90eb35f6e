/*
 * Translates Qt's slider actions and input events into the scroll codes sent by scrolled().
 * OnAction reports each step or move as it happens, and the event handlers add SB_ENDSCROLL once
 * the input is over. They call the base class first, so the codes it causes go out before the end
 * code.
 */
#include "ui/main/CTrackBar.h"

#include <QKeyEvent>
#include <QMouseEvent>

CTrackBar::CTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    connect(this, &QAbstractSlider::actionTriggered, this, &CTrackBar::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { emit scrolled(SB_THUMBPOSITION); });
}

void CTrackBar::OnAction(int action)
{
    switch (action) {
    case SliderSingleStepSub: emit scrolled(SB_LINELEFT); break;
    case SliderSingleStepAdd: emit scrolled(SB_LINERIGHT); break;
    case SliderPageStepSub: emit scrolled(SB_PAGELEFT); break;
    case SliderPageStepAdd: emit scrolled(SB_PAGERIGHT); break;
    case SliderMove: emit scrolled(SB_THUMBTRACK); break;
    case SliderToMinimum: emit scrolled(SB_LEFT); break;
    case SliderToMaximum: emit scrolled(SB_RIGHT); break;
    default: break;
    }
}

void CTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled())
        emit scrolled(SB_ENDSCROLL);
}

void CTrackBar::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        // A held key can produce release events while it repeats; only the real release ends the
        // scroll.
        if (!event->isAutoRepeat() && isEnabled())
            emit scrolled(SB_ENDSCROLL);
        break;
    default:
        break;
    }
}

void CTrackBar::wheelEvent(QWheelEvent* event)
{
    // The wheel has no release, so each turn that moved the thumb ends at once. A turn against the
    // end of the range changes nothing and sends no end code.
    const int before = sliderPosition();
    QSlider::wheelEvent(event);
    if (sliderPosition() != before)
        emit scrolled(SB_ENDSCROLL);
}
