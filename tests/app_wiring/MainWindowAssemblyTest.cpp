/*
 * Assembles the main window inside the test process and drives it as a person would: by commands,
 * menu items, clicks and mouse drags, with the event loop turned by hand. Each test fills in
 * App().settings, calls Assemble(), usually Show(), and acts through the short accessors of the
 * fixture. Disassemble() stands for the end of the program; it saves the default playlist, and the
 * next Assemble() loads it, so a test with several rounds removes that file in between or relies
 * on it. Dialogs and file choosers are answered by m_shell from scripts queued beforehand.
 * StartupUpgradeTest adds a local server and the start-up version check.
 */
#include "tests/support/WaitUntil.h"
#include "app/MainWindowAssembly.h"

#include "app/AppMessage.h"
#include "app/CPlayerApp.h"
#include "audio/CMasterVolume.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "net/CUpgradeDlg.h"
#include "platform/registry/RegKey.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"
#include "tests/net/LocalHttpServer.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"
#include "ui/main/CAboutDlg.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/RidoraStatus.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/settings/CPropertySheetSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace {


// Runs the event loop for the whole time, whatever happens. It serves where a test must show that
// nothing more comes, which WaitUntil cannot; the short sleep keeps it from taking a whole
// processor.
void Settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// A notification area the test can switch on and off.
class FakeTray : public CTrayIcon::Backend {
public:
    explicit FakeTray(bool available) : available(available) {}
    bool IsAvailable() const override { return available; }
    void Add(const QIcon&, const QString&) override { present = true; }
    // The cache key tells icons apart without comparing pixels: another picture has another key.
    void Modify(const QIcon& icon, const QString&) override { shownIcons.push_back(icon.cacheKey()); }
    void Delete() override { present = false; }
    void PopupMenu(QMenu*) override {}

    bool available;
    bool present = false;
    std::vector<qint64> shownIcons;
};

// A mouse event at screen point `global`, as the window system delivers it to `target`.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // Worked out anew for each event, because a drag can move the window under the mouse: the same
    // screen point then lies elsewhere in the widget.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A left-button drag that starts at `from` on `target` and moves the mouse by
// `by` on the screen, in two steps.
void Drag(QWidget* target, QPoint from, QPoint by)
{
    // Fixed on the screen once. Mapping `from` again after the window had moved would add that
    // movement to the drag. With `by` = (30, 20) the mouse goes to +(15, 10), then +(30, 20), and
    // is released there.
    const QPoint start = target->mapToGlobal(from);
    SendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, start + by / 2, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, start + by, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

class MainWindowAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before anything opens the settings store, so that the tests read and write a store
        // in the scratch folder.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        QDir(m_dir.path()).mkpath("temp");
        // App() is shared by all tests in the process, so the settings and the switching mark of
        // the test before are wiped first.
        App().settings = PlayerSettings{};
        App().settings.currentPath = m_dir.path();
        App().settings.tempPath = m_dir.filePath("temp");
        App().settings.noCheckUpgrade = 1;
        App().m_switchingMedia = 0;
    }

    void TearDown() override
    {
        Disassemble();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The window as the program builds it, with a tray of the test's own and,
    // unless told otherwise, a master volume that reaches no mixer.
    bool Assemble(bool trayAvailable = false,
                  std::function<std::unique_ptr<CMasterVolume>()> masterVolume = {})
    {
        auto tray = std::make_unique<FakeTray>(trayAvailable);
        // The assembly takes the tray over; this plain pointer is for looking at it and is valid
        // until Disassemble().
        m_tray = tray.get();
        if (!masterVolume)
            masterVolume = [] { return std::make_unique<CMasterVolume>(std::unique_ptr<mixer::MasterElement>()); };
        m_window = std::make_unique<CPlayerDlg>();
        m_assembly = std::make_unique<MainWindowAssembly>(
            *m_window, MainWindowAssembly::Parts{std::move(masterVolume), std::move(tray)});
        // False means the program is to end without showing its window, as when the person picks
        // the download in the start-up check.
        return m_assembly->Assemble();
    }

    void Show()
    {
        m_window->show();
        QCoreApplication::processEvents();
    }

    // As the program ends: the parts first, then the window.
    void Disassemble()
    {
        m_assembly.reset();
        m_window.reset();
        // The tray went with the assembly, so the pointer must not be used any more.
        m_tray = nullptr;
    }

    // An empty movie lasting frames / rate seconds: 3 frames at the default 30 end after 0.1 s,
    // 200 at 12 after almost 17 s. Tests choose short ones to reach the end and long ones to stay
    // clear of it.
    QString Movie(const QString& name, int frames, double rate = 30)
    {
        SwfWriter writer(320, 240, rate);
        writer.emptyFrames(frames);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writer.save(path));
        return path;
    }

    CPlaylistDlg* Playlist() const { return m_assembly->PlaylistWindow(); }
    CZadideListview* View() const { return Playlist()->PlaylistView(); }
    CMediaPlayer* Player() const { return App().m_mediaPlayer; }
    // The cast is unchecked, so `id` must be that of a slider.
    CTrackBar* Slider(int id) const { return static_cast<CTrackBar*>(m_window->Control(id)); }
    void Command(int id) { SendCommand(m_window.get(), id); }
    void MenuCommand(int id)
    {
        QAction* item = m_assembly->MenuBar()->Command(id);
        // A missing item leaves only this helper, not the calling test, which goes on with the
        // failure noted.
        ASSERT_NE(item, nullptr) << id;
        item->trigger();
    }
    // The player keeps its default list in currentPath, which SetUp points at m_dir.
    QString DefaultPlaylistFile() const { return m_dir.filePath("Korvane default playlist.Km3u"); }

    // Declared first and so destroyed last: the folder outlives the window and the parts that
    // write into it.
    QTemporaryDir m_dir;
    ScriptedShell m_shell;
    std::unique_ptr<CPlayerDlg> m_window;
    std::unique_ptr<MainWindowAssembly> m_assembly;
    FakeTray* m_tray = nullptr;
};

