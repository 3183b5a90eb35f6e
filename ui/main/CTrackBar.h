#pragma once

#include <QSlider>

// A horizontal track bar that reports its scrolling with the trackbar
// notification codes, ending every mouse or key action with SB_ENDSCROLL.
class CTrackBar : public QSlider {
    Q_OBJECT

public:
    enum ScrollCode {
        SB_LINELEFT = 0,
        SB_LINERIGHT = 1,
        SB_PAGELEFT = 2,
        SB_PAGERIGHT = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_LEFT = 6,
        SB_RIGHT = 7,
        SB_ENDSCROLL = 8,
    };

    explicit CTrackBar(QWidget* parent = nullptr);

signals:
    // After the thumb moved (sliderPosition() is the new place), or at the end.
    void scrolled(int code);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnAction(int action);
};
