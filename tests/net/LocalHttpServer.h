#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 for the tests: it accepts connections one
// after another, reads each request, and answers with whatever the test's
// handler returns for it.
class LocalHttpServer {
public:
    struct Reply {
        QByteArray bytes;     // sent as they stand, then the connection is closed
        bool silent = false;  // after the bytes, keep the connection open and say nothing
    };
    using Handler = std::function<Reply(const QByteArray& request)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    QString Url(const QString& path = QString()) const;
    // Every request received so far, in order.
    std::vector<QByteArray> Requests() const;

    // A complete answer with the given status line, extra header lines and body.
    static QByteArray Answer(const QByteArray& body, const QByteArray& status = "200 OK",
                             const QByteArray& headers = QByteArray());

private:
    void Serve();
    void HandleConnection(int connection);
    QByteArray ReadRequest(int connection) const;
    void HoldOpen(int connection) const;

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping {false};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedLocalPort();
