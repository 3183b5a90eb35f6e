/*
 * Builds a complete SWF movie in memory and packs it plain, with zlib or with LZMA. tag() appends
 * finished records to one buffer; body() puts frame size, rate and count in front of them and an
 * End tag behind, and bytes() adds the eight-byte header and compresses what body() returned. Bit
 * fields and byte values share one bit writer, which pads to a byte boundary before a whole byte
 * goes in. The frame count is read when the bytes are made, so tags and a declared count must be
 * in place before bytes() or save().
 */
#include "tests/support/SwfWriter.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <lzma.h>
#include <zlib.h>

namespace {

// The ZWS body: compressed length, the five LZMA property bytes, then the raw
// LZMA stream (the .lzma container without its 8-byte size field).
QByteArray lzmaBody(const QByteArray& payload)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return {};
    // One fixed buffer, half again the payload plus 1024 bytes, takes the whole output. It is
    // never enlarged, so any ending other than LZMA_STREAM_END gives an empty result.
    QByteArray alone(payload.size() + payload.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(payload.constData());
    stream.avail_in = static_cast<size_t>(payload.size());
    stream.next_out = reinterpret_cast<uint8_t*>(alone.data());
    stream.avail_out = static_cast<size_t>(alone.size());
    lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    while (ret == LZMA_OK)
        ret = lzma_code(&stream, LZMA_FINISH);
    alone.resize(static_cast<qsizetype>(stream.total_out));
    // Called before the result is checked, so the encoder's memory is freed on failure too.
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        return {};
    SwfBitWriter out;
    // The .lzma header is 13 bytes: 5 of properties and 8 of size. The length written here counts
    // only the raw stream after them, not the properties.
    out.u32(static_cast<uint32_t>(alone.size() - 13));
    out.bytes(alone.left(5));
    out.bytes(alone.mid(13));
    return out.data();
}

}  // namespace

void SwfBitWriter::ubits(uint32_t value, unsigned count)
{
    // Takes the bits from the highest down: ubits(5, 3) adds 1, 0, 1. Bits of the value above
    // `count` are dropped, which is what lets sbits() pass negative numbers in two's complement.
    for (unsigned i = count; i-- > 0;) {
        m_current = static_cast<uint8_t>((m_current << 1) | ((value >> i) & 1u));
        if (++m_used == 8) {
            m_data.append(static_cast<char>(m_current));
            m_current = 0;
            m_used = 0;
        }
    }
}

void SwfBitWriter::align()
{
    if (m_used > 0)
        ubits(0, 8 - m_used);
}

void SwfBitWriter::u8(uint8_t value)
{
    align();
    m_data.append(static_cast<char>(value));
}

void SwfBitWriter::u16(uint16_t value)
{
    u8(value & 0xFF);
    u8(value >> 8);
}

void SwfBitWriter::u32(uint32_t value)
{
    u16(value & 0xFFFF);
    u16(value >> 16);
}

void SwfBitWriter::bytes(const QByteArray& data)
{
    align();
    m_data.append(data);
}

// n bits hold -2^(n-1) to 2^(n-1)-1. For 11000, 14 bits end at 8191 and 15 reach 16383, so the
// answer is 15; zero alone still takes one bit.
unsigned SwfBitWriter::signedBitsFor(std::initializer_list<int32_t> values)
{
    unsigned bits = 1;
    for (int32_t v : values) {
        unsigned needed = 1;
        while (needed < 32 && !(v >= -(1 << (needed - 1)) && v < (1 << (needed - 1))))
            ++needed;
        bits = std::max(bits, needed);
    }
    return bits;
}

void SwfBitWriter::rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax)
{
    // All four fields share one width, set by the widest value. A 550 by 400 movie is 11000 by
    // 8000 twips, so n is 15 and the record takes 5 + 4 * 15 = 65 bits, padded to 9 bytes.
    const unsigned n = signedBitsFor({xMin, xMax, yMin, yMax});
    ubits(n, 5);
    sbits(xMin, n);
    sbits(xMax, n);
    sbits(yMin, n);
    sbits(yMax, n);
    align();
}

QByteArray SwfBitWriter::data()
{
    // Finishes a partly filled byte with zero bits, so bits written after this call start a new
    // byte.
    align();
    return m_data;
}

SwfWriter::SwfWriter(int widthPx, int heightPx, double frameRate, uint8_t version)
    : m_widthTwips(widthPx * 20), m_heightTwips(heightPx * 20), m_frameRate(frameRate), m_version(version)
{
}

SwfWriter& SwfWriter::tag(uint16_t code, const QByteArray& body)
{
    SwfBitWriter header;
    // The low six bits hold the length and 0x3F marks the long form, so a body of 63 bytes already
    // needs the extra u32. Code 9 with 3 bytes gives 9 * 64 + 3 = 0x0243, stored as 43 02.
    if (body.size() < 0x3F) {
        header.u16(static_cast<uint16_t>((code << 6) | body.size()));
    } else {
        header.u16(static_cast<uint16_t>((code << 6) | 0x3F));
        header.u32(static_cast<uint32_t>(body.size()));
    }
    m_tags.append(header.data()).append(body);
    if (code == 1)
        ++m_showFrames;
    return *this;
}

SwfWriter& SwfWriter::setBackground(uint8_t r, uint8_t g, uint8_t b)
{
    QByteArray rgb;
    rgb.append(static_cast<char>(r)).append(static_cast<char>(g)).append(static_cast<char>(b));
    return tag(9, rgb);
}

SwfWriter& SwfWriter::emptyFrames(int count)
{
    for (int i = 0; i < count; ++i)
        showFrame();
    return *this;
}

QByteArray SwfWriter::body() const
{
    SwfBitWriter w;
    w.rect(0, m_widthTwips, 0, m_heightTwips);
    // 8.8 fixed point: 12 frames a second becomes 3072, or 0x0C00.
    w.u16(static_cast<uint16_t>(std::lround(m_frameRate * 256.0)));
    // A negative count means none was declared; a declared 0 is written as it is.
    w.u16(static_cast<uint16_t>(m_declaredFrames >= 0 ? m_declaredFrames : m_showFrames));
    QByteArray result = w.data();
    result.append(m_tags);
    result.append(2, '\0');  // End tag
    return result;
}

QByteArray SwfWriter::bytes(Compression compression) const
{
    const QByteArray payload = body();
    // The eight bytes are signature, version and this length. It gives the size before compression
    // in all three forms.
    const uint32_t fileLength = static_cast<uint32_t>(payload.size() + 8);
    SwfBitWriter header;
    const char* signature = compression == Compression::Zlib ? "CWS" : compression == Compression::Lzma ? "ZWS" : "FWS";
    header.bytes(QByteArray(signature, 3));
    header.u8(m_version);
    header.u32(fileLength);
    QByteArray out = header.data();
    if (compression == Compression::None) {
        out.append(payload);
    } else if (compression == Compression::Zlib) {
        // compressBound() is the worst case; compress() then puts the real length into `size`, and
        // the resize cuts off the unused tail.
        uLongf size = compressBound(static_cast<uLong>(payload.size()));
        QByteArray packed(static_cast<qsizetype>(size), '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(payload.constData()), static_cast<uLong>(payload.size()));
        packed.resize(static_cast<qsizetype>(size));
        out.append(packed);
    } else {
        out.append(lzmaBody(payload));
    }
    return out;
}

bool SwfWriter::save(const QString& path, Compression compression) const
{
    // The data goes to a temporary file that takes the target's name only on commit(), so a failed
    // save leaves an earlier file intact. commit() also reports a write that failed before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes(compression));
    return file.commit();
}
