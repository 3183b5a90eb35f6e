// The SWF reader and renderer on fuzzed movies: the movie is read, and its
// first and last frames are stepped to and painted at a small size, as the
// player does when a movie is opened and someone drags to its end.

#include "fuzz/FuzzApplication.h"
#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/SwfParser.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {

void paintFrame(flash::FrameRenderer& renderer, const flash::SwfMovie& movie, int frame)
{
    renderer.showFrame(frame);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    const QRectF stage(movie.header.stageTwips);
    const QTransform stageToView = flash::StageFraming().stageToView(stage, QSizeF(image.size()));
    QPainter painter(&image);
    flash::StagePainter::paint(painter, image.rect(), stage, movie.backgroundColor, stageToView, &renderer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto movie = flash::ParseSwf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    auto renderer = flash::makeFrameRenderer(movie);
    if (movie->frameCount() == 0)
        return 0;
    paintFrame(*renderer, *movie, 0);
    paintFrame(*renderer, *movie, movie->frameCount() - 1);
    return 0;
}
