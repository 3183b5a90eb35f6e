#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Builds SWF movies for tests: a header and a tag stream, written plain ("FWS"),
// zlib-compressed ("CWS") or LZMA-compressed ("ZWS": u32 compressed length, five
// property bytes, raw LZMA data). Feature fixtures add their tags with tag().
class SwfWriter {
public:
    SwfWriter(int widthPx = 550, int heightPx = 400, double frameRate = 12.0, uint8_t version = 8);

    // Appends one tag; the short or long record header is chosen by length.
    SwfWriter& tag(uint16_t code, const QByteArray& body = {});
    SwfWriter& showFrame() { return tag(1); }
    SwfWriter& setBackground(uint8_t r, uint8_t g, uint8_t b);
    // `count` frames that show nothing new.
    SwfWriter& emptyFrames(int count);

    // The declared frame count; by default the number of ShowFrame tags written.
    void setDeclaredFrameCount(int count) { m_declaredFrames = count; }

    enum class Compression { None, Zlib, Lzma };
    QByteArray bytes(Compression compression = Compression::None) const;
    bool save(const QString& path, Compression compression = Compression::None) const;

private:
    QByteArray body() const;  // everything after the 8-byte header, End tag included

    int m_widthTwips;
    int m_heightTwips;
    double m_frameRate;
    uint8_t m_version;
    int m_showFrames = 0;
    int m_declaredFrames = -1;
    QByteArray m_tags;
};

// Writes SWF bit fields (big-endian, most significant bit first) and byte values.
class SwfBitWriter {
public:
    void ubits(uint32_t value, unsigned count);
    void sbits(int32_t value, unsigned count) { ubits(static_cast<uint32_t>(value), count); }
    void align();
    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);
    void bytes(const QByteArray& data);
    // The smallest bit count that holds every signed value given.
    static unsigned signedBitsFor(std::initializer_list<int32_t> values);
    // A RECT record in twips.
    void rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);

    QByteArray data();

private:
    QByteArray m_data;
    uint8_t m_current = 0;
    unsigned m_used = 0;
};
