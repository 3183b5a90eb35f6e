/*
 * Tests CHttpClient against a server on the local machine, down to the exact bytes sent and
 * received. ParseUrl is checked alone with tables of addresses. The request tests give a
 * LocalHttpServer a fixed reply, send a request and compare the response or the requests the
 * server has kept. Where FetchUrl fails on a bad answer or address, the caller's buffer must stay
 * as it was.
 */
#include "net/CHttpClient.h"

#include "tests/net/Compress.h"
#include "tests/net/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Sent with every request, right after the request line. Content-Length, Host and extra headers
// follow in that order, and the comparison is byte for byte.
const QByteArray kFixedHeaders =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
    "application/msword, application/vnd.ms-powerpoint, */*\r\n"
    "Accept-Language: en-us\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0\r\n";

LocalHttpServer::Handler Always(const QByteArray& bytes)
{
    // The bytes are captured by value, because the handler is called after the argument is gone.
    return [bytes](const QByteArray&) { return LocalHttpServer::Reply {bytes}; };
}

QString PortText(int port)
{
    return QString::number(port);
}

}  // namespace

TEST(ParseUrl, SplitsSchemeHostPortAndPath)
{
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    // Scheme and host come back in upper case while the path keeps its case. A missing port gives
    // 80, even for ftp, and 99999, beyond the highest port 65535, gives 0. In the last case the @
    // ends the host, so the rest becomes the path.
    const Case cases[] = {
        {"http://host:81/a/B?x=1", "HTTP", "HOST", 81, "/a/B?x=1"},
        {"http://host/path?a=b&c=d", "HTTP", "HOST", 80, "/path?a=b&c=d"},
        {"http://host", "HTTP", "HOST", 80, ""},
        {"HtTp://Up.Example-1.org/MiXed", "HTTP", "UP.EXAMPLE-1.ORG", 80, "/MiXed"},
        {"host.example/x", "HTTP", "HOST.EXAMPLE", 80, "/x"},
        {"ftp://host/file", "FTP", "HOST", 80, "/file"},
        {"https://host:443/", "HTTPS", "HOST", 443, "/"},
        {"http:host/x", "HTTP", "HOST", 80, "/x"},
        {"http://host:99999/", "HTTP", "HOST", 0, "/"},
        {"http://user@host/", "HTTP", "USER", 80, "@host/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ParsedUrl parsed = CHttpClient::ParseUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(parsed.scheme, QByteArray(c.scheme));
        EXPECT_EQ(parsed.host, QByteArray(c.host));
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_EQ(parsed.path, QByteArray(c.path));
    }
}

TEST(ParseUrl, BoundsHostAndPath)
{
    // Parts that are too long are cut, not refused: 300 host characters become 255, and the 2001
    // of the path, slash included, become 1023.
    const ParsedUrl parsed = CHttpClient::ParseUrl("http://" + QString(300, 'h') + "/" + QString(2000, 'p'));
    EXPECT_EQ(parsed.host.size(), 255);
    EXPECT_EQ(parsed.path.size(), 1023);
    EXPECT_TRUE(parsed.path.startsWith("/ppp"));
}

TEST(HttpClientRequest, SendsTheFixedRequestLinesInOrder)
{
    LocalHttpServer server(Always(LocalHttpServer::Answer("ok")));
    const QString port = PortText(server.Port());
    // The Host line carries no port, although the server listens on one of its own.
    const QByteArray host = "Host: 127.0.0.1\r\n";
    const QByteArray postBody = "name=value";

    struct Case {
        QString url;
        QByteArray extraHeaders;
        // Null sends a GET; a pointer, even to an empty array, sends a POST.
        const QByteArray* body;
        QByteArray expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + port + "/path?a=b&c=d", {}, nullptr,
         "GET /path?a=b&c=d HTTP/1.0\r\n" + kFixedHeaders + host + "\r\n"},
        {"http://127.0.0.1:" + port, {}, nullptr, "GET / HTTP/1.0\r\n" + kFixedHeaders + host + "\r\n"},
        {"HTTP://127.0.0.1:" + port + "/Case", {}, nullptr,
         "GET /Case HTTP/1.0\r\n" + kFixedHeaders + host + "\r\n"},
        {"http://localhost:" + port + "/x", {}, nullptr,
         "GET /x HTTP/1.0\r\n" + kFixedHeaders + "Host: LOCALHOST\r\n\r\n"},
        {"http://127.0.0.1:" + port + "/form", "X-Extra: 1\r\n", &postBody,
         "POST /form HTTP/1.0\r\n" + kFixedHeaders + "Content-Length: 10\r\n" + host
             + "X-Extra: 1\r\n\r\nname=value"},
    };
    const QByteArray emptyBody;
    // An empty body still makes a POST, but without a Content-Length line. It is kept apart from
    // the table, whose POST expects that line.
    const Case emptyPost {"http://127.0.0.1:" + port + "/e", {}, &emptyBody,
                          "POST /e HTTP/1.0\r\n" + kFixedHeaders + host + "\r\n"};

    std::vector<QByteArray> expected;
    for (const Case& c : cases) {
        HttpResponse response;
        EXPECT_EQ(CHttpClient().Request(c.url, c.extraHeaders, c.body, response), CHttpClient::REQUEST_OK)
            << qPrintable(c.url);
        EXPECT_EQ(response.body, "ok");
        expected.push_back(c.expected);
    }
    HttpResponse response;
    EXPECT_EQ(CHttpClient().Request(emptyPost.url, {}, emptyPost.body, response), CHttpClient::REQUEST_OK);
    expected.push_back(emptyPost.expected);

    const std::vector<QByteArray> received = server.Requests();
    // Sizes are compared first, since the loop below indexes both lists.
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(received[i], expected[i]) << "request " << i;
}

