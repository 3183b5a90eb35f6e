/*
 * Maps a Content-Encoding value to a coding and undoes that coding with zlib. DecodeContent
 * settles identity, unsupported and empty input itself and leaves the rest to Inflate, which
 * returns data only when zlib has reached the end of the stream, so cut-off input gives nothing
 * rather than a part.
 */
#include "net/ContentDecoder.h"

#include <zlib.h>

namespace net {

namespace {

// zlib's window bits: 15 with 32 added detects a gzip or a zlib header;
// negative means raw deflate data without any header.
constexpr int kGzipOrZlibWindow = 15 + 32;
constexpr int kRawDeflateWindow = -15;

std::optional<QByteArray> Inflate(const QByteArray& encoded, int windowBits, qsizetype maxSize)
{
    z_stream stream {};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(encoded.constData()));
    stream.avail_in = static_cast<uInt>(encoded.size());

    QByteArray decoded;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = static_cast<qsizetype>(sizeof chunk - stream.avail_out);
        if (decoded.size() + produced > maxSize) {
            // This status only marks the failure for the test below; breaking out instead of
            // returning lets inflateEnd free zlib's state.
            status = Z_MEM_ERROR;
            break;
        }
        decoded.append(chunk, produced);
    }
    // Z_BUF_ERROR here means the data ended before the stream did.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return decoded;
}

}  // namespace

ContentCoding ContentCodingFromHeader(const QByteArray& value)
{
    const QByteArray coding = value.trimmed().toLower();
    if (coding.isEmpty() || coding == "identity")
        return ContentCoding::Identity;
    if (coding == "gzip" || coding == "x-gzip")
        return ContentCoding::Gzip;
    if (coding == "deflate")
        return ContentCoding::Deflate;
    // A list such as "gzip, deflate" matches none of the names and ends up here.
    return ContentCoding::Unsupported;
}

std::optional<QByteArray> DecodeContent(ContentCoding coding, const QByteArray& encoded,
                                        qsizetype maxSize)
{
    switch (coding) {
    case ContentCoding::Identity:
        return encoded;
    case ContentCoding::Unsupported:
        return std::nullopt;
    case ContentCoding::Gzip:
    case ContentCoding::Deflate:
        break;
    }
    // No bytes means no gzip or zlib header, which Inflate would report as damage; an empty body
    // is a valid answer.
    if (encoded.isEmpty())
        return QByteArray();
    std::optional<QByteArray> decoded = Inflate(encoded, kGzipOrZlibWindow, maxSize);
    // Raw data normally fails zlib's header check, so it is tried again from its first byte
    // without one.
    if (!decoded && coding == ContentCoding::Deflate)
        decoded = Inflate(encoded, kRawDeflateWindow, maxSize);
    return decoded;
}

}  // namespace net
