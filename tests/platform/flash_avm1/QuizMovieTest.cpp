// A quiz with two input fields, typed into through the player widget: a
// click focuses a field, typed keys fill it and its variable, and the movie
// moves on once both answers are right.

#include "tests/platform/flash_avm1/ScriptText.h"

#include "platform/flash/FlashPlayer.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace script;

constexpr uint16_t DoAction = 12;
constexpr int px = 20;

QString inputField(const QString& name, int y, const QString& variable)
{
    const QString field = QStringLiteral("\"%1\"").arg(name);
    return call(QStringLiteral("_root.createTextField"), {field, QString::number(y), "10", QString::number(y), "150", "24"})
           + set(name + QStringLiteral(".type"), "\"input\"") + set(name + QStringLiteral(".border"), "true")
           + set(name + QStringLiteral(".variable"), QStringLiteral("\"%1\"").arg(variable))
           + set(name + QStringLiteral(".onChanged"), "@check");
}

QByteArray quizMovie()
{
    const QString check = QStringLiteral(R"(push "check"
function () {
push "capital"
getVariable
push "Paris"
equals2
not
if wrong
push "sum"
getVariable
push "4"
equals2
not
if wrong
push 2, 1, "_root"
getVariable
push "gotoAndStop"
callMethod
pop
wrong:
}
setVariable
)");
    SwfWriter swf(200, 100, 12.0, 7);
    swf.setBackground(255, 255, 255);
    swf.tag(DoAction, assembleActions(check + inputField(QStringLiteral("q1"), 10, QStringLiteral("capital"))
                                      + inputField(QStringLiteral("q2"), 50, QStringLiteral("sum")) + QStringLiteral("stop\n")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions(QStringLiteral("stop\n")));
    swf.showFrame();
    return swf.bytes();
}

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