TEST(HttpClientRequest, ReturnsHeaderAndBodyAsReceived)
{
    // The length is given because the text holds a zero byte, at which the constructor would
    // otherwise stop.
    QByteArray withZero("abc\0def", 7);
    const QByteArray large(5000, 'x');
    struct Case {
        const char* name;
        QByteArray answer;
        QByteArray header;
        QByteArray body;
        int status;
        QByteArray got;  // what Get hands on
    };
    // Request keeps the whole body, while FetchUrl hands on the text up to the first zero byte and
    // at most 1023 bytes: 7 bytes become abc, and 5000 become 1023. A connection closed inside the
    // header still succeeds, with everything received taken as header and an empty body.
    const Case cases[] = {
        {"error page", "HTTP/1.0 404 Not Found\r\n\r\nNo such page", "HTTP/1.0 404 Not Found\r\n\r\n",
         "No such page", 404, "No such page"},
        {"bare line feeds", "HTTP/1.0 200 OK\nServer: x\n\n3.4\n", "HTTP/1.0 200 OK\nServer: x\n\n", "3.4\n",
         200, "3.4\n"},
        {"closed after header", "HTTP/1.0 200 OK\r\n\r\n", "HTTP/1.0 200 OK\r\n\r\n", "", 200, ""},
        {"zero byte", "HTTP/1.0 200 OK\r\n\r\n" + withZero, "HTTP/1.0 200 OK\r\n\r\n", withZero, 200, "abc"},
        {"larger than the answer buffer", "HTTP/1.0 200 OK\r\n\r\n" + large, "HTTP/1.0 200 OK\r\n\r\n", large,
         200, QByteArray(1023, 'x')},
        {"closed inside the header", "HTTP/1.0 200 OK\r\nServer", "HTTP/1.0 200 OK\r\nServer", "", 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(Always(c.answer));
        HttpResponse response;
        ASSERT_EQ(CHttpClient().Request(server.Url("/"), {}, nullptr, response), CHttpClient::REQUEST_OK);
        EXPECT_EQ(response.headerText, c.header);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.bodyLength, c.body.size());
        EXPECT_EQ(response.StatusCode(), c.status);

        // Starts with text so that an empty result shows that the buffer was really replaced.
        QByteArray buffer = "untouched";
        ASSERT_TRUE(CHttpClient::FetchUrl(server.Url("/"), buffer));
        EXPECT_EQ(buffer, c.got);
    }
}

TEST(HttpClientRequest, DecodesGzipAndDeflateAnswers)
{
    const QByteArray text = "3.4\r\nRelease notes|" + QByteArray(3000, 'n');
    struct Case {
        const char* coding;
        int windowBits;
    };
    // The name is matched without regard to case, and deflate is tried both with a zlib wrapper
    // and raw.
    const Case cases[] = {
        {"gzip", kGzipWindow}, {"x-gzip", kGzipWindow}, {"deflate", kZlibWindow}, {"Deflate", kRawWindow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coding);
        const QByteArray encoded = Compress(text, c.windowBits);
        LocalHttpServer server(Always(LocalHttpServer::Answer(
            encoded, "200 OK", "Content-Encoding: " + QByteArray(c.coding) + "\r\n")));
        HttpResponse response;
        ASSERT_EQ(CHttpClient().Request(server.Url("/v"), {}, nullptr, response), CHttpClient::REQUEST_OK);
        EXPECT_EQ(response.body, text);
        // The length counts the decoded bytes, while the header text stays as received and still
        // names the coding.
        EXPECT_EQ(response.bodyLength, text.size());
        EXPECT_TRUE(response.headerText.contains("Content-Encoding"));
    }
}

