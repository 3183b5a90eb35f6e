#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The parts of an address as the client sends them: the scheme and the host
// upper-cased, the path with its letter case kept.
struct ParsedUrl {
    QByteArray scheme;
    QByteArray host;
    QByteArray path;
    int port = 80;
};

// One answer: the header exactly as received, up to and including the blank
// line, and the body with any gzip or deflate content coding removed.
struct HttpResponse {
    QByteArray headerText;
    QByteArray body;
    qsizetype bodyLength = 0;

    // The number of the status line ("HTTP/1.1 404 Not Found" gives 404); 0 without one.
    int StatusCode() const;
    // The value of the first header field called `name` (any letter case), trimmed.
    QByteArray HeaderValue(const QByteArray& name) const;
};

// A small HTTP/1.0 client: one connection per request, the answer read up to the
// end of the connection. Every wait is bounded, so a silent or unreachable
// server costs at most the time-out.
class CHttpClient {
public:
    enum RequestResult { REQUEST_OK = 0, REQUEST_FAILED = 1 };

    // The whole request (name look-up, connection and answer) must end in this time.
    static constexpr std::chrono::milliseconds kDefaultTimeout {5000};
    // Larger answers are refused; the program's answers are a few hundred bytes.
    static constexpr qsizetype kMaxHeaderSize = 16 * 1024;
    static constexpr qsizetype kMaxBodySize = 64 * 1024;
    // What Get hands on: at most this many characters.
    static constexpr qsizetype kAnswerCapacity = 1023;

    virtual ~CHttpClient() = default;

    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds Timeout() const { return m_timeout; }

    // Fetches `url` with GET into `buffer`; see Get.
    static bool FetchUrl(const QString& url, QByteArray& buffer,
                         std::chrono::milliseconds timeout = kDefaultTimeout);

    // Fetches `url` with GET. On success `buffer` receives the body up to its first
    // zero byte, at most kAnswerCapacity characters, whatever the status; on
    // failure `buffer` is left as it was.
    bool Get(const QString& url, QByteArray& buffer);

    // Sends one request and reads its answer; returns REQUEST_OK or REQUEST_FAILED.
    // `extraHeaders` go out verbatim after the fixed ones and carry their own CR LF
    // line ends. A non-null `body`, even an empty one, makes the request a POST.
    int Request(const QString& url, const QByteArray& extraHeaders, const QByteArray* body,
                HttpResponse& response);

    static ParsedUrl ParseUrl(const QString& url);

    // A body as the program's text answers use it: up to its first zero byte, at
    // most kAnswerCapacity characters.
    static QByteArray AnswerFromBody(const QByteArray& body);

private:
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
};