TEST_F(MainWindowAssemblyTest, PlaylistWindowStartsHiddenAtTheRightEdgeAndTogglesByButtonAndMenu)
{
    ASSERT_TRUE(Assemble());
    Show();
    ASSERT_NE(Playlist(), nullptr);
    EXPECT_FALSE(Playlist()->isVisible());
    EXPECT_EQ(View()->MainWindow(), m_window.get());

    const QRect main = m_window->frameGeometry();
    const QRect playlist = Playlist()->frameGeometry();
    // QRect::right() is the last column inside the rectangle, so a window that touches it starts
    // one further on.
    EXPECT_EQ(playlist.left(), main.right() + 1);
    EXPECT_EQ(playlist.top(), main.top());
    EXPECT_EQ(playlist.height(), main.height());

    // Three ways to the same toggle: the button shows the list, the command hides it, the menu
    // item shows it again.
    static_cast<QPushButton*>(m_window->Control(ids::IDC_PLAYLIST))->click();
    EXPECT_TRUE(Playlist()->isVisible());
    Command(ids::IDC_PLAYLIST);
    EXPECT_FALSE(Playlist()->isVisible());
    MenuCommand(ids::ID_SHOW_HIDE_PLAYLIST);
    EXPECT_TRUE(Playlist()->isVisible());
}

TEST_F(MainWindowAssemblyTest, MenuBarAndTrayMenuCarryTheirCommands)
{
    ASSERT_TRUE(Assemble());
    MainMenuBar* menuBar = m_assembly->MenuBar();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(m_window->layout()->menuBar(), menuBar);
    for (int id : {ids::ID_FILE_OPEN, ids::ID_APP_EXIT, ids::ID_SHOW_HIDE_PLAYLIST, ids::ID_TOP_WINDOW,
                   ids::IDC_PLAY, ids::IDC_STOP, ids::IDC_PREVIOUS, ids::IDC_NEXT, ids::IDC_REWIND,
                   ids::IDC_FAST_FORWARD, ids::IDC_MUTE, ids::ID_FULL_SCREEN, ids::IDC_SETTINGS,
                   ids::ID_APP_ABOUT, ids::ID_UPGRADE})
        EXPECT_NE(menuBar->Command(id), nullptr) << id;

    QMenu* trayMenu = m_assembly->TrayMenu();
    ASSERT_NE(trayMenu, nullptr);
    QList<int> trayIds;
    for (QAction* item : trayMenu->actions()) {
        // Separators carry no command id. The comparison below covers the order of the items as
        // well as their number.
        if (!item->isSeparator())
            trayIds << item->data().toInt();
    }
    EXPECT_EQ(trayIds, (QList<int>{ids::IDC_PLAY, ids::IDC_STOP, ids::ID_VOLUME_UP, ids::ID_VOLUME_DOWN,
                                   ids::IDC_MUTE, ids::ID_TRAY_SHOW, ids::ID_TRAY_CLOSE}));
}

