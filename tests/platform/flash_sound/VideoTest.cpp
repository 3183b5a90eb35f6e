#include "FlvPackets.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/VideoFrameDecoder.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kDefineVideoStream = 60, kVideoFrame = 61;

// The fixture's frames as an embedded video of `codec`, one frame of the
// movie per frame of the video, placed at (10, 10) px.
QByteArray videoMovie(const QString& fixture, uint8_t codec, int& frames)
{
    std::vector<QByteArray> coded;
    for (const FlvPacket& p : readFlvPackets(soundFixture(fixture)))
        if (!p.audio)
            coded.push_back(p.data);
    frames = int(coded.size());
    SwfWriter swf(180, 140, 10);
    SwfBitWriter stream;
    stream.u16(1);
    stream.u16(uint16_t(coded.size()));
    stream.u16(160);
    stream.u16(120);
    stream.u8(0);
    stream.u8(codec);
    swf.tag(kDefineVideoStream, stream.data());
    for (size_t i = 0; i < coded.size(); ++i) {
        SwfTagBuilder::Place place{.depth = 1, .ratio = uint16_t(i), .move = i > 0};
        if (i == 0) {
            place.character = 1;
            place.matrix = QTransform::fromTranslate(200, 200);
        }
        SwfBitWriter frame;
        frame.u16(1);
        frame.u16(uint16_t(i));
        frame.bytes(coded[i]);
        swf.tag(kVideoFrame, frame.data()).tag(SwfTagBuilder::PlaceObject2, SwfTagBuilder::placeObject2(place));
        swf.showFrame();
    }
    return swf.bytes();
}

QColor colourAt(flash::RunningMovie& movie, QPoint pixel)
{
    QImage image(180, 140, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRectF stage(0, 0, 180 * 20, 140 * 20);
    flash::StagePainter::paint(painter, image.rect(), stage, Qt::white, QTransform::fromScale(0.05, 0.05), &movie);
    painter.end();
    return image.pixelColor(pixel);
}

struct VideoCase {
    const char* fixture;
    uint8_t codec;
};

class EmbeddedVideo : public testing::TestWithParam<VideoCase> {};

TEST_P(EmbeddedVideo, ShowsEachFrameAlsoAfterJumps)
{
    int frames = 0;
    const QByteArray swf = videoMovie(QString::fromLatin1(GetParam().fixture), GetParam().codec, frames);
    ASSERT_EQ(frames, 20);
    flash::RunningMovie movie(flash::ParseSwf(swf));
    movie.setPlaying(false);
    movie.start();
    auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    auto isBlue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    // The first second is red, the second blue; a goto back decodes from the key frame before it.
    const std::pair<int, bool> visits[] = {{0, true}, {3, true}, {12, false}, {19, false}, {7, true}, {14, false}, {2, true}};
    for (const auto& [frame, red] : visits) {
        movie.gotoRootFrame(frame);
        const QColor inside = colourAt(movie, {90, 70});
        EXPECT_TRUE(red ? isRed(inside) : isBlue(inside)) << "frame " << frame << ": " << inside.name().toStdString();
        EXPECT_EQ(colourAt(movie, {5, 5}), QColor(Qt::white)) << "outside the video";
    }
}

TEST_P(EmbeddedVideo, KeyFramesAreThoseTheEncoderMarked)
{
    const auto codec = flash::VideoCodec(GetParam().codec);
    int keys = 0;
    for (const FlvPacket& p : readFlvPackets(soundFixture(QString::fromLatin1(GetParam().fixture)))) {
        if (p.audio)
            continue;
        const bool markedKey = (p.header >> 4) == 1;
        keys += markedKey;
        EXPECT_EQ(flash::VideoFrameDecoder::isKeyFrame(codec, {reinterpret_cast<const uint8_t*>(p.data.constData()), size_t(p.data.size())}),
                  markedKey);
    }
    EXPECT_EQ(keys, 4) << "a key frame every fifth frame";
}

INSTANTIATE_TEST_SUITE_P(Codecs, EmbeddedVideo,
                         testing::Values(VideoCase{"video-h263.flv", 2}, VideoCase{"video-screen.flv", 3},
                                         VideoCase{"video-screen2.flv", 6}));

}  // namespace
