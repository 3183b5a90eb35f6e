#include "ui/main/CWindowMagnet.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Found by the test messages through the rectangle's own namespace.
static std::ostream& operator<<(std::ostream& out, const MagnetRect& r)
{
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

using magnet::Snap;

// ---- the geometry alone ---------------------------------------------------

TEST(MagnetGeometry, DockedMeansAnEdgeExactlyOnAnEdgeOfTheSameAxis)
{
    const MagnetRect fixed{100, 100, 500, 400};
    struct Case {
        MagnetRect moving;
        bool docked;
    } cases[] = {
        {{500, 100, 800, 400}, true},     // flush on the right
        {{-200, 50, 100, 90}, true},      // right on fixed left, far above: other axis ignored
        {{100, 900, 300, 1000}, true},    // same left edge, far below
        {{700, 400, 900, 600}, true},     // top on fixed bottom, far to the right
        {{501, 101, 800, 401}, false},    // one pixel off everywhere
        {{499, 99, 800, 399}, false},
        {{600, 600, 700, 700}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(magnet::IsDocked(c.moving, fixed), c.docked) << c.moving;
}

TEST(MagnetGeometry, GroupTakesDockedWindowsTransitivelyInJoiningOrder)
{
    const MagnetRect main{100, 100, 500, 400};
    const std::vector<MagnetRect> added{
        {850, 50, 1000, 90},    // 0: flush with 2 only
        {100, 700, 300, 800},   // 1: shares the main window's left edge, far away
        {500, 100, 850, 400},   // 2: flush on the main window's right
        {1200, 600, 1300, 650}, // 3: touches nothing
    };
    // 1 and 2 dock to the main window; 0 docks to 2 only, so it joins after it.
    EXPECT_EQ(magnet::GroupWithMain(main, added), (std::vector<size_t>{1, 2, 0}));
    EXPECT_TRUE(magnet::GroupWithMain(main, {}).empty());
}

TEST(MagnetGeometry, LastQualifyingDifferenceWinsNotTheSmallest)
{
    const std::vector<MagnetRect> moving{{200, 200, 400, 300}};
    // Both fixed rectangles overlap the moving one horizontally. The first gives
    // a top difference of 2, the second, later in the list, of 12.
    const std::vector<MagnetRect> fixed{{150, 198, 450, 260}, {380, 188, 600, 240}};
    const Snap snap = magnet::FindSnap(moving, fixed);
    EXPECT_EQ(snap.vertical, 12);

    // Within one pair the order is top-top, top-bottom, bottom-top, bottom-bottom:
    // bottom - top (-5) comes after top - top (3).
    const Snap within = magnet::FindSnap({{0, 100, 50, 120}}, {{20, 97, 40, 125}});
    EXPECT_EQ(within.vertical, -5);

    // Nothing near: the "none" values, beyond the snap distance.
    const Snap none = magnet::FindSnap(moving, {{2000, 2000, 2100, 2100}});
    EXPECT_EQ(none.horizontal, magnet::kNoHorizontalSnap);
    EXPECT_EQ(none.vertical, magnet::kNoVerticalSnap);
}

TEST(MagnetGeometry, EdgesOnlyAttractWhenTheOtherAxisOverlaps)
{
    // 10 pixels right of the fixed window's right edge, but far below it.
    const Snap snap = magnet::FindSnap({{510, 900, 600, 1000}}, {{100, 100, 500, 400}});
    EXPECT_EQ(snap.horizontal, magnet::kNoHorizontalSnap);
}

TEST(MagnetGeometry, DockedWindowsFollowAMoveOrResizeOfTheMainWindow)
{
    const MagnetRect main{100, 100, 500, 400};
    struct Case {
        const char* what;
        MagnetRect after;
        MagnetRect docked;
        MagnetRect expected;
    } cases[] = {
        {"moved: flush on the right", {130, 120, 530, 420}, {500, 100, 800, 400}, {530, 120, 830, 420}},
        {"36 wider to the right", {100, 100, 536, 400}, {500, 100, 800, 400}, {536, 100, 836, 400}},
        {"wider to the left", {64, 100, 500, 400}, {500, 100, 800, 400}, {500, 100, 800, 400}},
        {"flush on the left", {64, 90, 500, 400}, {-100, 100, 100, 400}, {-136, 90, 64, 390}},
        {"below, left edges lined up", {100, 100, 560, 450}, {100, 400, 300, 500}, {100, 450, 300, 550}},
        {"below, right edges lined up", {100, 100, 560, 450}, {300, 400, 500, 500}, {360, 450, 560, 550}},
        {"taller, bottom edges lined up", {100, 80, 500, 430}, {500, 200, 800, 400}, {500, 230, 800, 430}},
        {"not docked stays", {130, 120, 530, 420}, {520, 120, 800, 380}, {520, 120, 800, 380}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(magnet::FollowMain(main, c.after, {c.docked}), std::vector<MagnetRect>{c.expected});
    }

    // A window docked only to a docked window moves as that one does.
    const std::vector<MagnetRect> chain{{800, 50, 900, 90}, {500, 100, 800, 400}};
    EXPECT_EQ(magnet::FollowMain(main, {100, 100, 536, 400}, chain),
              (std::vector<MagnetRect>{{836, 50, 936, 90}, {536, 100, 836, 400}}));
}

TEST(MagnetGeometry, DragStepTable)
{
    const MagnetRect work{0, 0, 1000, 800};
    struct Case {
        const char* name;
        std::vector<MagnetRect> moving;
        std::vector<MagnetRect> fixed;
        QPoint step;
        std::vector<MagnetRect> expected;
    } cases[] = {
        {"free move in the middle", {{300, 300, 500, 450}}, {work}, {25, -40}, {{325, 260, 525, 410}}},
        {"10 px from the left edge snaps", {{110, 300, 310, 450}}, {work}, {-100, 0}, {{0, 300, 200, 450}}},
        {"20 px from the left edge does not", {{120, 300, 320, 450}}, {work}, {-100, 0}, {{20, 300, 220, 450}}},
        {"10 px from the bottom snaps", {{300, 500, 500, 770}}, {work}, {0, 20}, {{300, 530, 500, 800}}},
        {"the whole group shifts", {{110, 300, 310, 450}, {310, 300, 500, 450}}, {work}, {-100, 0},
         {{0, 300, 200, 450}, {200, 300, 390, 450}}},
        {"snaps to a window edge", {{540, 100, 840, 400}}, {{100, 100, 500, 400}, work}, {-30, 0},
         {{500, 100, 800, 400}}},
        // The right edge lies 10 px left of the work area: flushing it would put
        // the window entirely outside, so it stays.
        {"guard keeps the window inside", {{-300, 300, -10, 450}}, {work}, {0, 0}, {{-300, 300, -10, 450}}},
        {"guard, vertical", {{300, -200, 500, -8}}, {work}, {0, 0}, {{300, -200, 500, -8}}},
        {"a difference of 0 shifts nothing", {{0, 300, 200, 450}}, {work}, {0, 0}, {{0, 300, 200, 450}}},
        {"empty group", {}, {work}, {10, 10}, {}},
    };
    for (Case& c : cases) {
        magnet::DragStep(c.moving, c.fixed, work, c.step);
        EXPECT_EQ(c.moving, c.expected) << c.name;
    }
}

// ---- the drag, on a table of window rectangles -------------------------------

namespace {

// A window system of rectangles: client areas have no frame, moves are immediate.
class FakeWindows : public CWindowMagnet::WindowSystem {
public:
    bool CanPlaceWindows() const override { return canPlace; }
    MagnetRect WindowRect(QWidget* window) const override { return rects.at(window); }
    QPoint ClientOrigin(QWidget* window) const override
    {
        const MagnetRect& r = rects.at(window);
        return {r.left, r.top};
    }
    MagnetRect ClientRect(QWidget* window) const override
    {
        const auto client = clients.find(window);
        return client != clients.end() ? client->second : rects.at(window);
    }
    MagnetRect WorkArea(QWidget*) const override { return workArea; }
    void MoveWindow(QWidget* window, const MagnetRect& rect) override
    {
        rects[window] = rect;
        moved.push_back(window);
    }

    bool canPlace = true;
    MagnetRect workArea{0, 0, 1920, 1080};
    std::map<QWidget*, MagnetRect> rects;
    std::map<QWidget*, MagnetRect> clients;  // where a window has a frame
    std::vector<QWidget*> moved;
};

class WindowMagnetDrag : public ::testing::Test {
protected:
    WindowMagnetDrag()
    {
        auto system = std::make_unique<FakeWindows>();
        windows = system.get();
        windows->rects[&mainWindow] = {100, 100, 500, 400};
        windows->rects[&playlist] = {500, 100, 800, 400};
        windows->rects[&videoView] = {110, 150, 490, 350};
        magnet = std::make_unique<CWindowMagnet>(std::move(system));
        magnet->SetMainWindow(&mainWindow);
        magnet->AddWindow(&playlist);
    }

    // Drags `window` by `delta` in one step, pressing at client point (20, 20).
    void Drag(QWidget* window, QPoint delta)
    {
        magnet->BeginDrag(window, {20, 20});
        magnet->DragTo(QPoint(20, 20) + delta);
        magnet->EndDrag();
    }

    MagnetRect& Rect(QWidget* w) { return windows->rects[w]; }

    QWidget mainWindow;
    QWidget playlist;
    QWidget videoView;
    FakeWindows* windows;
    std::unique_ptr<CWindowMagnet> magnet;
};

}  // namespace

TEST_F(WindowMagnetDrag, FlushPlaylistMovesWithTheMainWindow)
{
    Drag(&mainWindow, {30, 20});
    EXPECT_EQ(Rect(&mainWindow), (MagnetRect{130, 120, 530, 420}));
    EXPECT_EQ(Rect(&playlist), (MagnetRect{530, 120, 830, 420}));
}

TEST_F(WindowMagnetDrag, DetachedPlaylistStaysWhenTheMainWindowMoves)
{
    Rect(&playlist) = {700, 500, 1000, 800};
    Drag(&mainWindow, {30, 20});
    EXPECT_EQ(Rect(&mainWindow), (MagnetRect{130, 120, 530, 420}));
    EXPECT_EQ(Rect(&playlist), (MagnetRect{700, 500, 1000, 800}));
}

TEST_F(WindowMagnetDrag, ThePlaylistAloneMovesAloneAndSnapsToTheMainWindow)
{
    Rect(&playlist) = {560, 100, 860, 400};
    Drag(&playlist, {-50, 3});  // left edge 10 px right of the main window's right edge
    EXPECT_EQ(Rect(&playlist), (MagnetRect{500, 100, 800, 400}));
    EXPECT_EQ(Rect(&mainWindow), (MagnetRect{100, 100, 500, 400}));
    EXPECT_EQ(windows->moved, std::vector<QWidget*>{&playlist});
}

TEST_F(WindowMagnetDrag, ThePlaylistSnapsToTheWorkArea)
{
    Rect(&playlist) = {900, 500, 1200, 800};
    Drag(&playlist, {710, 271});  // right edge 10 px short of 1920, bottom 9 px short of 1080
    EXPECT_EQ(Rect(&playlist), (MagnetRect{1620, 780, 1920, 1080}));
}

TEST_F(WindowMagnetDrag, TenPixelsFromTheWorkAreaSnapsTwentyDoNot)
{
    Rect(&playlist) = {1000, 600, 1200, 800};
    Drag(&mainWindow, {-90, 0});
    EXPECT_EQ(Rect(&mainWindow).left, 0);
    Drag(&mainWindow, {20, 0});
    EXPECT_EQ(Rect(&mainWindow).left, 20);
}

TEST_F(WindowMagnetDrag, DragToWithoutBeginDragOrAfterEndDragChangesNothing)
{
    magnet->DragTo({300, 300});
    Drag(&mainWindow, {10, 10});
    windows->moved.clear();
    const auto before = windows->rects;
    magnet->DragTo({300, 300});
    EXPECT_FALSE(magnet->IsDragging());
    EXPECT_TRUE(windows->moved.empty());
    EXPECT_EQ(windows->rects, before);
}

TEST_F(WindowMagnetDrag, ADragStartedOnAnUnregisteredWindowMovesNothing)
{
    const auto before = windows->rects;
    Drag(&videoView, {200, 150});
    EXPECT_TRUE(windows->moved.empty());
    EXPECT_EQ(windows->rects, before);
}

TEST_F(WindowMagnetDrag, GroupsAreTakenWhenTheDragBegins)
{
    magnet->BeginDrag(&mainWindow, {20, 20});
    magnet->DragTo({60, 20});
    // The playlist was flush at the start: it keeps following, though it is now
    // moved only by the magnet.
    magnet->DragTo({80, 20});
    magnet->EndDrag();
    EXPECT_EQ(Rect(&mainWindow), (MagnetRect{200, 100, 600, 400}));
    EXPECT_EQ(Rect(&playlist), (MagnetRect{600, 100, 900, 400}));
}

TEST_F(WindowMagnetDrag, TheWindowStaysSnappedUntilTheMouseHasMovedFarEnough)
{
    // The mouse is pressed at screen (150, 150), client (50, 50) of the main window.
    struct Feed {
        const char* name;
        bool throughScreenPoints;
    } feeds[] = {{"client points", false}, {"screen points", true}};
    for (const Feed& feed : feeds) {
        Rect(&mainWindow) = {100, 100, 500, 400};
        magnet->BeginDrag(&mainWindow, {50, 50});
        std::vector<int> lefts;
        for (int mouseX : {60, 55, 62, 75, 200}) {
            const QPoint screen(mouseX, 150);
            const QPoint client = feed.throughScreenPoints
                ? magnet->MapFromScreen(screen)
                : screen - QPoint(Rect(&mainWindow).left, Rect(&mainWindow).top);
            magnet->DragTo(client);
            lefts.push_back(Rect(&mainWindow).left);
        }
        magnet->EndDrag();
        // Free positions would be 10, 5, 12, 25, 150.
        EXPECT_EQ(lefts, (std::vector<int>{0, 0, 0, 25, 150})) << feed.name;
    }
}

TEST_F(WindowMagnetDrag, AWindowDestroyedAfterItWasAddedIsLeftOut)
{
    auto transient = std::make_unique<QWidget>();
    windows->rects[transient.get()] = {500, 400, 700, 500};  // flush with the main window
    magnet->AddWindow(transient.get());
    QWidget* gone = transient.get();
    transient.reset();
    Drag(&mainWindow, {5, 5});
    for (QWidget* w : windows->moved)
        EXPECT_NE(w, gone);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{505, 105, 805, 405}));
}

TEST_F(WindowMagnetDrag, WhereWindowsCannotBePlacedNothingMoves)
{
    windows->canPlace = false;
    Drag(&mainWindow, {30, 20});
    EXPECT_FALSE(magnet->IsDragging());
    EXPECT_TRUE(windows->moved.empty());
    EXPECT_EQ(Rect(&mainWindow), (MagnetRect{100, 100, 500, 400}));
}

TEST_F(WindowMagnetDrag, WorkAreaIsReadAgainAtEachDrag)
{
    windows->workArea = {0, 0, 1280, 1024};
    Rect(&playlist) = {700, 600, 900, 700};
    Drag(&mainWindow, {770, 0});  // right edge 10 px short of 1280
    EXPECT_EQ(magnet->WorkArea(), (MagnetRect{0, 0, 1280, 1024}));
    EXPECT_EQ(Rect(&mainWindow).right, 1280);
}

TEST_F(WindowMagnetDrag, TheFlushPlaylistFollowsWhatTheWindowManagerDoesToTheMainWindow)
{
    Rect(&mainWindow) = {160, 140, 560, 440};  // moved by its title bar
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{560, 140, 860, 440}));

    Rect(&mainWindow) = {160, 140, 596, 440};  // 36 wider by its right border
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{596, 140, 896, 440}));

    windows->moved.clear();
    magnet->MainWindowChanged(true);  // nothing changed
    EXPECT_TRUE(windows->moved.empty());
}

