/*
 * Checks the reader that takes bit fields, little-endian integers and strings from a movie's
 * bytes: where a read starts after a bit field, and what comes back once the data runs out.
 */
#include "platform/flash/swf/SwfBitReader.h"

#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

// The span points into the array without copying, so the array must outlive the reader.
std::span<const uint8_t> asSpan(const QByteArray& data)
{
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

TEST(SwfBitReader, ByteReadAfterBitFieldStartsAtTheNextByte)
{
    SwfBitWriter writer;
    // 11000 needs 15 bits with its sign, so the width field and four values take 5 + 4 x 15 = 65
    // bits. The next integer starts at byte 9, past 7 bits of padding.
    writer.rect(-20, 11000, 0, 8000);
    writer.u16(0x0C00);
    writer.u16(340);
    const QByteArray data = writer.data();

    flash::SwfBitReader reader(asSpan(data));
    const unsigned bits = reader.ubits(5);
    EXPECT_EQ(reader.sbits(bits), -20);
    EXPECT_EQ(reader.sbits(bits), 11000);
    EXPECT_EQ(reader.sbits(bits), 0);
    EXPECT_EQ(reader.sbits(bits), 8000);
    EXPECT_EQ(reader.u16(), 0x0C00);
    EXPECT_EQ(reader.u16(), 340);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.overrun());
}

TEST(SwfBitReader, ReadingPastTheEndYieldsZerosAndFlagsOverrun)
{
    const QByteArray data("\x01\x02\x03", 3);
    flash::SwfBitReader reader(asSpan(data));
    EXPECT_EQ(reader.u16(), 0x0201);
    // One byte is left, and the three missing ones read as zero.
    EXPECT_EQ(reader.u32(), 0x03u);
    EXPECT_TRUE(reader.overrun());
    EXPECT_EQ(reader.bytes(10).size(), 0u);
    EXPECT_EQ(reader.ubits(7), 0u);
}

TEST(SwfBitReader, EncodedU32AndStrings)
{
    // Seven bits a byte, lowest first: 0x2C + (0x02 << 7) = 300. The literal is split because
    // "abc" would otherwise continue the hex escape.
    const QByteArray data("\xAC\x02" "abc\0" "x", 7);
    flash::SwfBitReader reader(asSpan(data));
    EXPECT_EQ(reader.encodedU32(), 300u);
    const auto text = reader.cstring();
    EXPECT_EQ(std::string(text.begin(), text.end()), "abc");
    EXPECT_EQ(reader.u8(), 'x');
    EXPECT_FALSE(reader.overrun());
    // Nothing is left, so no terminator is found.
    reader.cstring();
    EXPECT_TRUE(reader.overrun());
}

}  // namespace
