/*
 * Fetches one HTTP answer over a new TCP connection and returns it decoded. Request parses the
 * address, connects, sends the request pieces in order, then reads the header and after it the
 * body, since both arrive on one byte stream. One Deadline is passed through all of these steps,
 * so a slow one leaves less time for the next. The caller's response is assigned at the very end,
 * which lets Get leave its buffer alone on failure.
 */
#include "net/CHttpClient.h"

#include "net/ContentDecoder.h"
#include "net/Deadline.h"
#include "net/TcpConnection.h"

#include <QList>

#include <algorithm>
#include <optional>

using net::Deadline;
using net::TcpConnection;

namespace {

constexpr qsizetype kMaxSchemeLength = 19;
constexpr qsizetype kMaxHostLength = 255;
constexpr qsizetype kMaxPathLength = 1023;
constexpr std::size_t kReceiveChunk = 511;

// The colon counts as a host character so that ParseUrl can take host and port as one run and
// split them afterwards.
bool IsHostCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == ':';
}

// The leading decimal number of `text`, 0 when there is none or it is no port.
int PortNumber(const QByteArray& text)
{
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        port = port * 10 + (c - '0');
        // Checking after each digit keeps the next multiplication far from overflow. "8080" gives
        // 8080, "80a" gives 80 and "70000" gives 0, a port Connect refuses.
        if (port > 65535)
            return 0;
    }
    return port;
}

