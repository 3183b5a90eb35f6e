#pragma once

#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/swf/SwfMovie.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>

// A parsed movie with its renderer, painted the way the player paints it.
class RenderedMovie {
public:
    explicit RenderedMovie(const QByteArray& swf);
    // With its decoded bitmaps held to `bitmapBudget` bytes.
    RenderedMovie(const QByteArray& swf, qint64 bitmapBudget);
    // A movie already read (from a file, say).
    explicit RenderedMovie(std::shared_ptr<const flash::SwfMovie> movie);

    void showFrame(int frame) { m_renderer->showFrame(frame); }
    // Frame `frame` reached as the player's GotoFrame reaches it after loading.
    void gotoFrame(int frame);
    QImage paint(QSize size = QSize(100, 100));
    // The same painted in `bands` horizontal bands at once, as the player widget paints.
    QImage paintInBands(QSize size, int bands);

    flash::FrameRenderer& renderer() { return *m_renderer; }
    const flash::SwfMovie& movie() const { return *m_movie; }

private:
    std::shared_ptr<const flash::SwfMovie> m_movie;
    std::unique_ptr<flash::FrameRenderer> m_renderer;
};

QImage renderFrame(const QByteArray& swf, int frame, QSize size = QSize(100, 100));

// The first frame of a scripted movie, started as the player starts it and painted at 1:1 on white.
QImage paintFirstScriptedFrame(const QByteArray& swf, QSize size = QSize(100, 100));

// The largest difference of any colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b);

// The pixel at (x, y) is `expected` within `tolerance` on every channel.
::testing::AssertionResult pixelNear(const QImage& image, int x, int y, const QColor& expected, int tolerance = 8);