TEST(HttpClientRequest, RefusesAnswersItCannotTrust)
{
    const QByteArray gzip = Compress("3.4", kGzipWindow);
    QByteArray corrupt = gzip;
    // Byte 12 lies behind the 10-byte gzip header, so the damage hits the compressed data. XOR
    // with a value other than zero is sure to change the byte.
    corrupt[12] = static_cast<char>(corrupt[12] ^ 0x5A);
    // Small when sent, but one byte over the body limit once decoded.
    const QByteArray bomb = Compress(QByteArray(CHttpClient::kMaxBodySize + 1, 'z'), kGzipWindow);
    struct Case {
        const char* name;
        QByteArray answer;
    };
    // Cutting off 6 bytes leaves the 8-byte gzip trailer incomplete, so even a text that arrived
    // whole is refused. The last two entries break the size limits without any coding.
    const Case cases[] = {
        {"no answer at all", ""},
        {"cut-off gzip", LocalHttpServer::Answer(gzip.left(gzip.size() - 6), "200 OK", "Content-Encoding: gzip\r\n")},
        {"damaged gzip", LocalHttpServer::Answer(corrupt, "200 OK", "Content-Encoding: gzip\r\n")},
        {"plain text called gzip", LocalHttpServer::Answer("3.4", "200 OK", "Content-Encoding: gzip\r\n")},
        {"unknown coding", LocalHttpServer::Answer("3.4", "200 OK", "Content-Encoding: br\r\n")},
        {"decodes to too much", LocalHttpServer::Answer(bomb, "200 OK", "Content-Encoding: gzip\r\n")},
        {"body too large", LocalHttpServer::Answer(QByteArray(CHttpClient::kMaxBodySize + 1, 'b'))},
        {"header too large", "HTTP/1.0 200 OK\r\nX: " + QByteArray(CHttpClient::kMaxHeaderSize, 'h') + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(Always(c.answer));
        HttpResponse response;
        EXPECT_EQ(CHttpClient().Request(server.Url("/"), {}, nullptr, response), CHttpClient::REQUEST_FAILED);
        QByteArray buffer = "untouched";
        EXPECT_FALSE(CHttpClient::FetchUrl(server.Url("/"), buffer));
        EXPECT_EQ(buffer, "untouched");
    }
}

TEST(HttpClientRequest, GivesUpOnASilentServerAfterTheTimeOut)
{
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
    };
    // The true in each reply keeps the connection open after the given bytes, so only the client's
    // own time limit can end the wait.
    const Case cases[] = {
        {"says nothing", {QByteArray(), true}},
        {"stalls in the header", {"HTTP/1.0 200 OK\r\n", true}},
        {"stalls in the body", {"HTTP/1.0 200 OK\r\n\r\n3.", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is enough, because the server is destroyed at the end of this
        // round while the table lives on.
        LocalHttpServer server([&c](const QByteArray&) { return c.reply; });
        CHttpClient client;
        client.SetTimeout(300ms);
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response;
        EXPECT_EQ(client.Request(server.Url("/"), {}, nullptr, response), CHttpClient::REQUEST_FAILED);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower bound is a little under the 300 ms set above, to allow for timer tolerance.
        // The upper one shows that stalling at a later stage does not stretch the wait much.
        EXPECT_GE(waited, 250ms);
        EXPECT_LT(waited, 3s);
    }
}

TEST(HttpClientRequest, FailsBeforeConnectingOnAnUnusableAddress)
{
    LocalHttpServer server(Always(LocalHttpServer::Answer("ok")));
    const QString port = PortText(server.Port());
    // Holds schemes the client does not speak, a path with a line break that would add a header
    // line, a path with a blank that would split the request line, and port 0.
    const QString urls[] = {
        "ftp://127.0.0.1:" + port + "/",
        "https://127.0.0.1:" + port + "/",
        "gopher:127.0.0.1:" + port + "/",
        "http://127.0.0.1:" + port + "/a\r\nX-Injected: 1",
        "http://127.0.0.1:" + port + "/a b",
        "http://127.0.0.1:0/",
    };
    for (const QString& url : urls) {
        QByteArray buffer = "untouched";
        EXPECT_FALSE(CHttpClient::FetchUrl(url, buffer)) << qPrintable(url);
        EXPECT_EQ(buffer, "untouched");
    }
    // Most of the addresses name the port of a running server, so a request sent by mistake would
    // show up here.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientRequest, FailsQuicklyWhenNothingListens)
{
    const auto start = std::chrono::steady_clock::now();
    QByteArray buffer;
    // Nothing listens on this port, so the connection is refused instead of timing out.
    EXPECT_FALSE(CHttpClient::FetchUrl(QStringLiteral("http://127.0.0.1:%1/").arg(UnusedLocalPort()), buffer));
    // Names under .invalid are reserved and never resolve. The limit of one second keeps a slow
    // lookup within the 3 seconds allowed for both calls.
    EXPECT_FALSE(CHttpClient::FetchUrl(QStringLiteral("http://no-such-host.invalid/"), buffer, 1000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}
