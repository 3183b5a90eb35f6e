// The HTTP response path on fuzzed answers: a server on 127.0.0.1 answers
// each request with the fuzzed bytes and closes, and the version check reads
// the answer as it reads the service's (header, content coding, status, body,
// version number, release notes).

#include "fuzz/FuzzApplication.h"
#include "net/ReleaseNotes.h"
#include "net/UpgradeService.h"
#include "net/VersionNumber.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

// A listening socket on a free port of 127.0.0.1.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0
                               && ::listen(m_socket, 4) == 0
                               && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        fuzz::require(listening, "the loopback server listens");
        m_port = ntohs(address.sin_port);
    }

    int port() const { return m_port; }

    // Takes one connection, reads the request's header and answers with `answer`.
    void answerOnce(const QByteArray& answer) const
    {
        const int peer = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            return;
        QByteArray request;
        char chunk[512];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(peer, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            request.append(chunk, got);
        }
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t put = ::send(peer, answer.constData() + sent, static_cast<size_t>(answer.size() - sent), MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += put;
        }
        ::close(peer);
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

const LoopbackServer& server()
{
    static const LoopbackServer instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv);
    server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::thread serving([&] { server().answerOnce(answer); });
    const QString url = QStringLiteral("http://127.0.0.1:%1/upgradesite/version.asp?software=Korvane").arg(server().port());
    const std::optional<QByteArray> reply = upgrade::FetchServiceAnswer(url);
    serving.join();
    if (!reply)
        return 0;
    fuzz::require(reply->size() <= 1023, "an answer holds at most 1023 characters");
    (void)VersionNumber::FromText(*reply);
    (void)upgrade::AnswerText(*reply);
    fuzz::require(ReleaseNotesWithLineBreaks(*reply).size() <= 1023, "release notes fit an answer");
    return 0;
}