TEST_F(MainWindowAssemblyTest, PlayRequestFromThePlaylistViewPlaysInTheMainWindow)
{
    ASSERT_TRUE(Assemble());
    Show();
    const QString movie = Movie("one.swf", 200, 12);
    ASSERT_TRUE(View()->AddFile(movie, MEDIA_FLASH));

    View()->PlayItem(0);

    ASSERT_TRUE(Player()->HasMedia());
    EXPECT_EQ(Player()->GetKind(), MEDIA_FLASH);
    EXPECT_EQ(Player()->CurrentFile(), movie);
    EXPECT_EQ(Player()->State(), PS_PLAYING);
    EXPECT_TRUE(m_window->IsPositionTimerRunning());
    // The slider counts frames, so its end is the movie's 200 frames.
    EXPECT_EQ(Slider(ids::IDC_SEEK_SLIDER)->maximum(), 200);
    EXPECT_TRUE(WaitUntil([&] { return Slider(ids::IDC_SEEK_SLIDER)->value() > 0; }));
    EXPECT_EQ(m_window->StatusPanel()->StatusText(), QStringLiteral("Playing"));
}

TEST_F(MainWindowAssemblyTest, EndOfAMovieAdvancesThePlaylistByTheRepeatRule)
{
    struct Case {
        int repeat;
        int startRow;
        int expectedNextRow;  // -1: the player stops
    };
    // Without repeat, row 0 leads on to row 1 and row 1, the last, ends playback; with repeat, row
    // 1 wraps round to row 0.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1, -1}, Case{1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << " from row " << c.startRow);
        App().settings.playlistLoopPlay = c.repeat;
        // Disassemble() saved the rows of the round before. Loaded again, they would come ahead of
        // the two added here and shift every index.
        QFile::remove(DefaultPlaylistFile());
        ASSERT_TRUE(Assemble());
        Show();
        const QStringList movies = {Movie("a.swf", 3), Movie("b.swf", 3)};
        for (const QString& movie : movies)
            ASSERT_TRUE(View()->AddFile(movie, MEDIA_FLASH));

        View()->PlayItem(c.startRow);
        ASSERT_EQ(Player()->CurrentFile(), movies[c.startRow]);
        if (c.expectedNextRow >= 0) {
            EXPECT_TRUE(WaitUntil([&] {
                return Player()->HasMedia() && Player()->CurrentFile() == movies[c.expectedNextRow];
            }));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !Player()->HasMedia(); }));
            // Having no medium could be the short gap between two movies, so the player gets time
            // in which it would have started another.
            Settle(400);
            EXPECT_FALSE(Player()->HasMedia());
            EXPECT_EQ(m_window->StatusPanel()->StatusText(), QStringLiteral("Ready"));
        }
        Disassemble();
    }
}

// Shared with RecordWarning, because Qt's message handler is a plain function and cannot carry an
// object.
QStringList g_warnings;

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

// Standard error, as far as Qt's warnings go, for the life of one object.
class WarningRecorder {
public:
    // While a recorder lives, messages no longer reach the handler before it. The list is emptied
    // here, so the counts belong to this recorder alone.
    WarningRecorder() : m_previous(qInstallMessageHandler(RecordWarning)) { g_warnings.clear(); }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    // Counts messages, not mentions: one that names the file twice still counts once.
    int LinesNaming(const QString& text) const
    {
        return static_cast<int>(std::count_if(g_warnings.begin(), g_warnings.end(),
                                              [&](const QString& line) { return line.contains(text); }));
    }

private:
    QtMessageHandler m_previous;
};

TEST_F(MainWindowAssemblyTest, AFileThatCannotBePlayedAloneWithRepeatIsReportedOnceAndPlaybackStops)
{
    const QString damaged = m_dir.filePath("broken.swf");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The signature of an uncompressed SWF and the version byte 8, then text where the length and
    // the frame size belong: the file looks like a movie until its header is read.
    file.write("FWS\x08 this is not the rest of a movie");
    file.close();
    // Two ways to fail: a file that is there but cannot be read as a movie, and one that is not
    // there at all.
    for (const QString& path : {damaged, m_dir.filePath("missing.swf")}) {
        SCOPED_TRACE(path.toStdString());
        const QString name = QFileInfo(path).fileName();
        // With one row and repeat on, the row after the failed one is that row again, so a player
        // that simply moved on would try it without end.
        App().settings.playlistLoopPlay = 1;
        QFile::remove(DefaultPlaylistFile());
        ASSERT_TRUE(Assemble());
        Show();
        ASSERT_TRUE(View()->AddFile(path, MEDIA_FLASH));

        WarningRecorder stderrLines;
        View()->PlayItem(0);
        // Long enough for repeated tries to pile up as further warnings.
        Settle(1000);

        EXPECT_EQ(stderrLines.LinesNaming(name), 1) << g_warnings.join(u'\n').toStdString();
        EXPECT_FALSE(Player()->HasMedia());
        EXPECT_FALSE(m_window->IsPositionTimerRunning());
        EXPECT_TRUE(m_window->StatusPanel()->StatusText().startsWith(QStringLiteral("Cannot play %1: ").arg(name)))
            << m_window->StatusPanel()->StatusText().toStdString();
        EXPECT_TRUE(View()->CannotPlay(0));
        // The failed row is marked but stays in the list.
        EXPECT_EQ(View()->RowCount(), 1);
        EXPECT_TRUE(static_cast<QPushButton*>(m_window->Control(ids::IDC_PLAY))->isVisibleTo(m_window.get()));
        // Stop and Play/Pause find a window at rest: Play tries the row once more.
        Command(ids::IDC_STOP);
        // Asking for it explicitly tries the marked row again. That brings the total to 2, and the
        // wait shows that it too is a single try.
        Command(ids::IDC_PLAY);
        Settle(300);
        EXPECT_EQ(stderrLines.LinesNaming(name), 2);
        EXPECT_FALSE(Player()->HasMedia());
        Disassemble();
    }
}

