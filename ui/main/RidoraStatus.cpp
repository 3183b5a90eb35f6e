#include "ui/main/RidoraStatus.h"

#include <QLabel>
#include <QPalette>

namespace {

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
    m_counterText = MakeStatic(this, 1041, QPoint(105, 6));
}

void RidoraStatus::SetStatusText(const QString& text)
{
    m_statusText->setText(text);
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
    return m_statusText->text();
}

QString RidoraStatus::CounterText() const
{
    return m_counterText->text();
}

void RidoraStatus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_statusText->setGeometry(1, 1, 50, 18);
    m_counterText->setGeometry(width() - 82, 1, 80, 18);
    update();
}
