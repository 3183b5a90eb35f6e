#include "platform/flash/swf/BitmapDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/BitmapMemory.h"
#include "platform/flash/swf/JpegDeblocking.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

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

QByteArray asBytes(std::span<const uint8_t> span)
{
    return QByteArray(reinterpret_cast<const char*>(span.data()), static_cast<qsizetype>(span.size()));
}

bool isPlausibleSize(QSize size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxBitmapPixels;
}

// Inflates a zlib stream piece by piece, so that a picture is read row by row
// and no buffer is sized by what the tag claims before its data is there.
class Inflater {
public:
    explicit Inflater(std::span<const uint8_t> compressed)
    {
        m_stream.next_in = const_cast<Bytef*>(compressed.data());
        m_stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills `out` completely; false when the stream ends early or is damaged.
    bool read(uint8_t* out, size_t size)
    {
        if (!m_ready)
            return false;
        m_stream.next_out = out;
        m_stream.avail_out = static_cast<uInt>(size);
        while (m_stream.avail_out > 0) {
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return m_stream.avail_out == 0;
            if (result != Z_OK)
                return false;
        }
        return true;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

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

bool isJpeg(const QByteArray& data)
{
    return data.startsWith(QByteArray("\xFF\xD8", 2)) || data.startsWith(QByteArray("\xFF\xD9\xFF\xD8", 4));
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

// The picture inside a DefineBits or DefineBitsJPEG2-4 tag.
struct EncodedPicture {
    QByteArray data;
    const char* format = nullptr;          // null: not a picture bitmap tags may hold
    std::span<const uint8_t> alphaPlane;  // DefineBitsJPEG3/4: zlib data, one byte a pixel
    double deblocking = 0.0;              // DefineBitsJPEG4: the strength of the deblocking filter
};

EncodedPicture encodedPictureOf(const SwfTag& tag, const QByteArray& jpegTables)
{
    SwfBitReader reader(tag.body);
    reader.u16();  // id
    EncodedPicture picture;
    if (tag.code == TAG_DEFINE_BITS) {
        picture.data = mergeTables(jpegTables, asBytes(reader.bytes(reader.remaining())));
    } else if (tag.code == TAG_DEFINE_BITS_JPEG2) {
        picture.data = asBytes(reader.bytes(reader.remaining()));
    } else {
        const uint32_t alphaOffset = reader.u32();
        if (tag.code == TAG_DEFINE_BITS_JPEG4)
            picture.deblocking = reader.u16() / 256.0;
        picture.data = asBytes(reader.bytes(alphaOffset));
        if (isJpeg(picture.data))
            picture.alphaPlane = reader.bytes(reader.remaining());
    }
    if (reader.overrun())
        return {};
    if (isJpeg(picture.data))
        picture.data = withoutStrayMarkers(picture.data);
    picture.format = encodedFormatOf(picture.data);
    return picture;
}

// A reader that only the picture's own decoder may serve.
class PictureReader {
public:
    explicit PictureReader(const EncodedPicture& picture)
    {
        m_buffer.setData(picture.data);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(picture.format);
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDecideFormatFromContent(false);
    }
    QImageReader& operator*() { return m_reader; }
    QImageReader* operator->() { return &m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// Applies the alpha plane of DefineBitsJPEG3/4, given at the picture's full
// size, to the picture decoded at `image`'s size. Without a usable plane the
// picture stays opaque.
void applyAlphaPlane(QImage& image, std::span<const uint8_t> compressedAlpha, QSize fullSize)
{
    QImage alpha(fullSize, QImage::Format_Alpha8);
    Inflater inflater(compressedAlpha);
    for (int y = 0; y < fullSize.height(); ++y)
        if (!inflater.read(alpha.scanLine(y), static_cast<size_t>(fullSize.width())))
            return;
    if (alpha.size() != image.size())
        alpha = alpha.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* a = alpha.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int value = a[x];
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * value / 255, qGreen(p) * value / 255, qBlue(p) * value / 255, value);
        }
    }
}

QImage decodeEncodedPicture(const SwfTag& tag, const QByteArray& jpegTables, QSize size)
{
    const EncodedPicture picture = encodedPictureOf(tag, jpegTables);
    if (!picture.format)
        return {};
    PictureReader reader(picture);
    const QSize fullSize = reader->size();
    if (!isPlausibleSize(fullSize))
        return {};
    if (size != fullSize)
        reader->setScaledSize(size);
    QImage image;
    if (!reader->read(&image))
        return {};
    if (picture.deblocking > 0.0 && std::strcmp(picture.format, "jpeg") == 0 && image.size() == fullSize)
        deblockJpeg(image, picture.deblocking);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!picture.alphaPlane.empty())
        applyAlphaPlane(image, picture.alphaPlane, fullSize);
    return image;
}

// The layout of DefineBitsLossless 1-2 pixel data.
struct LosslessLayout {
    uint8_t format = 0;  // 3 colour-mapped, 4 RGB 15 bits, 5 (A)RGB 32 bits
    QSize size;
    int tableSize = 0;
    int entryBytes = 0;
    size_t rowBytes = 0;
    bool withAlpha = false;
    std::span<const uint8_t> compressed;
};

std::optional<LosslessLayout> losslessLayoutOf(const SwfTag& tag)
{
    SwfBitReader reader(tag.body);
    reader.u16();  // id
    LosslessLayout layout;
    layout.withAlpha = tag.code == TAG_DEFINE_BITS_LOSSLESS2;
    layout.format = reader.u8();
    const int width = reader.u16();
    const int height = reader.u16();
    layout.size = QSize(width, height);
    layout.tableSize = layout.format == 3 ? reader.u8() + 1 : 0;
    layout.entryBytes = layout.withAlpha ? 4 : 3;
    switch (layout.format) {
    case 3: layout.rowBytes = (static_cast<size_t>(width) + 3) & ~size_t(3); break;
    case 4: layout.rowBytes = (static_cast<size_t>(width) * 2 + 3) & ~size_t(3); break;
    case 5: layout.rowBytes = static_cast<size_t>(width) * 4; break;
    default: return std::nullopt;
    }
    layout.compressed = reader.bytes(reader.remaining());
    if (reader.overrun() || !isPlausibleSize(layout.size))
        return std::nullopt;
    return layout;
}

// Lossless2 colours are stored premultiplied; a damaged file's are kept within their alpha.
QRgb premultipliedArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

QRgb losslessPixel(const LosslessLayout& layout, const uint8_t* row, int x, const std::vector<QRgb>& palette)
{
    if (layout.format == 3) {
        const size_t index = row[x];
        return index < palette.size() ? palette[index] : 0;
    }
    if (layout.format == 4) {
        const unsigned v = (row[x * 2] << 8) | row[x * 2 + 1];
        const int r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
        return qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
    }
    const uint8_t* p = row + x * 4;
    return layout.withAlpha ? premultipliedArgb(p[0], p[1], p[2], p[3]) : qRgb(p[1], p[2], p[3]);
}

// Reads the rows one at a time, keeping those (and the columns) that land on a
// pixel of `size`; the picture's memory is taken once its first row is there.
QImage decodeLosslessPixels(const SwfTag& tag, QSize size)
{
    const std::optional<LosslessLayout> layout = losslessLayoutOf(tag);
    if (!layout)
        return {};
    Inflater inflater(layout->compressed);
    std::vector<uint8_t> table(static_cast<size_t>(layout->tableSize) * layout->entryBytes);
    if (!inflater.read(table.data(), table.size()))
        return {};
    std::vector<QRgb> palette(static_cast<size_t>(layout->tableSize));
    for (size_t i = 0; i < palette.size(); ++i) {
        const uint8_t* e = table.data() + i * layout->entryBytes;
        palette[i] = layout->withAlpha ? premultipliedArgb(e[3], e[0], e[1], e[2]) : qRgb(e[0], e[1], e[2]);
    }
    const QSize full = layout->size;
    std::vector<uint8_t> row(layout->rowBytes);
    std::vector<int> columns(static_cast<size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>(qint64(x) * full.width() / size.width());
    QImage image;
    int rowsRead = 0;
    for (int y = 0; y < size.height(); ++y) {
        const int sourceRow = static_cast<int>(qint64(y) * full.height() / size.height());
        for (; rowsRead <= sourceRow; ++rowsRead)
            if (!inflater.read(row.data(), row.size()))
                return {};
        if (image.isNull())
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = losslessPixel(*layout, row.data(), columns[static_cast<size_t>(x)], palette);
    }
    return image;
}

}  // namespace

std::unique_ptr<BitmapCharacter> decodeBitmap(std::shared_ptr<const SwfTag> tag, const QByteArray& jpegTables,
                                              std::shared_ptr<BitmapMemory> memory)
{
    SwfBitReader reader(tag->body);
    const uint16_t id = reader.u16();
    QSize size;
    BitmapCharacter::Decoder decoder;
    switch (tag->code) {
    case TAG_DEFINE_BITS:
    case TAG_DEFINE_BITS_JPEG2:
    case TAG_DEFINE_BITS_JPEG3:
    case TAG_DEFINE_BITS_JPEG4: {
        const EncodedPicture picture = encodedPictureOf(*tag, jpegTables);
        if (!picture.format)
            return nullptr;
        size = PictureReader(picture)->size();
        decoder = [tag, jpegTables](QSize at) { return decodeEncodedPicture(*tag, jpegTables, at); };
        break;
    }
    case TAG_DEFINE_BITS_LOSSLESS:
    case TAG_DEFINE_BITS_LOSSLESS2:
        if (const auto layout = losslessLayoutOf(*tag))
            size = layout->size;
        decoder = [tag](QSize at) { return decodeLosslessPixels(*tag, at); };
        break;
    default:
        return nullptr;
    }
    if (reader.overrun() || !isPlausibleSize(size))
        return nullptr;
    return std::make_unique<BitmapCharacter>(id, size, std::move(decoder), std::move(memory));
}

}  // namespace flash
