/*
 * Turns SWF bytes into a picture that tests can probe. The bytes are parsed into a movie, a
 * renderer is built on it and moved to a frame, and StagePainter fits the stage into the image and
 * paints it. Scripted movies take another path, through ScriptedMovie, which is started and then
 * painted straight at a fixed scale. The comparison helpers look at red, green and blue and leave
 * alpha out.
 */
#include "tests/platform/flash_render/RenderHarness.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/BandRasterizer.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/SwfParser.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

RenderedMovie::RenderedMovie(const QByteArray& swf)
    : m_movie(flash::ParseSwf(swf)), m_renderer(flash::makeFrameRenderer(m_movie))
{
}

// Builds the RunningMovie directly, as this is where the bitmap budget can be passed in.
RenderedMovie::RenderedMovie(const QByteArray& swf, qint64 bitmapBudget)
    : m_movie(flash::ParseSwf(swf)), m_renderer(std::make_unique<flash::RunningMovie>(m_movie, bitmapBudget))
{
}

RenderedMovie::RenderedMovie(std::shared_ptr<const flash::SwfMovie> movie)
    : m_movie(std::move(movie)), m_renderer(flash::makeFrameRenderer(m_movie))
{
}

void RenderedMovie::gotoFrame(int frame)
{
    // Goes through frame 0 first, so the target is reached by a jump from a movie already on show.
    m_renderer->showFrame(0);
    m_renderer->showFrame(frame);
}

QImage RenderedMovie::paint(QSize size)
{
    // A new QImage holds undefined pixels and nothing clears it here, so the painting below has to
    // cover the whole rectangle, margins included.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRectF stage(m_movie->header.stageTwips);
    const flash::StageFraming framing;
    flash::StagePainter::paint(painter, image.rect(), stage, m_movie->backgroundColor,
                               framing.stageToView(stage, QSizeF(size)), m_renderer.get());
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage RenderedMovie::paintInBands(QSize size, int bands)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QRectF stage(m_movie->header.stageTwips);
    const flash::StageFraming framing;
    // Hands over the image itself instead of a painter, together with the rasterizer that knows
    // the number of bands.
    flash::StagePainter::paint(image, image.rect(), stage, m_movie->backgroundColor, framing.stageToView(stage, QSizeF(size)),
                               m_renderer.get(), flash::BandRasterizer(bands));
    return image.convertToFormat(QImage::Format_ARGB32);
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    // Walks the size of `a`, so `b` must be at least as large. An empty `a` gives 0.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QImage renderFrame(const QByteArray& swf, int frame, QSize size)
{
    RenderedMovie movie(swf);
    movie.gotoFrame(frame);
    return movie.paint(size);
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    // Without this check a probe off the image would read an invalid colour, whose channels are 0,
    // and pass as black.
    if (!image.rect().contains(x, y))
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is outside the image";
    const QColor actual = image.pixelColor(x, y);
    // The limit is inclusive: with a tolerance of 8, an expected 128 accepts 120 to 136.
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance
                      && std::abs(actual.green() - expected.green()) <= tolerance
                      && std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << actual.name().toStdString()
                                         << ", expected " << expected.name().toStdString() << " within "
                                         << tolerance;
}

QImage paintFirstScriptedFrame(const QByteArray& swf, QSize size)
{
    flash::ScriptedMovie movie(flash::ParseSwf(swf), QStringLiteral("test movie"));
    movie.running().start();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // SWF coordinates are twips, 20 to a pixel, hence the scale of 1/20.
    movie.running().paint(painter, QTransform::fromScale(1 / 20.0, 1 / 20.0));
    return image;
}
