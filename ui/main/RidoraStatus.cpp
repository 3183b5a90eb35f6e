#include "ui/main/RidoraStatus.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace {

constexpr int kStatusWidth = 50;
constexpr int kCounterRoom = 82;  // the counter's width and its right margin
constexpr int kTextHeight = 18;

QLabel* MakeStatic(QWidget* parent, int id, QPoint templatePosition)
{
    auto* label = new QLabel(QStringLiteral("Static"), parent);
    label->setObjectName(QString::number(id));
    label->move(templatePosition);
    return label;
}

}  // namespace

RidoraStatus::RidoraStatus(QWidget* parent) : QWidget(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    // Template positions (29,4 and 70,4 in dialog units) until the first layout.
    m_statusText = MakeStatic(this, 1044, QPoint(43, 6));
    m_statusFullText = m_statusText->text();
    m_counterText = MakeStatic(this, 1041, QPoint(105, 6));
}

void RidoraStatus::SetStatusText(const QString& text)
{
    m_statusFullText = text;
    m_statusText->setText(text);
    m_statusText->setToolTip(QString());
    if (m_laidOut)
        FitStatusText();
}

// The status word has 50 pixels. A longer text, such as why a file cannot be
// played, takes the room up to the counter, shortened with "..." when even
// that is not enough, and shows whole in the tool tip.
void RidoraStatus::FitStatusText()
{
    const QString& text = m_statusFullText;
    const QFontMetrics metrics(m_statusText->font());
    const int room = std::max(kStatusWidth, width() - kCounterRoom - 2 - m_statusText->x());
    const int needed = metrics.horizontalAdvance(text);
    m_statusText->resize(std::clamp(needed, kStatusWidth, room), kTextHeight);
    if (needed > room) {
        m_statusText->setText(metrics.elidedText(text, Qt::ElideRight, room));
        m_statusText->setToolTip(text);
    }
}

void RidoraStatus::SetCounterText(const QString& text)
{
    m_counterText->setText(text);
}

void RidoraStatus::SetPosition(long position)
{
    m_counterText->setText(QStringLiteral("%1 / %2").arg(position).arg(m_total));
    update();
}

QString RidoraStatus::StatusText() const
{
    return m_statusFullText;
}

QString RidoraStatus::CounterText() const
{
    return m_counterText->text();
}

void RidoraStatus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_laidOut = true;
    m_statusText->setGeometry(1, 1, kStatusWidth, kTextHeight);
    m_counterText->setGeometry(width() - kCounterRoom, 1, 80, kTextHeight);
    SetStatusText(m_statusFullText);
    update();
}
