#include "platform/flash/player/RunningMovie.h"
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QFile>

// Bitmaps that ask for more memory than a movie may have: pictures far larger
// than they are shown, more pictures than fit at once, and tags declaring
// huge pictures without the data for them.
namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;

// The process's peak resident memory so far, in bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

flash::BitmapMemory& bitmapMemoryOf(RenderedMovie& movie)
{
    return dynamic_cast<flash::RunningMovie&>(movie.renderer()).dictionary().bitmapMemory();
}

// Bitmap `id` placed directly at `depth`, `widthPx` x `heightPx` stage pixels from `x`.
Tag placeBitmap(uint16_t id, uint16_t depth, int bitmapSize, int x, int widthPx, int heightPx)
{
    QTransform m;
    m.translate(x * px, 0);
    m.scale(double(widthPx) / bitmapSize, double(heightPx) / bitmapSize);
    return {PlaceObject2, placeObject2({.depth = depth, .character = id, .matrix = m})};
}

const QColor kColours[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255), QColor(200, 200, 0)};

TEST(BitmapBudget, LargePicturesShownSmallAreDecodedNoLargerThanShown)
{
    // Two 8192 x 8192 pictures (256 MiB each in full), each shown 50 x 100 px.
    constexpr int kSize = 8192;
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    for (uint16_t i = 0; i < 2; ++i) {
        swf.tag(DefineBitsLossless, losslessFilled(i + 1, kSize, kSize, kColours[i]));
        const Tag place = placeBitmap(i + 1, i + 1, kSize, i * 50, 50, 100);
        swf.tag(place.code, place.body);
    }
    swf.showFrame();
    const QByteArray bytes = swf.bytes();
    ASSERT_LT(bytes.size(), 1 << 20);

    const qint64 peakBefore = peakResidentBytes();
    RenderedMovie movie(bytes);
    movie.showFrame(0);
    const QImage small = movie.paint(QSize(100, 100));
    const qint64 usedSmall = bitmapMemoryOf(movie).used();
    const QImage large = movie.paint(QSize(800, 800));  // shown larger: decoded again, larger
    const qint64 usedLarge = bitmapMemoryOf(movie).used();

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pixelNear(small, i * 50 + 25, 50, kColours[i])) << i;
        EXPECT_TRUE(pixelNear(large, i * 400 + 200, 400, kColours[i])) << i;
    }
    EXPECT_LE(usedSmall, 2 * 128 * 128 * 4) << "each decoded at 128 x 128";
    EXPECT_GT(usedLarge, usedSmall);
    EXPECT_LE(usedLarge, 2 * 1024 * 1024 * 4) << "each decoded at 1024 x 1024";
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(256) << 20);
}

TEST(BitmapBudget, PicturesPastTheBudgetAreRefusedWithOneLineAndOthersTakeTheirPlaceLater)
{
    // Eight 512 x 512 pictures (1 MiB each) on frame 0 with a budget of 4 MiB;
    // on frame 1 they go and four others come.
    constexpr int kSize = 512;
    SwfWriter swf(160, 100);
    swf.setBackground(255, 255, 255);
    for (uint16_t i = 0; i < 12; ++i)
        swf.tag(DefineBitsLossless, losslessFilled(i + 1, kSize, kSize, kColours[i % 4]));
    for (uint16_t i = 0; i < 8; ++i) {
        const Tag place = placeBitmap(i + 1, i + 1, kSize, i * 20, 20, 100);
        swf.tag(place.code, place.body);
    }
    swf.showFrame();
    for (uint16_t i = 0; i < 8; ++i)
        swf.tag(RemoveObject2, removeObject2(i + 1));
    for (uint16_t i = 0; i < 4; ++i) {
        const Tag place = placeBitmap(i + 9, i + 20, kSize, i * 40, 40, 100);
        swf.tag(place.code, place.body);
    }
    swf.showFrame();

    constexpr qint64 kBudget = 4 << 20;
    RenderedMovie movie(swf.bytes(), kBudget);
    movie.showFrame(0);
    testing::internal::CaptureStderr();
    const QImage first = movie.paint(QSize(160, 100));
    movie.paint(QSize(160, 100));
    const std::string reported = testing::internal::GetCapturedStderr();
    int drawn = 0;
    for (int i = 0; i < 8; ++i)
        drawn += pixelNear(first, i * 20 + 10, 50, kColours[i % 4]) ? 1 : 0;
    EXPECT_EQ(drawn, 4);
    EXPECT_LE(bitmapMemoryOf(movie).used(), kBudget);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_NE(reported.find("is not drawn"), std::string::npos) << reported;

    movie.showFrame(1);
    const QImage second = movie.paint(QSize(160, 100));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pixelNear(second, i * 40 + 20, 50, kColours[(i + 8) % 4])) << i;
    EXPECT_LE(bitmapMemoryOf(movie).used(), kBudget);
}

// A DefineBitsLossless(2) header declaring a picture, followed by `data`.
QByteArray losslessDeclaring(uint16_t id, uint8_t format, int width, int height, const QByteArray& data)
{
    SwfBitWriter w;
    w.u16(id);
    w.u8(format);
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    if (format == 3)
        w.u8(255);
    w.bytes(data);
    return w.data();
}

TEST(BitmapBudget, TagsDeclaringHugePicturesWithoutTheirDataCostNothing)
{
    // A few hundred bytes of tags, each declaring 8192 x 8192 pixels: a zlib
    // header and a handful of bytes, or a stream that ends early.
    const QByteArray zlibStart("\x78\x9c", 2);
    const QByteArray shortStream("\x78\x9c\x63\x60\x18\x05\x00", 7);
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    uint16_t id = 1;
    for (int i = 0; i < 8; ++i) {
        for (const auto& [code, format, data] : {std::tuple{DefineBitsLossless, uint8_t(5), zlibStart},
                                                 std::tuple{DefineBitsLossless2, uint8_t(5), shortStream},
                                                 std::tuple{DefineBitsLossless, uint8_t(3), shortStream},
                                                 std::tuple{DefineBitsLossless2, uint8_t(4), QByteArray()}}) {
            swf.tag(code, losslessDeclaring(id, format, 8192, 8192, data));
            const Tag place = placeBitmap(id, id, 8192, 0, 100, 100);
            swf.tag(place.code, place.body);
            ++id;
        }
    }
    swf.showFrame();

    const qint64 peakBefore = peakResidentBytes();
    RenderedMovie movie(swf.bytes());
    movie.showFrame(0);
    const QImage out = movie.paint(QSize(100, 100));
    EXPECT_TRUE(pixelNear(out, 50, 50, Qt::white, 0));
    EXPECT_EQ(bitmapMemoryOf(movie).used(), 0);
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);
}

}  // namespace
