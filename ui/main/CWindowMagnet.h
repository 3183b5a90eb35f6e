#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// A window rectangle in screen pixels. Right and bottom lie just outside the
// window, so a window flush against another's right edge has left == that right.
struct MagnetRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static MagnetRect FromQRect(const QRect& rect);
    QRect ToQRect() const;
    MagnetRect Translated(int dx, int dy) const;
    bool operator==(const MagnetRect&) const = default;
};

// The geometry of docking, on rectangles only.
namespace magnet {

constexpr int kSnapDistance = 15;
// Snap offsets beyond the snap distance: no edge close enough.
constexpr int kNoHorizontalSnap = 800;
constexpr int kNoVerticalSnap = 600;

// Two rectangles are docked when an edge of one lies exactly on an edge of the
// other along the same axis; the other axis is not looked at.
bool IsDocked(const MagnetRect& moving, const MagnetRect& fixed);

// The windows that move with the main window: indices into `added` of every
// window docked to the main window or to a window already in the group, in the
// order they join.
std::vector<size_t> GroupWithMain(const MagnetRect& main, const std::vector<MagnetRect>& added);

struct Snap {
    int horizontal = kNoHorizontalSnap;
    int vertical = kNoVerticalSnap;
};

// Searches every moving/fixed pair in list order for edges closer than the snap
// distance. The last close edge found on each axis wins, not the closest one.
Snap FindSnap(const std::vector<MagnetRect>& moving, const std::vector<MagnetRect>& fixed);

// One drag step: moves the group by `step`, then shifts it onto the snapped
// edges, unless that shift would take the group's first window entirely out of
// the work area on that axis. Returns the snap that was found.
Snap DragStep(std::vector<MagnetRect>& moving, const std::vector<MagnetRect>& fixed,
              const MagnetRect& workArea, QPoint step);

// Where the added windows go when the main window's frame changes from `before`
// to `after` by other means than a drag (the window manager moved or resized
// it). The windows that would move with it in a drag follow: one docked to the
// main window keeps touching, or lining up with, the edge it did; one docked to
// such a window moves as that one does. The others keep their places.
std::vector<MagnetRect> FollowMain(const MagnetRect& before, const MagnetRect& after,
                                   const std::vector<MagnetRect>& added);

}  // namespace magnet

// Lets the user drag the program's windows by their bodies; the windows snap to
// each other and to the screen's work area, and windows flush with the main
// window move along with it. Works in screen pixels on window frames.
class CWindowMagnet {
public:
    // What docking needs from the window system: Qt's in the program, a table of
    // rectangles in tests.
    class WindowSystem {
    public:
        virtual ~WindowSystem() = default;
        // False where the window system places windows itself (Wayland).
        virtual bool CanPlaceWindows() const = 0;
        virtual MagnetRect WindowRect(QWidget* window) const = 0;
        // Screen position of the window's client point (0, 0).
        virtual QPoint ClientOrigin(QWidget* window) const = 0;
        // The window without its frame, in screen pixels.
        virtual MagnetRect ClientRect(QWidget* window) const = 0;
        // The work area of the screen the window is on.
        virtual MagnetRect WorkArea(QWidget* window) const = 0;
        virtual void MoveWindow(QWidget* window, const MagnetRect& rect) = 0;
    };

    CWindowMagnet();
    explicit CWindowMagnet(std::unique_ptr<WindowSystem> windowSystem);
    ~CWindowMagnet();
    CWindowMagnet(const CWindowMagnet&) = delete;
    CWindowMagnet& operator=(const CWindowMagnet&) = delete;

    void SetMainWindow(QWidget* window);
    void AddWindow(QWidget* window);

    // The main window's frame may have changed outside a drag. `byWindowSystem`:
    // the window manager moved or resized it, or confirms a change the program
    // asked for earlier; otherwise the program itself just changed it. The
    // windows docked to where it was follow it, each change once.
    void MainWindowChanged(bool byWindowSystem);

    // Starts a drag of `window`; `point` is the mouse position in its client
    // coordinates. A window that is neither the main window nor an added one
    // moves nothing.
    void BeginDrag(QWidget* window, QPoint point);
    // One drag step to `point`, in client coordinates of the dragged window.
    void DragTo(QPoint point);
    void EndDrag();

    bool IsDragging() const;
    // Client coordinates, in the dragged window where docking has put it, of a
    // screen point. Passing a mouse event's screen position through this to
    // DragTo keeps the arithmetic right when the window manager applies moves
    // later than the next mouse event arrives.
    QPoint MapFromScreen(QPoint screenPoint) const;

    MagnetRect WorkArea() const;

private:
    struct MagnetWindow {
        QPointer<QWidget> window;
        MagnetRect rect;
    };

    void RefreshRecords();
    void BuildGroups();
    void MoveGroup();
    void FollowMainWindow(const MagnetRect& before, const MagnetRect& after);
    // The program puts the main window's frame at `frame`; the window system
    // reports it later.
    void NoteMainWindowPlaced(const MagnetRect& frame);
    void ExpectEcho(const MagnetRect& client);
    // True, forgetting it and the older ones, when `rect` is a place the program
    // gave the main window and the window system now reports back.
    bool TakeEcho(const MagnetRect& rect);
    static std::vector<MagnetRect> Rects(const std::vector<MagnetWindow>& records);

    std::unique_ptr<WindowSystem> m_windowSystem;
    MagnetWindow m_mainWindow;
    std::vector<MagnetWindow> m_addedWindows;
    std::vector<MagnetWindow> m_movingGroup;
    std::vector<MagnetWindow> m_fixedSet;
    QPointer<QWidget> m_draggedWindow;
    MagnetRect m_workArea;
    bool m_dragging = false;
    QPoint m_dragOrigin;
    QPoint m_clientOrigin;
    // The main window without its frame, as last seen or placed.
    MagnetRect m_mainClient;
    // Places (without the frame) the program gave the main window that the
    // window system has not reported back yet; oldest first.
    std::deque<MagnetRect> m_pendingEchoes;
    // Recursive: moving the main window reports its change back from inside a drag step.
    mutable std::recursive_mutex m_lock;
};
