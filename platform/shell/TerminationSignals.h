#pragma once

#include <QObject>

class QSocketNotifier;

namespace shell {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal delivered by the event loop,
// so that a logout or Ctrl+C ends the program through its ordinary shut-down.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // True once one of the signals has arrived.
    static bool Received();

signals:
    void terminationRequested();

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace shell
