#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// Lets a second start of the program bring the running instance to the front.
// The running instance listens on a local socket beside its single-instance
// lock, open to the same user only; a second start connects and asks. The one
// request it knows is all that is read from a connection.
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

    QString SocketPath() const { return m_path; }

signals:
    // A second start asked for the running window.
    void activationRequested();

private:
    void OnNewConnection();

    QString m_path;
    QLocalServer* m_server;
};

}  // namespace shell