TEST_F(WindowMagnetDrag, MovesTheProgramMadeAreFollowedOnceAndTheirLateReportsIgnored)
{
    // The program moves the window twice; the window system reports both later.
    Rect(&mainWindow) = {120, 100, 520, 400};
    magnet->MainWindowChanged(false);
    Rect(&mainWindow) = {140, 100, 540, 400};
    magnet->MainWindowChanged(false);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{540, 100, 840, 400}));

    Rect(&mainWindow) = {120, 100, 520, 400};
    magnet->MainWindowChanged(true);
    Rect(&mainWindow) = {140, 100, 540, 400};
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{540, 100, 840, 400}));

    // So are the reports of a drag's steps, which arrive after the drag.
    Drag(&mainWindow, {0, 50});
    EXPECT_EQ(Rect(&playlist), (MagnetRect{540, 150, 840, 450}));
    Rect(&mainWindow) = {140, 150, 540, 450};
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{540, 150, 840, 450}));

    // Then the window manager moves it: followed again.
    Rect(&mainWindow) = {100, 150, 500, 450};
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{500, 150, 800, 450}));
}

TEST_F(WindowMagnetDrag, AFrameTheWindowManagerAddsLaterDoesNotHideTheDocking)
{
    // The main window appears, then gets its frame without moving: only the
    // frame changed, and nobody reports that. The playlist is put against it.
    magnet->MainWindowChanged(false);
    windows->clients[&mainWindow] = {100, 100, 500, 400};
    Rect(&mainWindow) = {96, 76, 504, 404};
    Rect(&playlist) = {504, 76, 804, 404};

    // Dragged by the title bar.
    windows->clients[&mainWindow] = {70, 120, 470, 420};
    Rect(&mainWindow) = {66, 96, 474, 424};
    magnet->MainWindowChanged(true);
    EXPECT_EQ(Rect(&playlist), (MagnetRect{474, 96, 774, 424}));
}

