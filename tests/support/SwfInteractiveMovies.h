#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <optional>

// The interactive movies people keep, small enough to drive from a test: a
// menu under the mouse, a game under the keys, a quiz typed into. The player
// widget's tests and the main window's drive the same movies.
namespace SwfInteractive {

// A 200 x 200 px stage, stopped on frame 0, with three 40 px buttons at
// 10,10, 10,60 and 10,110: blue, red under the pointer; a click on button i
// goes to frame i + 1 and stops there. Four frames.
QByteArray menuMovie();

// A 200 x 200 px stage at 20 fps, stopped: a red 20 px hero at 0,100 walks
// right by 10 px a frame while the right arrow is held (Key.isDown in its
// onEnterFrame) and jumps to the top (y 0) when the up arrow goes down (a
// Key listener).
QByteArray gameMovie();

// A 200 x 100 px stage, white, stopped on frame 0, with two input fields
// 150 x 24 px at 10,10 ("capital") and 10,50 ("sum"); once they hold "Paris"
// and "4" the movie goes to frame 1 and stops.
QByteArray quizMovie();

// Reading what a player (anything with grab() and stageToView(), such as
// flash::FlashPlayer) shows, in stage pixels.
template <class Player>
QPoint viewPoint(Player& player, double xPx, double yPx)
{
    return player.stageToView().map(QPointF(xPx * 20, yPx * 20)).toPoint();
}

template <class Player>
QColor colourAt(Player& player, double xPx, double yPx)
{
    const QImage picture = player.grab().toImage();
    const QPointF view = player.stageToView().map(QPointF(xPx * 20, yPx * 20));
    return picture.pixelColor(view.toPoint() * picture.devicePixelRatio());
}

inline bool isRed(const QColor& c) { return c.red() > 200 && c.blue() < 60 && c.green() < 60; }
inline bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

// The game's hero: the stage x of its left edge on the row `yPx`, if it shows there.
template <class Player>
std::optional<int> heroAt(Player& player, int yPx)
{
    const QImage picture = player.grab().toImage();
    for (int x = 0; x < 200; ++x) {
        const QPointF view = player.stageToView().map(QPointF(x * 20 + 10, yPx * 20 + 10));
        if (isRed(picture.pixelColor(view.toPoint() * picture.devicePixelRatio())))
            return x;
    }
    return std::nullopt;
}

}  // namespace SwfInteractive
