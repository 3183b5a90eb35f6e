#pragma once

#include <QByteArray>

#include <optional>

namespace net {

enum class ContentCoding { Identity, Gzip, Deflate, Unsupported };

// The coding named by a Content-Encoding header value ("gzip", "x-gzip",
// "deflate", "identity" or empty); any other value is Unsupported.
ContentCoding ContentCodingFromHeader(const QByteArray& value);

// Decodes a gzip or deflate body. "deflate" is accepted both as the zlib
// stream HTTP means and as the raw deflate data some servers send. Nothing is
// returned for damaged or cut-off data, or when the decoded size would exceed
// `maxSize`.
std::optional<QByteArray> DecodeContent(ContentCoding coding, const QByteArray& encoded,
                                        qsizetype maxSize);

}  // namespace net