TEST_F(MainWindowAssemblyTest, ARowThatCannotBePlayedIsPassedOverAndMarked)
{
    App().settings.playlistLoopPlay = 0;
    ASSERT_TRUE(Assemble());
    Show();
    // Row 1 names a file that was never made; rows 0 and 2 last 10 s each, so neither ends during
    // the test.
    const QStringList rows = {Movie("a.swf", 300), m_dir.filePath("gone.swf"), Movie("c.swf", 300)};
    for (const QString& row : rows)
        ASSERT_TRUE(View()->AddFile(row, MEDIA_FLASH));

    WarningRecorder stderrLines;
    View()->PlayItem(0);
    // From row 0, Next tries row 1, fails, marks it and goes on to row 2 within the same command.
    Command(ids::IDC_NEXT);
    ASSERT_TRUE(Player()->HasMedia());
    EXPECT_EQ(Player()->CurrentFile(), rows[2]);
    EXPECT_TRUE(View()->CannotPlay(1));
    EXPECT_FALSE(View()->CannotPlay(2));
    EXPECT_EQ(m_window->StatusPanel()->StatusText(), QStringLiteral("Playing"));
    // Back over it without trying it again.
    Command(ids::IDC_PREVIOUS);
    EXPECT_EQ(Player()->CurrentFile(), rows[0]);
    // One warning for both passes: the way forward tried the row, the way back went by its mark.
    EXPECT_EQ(stderrLines.LinesNaming("gone.swf"), 1);
}

TEST_F(MainWindowAssemblyTest, ShuffleWithRepeatDrawsNewRoundsOnceEveryRowWasPlayed)
{
    App().settings.playlistLoopPlay = 1;
    App().settings.playlistShuffle = 1;
    ASSERT_TRUE(Assemble());
    Show();
    // Each movie lasts 10 s, far longer than the few milliseconds between steps, so the row
    // changes through Next and not through a movie's end.
    for (const char* name : {"r0.swf", "r1.swf", "r2.swf", "r3.swf", "r4.swf"})
        ASSERT_TRUE(View()->AddFile(Movie(name, 300), MEDIA_FLASH));

    View()->PlayItem(0);
    std::vector<int> order{0};
    int rounds = 1;
    std::set<int> roundRows{0};
    // Three rounds of five rows; the draws may fall back on a neighbour now and
    // then, so a round can be a little longer than five.
    for (int step = 0; step < 60 && rounds < 3; ++step) {
        Settle(3);  // a new millisecond seeds the draws anew
        Command(ids::IDC_NEXT);
        ASSERT_TRUE(Player()->HasMedia()) << "playback stopped after " << order.size() << " rows";
        // -1 when there is no current row, which is possible here even while a medium plays.
        const int row = View()->FindCurrentItem();
        ASSERT_NE(row, order.back()) << "the same row twice in a row";
        order.push_back(row);
        // The number of rows marked as played tells where the round stands.
        int played = 0;
        for (int r = 0; r < View()->RowCount(); ++r)
            played += View()->IsPlayed(r) ? 1 : 0;
        // Say the rows came as 0, 3, 1, 4, 2: roundRows then holds all five. If the next draw is 1
        // and only that row is marked, the old marks were cleared, so rounds goes from 1 to 2 and
        // the set starts again with row 1. Asking for five rows keeps the start of the first
        // round, also with one mark, from counting.
        if (played == 1 && roundRows.size() == 5) {  // the marks were cleared: a new round
            ++rounds;
            roundRows.clear();
        }
        // A neighbour step past either end leaves no current row for a moment;
        // only real rows make up a round.
        if (row >= 0)
            roundRows.insert(row);
    }
    // The loop gives up after 60 steps, so a shuffle that never clears its marks fails here
    // instead of hanging.
    EXPECT_EQ(rounds, 3) << testing::PrintToString(order);
    // Not the list order, forwards or backwards, all along.
    bool neighboursOnly = true;
    // A single jump is enough to clear the flag: from row 0 to row 3 the distance is 3. A plain
    // walk through the list would keep every distance at 1.
    for (size_t i = 1; i < order.size(); ++i)
        neighboursOnly = neighboursOnly && std::abs(order[i] - order[i - 1]) == 1;
    EXPECT_FALSE(neighboursOnly);
}

