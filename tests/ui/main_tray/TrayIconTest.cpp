/*
 * Drives CTrayIcon through a fake notification area and checks which windows are visible, which
 * icon is shown and which calls reach the desktop. The fixture hands the fake to the tray and
 * keeps a plain pointer to it, so a test can feed clicks in through the backend's onClick and read
 * back what the tray did. Tests begin with both windows shown and no icon. The last test builds
 * the tray without a backend and compares it with what Qt says about the real desktop.
 */
#include "ui/main/CTrayIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Separately built icons have different cache keys, while copies of one icon share its key. The
// tests can therefore tell the three icons apart by key without comparing pixels.
QIcon SolidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// A notification area that records what the tray does with it.
class FakeTray : public CTrayIcon::Backend {
public:
    bool IsAvailable() const override { return available; }
    void Add(const QIcon& icon, const QString& tip) override
    {
        calls.push_back("add");
        present = true;
        shownIcon = icon.cacheKey();
        this->tip = tip;
    }
    void Modify(const QIcon& icon, const QString& tip) override
    {
        calls.push_back("modify");
        shownIcon = icon.cacheKey();
        this->tip = tip;
    }
    void Delete() override
    {
        // Only the presence flag is reset: shownIcon and tip keep their last values, so after a
        // removal they say nothing about what is on screen.
        calls.push_back("delete");
        present = false;
    }
    void PopupMenu(QMenu* menu) override { poppedUp.push_back(menu); }

    bool available = true;
    bool present = false;
    qint64 shownIcon = 0;
    QString tip;
    std::vector<std::string> calls;
    std::vector<QMenu*> poppedUp;
};

class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest()
        : icons{SolidIcon(Qt::red), SolidIcon(Qt::green), SolidIcon(Qt::blue)}
    {
        auto backend = std::make_unique<FakeTray>();
        // The pointer has to be taken before the move below empties `backend`. From then on the
        // tray owns the fake, and `fake` must not be used once `tray` is gone.
        fake = backend.get();
        mainWindow.show();
        playlist.show();
        tray = std::make_unique<CTrayIcon>(&mainWindow, &playlist, &menu, icons, std::move(backend));
    }

    // What the desktop reports for a click on the icon.
    void Click(int mouseMessage) { fake->onClick(mouseMessage); }

    TrayIcons icons;
    QWidget mainWindow;
    QWidget playlist;
    QMenu menu;
    FakeTray* fake;
    // Declared last so that it is destroyed first, while the windows and the menu it was given
    // pointers to still exist.
    std::unique_ptr<CTrayIcon> tray;
};

}  // namespace

TEST_F(TrayIconTest, MinimisingWithThePlaylistOpenHidesBothAndAClickBringsBothBack)
{
    // Both rounds use the same tray, so the second one also shows that hiding works again after a
    // restore.
    for (int click : {CTrayIcon::WM_LBUTTONDOWN, CTrayIcon::WM_LBUTTONDBLCLK}) {
        ASSERT_TRUE(tray->HideToTray());
        EXPECT_FALSE(mainWindow.isVisible());
        EXPECT_FALSE(playlist.isVisible());
        EXPECT_TRUE(fake->present);
        EXPECT_TRUE(tray->IsIconShown());
        EXPECT_EQ(fake->shownIcon, icons.main.cacheKey());
        EXPECT_EQ(fake->tip, QStringLiteral("Korvane"));

        Click(click);
        EXPECT_TRUE(mainWindow.isVisible()) << click;
        EXPECT_TRUE(playlist.isVisible()) << click;
        EXPECT_FALSE(fake->present);
        EXPECT_FALSE(tray->IsIconShown());
    }
}

TEST_F(TrayIconTest, WithThePlaylistClosedOnlyTheMainWindowComesBack)
{
    playlist.hide();
    ASSERT_TRUE(tray->HideToTray());
    EXPECT_FALSE(mainWindow.isVisible());
    Click(CTrayIcon::WM_LBUTTONDOWN);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(playlist.isVisible());
}

TEST_F(TrayIconTest, RightClickOpensTheTrayMenuOtherClicksDoNothing)
{
    ASSERT_TRUE(tray->HideToTray());
    // A middle click neither opens the menu nor restores the window; the icon has to stay for a
    // later click.
    Click(CTrayIcon::WM_MBUTTONDOWN);
    EXPECT_TRUE(fake->poppedUp.empty());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(tray->OnTrayNotify(CTrayIcon::WM_RBUTTONDOWN), 0);
    EXPECT_EQ(fake->poppedUp, std::vector<QMenu*>{&menu});
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(fake->present);
}