// A path that would break the request line or smuggle in header lines.
bool IsSafePath(const QByteArray& path)
{
    return std::none_of(path.begin(), path.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII character would be negative and count as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

QList<QByteArray> RequestPieces(const ParsedUrl& url, const QByteArray& extraHeaders,
                                const QByteArray* body)
{
    QList<QByteArray> pieces;
    pieces << (body ? QByteArray("POST ") : QByteArray("GET "));
    pieces << (url.path.isEmpty() ? QByteArray("/") : url.path);
    // HTTP/1.0 suits ReadBody, which takes the close of the connection as the end of the body and
    // knows no chunked transfer coding.
    pieces << " HTTP/1.0\r\n";
    pieces << "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
              "application/msword, application/vnd.ms-powerpoint, */*\r\n";
    pieces << "Accept-Language: en-us\r\n";
    pieces << "Accept-Encoding: gzip, deflate\r\n";
    pieces << "User-Agent: Mozilla/4.0\r\n";
    if (body && !body->isEmpty())
        pieces << "Content-Length: " + QByteArray::number(body->size()) + "\r\n";
    pieces << "Host: " << url.host << "\r\n";
    if (!extraHeaders.isEmpty())
        pieces << extraHeaders;
    // Ends the header only if `extraHeaders` closed its own last line; otherwise these two bytes
    // would end that line and no blank line would follow.
    pieces << "\r\n";
    if (body && !body->isEmpty())
        pieces << *body;
    return pieces;
}

// Reads the header one byte at a time up to the blank line that ends it (CR LF
// or a bare LF). It also ends when the server closes the connection. Nothing
// is returned when no byte arrives in time, or the header grows too large.
std::optional<QByteArray> ReadHeader(TcpConnection& connection, const Deadline& deadline)
{
    QByteArray header;
    int lineLength = 0;
    for (;;) {
        // Single-byte reads take nothing of the body off the socket, so ReadBody can start exactly
        // after the blank line.
        char byte;
        std::size_t received = 0;
        const auto status = connection.Receive(&byte, 1, received, deadline);
        if (status == TcpConnection::ReceiveStatus::TimedOut)
            return std::nullopt;
        if (status != TcpConnection::ReceiveStatus::Data)
            break;
        if (header.size() >= CHttpClient::kMaxHeaderSize)
            return std::nullopt;
        header.append(byte);
        if (byte == '\n') {
            // CR is not counted, so a line of CR LF has length 0 just like a bare LF. In "A", CR
            // LF, CR LF the first LF finds length 1 and resets it, the second finds 0 and stops.
            if (lineLength == 0)
                break;
            lineLength = 0;
        } else if (byte != '\r') {
            ++lineLength;
        }
    }
    if (header.isEmpty())
        return std::nullopt;  // the server closed without answering
    return header;
}

// Reads the body up to the end of the connection. Nothing is returned when the
// server stalls before closing or sends more than the client accepts.
std::optional<QByteArray> ReadBody(TcpConnection& connection, const Deadline& deadline)
{
    QByteArray body;
    char scratch[kReceiveChunk + 1];
    for (;;) {
        std::size_t received = 0;
        const auto status = connection.Receive(scratch, kReceiveChunk, received, deadline);
        if (status == TcpConnection::ReceiveStatus::TimedOut)
            return std::nullopt;
        if (status != TcpConnection::ReceiveStatus::Data)
            return body;
        if (body.size() + static_cast<qsizetype>(received) > CHttpClient::kMaxBodySize)
            return std::nullopt;
        body.append(scratch, static_cast<qsizetype>(received));
    }
}

}  // namespace

int HttpResponse::StatusCode() const
{
    const qsizetype lineEnd = headerText.indexOf('\n');
    const QList<QByteArray> words = headerText.left(lineEnd).simplified().split(' ');
    // simplified() has removed the CR and doubled spaces, so the code is the second word; fewer
    // words or a code not three characters long gives 0.
    if (words.size() < 2 || !words[0].startsWith("HTTP/") || words[1].size() != 3)
        return 0;
    bool ok = false;
    const int code = words[1].toInt(&ok);
    return ok ? code : 0;
}

QByteArray HttpResponse::HeaderValue(const QByteArray& name) const
{
    const QList<QByteArray> lines = headerText.split('\n');
    // Index 0 is the status line, not a field. Splitting at the first colon keeps later ones in
    // the value: "Host: a:80" gives "a:80".
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}

ParsedUrl CHttpClient::ParseUrl(const QString& url)
{
    const QByteArray given = url.toUtf8();
    // QByteArray's toUpper changes ASCII letters only and keeps the length, so offsets found in
    // `upper` also hold in `given`.
    const QByteArray upper = given.toUpper();
    ParsedUrl parsed;

    qsizetype position = 0;
    // The first colon is taken as the end of the scheme, so an address with a port must spell its
    // scheme out: "host:80/x" would give the scheme "HOST", which Request refuses.
    const qsizetype colon = upper.indexOf(':');
    if (colon >= 0) {
        parsed.scheme = upper.left(std::min(colon, kMaxSchemeLength));
        position = colon + 1;
    } else {
        parsed.scheme = "HTTP";
    }
    if (upper.mid(position, 2) == "//")
        position += 2;

    qsizetype hostEnd = position;
    while (hostEnd < upper.size() && IsHostCharacter(upper[hostEnd]))
        ++hostEnd;
    parsed.host = upper.mid(position, std::min(hostEnd - position, kMaxHostLength));
    parsed.path = given.mid(hostEnd, kMaxPathLength);

    const qsizetype portColon = parsed.host.indexOf(':');
    if (portColon >= 0) {
        parsed.port = PortNumber(parsed.host.mid(portColon + 1));
        parsed.host.truncate(portColon);
    }
    return parsed;
}

int CHttpClient::Request(const QString& url, const QByteArray& extraHeaders, const QByteArray* body,
                         HttpResponse& response)
{
    const ParsedUrl parsed = ParseUrl(url);
    if (parsed.scheme != "HTTP" || !IsSafePath(parsed.path))
        return REQUEST_FAILED;

    const Deadline deadline(m_timeout);
    TcpConnection connection;
    if (!connection.Connect(parsed.host, parsed.port, deadline))
        return REQUEST_FAILED;
    for (const QByteArray& piece : RequestPieces(parsed, extraHeaders, body)) {
        if (!connection.SendAll(piece, deadline))
            return REQUEST_FAILED;
    }

    std::optional<QByteArray> header = ReadHeader(connection, deadline);
    if (!header)
        return REQUEST_FAILED;
    std::optional<QByteArray> encodedBody = ReadBody(connection, deadline);
    if (!encodedBody)
        return REQUEST_FAILED;

    HttpResponse answer;
    answer.headerText = std::move(*header);
    const auto coding = net::ContentCodingFromHeader(answer.HeaderValue("Content-Encoding"));
    // The size limit is applied again here because a small encoded body can expand far beyond it.
    std::optional<QByteArray> decoded = net::DecodeContent(coding, *encodedBody, kMaxBodySize);
    if (!decoded)
        return REQUEST_FAILED;
    answer.body = std::move(*decoded);
    answer.bodyLength = answer.body.size();
    response = std::move(answer);
    return REQUEST_OK;
}

bool CHttpClient::Get(const QString& url, QByteArray& buffer)
{
    HttpResponse response;
    if (Request(url, QByteArray(), nullptr, response) != REQUEST_OK)
        return false;
    buffer = AnswerFromBody(response.body);
    return true;
}

QByteArray CHttpClient::AnswerFromBody(const QByteArray& body)
{
    qsizetype length = body.indexOf('\0');
    if (length < 0)
        length = body.size();
    return body.left(std::min(length, kAnswerCapacity));
}

bool CHttpClient::FetchUrl(const QString& url, QByteArray& buffer, std::chrono::milliseconds timeout)
{
    CHttpClient client;
    client.SetTimeout(timeout);
    return client.Get(url, buffer);
}
