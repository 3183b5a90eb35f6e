#include "platform/flash/swf/BitmapDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

namespace flash {

namespace {

enum : uint16_t {
    TAG_DEFINE_BITS = 6,
    TAG_DEFINE_BITS_LOSSLESS = 20,
    TAG_DEFINE_BITS_JPEG2 = 21,
    TAG_DEFINE_BITS_JPEG3 = 35,
    TAG_DEFINE_BITS_LOSSLESS2 = 36,
    TAG_DEFINE_BITS_JPEG4 = 90,
};

// Larger pictures than this are refused rather than allocated.
constexpr qint64 kMaxPixels = 8192LL * 8192LL;

QByteArray asBytes(std::span<const uint8_t> span)
{
    return QByteArray(reinterpret_cast<const char*>(span.data()), static_cast<qsizetype>(span.size()));
}

// Old encoders wrote an EOI/SOI pair before the real SOI, or between the
// tables and the image; libjpeg stops at the first EOI, so those pairs go.
QByteArray withoutStrayMarkers(QByteArray jpeg)
{
    static const QByteArray strayPair("\xFF\xD9\xFF\xD8", 4);
    if (jpeg.startsWith(strayPair))
        jpeg.remove(0, 4);
    qsizetype at;
    while ((at = jpeg.indexOf(strayPair, 2)) > 0)
        jpeg.remove(at, 4);
    return jpeg;
}

// JPEGTables holds SOI, tables, EOI; DefineBits holds SOI, frame, EOI.
QByteArray mergeTables(const QByteArray& tables, const QByteArray& image)
{
    QByteArray head = withoutStrayMarkers(tables);
    if (head.size() < 4)
        return withoutStrayMarkers(image);
    if (head.endsWith(QByteArray("\xFF\xD9", 2)))
        head.chop(2);
    QByteArray body = withoutStrayMarkers(image);
    if (body.startsWith(QByteArray("\xFF\xD8", 2)))
        body.remove(0, 2);
    return head + body;
}

// The encoded formats a bitmap tag may hold, told by their signatures. Only
// their own decoders ever see movie bytes: anything else (SVG above all, which
// could draw the person's own files into the movie) is a damaged bitmap.
const char* encodedFormatOf(const QByteArray& data)
{
    if (data.startsWith(QByteArray("\xFF\xD8", 2)))
        return "jpeg";
    if (data.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return "png";
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return "gif";
    return nullptr;
}

QImage decodeEncodedImage(const QByteArray& data)
{
    const char* format = encodedFormatOf(data);
    if (!format)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        return {};
    QImage image;
    if (!reader.read(&image) || static_cast<qint64>(image.width()) * image.height() > kMaxPixels)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith(QByteArray("\xFF\xD8", 2)) || data.startsWith(QByteArray("\xFF\xD9\xFF\xD8", 4));
}

// Applies the zlib-compressed alpha plane of DefineBitsJPEG3/4 to a JPEG picture.
void applyAlphaPlane(QImage& image, std::span<const uint8_t> compressedAlpha)
{
    const size_t pixels = static_cast<size_t>(image.width()) * image.height();
    const QByteArray alpha = inflateBounded(compressedAlpha.data(), compressedAlpha.size(), pixels);
    if (static_cast<size_t>(alpha.size()) != pixels)
        return;  // no usable alpha plane: the picture stays opaque
    const auto* a = reinterpret_cast<const uint8_t*>(alpha.constData());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int value = *a++;
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * value / 255, qGreen(p) * value / 255, qBlue(p) * value / 255, value);
        }
    }
}

QImage decodeJpegWithAlpha(SwfBitReader& reader, bool version4)
{
    const uint32_t alphaOffset = reader.u32();
    if (version4)
        reader.u16();  // deblocking strength: drawn without deblocking
    const QByteArray data = asBytes(reader.bytes(alphaOffset));
    if (reader.overrun())
        return {};
    const bool jpeg = isJpeg(data);
    QImage image = decodeEncodedImage(jpeg ? withoutStrayMarkers(data) : data);
    if (!image.isNull() && jpeg)
        applyAlphaPlane(image, reader.bytes(reader.remaining()));
    return image;
}