TEST_F(TrayIconTest, ShowWhileTheWindowIsVisibleDoesNothing)
{
    ASSERT_TRUE(tray->HideToTray());
    tray->RestoreFromTray();  // "Show" from the tray menu
    ASSERT_TRUE(playlist.isVisible());
    // The playlist is closed while the main window is already back. A second restore that reopened
    // it from the state remembered at hiding would undo this.
    playlist.hide();
    // Drops the calls of the first hide and restore, so that the final check sees just the two
    // requests below.
    fake->calls.clear();

    tray->RestoreFromTray();
    Click(CTrayIcon::WM_LBUTTONDOWN);
    EXPECT_FALSE(playlist.isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(TrayIconTest, WithoutASystemTrayMinimisingHidesNothing)
{
    fake->available = false;
    EXPECT_FALSE(tray->HideToTray());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(playlist.isVisible());
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_FALSE(tray->IsIconShown());
}

TEST_F(TrayIconTest, WindowsMinimisedToTheTrayComeBackUnminimised)
{
    // Window managers minimise the playlist window along with the main window it belongs to.
    mainWindow.setWindowState(Qt::WindowMinimized);
    playlist.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(tray->HideToTray());
    Click(CTrayIcon::WM_LBUTTONDOWN);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(mainWindow.isMinimized());
    EXPECT_TRUE(playlist.isVisible());
    EXPECT_FALSE(playlist.isMinimized());
}

TEST_F(TrayIconTest, ShowingTheIconTwiceModifiesIt)
{
    // The window is never hidden here: the first call adds the icon, the second finds it present
    // and modifies it.
    tray->ShowIcon();
    tray->ShowIcon();
    tray->RemoveIcon();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"add", "modify", "delete"}));
}

TEST_F(TrayIconTest, TheIconAnimatesEveryFifthTickOnlyWhileAMediumIsOpen)
{
    ASSERT_TRUE(tray->HideToTray());
    const qint64 main = icons.main.cacheKey();
    const qint64 a = icons.frameA.cacheKey();
    const qint64 b = icons.frameB.cacheKey();

    std::vector<qint64> seen;
    // Ticks 1 to 4 keep the main icon, tick 5 switches to frame A, tick 10 to frame B and tick 15
    // back to A.
    for (int tick = 1; tick <= 15; ++tick) {
        tray->Tick(true);
        seen.push_back(fake->shownIcon);
    }
    const std::vector<qint64> expected{main, main, main, main, a, a, a, a, a, b,
                                       b,    b,    b,    b,    a};
    EXPECT_EQ(seen, expected);

    fake->calls.clear();
    for (int tick = 0; tick < 20; ++tick)
        tray->Tick(false);
    // With no medium open the animation stops where it was: the icon stays on frame A and does not
    // return to the main one.
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_EQ(fake->shownIcon, a);
}

TEST_F(TrayIconTest, TicksWithTheWindowShownLeaveTheDesktopAlone)
{
    // Twelve ticks pass the fifth and the tenth, where a shown icon would have changed.
    for (int tick = 0; tick < 12; ++tick)
        tray->Tick(true);
    EXPECT_TRUE(fake->calls.empty());
}

TEST(TrayIconSystem, MinimisingGoesToTheTrayOnlyWhereTheDesktopHasOne)
{
    QWidget mainWindow;
    QWidget playlist;
    QMenu menu;
    mainWindow.show();
    playlist.show();
    CTrayIcon tray(&mainWindow, &playlist, &menu);
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    EXPECT_EQ(tray.IsSystemTrayAvailable(), available);
    EXPECT_EQ(tray.HideToTray(), available);
    EXPECT_EQ(mainWindow.isVisible(), !available);
    EXPECT_EQ(tray.IsIconShown(), available);
    // With a system tray this click restores the windows; without one they were never hidden and
    // it changes nothing. The checks below hold either way.
    tray.OnTrayNotify(CTrayIcon::WM_LBUTTONDOWN);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(playlist.isVisible());
    EXPECT_FALSE(tray.IsIconShown());
}
