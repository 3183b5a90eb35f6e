#include "FlvPackets.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/VideoFrameDecoder.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kDefineVideoStream = 60, kVideoFrame = 61;

// `coded` frames as an embedded video of `codec`, one frame of the movie per
// frame of the video, shown at 160 x 120 px at (10, 10) px.
QByteArray videoMovie(const std::vector<QByteArray>& coded, uint8_t codec)
{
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

// The fixture's frames as an embedded video of `codec`.
QByteArray videoMovie(const QString& fixture, uint8_t codec, int& frames)
{
    std::vector<QByteArray> coded;
    for (const FlvPacket& p : readFlvPackets(soundFixture(fixture)))
        if (!p.audio)
            coded.push_back(p.data);
    frames = int(coded.size());
    return videoMovie(coded, codec);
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

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.fixture; }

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

// No encoder here writes VP6. A key frame whose coded part is all zero bits
// is still a real one: every decision of the range coder takes its first
// branch, so every block is flat, without detail, and the alpha plane of such
// a frame is half opaque (128).
QByteArray flatVp6KeyFrame()
{
    QByteArray frame(6 + 200, '\0');
    frame[0] = char(20 << 1);        // a key frame, quantiser 20, coefficients not in a partition of their own
    frame[1] = char(6 << 3 | 0x06);  // version 6, with a filter header
    frame[2] = frame[4] = 8;         // macroblock rows coded and shown
    frame[3] = frame[5] = 10;        // macroblock columns
    return frame;
}

// The VP6 alpha packet: the offset of the alpha frame (24 bits), the colour frame, the alpha frame.
QByteArray vp6AlphaPacket(const QByteArray& colour, const QByteArray& alpha, int offsetOfAlpha)
{
    QByteArray packet;
    packet.append(char(offsetOfAlpha >> 16)).append(char(offsetOfAlpha >> 8)).append(char(offsetOfAlpha));
    return packet + colour + alpha;
}

const uint8_t* bytesOf(const QByteArray& data) { return reinterpret_cast<const uint8_t*>(data.constData()); }

TEST(EmbeddedVp6, KeyFramesAreToldByTheColourFramesFirstByte)
{
    const QByteArray key = flatVp6KeyFrame();
    QByteArray inter = key;
    inter[0] = char(inter[0] | 0x80);
    const struct {
        flash::VideoCodec codec;
        QByteArray data;
        bool key;
    } cases[] = {
        {flash::VideoCodec::Vp6, key, true},
        {flash::VideoCodec::Vp6, inter, false},
        {flash::VideoCodec::Vp6, {}, false},
        {flash::VideoCodec::Vp6Alpha, vp6AlphaPacket(key, key, int(key.size())), true},
        {flash::VideoCodec::Vp6Alpha, vp6AlphaPacket(inter, key, int(inter.size())), false},
        {flash::VideoCodec::Vp6Alpha, QByteArray(3, '\0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flash::VideoFrameDecoder::isKeyFrame(c.codec, {bytesOf(c.data), size_t(c.data.size())}), c.key)
            << flash::videoCodecName(c.codec) << ", " << c.data.size() << " bytes";
}

// The colour a one-frame video of `codec` shows over the stage's white.
QColor vp6Colour(uint8_t codec, const QByteArray& frame)
{
    flash::RunningMovie movie(flash::ParseSwf(videoMovie({frame}, codec)));
    movie.setPlaying(false);
    movie.start();
    return colourAt(movie, {90, 70});
}

TEST(EmbeddedVp6, TheAlphaFrameOfAVp6AlphaPacketSetsHowMuchOfThePictureShows)
{
    const QByteArray frame = flatVp6KeyFrame();
    const QColor opaque = vp6Colour(4, frame);
    ASSERT_NE(opaque, QColor(Qt::white)) << "the VP6 frame shows";
    // The same colour frame with a half opaque alpha frame: half the picture, half the white behind it.
    const QColor blended = vp6Colour(5, vp6AlphaPacket(frame, frame, int(frame.size())));
    const auto half = [](int c) { return (c * 128 + 255 * 127) / 255; };
    EXPECT_NEAR(blended.red(), half(opaque.red()), 6) << blended.name().toStdString();
    EXPECT_NEAR(blended.green(), half(opaque.green()), 6) << blended.name().toStdString();
    EXPECT_NEAR(blended.blue(), half(opaque.blue()), 6) << blended.name().toStdString();

    // An offset of the alpha frame past the packet's end: nothing decodes, nothing shows.
    EXPECT_EQ(vp6Colour(5, vp6AlphaPacket(frame, frame, 3 * int(frame.size()))), QColor(Qt::white));
}

TEST(EmbeddedVp6, TheStreamTagsSayTheCodec)
{
    const QByteArray frame = flatVp6KeyFrame();
    for (const uint8_t codec : {uint8_t(4), uint8_t(5)}) {
        flash::CharacterDictionary dictionary(flash::ParseSwf(videoMovie({frame, frame}, codec)));
        const auto character = dictionary.get(1, 0);
        const auto* video = dynamic_cast<const flash::VideoCharacter*>(character.get());
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, flash::VideoCodec(codec));
        EXPECT_EQ(video->frameCount, 2);
        EXPECT_EQ(video->frames.size(), 2u);
        EXPECT_EQ(video->size, QSize(160, 120));
    }
}

}  // namespace
