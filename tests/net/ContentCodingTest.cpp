/*
 * Checks how a Content-Encoding value is turned into a coding and how a body is decoded under a
 * size limit. The data is compressed on the spot with different wrappers and must come back whole
 * or not at all.
 */
#include "net/ContentDecoder.h"

#include "tests/net/Compress.h"

#include <gtest/gtest.h>

using net::ContentCoding;

TEST(ContentCoding, NamedByTheHeaderValue)
{
    // Case and surrounding blanks are ignored, and an empty value means identity. A list is
    // unsupported even when it starts with gzip.
    const std::pair<const char*, ContentCoding> cases[] = {
        {"", ContentCoding::Identity},       {"identity", ContentCoding::Identity},
        {" GZIP ", ContentCoding::Gzip},     {"x-gzip", ContentCoding::Gzip},
        {"deflate", ContentCoding::Deflate}, {"br", ContentCoding::Unsupported},
        {"gzip, br", ContentCoding::Unsupported}, {"compress", ContentCoding::Unsupported},
    };
    for (const auto& [value, coding] : cases)
        EXPECT_EQ(net::ContentCodingFromHeader(value), coding) << value;
}

TEST(ContentCoding, DecodesEveryFormUpToTheLimit)
{
    const QByteArray text(1000, 'v');
    struct Case {
        ContentCoding coding;
        int windowBits;
    };
    // Gzip also takes a zlib wrapper, and Deflate takes all three forms.
    const Case decodable[] = {{ContentCoding::Gzip, kGzipWindow}, {ContentCoding::Gzip, kZlibWindow},
                              {ContentCoding::Deflate, kZlibWindow}, {ContentCoding::Deflate, kRawWindow},
                              {ContentCoding::Deflate, kGzipWindow}};
    for (const Case& c : decodable) {
        SCOPED_TRACE(c.windowBits);
        const QByteArray encoded = Compress(text, c.windowBits);
        EXPECT_EQ(net::DecodeContent(c.coding, encoded, text.size()), text);
        // The limit is inclusive: 1000 bytes pass with a limit of 1000 and fail with 999. A stream
        // cut in half gives no value either, not a partial text.
        EXPECT_FALSE(net::DecodeContent(c.coding, encoded, text.size() - 1).has_value());
        EXPECT_FALSE(net::DecodeContent(c.coding, encoded.left(encoded.size() / 2), text.size()).has_value());
    }
    // A gzip answer must carry a header; raw data is only accepted as "deflate".
    EXPECT_FALSE(net::DecodeContent(ContentCoding::Gzip, Compress(text, kRawWindow), text.size()).has_value());
}

TEST(ContentCoding, EmptyAndPlainBodies)
{
    // An empty body decodes to an empty value and is not a failure.
    EXPECT_EQ(net::DecodeContent(ContentCoding::Gzip, QByteArray(), 10), QByteArray());
    EXPECT_EQ(net::DecodeContent(ContentCoding::Identity, "3.4", 10), QByteArray("3.4"));
    EXPECT_FALSE(net::DecodeContent(ContentCoding::Unsupported, "3.4", 10).has_value());
}