TEST_F(MainWindowAssemblyTest, SettingsButtonOpensOptionAndOkRepagesTheSeekSlider)
{
    App().settings.forwardType = 0;
    App().settings.forwardTimeValue = 5;
    ASSERT_TRUE(Assemble());
    Show();
    ASSERT_TRUE(View()->AddFile(Movie("long.swf", 300, 12), MEDIA_FLASH));
    View()->PlayItem(0);
    ASSERT_EQ(Player()->State(), PS_PLAYING);
    EXPECT_EQ(Slider(ids::IDC_SEEK_SLIDER)->pageStep(), 5);

    // Queued before the click, because the dialog opens and closes within click(). The spin box is
    // found by its object name, "ctl" and the id; if it is missing the script rejects the dialog,
    // and the checks below fail instead of a null pointer being used.
    m_shell.dialogScripts.push_back([](QDialog& dialog) {
        auto* frames = dialog.findChild<QSpinBox*>(QStringLiteral("ctl%1").arg(CPropertyPage1::IDC_FRAMES_SPIN));
        if (!frames)
            return int(QDialog::Rejected);
        frames->setValue(17);
        // Accepting is what puts the edited value into the settings; setValue alone changes only
        // the box.
        dialog.accept();
        return dialog.result();
    });
    static_cast<QPushButton*>(m_window->Control(ids::IDC_SETTINGS))->click();

    EXPECT_EQ(m_shell.dialogTitles, QStringList{QStringLiteral("Option")});
    EXPECT_EQ(App().settings.forwardTimeValue, 17);
    // The new value must reach the slider of the movie already open, which had 5 before, without
    // opening it again.
    EXPECT_EQ(Slider(ids::IDC_SEEK_SLIDER)->pageStep(), 17);
}

TEST_F(MainWindowAssemblyTest, AboutShowsTheVersionWithoutDownloadButtonWhenNoServiceIsConfigured)
{
    ASSERT_TRUE(Assemble());
    // Two commands lead to the same box; the second is sent straight to the window instead of
    // through the menu bar.
    for (int id : {ids::ID_APP_ABOUT, ids::ID_SYSTEM_ABOUT}) {
        QString version;
        // Starts as true, so that a button that is not found fails the test instead of passing as
        // hidden.
        bool downloadShown = true;
        m_shell.dialogScripts.push_back([&](QDialog& dialog) {
            if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("ctl%1").arg(CAboutDlg::IDC_VERSION)))
                version = label->text();
            if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(CAboutDlg::IDC_DOWNLOAD)))
                downloadShown = !button->isHidden();
            return int(QDialog::Accepted);
        });
        if (id == ids::ID_APP_ABOUT)
            MenuCommand(id);
        else
            Command(id);
        EXPECT_EQ(version, QStringLiteral("3.3")) << id;
        EXPECT_FALSE(downloadShown) << id;
    }
    EXPECT_EQ(m_shell.dialogTitles, (QStringList{QStringLiteral("Korvane"), QStringLiteral("Korvane")}));
}

TEST_F(MainWindowAssemblyTest, UpgradeWithNoServiceConfiguredSaysSoAndKeepsRunning)
{
    ASSERT_TRUE(Assemble());
    Show();
    // SetUp turned the start-up check off, so the one message below can only come from this menu
    // item.
    MenuCommand(ids::ID_UPGRADE);
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.startsWith(QStringLiteral("No version-check service is configured")));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), 0);
}

TEST_F(MainWindowAssemblyTest, MinimisingHidesToTheTrayOnlyWhereThereIsOne)
{
    for (bool trayAvailable : {false, true}) {
        SCOPED_TRACE(trayAvailable ? "with a tray" : "without a tray");
        ASSERT_TRUE(Assemble(trayAvailable));
        Show();
        // Opened first, so that the test can see it hidden along with the main window and brought
        // back with it.
        Command(ids::IDC_PLAYLIST);
        ASSERT_TRUE(Playlist()->isVisible());

        m_window->showMinimized();
        // The change of window state is handled in the event loop, so it needs a moment before the
        // checks.
        Settle(50);
        if (!trayAvailable) {
            EXPECT_TRUE(m_window->isVisible());
            EXPECT_TRUE(m_window->isMinimized());
            EXPECT_FALSE(m_tray->present);
        } else {
            EXPECT_FALSE(m_window->isVisible());
            EXPECT_FALSE(Playlist()->isVisible());
            EXPECT_TRUE(m_tray->present);

            // The tray menu's "Show" brings both back and takes the icon away.
            res::FindCommand(m_assembly->TrayMenu(), ids::ID_TRAY_SHOW)->trigger();
            EXPECT_TRUE(m_window->isVisible());
            EXPECT_FALSE(m_window->isMinimized());
            EXPECT_TRUE(Playlist()->isVisible());
            EXPECT_FALSE(m_tray->present);
        }
        Disassemble();
    }
}

