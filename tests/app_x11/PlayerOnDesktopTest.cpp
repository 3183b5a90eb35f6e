// The whole player on a real X desktop: an X server, a window manager with a
// task bar and a system tray, and the mouse and keyboard of a person.

#include "X11Desktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

// It has to sit outside the unnamed namespace: GoogleTest finds PrintTo through the namespace of
// its argument, and QRect is global. A 300 by 200 rectangle at (10, 20) prints as "300x200+10+20".
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
}

void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

// Main window, playlist window, tray icon and menus are all looked up under this one class, so the
// two windows are told apart by their exact titles.
const QString kPlayerClass = QStringLiteral("korvane");
const QString kMainTitle = QStringLiteral("Korvane");
const QString kPlaylistTitle = QStringLiteral("PlayList");

// The main window's client area: the playlist button "列表" at x 234 of the
// button row, 38 pixels above the bottom; buttons are 33 x 26. The status panel
// runs 80 to 60 pixels above the bottom.
const QPoint kPlaylistButtonFromBottomLeft(234 + 16, 38 - 13);
// Halfway up the status panel, so a press here grabs the window body and hits no button.
constexpr int kStatusPanelFromBottom = 70;
// An empty strip of the playlist window between its list and the bookmark list.
const QPoint kPlaylistBodyFromBottomRight(20, 108);

