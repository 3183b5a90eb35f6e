// Interactive movies in the player widget, driven as a person drives them:
// a menu of rollover buttons under the mouse, a small game under the keys.

#include "platform/flash/FlashPlayer.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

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

constexpr uint16_t DefineShape3 = 32;
constexpr uint16_t PlaceObject2 = 26;
constexpr uint16_t DoAction = 12;
constexpr uint16_t DefineButton2 = 34;
constexpr uint16_t DefineSprite = 39;

QString save(const QTemporaryDir& dir, const QString& name, const QByteArray& swf)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(swf);
    return path;
}

// The colour the player shows at the stage point `xPx`, `yPx`.
QColor colourAt(flash::FlashPlayer& player, double xPx, double yPx)
{
    const QImage picture = player.grab().toImage();
    const QPointF view = player.stageToView().map(QPointF(xPx * 20, yPx * 20));
    return picture.pixelColor(view.toPoint() * picture.devicePixelRatio());
}

bool isRed(const QColor& c) { return c.red() > 200 && c.blue() < 60 && c.green() < 60; }
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

QPoint viewPoint(flash::FlashPlayer& player, double xPx, double yPx)
{
    return player.stageToView().map(QPointF(xPx * 20, yPx * 20)).toPoint();
}

// Three 40 px buttons at 10,10, 10,60 and 10,110, blue, red under the
// pointer; each goes to its page (frames 1 to 3) and stays there.
QByteArray menuMovie()
{
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(DefineShape3, square(1, 40, Qt::blue));
    swf.tag(DefineShape3, square(2, 40, Qt::red));
    for (int i = 0; i < 3; ++i) {
        const uint16_t id = static_cast<uint16_t>(10 + i);
        swf.tag(DefineButton2, button(id, 1, 2, {{0x08, 0, assembleActions(QStringLiteral("gotoFrame %1\nstop").arg(i + 1))}}));
        swf.tag(PlaceObject2, placeNamed(static_cast<uint16_t>(i + 1), id, QStringLiteral("item%1").arg(i), 10, 10 + 50 * i));
    }
    swf.tag(DoAction, assembleActions("stop"));
    swf.showFrame();
    swf.emptyFrames(3);
    return swf.bytes();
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

// A red 20 px hero at 0,100 that walks right while the right arrow is held
// (Key.isDown in its onEnterFrame) and jumps to the top when the up arrow
// goes down (a Key listener).
QByteArray gameMovie()
{
    SwfWriter swf(200, 200, 20.0, 7);
    swf.tag(DefineShape3, square(1, 20, Qt::red));
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    swf.tag(PlaceObject2, placeNamed(1, 2, QStringLiteral("hero"), 0, 100));
    swf.tag(DoAction, assembleActions(R"(
push "hero"
getVariable
push "onEnterFrame"
function () {
push 39, 1, "Key"
getVariable
push "isDown"
callMethod
not
if still
push "this"
getVariable
push "_x", "this"
getVariable
push "_x"
getMember
push 10
add2
setMember
still:
}
setMember
push "keys", 0
initObject
setVariable
push "keys"
getVariable
push "onKeyDown"
function () {
push 0, "Key"
getVariable
push "getCode"
callMethod
push 38
equals2
not
if other
push "hero"
getVariable
push "_y", 0
setMember
other:
}
setMember
push "keys"
getVariable
push 1, "Key"
getVariable
push "addListener"
callMethod
pop
stop
)"));
    swf.showFrame();
    return swf.bytes();
}

// The stage x of the hero's left edge on the row `yPx`, if it shows there.
std::optional<int> heroAt(flash::FlashPlayer& player, int yPx)
{
    const QImage picture = player.grab().toImage();
    for (int x = 0; x < 200; ++x) {
        const QPointF view = player.stageToView().map(QPointF(x * 20 + 10, yPx * 20 + 10));
        if (isRed(picture.pixelColor(view.toPoint() * picture.devicePixelRatio())))
            return x;
    }
    return std::nullopt;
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