TEST_F(MainWindowAssemblyTest, TrayIconAnimatesOnlyWhileAMediumIsOpenAndCloseRemovesIt)
{
    ASSERT_TRUE(Assemble(true));
    Show();
    m_window->showMinimized();
    Settle(50);
    ASSERT_TRUE(m_tray->present);
    // The icon is in place but nothing is open: time enough for an animation to show itself, and
    // no Modify may come.
    Settle(600);
    EXPECT_TRUE(m_tray->shownIcons.empty());

    // 300 frames at 12 a second last 25 s, so the movie is still open while the icon changes.
    ASSERT_TRUE(View()->AddFile(Movie("long.swf", 300, 12), MEDIA_FLASH));
    View()->PlayItem(0);
    EXPECT_TRUE(WaitUntil([&] { return m_tray->shownIcons.size() >= 2; }, 3000));
    ASSERT_GE(m_tray->shownIcons.size(), 2u);
    // Two calls alone could repeat one picture; different keys show that the icon really changes.
    EXPECT_NE(m_tray->shownIcons[0], m_tray->shownIcons[1]);

    bool finished = false;
    // Connected before the trigger, since finished() is emitted while the menu item is handled.
    // Only an accepted result counts as the orderly end.
    QObject::connect(m_window.get(), &QDialog::finished, [&](int result) {
        finished = result == QDialog::Accepted;
    });
    res::FindCommand(m_assembly->TrayMenu(), ids::ID_TRAY_CLOSE)->trigger();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(m_tray->present);
}

TEST_F(MainWindowAssemblyTest, DefaultPlaylistIsSavedWhenTheWindowGoesAndLoadedByTheNextOne)
{
    for (int autoPlay : {0, 1}) {
        SCOPED_TRACE(autoPlay ? "play when loaded" : "no play when loaded");
        QFile::remove(DefaultPlaylistFile());
        // Off for the first window in both rounds, so that only the second one puts the setting to
        // the test.
        App().settings.playlistAutoPlay = 0;
        ASSERT_TRUE(Assemble());
        const QStringList movies = {Movie("first.swf", 200, 12), Movie("second.swf", 200, 12)};
        for (const QString& movie : movies)
            ASSERT_TRUE(View()->AddFile(movie, MEDIA_FLASH));
        // Makes row 1 current, so that the saved index differs from the first row and a loader
        // that ignored it would be found out.
        View()->PlayItem(1);
        Disassemble();
        ASSERT_TRUE(QFile::exists(DefaultPlaylistFile()));

        App().settings.playlistAutoPlay = autoPlay;
        ASSERT_TRUE(Assemble());
        ASSERT_EQ(View()->RowCount(), 2);
        EXPECT_EQ(View()->ItemPath(0), movies[0]);
        EXPECT_EQ(View()->ItemPath(1), movies[1]);
        if (autoPlay) {
            ASSERT_TRUE(Player()->HasMedia());
            EXPECT_EQ(Player()->CurrentFile(), movies[1]);
            // Played before the window is first shown: its parts are laid out already.
            EXPECT_EQ(m_window->ClientArea()->width(), m_window->width());
            EXPECT_EQ(m_window->VideoView()->width(), m_window->width() - 4);
        } else {
            EXPECT_FALSE(Player()->HasMedia());
            // The saved row is selected and ready, but not played.
            EXPECT_EQ(View()->SelectedRows(), QList<int>{1});
        }
        Disassemble();
    }
}