QImage decodeLossless(SwfBitReader& reader, bool withAlpha)
{
    const uint8_t format = reader.u8();
    const int width = reader.u16();
    const int height = reader.u16();
    if (reader.overrun() || width == 0 || height == 0 || static_cast<qint64>(width) * height > kMaxPixels)
        return {};
    const int tableSize = format == 3 ? reader.u8() + 1 : 0;
    const int entryBytes = withAlpha ? 4 : 3;
    size_t rowBytes;
    switch (format) {
    case 3: rowBytes = (static_cast<size_t>(width) + 3) & ~size_t(3); break;
    case 4: rowBytes = (static_cast<size_t>(width) * 2 + 3) & ~size_t(3); break;
    case 5: rowBytes = static_cast<size_t>(width) * 4; break;
    default: return {};
    }
    const size_t expected = static_cast<size_t>(tableSize) * entryBytes + rowBytes * height;
    const auto compressed = reader.bytes(reader.remaining());
    const QByteArray raw = inflateBounded(compressed.data(), compressed.size(), expected);
    if (static_cast<size_t>(raw.size()) < expected)
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.constData());

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<QRgb> palette(static_cast<size_t>(tableSize));
    for (int i = 0; i < tableSize; ++i) {
        const uint8_t* e = bytes + static_cast<size_t>(i) * entryBytes;
        // Lossless2 colours are stored premultiplied already.
        palette[static_cast<size_t>(i)] = withAlpha ? qRgba(e[0], e[1], e[2], e[3]) : qRgb(e[0], e[1], e[2]);
    }
    const uint8_t* pixels = bytes + static_cast<size_t>(tableSize) * entryBytes;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + rowBytes * y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (format == 3) {
                const size_t index = row[x];
                line[x] = index < palette.size() ? palette[index] : 0;
            } else if (format == 4) {
                const unsigned v = (row[x * 2] << 8) | row[x * 2 + 1];
                const int r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
                line[x] = qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
            } else {
                const uint8_t* p = row + x * 4;
                line[x] = withAlpha ? qRgba(p[1], p[2], p[3], p[0]) : qRgb(p[1], p[2], p[3]);
            }
        }
    }
    return image;
}

}  // namespace

QByteArray inflateBounded(const uint8_t* data, size_t size, size_t maxSize)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out(static_cast<qsizetype>(maxSize), '\0');
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(maxSize);
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(produced));
    return out;
}

std::unique_ptr<BitmapCharacter> decodeBitmap(const SwfTag& tag, const QByteArray& jpegTables)
{
    SwfBitReader reader(tag.body);
    auto bitmap = std::make_unique<BitmapCharacter>(reader.u16());
    switch (tag.code) {
    case TAG_DEFINE_BITS:
        bitmap->image = decodeEncodedImage(mergeTables(jpegTables, asBytes(reader.bytes(reader.remaining()))));
        break;
    case TAG_DEFINE_BITS_JPEG2: {
        const QByteArray data = asBytes(reader.bytes(reader.remaining()));
        bitmap->image = decodeEncodedImage(isJpeg(data) ? withoutStrayMarkers(data) : data);
        break;
    }
    case TAG_DEFINE_BITS_JPEG3:
    case TAG_DEFINE_BITS_JPEG4:
        bitmap->image = decodeJpegWithAlpha(reader, tag.code == TAG_DEFINE_BITS_JPEG4);
        break;
    case TAG_DEFINE_BITS_LOSSLESS:
    case TAG_DEFINE_BITS_LOSSLESS2:
        bitmap->image = decodeLossless(reader, tag.code == TAG_DEFINE_BITS_LOSSLESS2);
        break;
    default:
        return nullptr;
    }
    if (bitmap->image.isNull())
        return nullptr;
    return bitmap;
}

}  // namespace flash