// ---- Qt's own windows --------------------------------------------------------

TEST(WindowMagnetQt, DraggingTheMainWindowCarriesTheFlushPlaylistAlong)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        GTEST_SKIP() << "windows cannot be placed here";
    QWidget mainWindow;
    QWidget playlist;
    mainWindow.setGeometry(100, 100, 300, 200);
    mainWindow.show();
    const QRect frame = mainWindow.frameGeometry();
    playlist.setGeometry(0, 0, 150, 200);
    playlist.show();
    playlist.move(frame.x() + frame.width(), frame.y());

    CWindowMagnet magnet;
    magnet.SetMainWindow(&mainWindow);
    magnet.AddWindow(&playlist);
    const QPoint press(40, 40);
    const QPoint pressScreen = mainWindow.mapToGlobal(press);
    magnet.BeginDrag(&mainWindow, press);
    magnet.DragTo(magnet.MapFromScreen(pressScreen + QPoint(60, 70)));
    magnet.EndDrag();

    EXPECT_EQ(mainWindow.frameGeometry().topLeft(), frame.topLeft() + QPoint(60, 70));
    EXPECT_EQ(playlist.frameGeometry().left(), mainWindow.frameGeometry().left() + frame.width());
    EXPECT_EQ(playlist.frameGeometry().top(), mainWindow.frameGeometry().top());
}
