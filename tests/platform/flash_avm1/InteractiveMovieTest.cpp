// Interactive movies in the player widget, driven as a person drives them:
// a menu of rollover buttons under the mouse, a small game under the keys.

#include "platform/flash/FlashPlayer.h"
#include "tests/support/SwfInteractiveMovies.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace SwfInteractive;

QString save(const QTemporaryDir& dir, const QString& name, const QByteArray& swf)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(swf);
    return path;
}

TEST(InteractiveMovie, AMenuOfRolloverButtons)
{
    QTemporaryDir dir;
    flash::FlashPlayer player;
    player.resize(200, 200);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    player.SetMovie(save(dir, QStringLiteral("menu.swf"), menuMovie()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 3000));
    ASSERT_EQ(player.CurrentFrame(), 0);
    EXPECT_TRUE(isBlue(colourAt(player, 30, 80)));

    // Over the second item: it lights up, and the pointer becomes a hand.
    QTest::mouseMove(&player, viewPoint(player, 30, 80));
    EXPECT_TRUE(isRed(colourAt(player, 30, 80)));
    EXPECT_TRUE(isBlue(colourAt(player, 30, 30)));
    EXPECT_EQ(player.cursor().shape(), Qt::PointingHandCursor);

    // Off it: back to blue and the arrow.
    QTest::mouseMove(&player, viewPoint(player, 150, 150));
    EXPECT_TRUE(isBlue(colourAt(player, 30, 80)));
    EXPECT_EQ(player.cursor().shape(), Qt::ArrowCursor);

    // A click on it goes to its page, and the movie stays there.
    long changedTo = -1;
    QObject::connect(&player, &flash::FlashPlayer::frameChanged, [&](long frame) { changedTo = frame; });
    QTest::mouseMove(&player, viewPoint(player, 30, 80));
    QTest::mouseClick(&player, Qt::LeftButton, {}, viewPoint(player, 30, 80));
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_EQ(changedTo, 2);
    QTest::qWait(200);
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_FALSE(player.IsPlaying());

    // A movie that does not listen for keys leaves the player's plain keys to it.
    int shortcutsTaken = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Right), &player);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutsTaken; });
    player.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&player));
    QTest::keyClick(player.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(shortcutsTaken, 1);

    // The right button belongs to the player's menu, never to the movie.
    player.SetMenu(false);
    QTest::mouseMove(&player, viewPoint(player, 30, 130));
    QTest::mouseClick(&player, Qt::RightButton, {}, viewPoint(player, 30, 130));
    EXPECT_EQ(player.CurrentFrame(), 2);
}

// The player's window: records the keys that come on to it from the picture.
class KeyRecordingWindow : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        QWidget::keyPressEvent(event);
    }
};

TEST(InteractiveMovie, AKeyboardGameHearsKeysOnlyWithTheFocus)
{
    QTemporaryDir dir;
    KeyRecordingWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* player = new flash::FlashPlayer(&window);
    player->setMinimumSize(200, 200);
    layout->addWidget(field);
    layout->addWidget(player);
    int shortcutsTaken = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutsTaken; });
    // The player's plain keys, as its keyboard table has them.
    int plainShortcutsTaken = 0;
    for (const Qt::Key plainKey : {Qt::Key_Right, Qt::Key_Up}) {
        auto* plain = new QShortcut(QKeySequence(plainKey), &window);
        QObject::connect(plain, &QShortcut::activated, [&] { ++plainShortcutsTaken; });
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    player->SetMovie(save(dir, QStringLiteral("game.swf"), gameMovie()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->IsPlaying(); }, 3000));
    ASSERT_EQ(heroAt(*player, 110), 0);

    // With the focus elsewhere, the hero stays put.
    field->setFocus();
    QTest::keyPress(window.windowHandle(), Qt::Key_Right);
    QTest::qWait(300);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(heroAt(*player, 110), 0);

    // A click gives the picture the focus; the held key walks the hero on, frame by frame.
    QTest::mouseClick(player, Qt::LeftButton, {}, viewPoint(*player, 150, 20));
    ASSERT_TRUE(player->hasFocus());
    window.keys.clear();
    plainShortcutsTaken = 0;
    QTest::keyPress(window.windowHandle(), Qt::Key_Right);
    QTest::qWait(300);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Right);
    const std::optional<int> walked = heroAt(*player, 110);
    ASSERT_TRUE(walked.has_value());
    EXPECT_GE(*walked, 30);
    QTest::qWait(200);
    EXPECT_EQ(heroAt(*player, 110), walked) << "it stops when the key is up";
    EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_Right}) << "the window's own keys still reach it";

    // The up arrow: the listener sends the hero to the top.
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    EXPECT_EQ(heroAt(*player, 10), walked);

    // A movie that reads the keys takes plain ones before the player's
    // shortcuts; shortcuts with Ctrl stay the player's.
    EXPECT_EQ(plainShortcutsTaken, 0);
    QTest::keyClick(window.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(shortcutsTaken, 1);
}

}  // namespace