// Fixture that gives each test its own desktop, its own empty home folder and its own player
// process. The tests see the player from outside, through its windows, input, output and exit
// status, so nearly every expectation polls with WaitFor instead of reading a state once.
class PlayerOnDesktopTest : public ::testing::Test {
protected:
    // Skipping or failing here keeps the test body from running, but GoogleTest still calls
    // TearDown, which therefore has to cope with a desktop that never started and a player that
    // was never created.
    void SetUp() override
    {
        const QStringList missing = X11Desktop::MissingPrograms();
        if (!missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.join(", ").toStdString()
                         << " (Debian packages xvfb, icewm, xdotool, x11-utils)";
        ASSERT_TRUE(m_desktop.Start()) << m_desktop.Error().toStdString();
        ASSERT_TRUE(m_home.isValid());
        StartPlayer();
        // FindMainWindow also stores the window's id as it succeeds; the helpers for the main
        // window depend on that id.
        ASSERT_TRUE(WaitFor([&] { return FindMainWindow(); }, 20000)) << "the main window did not appear";
    }

    void TearDown() override
    {
        // The picture has to be taken before the player is ended below, or its windows would
        // already be gone from it.
        if (HasFailure() && !m_desktop.Display().isEmpty()) {
            const QString folder = qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/test-output/app_x11");
            QDir().mkpath(folder);
            const QString picture = folder + QLatin1Char('/')
                + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral(".png");
            m_desktop.Screenshot(picture);
            std::cerr << "screen at the failure: " << picture.toStdString() << "\n";
            QFile log(m_home.path() + QStringLiteral("/player.log"));
            if (log.open(QIODevice::ReadOnly))
                std::cerr << "player output:\n" << log.readAll().right(4000).toStdString() << "\n";
        }
        // A test may have closed the player itself, in which case nothing is left to do. Otherwise
        // it gets ten seconds to end on the polite request before it is killed, and the last wait
        // collects the process before its QProcess is destroyed.
        if (m_player && m_player->state() != QProcess::NotRunning) {
            m_player->terminate();
            if (!m_player->waitForFinished(10000)) {
                m_player->kill();
                m_player->waitForFinished();
            }
        }
    }

    void StartPlayer()
    {
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        // The runtime directory has to be accessible to its owner alone; Qt complains about one
        // with wider permissions.
        QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No version check at start-up: nothing but this desktop takes part.
        QDir(m_home.path()).mkpath(QStringLiteral(".config/Korvane"));
        QFile store(m_home.path() + QStringLiteral("/.config/Korvane/user.reg"));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\r\n"
                    "\"No_check_upgrade\"=dword:00000001\r\n\r\n");
        // Closing flushes the settings to disk before the player process starts.
        store.close();

        m_player = std::make_unique<QProcess>();
        // Starting from the surrounding environment keeps such things as the search paths; the
        // entries below then move the player's files into the temporary home and its windows onto
        // the test's display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("DISPLAY"), m_desktop.Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // These two describe the session the tests were started from: its Wayland socket and the
        // key file for its X server. Neither belongs to the desktop started here.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XAUTHORITY"));
        m_player->setProcessEnvironment(env);
        m_player->setWorkingDirectory(m_home.path());
        // Both streams go to one file, so both append; otherwise they would overwrite each other's
        // text. TearDown shows the end of this file when a test fails.
        m_player->setStandardOutputFile(m_home.path() + QStringLiteral("/player.log"), QIODevice::Append);
        m_player->setStandardErrorFile(m_home.path() + QStringLiteral("/player.log"), QIODevice::Append);
        m_player->start(qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/bin/korvane"), {});
        ASSERT_TRUE(m_player->waitForStarted());
    }

    // Title, visibility and width must all fit, so a small helper window of the same class is
    // passed over. The id is kept because the window is later followed while hidden, when this
    // search would no longer find it.
    bool FindMainWindow()
    {
        for (const XWindow& window : m_desktop.WindowsOfClass(kPlayerClass)) {
            if (window.name == kMainTitle && window.viewable && window.client.width() > 200) {
                m_mainWindowId = window.id;
                return true;
            }
        }
        return false;
    }

    XWindow MainWindow() const { return m_desktop.Window(m_mainWindowId).value_or(XWindow{}); }

    // Searched afresh by title on each call, and returned even when it is not on the screen;
    // PlaylistShown adds the visibility test. Callers that dereference the result directly rely on
    // the window having been shown before.
    std::optional<XWindow> PlaylistWindow() const
    {
        for (const XWindow& window : m_desktop.WindowsOfClass(kPlayerClass)) {
            if (window.name == kPlaylistTitle)
                return window;
        }
        return std::nullopt;
    }

    bool MainWindowShown() const { return MainWindow().viewable; }
    bool PlaylistShown() const
    {
        const auto playlist = PlaylistWindow();
        return playlist && playlist->viewable;
    }
    bool TrayIconShown() const { return m_desktop.TrayIcon(kPlayerClass).has_value(); }

    // The frame includes the window manager's border and title bar, while XWindow::client is the
    // area inside them. A window that can't be found gives a null rectangle, which the tests check
    // with isNull().
    QRect MainFrame() const { return m_desktop.Frame(m_mainWindowId).value_or(QRect()); }
    QRect PlaylistFrame() const
    {
        const auto playlist = PlaylistWindow();
        return playlist ? m_desktop.Frame(playlist->id).value_or(QRect()) : QRect();
    }

    // The y offset counts upwards from the bottom edge. Top plus height is used because
    // QRect::bottom() lies one pixel higher. For a client area at (50, 100) that is 300 high, the
    // playlist button's offset (250, 25) gives (300, 375).
    static QPoint FromBottomLeft(const QRect& client, QPoint offset)
    {
        return {client.left() + offset.x(), client.top() + client.height() - offset.y()};
    }

    // The button toggles, so the same click shows or hides the playlist. The position is read at
    // each click and so follows a window that has moved.
    void ClickPlaylistButton()
    {
        m_desktop.Click(FromBottomLeft(MainWindow().client, kPlaylistButtonFromBottomLeft));
    }

    // Expects the playlist to be hidden, since a click would otherwise hide it. The closing wait
    // for the focus is not asserted: if it runs out, the test simply carries on.
    void ShowPlaylist()
    {
        ClickPlaylistButton();
        ASSERT_TRUE(WaitFor([&] { return PlaylistShown(); })) << "the playlist button did not show the playlist window";
        // The window manager gives a new window the focus; a click that lands
        // while the focus moves is lost, so let that settle first.
        WaitFor([&] { return m_desktop.ActiveWindow() == PlaylistWindow()->id; }, 2000);
    }

    // Both conditions must hold in the same poll, so a caller can go straight on to click the tray
    // icon.
    void HideToTray()
    {
        m_desktop.Minimise(m_mainWindowId);
        ASSERT_TRUE(WaitFor([&] { return !MainWindowShown() && TrayIconShown(); }))
            << "minimising did not go to the tray: main window shown " << MainWindowShown()
            << ", tray icon " << TrayIconShown();
    }

    // Buttons have their X numbers: 1 is the left one, 3 the right one.
    void ClickTrayIcon(int button = 1)
    {
        const auto icon = m_desktop.TrayIcon(kPlayerClass);
        ASSERT_TRUE(icon);
        m_desktop.Click(icon->client.center(), button);
    }

    // Members are destroyed in reverse order, so the process object goes before the home folder
    // and the desktop it was using.
    X11Desktop m_desktop;
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_player;
    QString m_mainWindowId;
};

TEST_F(PlayerOnDesktopTest, MinimisingHidesBothWindowsToTheTrayAndTheIconBringsBothBack)
{
    ShowPlaylist();
    // A null frame would make the recorded starting positions worthless, so wait until there is a
    // real one.
    ASSERT_TRUE(WaitFor([&] { return !PlaylistFrame().isNull(); }));
    EXPECT_FALSE(TrayIconShown());
    const QRect mainBefore = MainWindow().client;
    const QRect playlistBefore = PlaylistWindow()->client;

    HideToTray();
    EXPECT_TRUE(WaitFor([&] { return !PlaylistShown(); })) << "the playlist window stayed on the screen";
    const auto icon = m_desktop.TrayIcon(kPlayerClass);
    ASSERT_TRUE(icon);
    // The size limit tells an icon docked in the tray from an ordinary window of the same class.
    EXPECT_LE(icon->client.width(), 64);
    EXPECT_LE(icon->client.height(), 64);

    ClickTrayIcon();
    EXPECT_TRUE(WaitFor([&] { return MainWindowShown(); })) << "the main window did not come back";
    EXPECT_TRUE(WaitFor([&] { return PlaylistShown(); })) << "the playlist window did not come back";
    EXPECT_TRUE(WaitFor([&] { return !TrayIconShown(); })) << "the tray icon stayed";
    // Both come back where they were, still side by side.
    EXPECT_TRUE(WaitFor([&] { return MainWindow().client == mainBefore; }));
    // The wait before this gives the window time to settle; the comparison repeats it so that a
    // failure prints both rectangles.
    EXPECT_EQ(MainWindow().client, mainBefore);
    EXPECT_TRUE(WaitFor([&] { return PlaylistWindow()->client == playlistBefore; }));
    EXPECT_EQ(PlaylistWindow()->client, playlistBefore);
}

// The playlist is shown and hidden again first, so its window has existed and could be restored by
// mistake. The last check passes by letting its wait run out, so a good run takes that long.
TEST_F(PlayerOnDesktopTest, WithThePlaylistHiddenOnlyTheMainWindowComesBackFromTheTray)
{
    ShowPlaylist();
    ClickPlaylistButton();
    ASSERT_TRUE(WaitFor([&] { return !PlaylistShown(); })) << "the playlist button did not hide the playlist window";

    HideToTray();
    ClickTrayIcon();
    EXPECT_TRUE(WaitFor([&] { return MainWindowShown() && !TrayIconShown(); }));
    // Give a wrongly restored playlist window the time to appear.
    EXPECT_FALSE(WaitFor([&] { return PlaylistShown(); }, 1500));
}

TEST_F(PlayerOnDesktopTest, TheTrayMenuOpensOnARightClickAndItsCloseEndsThePlayer)
{
    HideToTray();
    ClickTrayIcon(3);
    ASSERT_TRUE(WaitFor([&] { return m_desktop.OpenMenus(kPlayerClass).size() == 1; }))
        << "no tray menu opened";
    // "Close" is the menu's last item: up from no selection reaches it.
    m_desktop.Key(QStringLiteral("Up"));
    m_desktop.Key(QStringLiteral("Return"));
    // Exit status and code are checked separately, since a crash would end the process too.
    // TearDown then finds it no longer running and leaves it alone.
    ASSERT_TRUE(m_player->waitForFinished(15000)) << "the player is still running";
    EXPECT_EQ(m_player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_player->exitCode(), 0);
    EXPECT_FALSE(TrayIconShown());
}

TEST_F(PlayerOnDesktopTest, DraggingTheMainWindowByItsBodyCarriesTheFlushPlaylistWindow)
{
    ShowPlaylist();
    // The playlist window opens flush against the main window's right edge.
    ASSERT_TRUE(WaitFor([&] {
        // QRect::right() is the last pixel inside, hence the 1: a main window at x 100 and 300
        // wide has its right at 399, and a flush playlist starts at 400.
        const QRect main = MainFrame();
        const QRect playlist = PlaylistFrame();
        return !playlist.isNull() && playlist.left() == main.right() + 1 && playlist.top() == main.top();
    })) << "main window frame " << ::testing::PrintToString(MainFrame()) << ", playlist window frame "
        << ::testing::PrintToString(PlaylistFrame());
    const QRect mainBefore = MainFrame();
    const QRect playlistBefore = PlaylistFrame();

    // Away from every edge of the screen, so nothing snaps.
    const QPoint offset(-60, 40);
    const QRect client = MainWindow().client;
    // The grip is the middle of the status panel, part of the client area, so the player itself
    // has to move the window, not the window manager.
    m_desktop.Drag(FromBottomLeft(client, {client.width() / 2, kStatusPanelFromBottom}), offset);

    EXPECT_TRUE(WaitFor([&] { return MainFrame() == mainBefore.translated(offset); }))
        << "main window frame " << ::testing::PrintToString(MainFrame());
    // Comparing whole frames with the same offset proves that the playlist moved equally far and
    // kept its size.
    EXPECT_TRUE(WaitFor([&] { return PlaylistFrame() == playlistBefore.translated(offset); }))
        << "playlist window frame " << ::testing::PrintToString(PlaylistFrame());
}

TEST_F(PlayerOnDesktopTest, MovingTheMainWindowByItsTitleBarOrResizingItKeepsThePlaylistFlush)
{
    ShowPlaylist();
    // Reads both frames again at each call, so the same condition serves before the move and after
    // the resize.
    const auto flush = [&] {
        const QRect main = MainFrame();
        const QRect playlist = PlaylistFrame();
        return !playlist.isNull() && playlist.left() == main.right() + 1 && playlist.top() == main.top();
    };
    ASSERT_TRUE(WaitFor(flush));
    const QRect mainBefore = MainFrame();
    const QRect playlistBefore = PlaylistFrame();

    // The window manager moves it: a drag on the title bar, above the client area.
    const QRect client = MainWindow().client;
    // Half way between the top of the frame and the top of the client area: with these at 100 and
    // 124, the press lands at 112.
    const QPoint titleBar(client.center().x(), (mainBefore.top() + client.top()) / 2);
    const QPoint offset(-70, 50);
    m_desktop.Drag(titleBar, offset);
    EXPECT_TRUE(WaitFor([&] { return MainFrame() == mainBefore.translated(offset); }))
        << "main window frame " << ::testing::PrintToString(MainFrame());
    EXPECT_TRUE(WaitFor([&] { return PlaylistFrame() == playlistBefore.translated(offset); }))
        << "playlist window frame " << ::testing::PrintToString(PlaylistFrame());

    // The window manager makes it 36 pixels wider.
    m_desktop.Run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), m_mainWindowId,
                                              QString::number(client.width() + 36),
                                              QString::number(client.height())});
    // The borders keep their width, so the frame grows by the same 36 pixels as the client area.
    // The right edge moves with it, and the playlist has to follow to be flush again.
    EXPECT_TRUE(WaitFor([&] { return MainFrame().width() == mainBefore.width() + 36; }))
        << "main window frame " << ::testing::PrintToString(MainFrame());
    EXPECT_TRUE(WaitFor(flush)) << "main window frame " << ::testing::PrintToString(MainFrame())
                                << ", playlist window frame " << ::testing::PrintToString(PlaylistFrame());
}

