/*
 * Drives the status panel without a player: texts and numbers go in through its setters and are
 * read back, then the two labels are checked for place and colour.
 */
#include "ui/main/RidoraStatus.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(StatusPanel, CounterShowsPositionOverTotal)
{
    RidoraStatus panel;
    panel.SetStatusText(QStringLiteral("Ready"));
    panel.SetCounterText(QStringLiteral("0 / 0"));
    EXPECT_EQ(panel.CounterText(), QStringLiteral("0 / 0"));

    // A new position replaces the counter text at once, over a total that is still 0.
    panel.SetPosition(5);
    EXPECT_EQ(panel.CounterText(), QStringLiteral("5 / 0"));
    panel.SetTotal(340);
    EXPECT_EQ(panel.CounterText(), QStringLiteral("5 / 0"));  // the total alone shows nothing
    // The 340 set earlier appears only now, with the next position.
    panel.SetPosition(12);
    EXPECT_EQ(panel.CounterText(), QStringLiteral("12 / 340"));
    panel.SetStatusText(QStringLiteral("Pause"));
    EXPECT_EQ(panel.StatusText(), QStringLiteral("Pause"));
}

TEST(StatusPanel, TextsSitAtBothEnds)
{
    RidoraStatus panel;
    panel.resize(400, 20);
    panel.show();
    const auto* status = panel.findChild<QLabel*>(QStringLiteral("1044"));
    const auto* counter = panel.findChild<QLabel*>(QStringLiteral("1041"));
    ASSERT_TRUE(status && counter);
    EXPECT_EQ(status->geometry(), QRect(1, 1, 50, 18));
    // 318 + 80 = 398, which leaves 2 of the panel's 400 pixels free on the right.
    EXPECT_EQ(counter->geometry(), QRect(318, 1, 80, 18));
    EXPECT_EQ(counter->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(Qt::black));
}
