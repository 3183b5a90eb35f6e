#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace shell {

// Lets a second start of the program bring the running instance to the front
// or hand it files to play. The running instance listens on a local socket
// beside its single-instance lock, open to the same user only; a second start
// connects and sends one request:
//   "activate\n"                      come to the front
//   "open <bytes>\n" <bytes> of data  play these paths (UTF-8, each ended by a NUL)
// and the answer to "open" is "ok\n" once the paths were taken. A request is
// all that is read from a connection; anything else, or one too large, ends it.
class InstanceActivation : public QObject {
    Q_OBJECT

public:
    // `name` is the single-instance lock's name; the socket is named after it.
    explicit InstanceActivation(const QString& name, QObject* parent = nullptr);
    ~InstanceActivation() override;

    // Starts listening, replacing a socket a dead instance left behind; only the
    // holder of the single-instance lock may call it. False when no socket could
    // be made: the program then runs without it.
    bool Listen();

    // From a second start: asks the running instance to come to the front.
    // False when no instance answered within `timeoutMs`.
    static bool AskRunningInstance(const QString& name, int timeoutMs = 2000);

    // From a second start: hands `paths` (absolute) to the running instance,
    // waiting up to `timeoutMs` for it to listen (it does so once its window is
    // built) and to take them. False when it did not.
    static bool HandOver(const QString& name, const QStringList& paths, int timeoutMs = 15000);

    QString SocketPath() const { return m_path; }

signals:
    // A second start asked for the running window.
    void activationRequested();
    // A second start handed over paths to play.
    void openRequested(const QStringList& paths);

private:
    void OnNewConnection();
    // Reads what arrived on `connection`; true once it is done with it.
    bool ReadRequest(QLocalSocket* connection);

    QString m_path;
    QLocalServer* m_server;
};

}  // namespace shell