TEST_F(PlayerOnDesktopTest, ASecondStartBringsTheRunningWindowBackAndSaysItIsRunning)
{
    HideToTray();
    QProcess second;
    // With the same home, runtime directory and display, the second process meets the first one
    // instead of starting in a world of its own.
    second.setProcessEnvironment(m_player->processEnvironment());
    second.setWorkingDirectory(m_home.path());
    second.start(qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/bin/korvane"), {});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(WaitFor([&] { return MainWindowShown(); })) << "the running window stayed in the tray";
    QByteArray said;
    EXPECT_TRUE(WaitFor([&] {
        // No event loop runs here, so this wait is what lets QProcess take in output. The text is
        // collected over the polls because the message may arrive in pieces.
        second.waitForReadyRead(50);
        said += second.readAllStandardError();
        return said.contains("Korvane 已经在运行。");
    })) << said.toStdString();
    // The test does not depend on the second process ending by itself; once its message has been
    // read it is killed, and the first must still be running.
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(m_player->state(), QProcess::Running);
}

TEST_F(PlayerOnDesktopTest, DraggingThePlaylistWindowMovesOnlyItAndItSnapsToTheMainWindow)
{
    ShowPlaylist();
    ASSERT_TRUE(WaitFor([&] { return PlaylistFrame().left() == MainFrame().right() + 1; }));
    const QRect main = MainFrame();
    const QRect playlistBefore = PlaylistFrame();
    // Worked out anew for each drag, because the first one moves the window. Adding 1 gives the
    // edge just outside: a client area whose right() is 699 is gripped at x 680.
    const auto body = [&] {
        const QRect client = PlaylistWindow()->client;
        return QPoint(client.right() + 1 - kPlaylistBodyFromBottomRight.x(),
                      client.bottom() + 1 - kPlaylistBodyFromBottomRight.y());
    };

    // Far from every edge: it follows the mouse alone.
    const QPoint away(-100, 150);
    m_desktop.Drag(body(), away);
    EXPECT_TRUE(WaitFor([&] { return PlaylistFrame() == playlistBefore.translated(away); }))
        << "playlist window frame " << ::testing::PrintToString(PlaylistFrame());
    EXPECT_EQ(MainFrame(), main);

    // Let go 8 pixels short of the main window's right edge and 8 below its top: it snaps flush.
    const QPoint back(92, -142);
    // Together the two drags come to (-8, 8), so the mouse alone would leave the window 8 pixels
    // off both ways, and the flush position below can come only from snapping.
    m_desktop.Drag(body(), back);
    EXPECT_TRUE(WaitFor([&] { return PlaylistFrame().topLeft() == QPoint(main.right() + 1, main.top()); }))
        << "playlist window frame " << ::testing::PrintToString(PlaylistFrame()) << ", main window frame "
        << ::testing::PrintToString(main);
    EXPECT_EQ(MainFrame(), main);
}

TEST_F(PlayerOnDesktopTest, TheMenuBarOpensItsFourMenusAndTheirCommandsArrive)
{
    const QRect client = MainWindow().client;
    // "File(&F)" is the first title of the menu bar at the top of the window.
    m_desktop.Click(client.topLeft() + QPoint(20, 9));
    std::vector<QRect> menus;
    // The click has already opened the first menu; each later one is reached from its neighbour
    // with the Right key.
    for (int title = 0; title < 4; ++title) {
        if (title > 0)
            m_desktop.Key(QStringLiteral("Right"));
        // Just after the key press the previous menu may still be the one listed, so a menu in the
        // same place as the last does not count. A rectangle is stored only in the poll that
        // succeeds, which leaves one entry per title.
        const bool opened = WaitFor([&] {
            const auto open = m_desktop.OpenMenus(kPlayerClass);
            if (open.size() != 1 || (!menus.empty() && open.front().client == menus.back()))
                return false;
            menus.push_back(open.front().client);
            return true;
        });
        ASSERT_TRUE(opened) << "menu " << title + 1 << " did not open";
    }
    for (size_t i = 0; i < menus.size(); ++i) {
        // Each drops down right below the menu bar, under its own title, left to right.
        EXPECT_GT(menus[i].top(), client.top()) << "menu " << i + 1;
        EXPECT_LT(menus[i].top(), client.top() + 40) << "menu " << i + 1;
        if (i > 0) {
            EXPECT_GT(menus[i].left(), menus[i - 1].left()) << "menu " << i + 1;
        }
    }
    // The first Escape closes the menu; the second takes the keyboard away from the menu bar,
    // where a title can stay selected.
    m_desktop.Key(QStringLiteral("Escape"));
    m_desktop.Key(QStringLiteral("Escape"));
    // The old menu must be gone before the next key, or the wait for one open menu could be met by
    // it.
    ASSERT_TRUE(WaitFor([&] { return m_desktop.OpenMenus(kPlayerClass).empty(); }));

    // View(&V): its first item "Show/Hide PlayList" shows the playlist window.
    m_desktop.Key(QStringLiteral("alt+v"));
    ASSERT_TRUE(WaitFor([&] { return m_desktop.OpenMenus(kPlayerClass).size() == 1; })) << "View(&V) did not open";
    // A menu opened from the keyboard has its first item selected, so Return triggers that one
    // without an arrow key.
    m_desktop.Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitFor([&] { return PlaylistShown(); }));
    EXPECT_TRUE(m_desktop.OpenMenus(kPlayerClass).empty());
}

}  // namespace
