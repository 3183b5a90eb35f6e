// A quiz with two input fields, typed into through the player widget: a
// click focuses a field, typed keys fill it and its variable, and the movie
// moves on once both answers are right.

#include "platform/flash/FlashPlayer.h"
#include "tests/support/SwfInteractiveMovies.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SwfInteractive;

constexpr int px = 20;

TEST(QuizMovie, AnswersTypedIntoInputFieldsThroughThePlayer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiz.swf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(quizMovie());
    file.close();

    flash::FlashPlayer player;
    player.resize(400, 200);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    player.SetMovie(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 3000));
    ASSERT_EQ(player.CurrentFrame(), 0);

    auto clickAt = [&](double x, double y) {
        const QPoint at = player.stageToView().map(QPointF(x * px, y * px)).toPoint();
        QTest::mouseMove(&player, at);
        QTest::mousePress(&player, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&player, Qt::LeftButton, {}, at);
    };
    QTest::keyClicks(&player, QStringLiteral("Paris"));  // no field has the focus yet
    clickAt(40, 20);
    QTest::keyClicks(&player, QStringLiteral("Paris"));
    clickAt(40, 60);
    QTest::keyClicks(&player, QStringLiteral("5"));
    EXPECT_EQ(player.CurrentFrame(), 0) << "a wrong answer keeps the quiz open";
    QTest::keyClick(&player, Qt::Key_Backspace);
    QTest::keyClicks(&player, QStringLiteral("4"));
    EXPECT_EQ(player.CurrentFrame(), 1);
}

}  // namespace