TEST_F(MainWindowAssemblyTest, OpenReplacesThePlaylistOnlyWhenFilesAreChosenAndCancelKeepsItOnDisk)
{
    App().settings.playlistAutoSave = 1;
    ASSERT_TRUE(Assemble());
    Show();
    const QStringList kept = {Movie("kept 1.swf", 20), Movie("kept 2.swf", 20)};
    for (const QString& movie : kept)
        ASSERT_TRUE(View()->AddFile(movie, MEDIA_FLASH));

    // No file answer has been queued, so the chooser comes back empty.
    MenuCommand(ids::ID_FILE_OPEN);  // the dialog is cancelled
    ASSERT_EQ(m_shell.choosers.size(), 1u);
    EXPECT_EQ(m_shell.choosers[0].caption, "Open");
    ASSERT_EQ(View()->RowCount(), 2);
    EXPECT_FALSE(Player()->HasMedia());
    Disassemble();  // the program ends and auto-saves
    QFile saved(DefaultPlaylistFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The index line is -1 because no row was ever played; each path follows on a line of its own,
    // ended by CR LF.
    EXPECT_EQ(saved.readAll(), ("-1\r\n" + kept[0] + "\r\n" + kept[1] + "\r\n").toUtf8());

    // Chosen files replace the rows, and the first of them plays.
    ASSERT_TRUE(Assemble());
    Show();
    // The two kept rows are back from disk. Had the chosen files been added instead of replacing
    // them, the count further down would be 4.
    ASSERT_EQ(View()->RowCount(), 2);
    const QStringList chosen = {Movie("new 1.swf", 20), Movie("new 2.swf", 20)};
    m_shell.fileAnswers = {chosen};
    MenuCommand(ids::ID_FILE_OPEN);
    ASSERT_EQ(View()->RowCount(), 2);
    EXPECT_EQ(View()->ItemPath(0), chosen[0]);
    EXPECT_EQ(View()->ItemPath(1), chosen[1]);
    ASSERT_TRUE(Player()->HasMedia());
    EXPECT_EQ(Player()->CurrentFile(), chosen[0]);
}

TEST_F(MainWindowAssemblyTest, ADragOnTheVideoViewMovesNothingAndOneOnTheBodyMovesTheFlushPlaylist)
{
    ASSERT_TRUE(Assemble());
    Show();
    Command(ids::IDC_PLAYLIST);
    m_window->move(40, 40);
    // One past the right edge and at the same top, so the two windows touch; the drag of the body
    // is expected to take the playlist along for that reason.
    Playlist()->move(m_window->frameGeometry().right() + 1, m_window->frameGeometry().top());
    QCoreApplication::processEvents();
    // Taken after the events of both moves are through, so that a late one is not mistaken for the
    // work of a drag.
    const QPoint mainBefore = m_window->pos();
    const QPoint playlistBefore = Playlist()->pos();

    // The same distance as the drag on the body below, so the spot where it starts makes the
    // difference.
    Drag(m_window->VideoView(), QPoint(50, 50), QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->pos(), mainBefore);
    EXPECT_EQ(Playlist()->pos(), playlistBefore);

    // The client area between the buttons is the window's body.
    QWidget* body = m_window->ClientArea();
    const QPoint bodyPoint(body->width() - 20, body->height() - 10);
    Drag(body, bodyPoint, QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->pos(), mainBefore + QPoint(30, 20));
    EXPECT_EQ(Playlist()->pos(), playlistBefore + QPoint(30, 20));
}

TEST_F(MainWindowAssemblyTest, WithoutAMixerTheVolumeControlsStayInertAndTheWindowRuns)
{
    ASSERT_TRUE(Assemble());
    CTrackBar* volume = Slider(ids::IDC_VOLUME_SLIDER);
    // With no mixer there is no range to show, so both ends and the value sit at -1 and the volume
    // commands have nowhere to move the slider.
    EXPECT_EQ(volume->minimum(), -1);
    EXPECT_EQ(volume->maximum(), -1);
    EXPECT_EQ(volume->value(), -1);
    Command(ids::ID_VOLUME_UP);
    Command(ids::ID_VOLUME_DOWN);
    Command(ids::IDC_MUTE);
    // Muting still switches the window's own state, though no output follows it.
    EXPECT_TRUE(m_window->IsMuted());
    EXPECT_EQ(volume->value(), -1);
}

TEST_F(MainWindowAssemblyTest, VolumeSliderFollowsTheRealMasterVolume)
{
    if (!PulseTestSink::serverRunning())
        GTEST_SKIP() << "no private sound server: run the tests through scripts/with-sound-server.sh";
    PulseTestSink sink;
    ASSERT_TRUE(sink.isLoaded());
    // Set before the window is built, so that the slider must read 20000 from the mixer at the
    // start.
    ASSERT_TRUE(sink.setVolumes({20000, 20000}));
    CMasterVolume* master = nullptr;
    ASSERT_TRUE(Assemble(false, [&] {
        // Made here instead of by the fixture's default, to reach the test sink. The assembly
        // takes ownership, and `master` stays for looking at the real range.
        auto volume = std::make_unique<CMasterVolume>(sink.alsaDevice());
        master = volume.get();
        return volume;
    }));
    ASSERT_TRUE(master->HasVolumeControl());
    CTrackBar* volume = Slider(ids::IDC_VOLUME_SLIDER);
    EXPECT_EQ(volume->minimum(), master->GetMinimum());
    EXPECT_EQ(volume->maximum(), master->GetMaximum());
    // A page is a tenth of the range, in whole numbers: a range from 0 to 65536 would give 6553.
    EXPECT_EQ(volume->pageStep(), (master->GetMaximum() - master->GetMinimum()) / 10);
    EXPECT_EQ(volume->value(), 20000);
    EXPECT_EQ(sink.muted(), std::optional<bool>(false));

    // Changed by another program: the slider follows.
    ASSERT_TRUE(sink.setVolumes({40000, 40000}));
    // News from the mixer arrives through the event loop, so the slider needs a wait; the player's
    // own command below is checked at once.
    EXPECT_TRUE(WaitUntil([&] { return volume->value() == 40000; }));

    // Changed from the player: the output follows.
    Command(ids::ID_VOLUME_DOWN);
    // One page down, for both channels alike: with a page of 6553 that is 40000 - 6553 = 33447.
    const long expected = 40000 - volume->pageStep();
    EXPECT_EQ(sink.volumes(), (std::vector<long>{expected, expected}));
    Command(ids::IDC_MUTE);
    EXPECT_EQ(sink.muted(), std::optional<bool>(true));
}

// The start-up check with a service that offers a newer version.
class StartupUpgradeTest : public MainWindowAssemblyTest {
protected:
    void SetUp() override
    {
        // Must come first: it points the store at the scratch folder, where the key below is then
        // created.
        MainWindowAssemblyTest::SetUp();
        ASSERT_TRUE(registry::RegKey::Create(registry::kKorvaneKey));
        auto key = registry::RegKey::Open(registry::kKorvaneKey);
        ASSERT_TRUE(key.has_value());
        // The address goes into the settings store, as a configured service would, and is in place
        // before Assemble() looks for a newer version.
        key->SetValue(QStringLiteral("UpgradeSiteUrl"), registry::RegValue::string(m_server.Url("/upgradesite/")));
        ASSERT_TRUE(key->Close());
        // Undoes the base fixture's setting, which keeps the check off.
        App().settings.noCheckUpgrade = 0;
    }

    // A request that contains getVersion is answered with 3.4, above the 3.3 the About box shows;
    // anything else gets the text "notes". As a member it is already there when SetUp asks for its
    // address.
    LocalHttpServer m_server {[](const QByteArray& request) {
        return LocalHttpServer::Reply{LocalHttpServer::Answer(request.contains("getVersion") ? "3.4" : "notes")};
    }};
};

TEST_F(StartupUpgradeTest, ChoosingTheDownloadEndsTheWindowBeforeItAppearsAndKeepsThePlaylist)
{
    // Has no index line, unlike a list the player saves, so a save of any kind would change these
    // bytes.
    const QByteArray playlist = "some rows\r\n";
    {
        QFile file(DefaultPlaylistFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(playlist);
    }
    m_shell.dialogScripts.push_back([](QDialog& dialog) {
        auto* upgrade = dynamic_cast<CUpgradeDlg*>(&dialog);
        if (!upgrade)
            return int(QDialog::Rejected);
        // The click ends the dialog at once, so result() on the next line is already the person's
        // choice.
        upgrade->DownloadButton()->click();
        return upgrade->result();
    });

    // The whole dialog runs inside Assemble(), which reports that the program should end.
    EXPECT_FALSE(Assemble());
    EXPECT_EQ(m_shell.dialogTitles, QStringList{QStringLiteral("Korvane New Version Check")});
    EXPECT_EQ(m_shell.openedUrls.size(), 1u);
    EXPECT_FALSE(m_window->isVisible());
    // The window stopped before its player was made, so code that runs on this path must cope with
    // a null one.
    EXPECT_EQ(App().m_mediaPlayer, nullptr);
    // The general group is saved; the default playlist is left alone.
    auto key = registry::RegKey::Open(registry::kKorvaneKey);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(key->QueryValue(QStringLiteral("playlist_autosave")).has_value());
    // Has to come before the file is read: the window saves its playlist as it goes, and this
    // ending must not.
    Disassemble();
    QFile file(DefaultPlaylistFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), playlist);
}

TEST_F(StartupUpgradeTest, ContinuingBuildsTheWindowAsUsual)
{
    m_shell.dialogScripts.push_back([](QDialog& dialog) {
        auto* upgrade = dynamic_cast<CUpgradeDlg*>(&dialog);
        if (!upgrade)
            return int(QDialog::Rejected);
        // The same dialog answered the other way: the newer version is turned down and assembly
        // goes on to the playlist window and the player.
        upgrade->ContinueButton()->click();
        return upgrade->result();
    });
    EXPECT_TRUE(Assemble());
    EXPECT_EQ(m_shell.dialogTitles, QStringList{QStringLiteral("Korvane New Version Check")});
    EXPECT_NE(Playlist(), nullptr);
    EXPECT_NE(App().m_mediaPlayer, nullptr);
}

}  // namespace
