#pragma once

#include <QWidget>

class QLabel;

// The status strip of the main window: the state word on the left, the
// "position / total" counter on the right, white on black.
class RidoraStatus : public QWidget {
    Q_OBJECT

public:
    explicit RidoraStatus(QWidget* parent = nullptr);

    // The state word, or a longer message (shortened to fit, whole in the tool tip).
    void SetStatusText(const QString& text);
    void SetCounterText(const QString& text);
    // Stores the counter's total; the counter changes with the next SetPosition.
    void SetTotal(long total) { m_total = total; }
    // The counter becomes "position / total".
    void SetPosition(long position);

    // The text as set, also when it is shown shortened.
    QString StatusText() const;
    QString CounterText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitStatusText();

    QLabel* m_statusText;   // static 1044
    QLabel* m_counterText;  // static 1041
    QString m_statusFullText;
    long m_total = 0;
    bool m_laidOut = false;
};
