/*
 * Moves windows that are dragged with the mouse or docked to the main window. The functions in
 * magnet compute on rectangles alone; CWindowMagnet keeps records of windows and their frames,
 * feeds them in and applies the results through a WindowSystem. A drag runs from BeginDrag, which
 * splits the windows into a moving group and a fixed set, through DragTo for the steps, to
 * EndDrag. Other changes of the main window arrive in MainWindowChanged, which takes the docked
 * windows along unless that change was already dealt with. The records are shared state and are
 * used under m_lock.
 */
#include "ui/main/CWindowMagnet.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

MagnetRect MagnetRect::FromQRect(const QRect& rect)
{
    // The width is added because QRect::right() is one pixel less: x 100 and width 50 give right
    // 150, where QRect::right() returns 149.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect MagnetRect::ToQRect() const
{
    return QRect(left, top, right - left, bottom - top);
}

MagnetRect MagnetRect::Translated(int dx, int dy) const
{
    return {left + dx, top + dy, right + dx, bottom + dy};
}

namespace magnet {

namespace {

bool StrictlyBetween(int value, int low, int high)
{
    return value > low && value < high;
}

// Replaces `snap` by every difference closer than the snap distance, in order.
void TakeCloseDifferences(int& snap, std::initializer_list<int> differences)
{
    // Later entries overwrite earlier ones, so list order decides: a difference of 14 replaces an
    // earlier 0. At 15 or more `snap` keeps its value.
    for (int difference : differences) {
        if (std::abs(difference) < kSnapDistance)
            snap = difference;
    }
}

bool ShouldShift(int snap)
{
    // Zero means the edges already meet, and the start values 800 and 600 mean none was close;
    // neither calls for a shift.
    return snap != 0 && std::abs(snap) < kSnapDistance;
}

void TranslateAll(std::vector<MagnetRect>& rects, int dx, int dy)
{
    for (MagnetRect& rect : rects)
        rect = rect.Translated(dx, dy);
}

}  // namespace

bool IsDocked(const MagnetRect& moving, const MagnetRect& fixed)
{
    return moving.left == fixed.left || moving.left == fixed.right || moving.right == fixed.left
        || moving.right == fixed.right || moving.top == fixed.top || moving.top == fixed.bottom
        || moving.bottom == fixed.top || moving.bottom == fixed.bottom;
}

std::vector<size_t> GroupWithMain(const MagnetRect& main, const std::vector<MagnetRect>& added)
{
    std::vector<size_t> group;
    std::vector<bool> joined(added.size(), false);
    std::vector<MagnetRect> moving{main};
    // The list grows while it is walked, which finds windows docked through other windows. It is
    // walked by index because push_back may reallocate, and `joined` admits a window once, so the
    // loop ends even when windows dock to each other in a ring.
    for (size_t m = 0; m < moving.size(); ++m) {
        for (size_t f = 0; f < added.size(); ++f) {
            if (!joined[f] && IsDocked(moving[m], added[f])) {
                joined[f] = true;
                group.push_back(f);
                moving.push_back(added[f]);
            }
        }
    }
    return group;
}

Snap FindSnap(const std::vector<MagnetRect>& moving, const std::vector<MagnetRect>& fixed)
{
    Snap snap;
    for (const MagnetRect& m : moving) {
        for (const MagnetRect& f : fixed) {
            const int low = f.left - kSnapDistance;
            const int high = f.right + kSnapDistance;
            // Top and bottom edges are compared only when the moving window's left or right edge
            // lies inside the fixed span widened by the snap distance: a span of 100 to 300
            // accepts 86 to 314. The second pass does the same with the axes swapped.
            if (StrictlyBetween(m.left, low, high) || StrictlyBetween(m.right, low, high))
                TakeCloseDifferences(snap.vertical, {m.top - f.top, m.top - f.bottom,
                                                     m.bottom - f.top, m.bottom - f.bottom});
        }
    }
    for (const MagnetRect& m : moving) {
        for (const MagnetRect& f : fixed) {
            const int low = f.top - kSnapDistance;
            const int high = f.bottom + kSnapDistance;
            if (StrictlyBetween(m.top, low, high) || StrictlyBetween(m.bottom, low, high))
                TakeCloseDifferences(snap.horizontal, {m.left - f.left, m.left - f.right,
                                                       m.right - f.left, m.right - f.right});
        }
    }
    return snap;
}

Snap DragStep(std::vector<MagnetRect>& moving, const std::vector<MagnetRect>& fixed,
              const MagnetRect& workArea, QPoint step)
{
    TranslateAll(moving, step.x(), step.y());
    // One search serves both axes, made after the full step and before either shift, so the
    // horizontal shift cannot change the vertical offset used below.
    const Snap snap = FindSnap(moving, fixed);
    if (moving.empty())
        return snap;

    if (ShouldShift(snap.horizontal)) {
        // Offsets are moving minus fixed, hence the sign: a left edge at 107 near a right edge at
        // 100 gives 7, and the shift of -7 makes them meet.
        const int shift = -snap.horizontal;
        const MagnetRect& first = moving.front();
        if (first.left + shift < workArea.right && first.right + shift > workArea.left)
            TranslateAll(moving, shift, 0);
    }
    if (ShouldShift(snap.vertical)) {
        const int shift = -snap.vertical;
        const MagnetRect& first = moving.front();
        if (first.top + shift < workArea.bottom && first.bottom + shift > workArea.top)
            TranslateAll(moving, 0, shift);
    }
    return snap;
}

namespace {

// How far a docked window (from `low` to `high` on one axis) moves when the
// main window's edges on that axis move: as much as the edge it touches or
// lines up with, and as the near edge when it does neither.
int FollowShift(int low, int high, int beforeLow, int beforeHigh, int afterLow, int afterHigh)
{
    const int lowShift = afterLow - beforeLow;
    const int highShift = afterHigh - beforeHigh;
    // Example: the main window goes from 0..100 to 0..150. A window at 100..130 touches the high
    // edge and shifts by 50. One at 0..100 matches both edges and stays, because the low edge is
    // tested before the high one. A window docked only on the other axis matches nothing here and
    // takes the low shift.
    if (low == beforeHigh)
        return highShift;
    if (high == beforeLow)
        return lowShift;
    if (low == beforeLow)
        return lowShift;
    if (high == beforeHigh)
        return highShift;
    return lowShift;
}

QPoint FollowShift(const MagnetRect& before, const MagnetRect& after, const MagnetRect& docked)
{
    return {FollowShift(docked.left, docked.right, before.left, before.right, after.left, after.right),
            FollowShift(docked.top, docked.bottom, before.top, before.bottom, after.top, after.bottom)};
}

}  // namespace

std::vector<MagnetRect> FollowMain(const MagnetRect& before, const MagnetRect& after,
                                   const std::vector<MagnetRect>& added)
{
    std::vector<MagnetRect> placed = added;
    std::vector<size_t> joined;
    std::vector<QPoint> shifts(added.size());
    // Docking is judged on the old places, `before` and `added`, because the new ones may no
    // longer touch. The group lists a window after the one it joined through, so that window's
    // shift is already stored when the anchor is looked up.
    for (size_t index : GroupWithMain(before, added)) {
        QPoint shift;
        if (IsDocked(added[index], before)) {
            shift = FollowShift(before, after, added[index]);
        } else {
            const auto anchor = std::find_if(joined.begin(), joined.end(), [&](size_t other) {
                return IsDocked(added[index], added[other]);
            });
            if (anchor != joined.end())
                shift = shifts[*anchor];
        }
        shifts[index] = shift;
        joined.push_back(index);
        placed[index] = added[index].Translated(shift.x(), shift.y());
    }
    return placed;
}

}  // namespace magnet

namespace {

// Enough for the moves of a fast drag that the window system reports late.
constexpr size_t kMaxPendingEchoes = 64;

// `client` inside a frame as wide as the one `frame` draws around `frameClient`.
MagnetRect AddFrame(const MagnetRect& client, const MagnetRect& frame, const MagnetRect& frameClient)
{
    // Border widths are carried over side by side: a frame at left 0 around a client at 8 has a
    // border of 8, so a client at 50 gets a frame at 42.
    return {client.left - (frameClient.left - frame.left), client.top - (frameClient.top - frame.top),
            client.right + (frame.right - frameClient.right), client.bottom + (frame.bottom - frameClient.bottom)};
}

// What is inside `frame` when it is as wide as the one `otherFrame` draws around `otherClient`.
MagnetRect RemoveFrame(const MagnetRect& frame, const MagnetRect& otherFrame, const MagnetRect& otherClient)
{
    return {frame.left + (otherClient.left - otherFrame.left), frame.top + (otherClient.top - otherFrame.top),
            frame.right - (otherFrame.right - otherClient.right),
            frame.bottom - (otherFrame.bottom - otherClient.bottom)};
}

// Qt's windows: frames in screen pixels, the screen's available geometry.
class QtWindowSystem : public CWindowMagnet::WindowSystem {
public:
    bool CanPlaceWindows() const override
    {
        // Wayland compositors place top-level windows themselves and ignore move().
        return qGuiApp && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }

    MagnetRect WindowRect(QWidget* window) const override
    {
        return MagnetRect::FromQRect(window->frameGeometry());
    }

    QPoint ClientOrigin(QWidget* window) const override { return window->mapToGlobal(QPoint(0, 0)); }

    MagnetRect ClientRect(QWidget* window) const override
    {
        return MagnetRect::FromQRect(QRect(ClientOrigin(window), window->size()));
    }

    MagnetRect WorkArea(QWidget* window) const override
    {
        if (!qGuiApp)
            return {};
        // Falls back from the window's screen to the primary one, then to an empty rectangle. A
        // screen that reports no available area counts with its full geometry.
        QScreen* screen = window ? window->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return {};
        const QRect available = screen->availableGeometry();
        return MagnetRect::FromQRect(available.isEmpty() ? screen->geometry() : available);
    }

    void MoveWindow(QWidget* window, const MagnetRect& rect) override
    {
        // For a top-level window move() places the frame's corner, which matches frameGeometry()
        // in WindowRect. The size stays as it is; right and bottom are not used.
        window->move(rect.left, rect.top);
    }
};

}  // namespace

CWindowMagnet::CWindowMagnet() : CWindowMagnet(std::make_unique<QtWindowSystem>()) {}

CWindowMagnet::CWindowMagnet(std::unique_ptr<WindowSystem> windowSystem)
    : m_windowSystem(std::move(windowSystem))
{
    // Without a window this is the primary screen's area; it stands until BeginDrag reads the area
    // of the dragged window's screen.
    m_workArea = m_windowSystem->WorkArea(nullptr);
}

CWindowMagnet::~CWindowMagnet() = default;

void CWindowMagnet::SetMainWindow(QWidget* window)
{
    std::lock_guard guard(m_lock);
    m_mainWindow = {window, window ? m_windowSystem->WindowRect(window) : MagnetRect{}};
    m_mainClient = window ? m_windowSystem->ClientRect(window) : MagnetRect{};
}

void CWindowMagnet::AddWindow(QWidget* window)
{
    if (!window)
        return;
    std::lock_guard guard(m_lock);
    m_addedWindows.push_back({window, m_windowSystem->WindowRect(window)});
}

void CWindowMagnet::MainWindowChanged(bool byWindowSystem)
{
    std::lock_guard guard(m_lock);
    if (!m_mainWindow.window || !m_windowSystem->CanPlaceWindows())
        return;
    const MagnetRect client = m_windowSystem->ClientRect(m_mainWindow.window);
    const MagnetRect frame = m_windowSystem->WindowRect(m_mainWindow.window);
    // The report of a move or resize the program made (in a drag step or
    // otherwise): the docked windows followed then, not again.
    if (byWindowSystem && TakeEcho(client))
        return;
    if (client == m_mainClient)
        return;
    // Compared by the window itself: the window manager puts its frame around
    // the window after it appears, which changes the frame without a move.
    if (!m_dragging)
        FollowMainWindow(AddFrame(m_mainClient, frame, client), frame);
    // The records are brought up to date during a drag too, though the docked windows are left
    // alone then, since MoveGroup places them itself.
    m_mainWindow.rect = frame;
    m_mainClient = client;
    // The window system will report this change again; the stored place lets TakeEcho recognise
    // that report.
    if (!byWindowSystem)
        ExpectEcho(client);
}

void CWindowMagnet::NoteMainWindowPlaced(const MagnetRect& frame)
{
    m_mainWindow.rect = frame;
    // The window has not been moved yet, so its present frame and client serve just to measure the
    // borders, which are then taken off the new frame.
    m_mainClient = RemoveFrame(frame, m_windowSystem->WindowRect(m_mainWindow.window),
                               m_windowSystem->ClientRect(m_mainWindow.window));
    ExpectEcho(m_mainClient);
}

void CWindowMagnet::ExpectEcho(const MagnetRect& client)
{
    m_pendingEchoes.push_back(client);
    if (m_pendingEchoes.size() > kMaxPendingEchoes)
        m_pendingEchoes.pop_front();
}

bool CWindowMagnet::TakeEcho(const MagnetRect& rect)
{
    const auto echo = std::find(m_pendingEchoes.begin(), m_pendingEchoes.end(), rect);
    if (echo == m_pendingEchoes.end())
        return false;
    // Older entries go as well, since a later place has been reached: with A, B and C pending, a
    // report of B leaves C.
    m_pendingEchoes.erase(m_pendingEchoes.begin(), echo + 1);
    return true;
}

void CWindowMagnet::FollowMainWindow(const MagnetRect& before, const MagnetRect& after)
{
    std::vector<MagnetWindow*> records;
    std::vector<MagnetRect> rects;
    for (MagnetWindow& record : m_addedWindows) {
        if (!record.window)
            continue;
        // The window may have moved since it was last recorded, and docking must be judged on its
        // present place. `records` and `rects` skip destroyed windows together, so their indices
        // match. The pointers hold as long as m_addedWindows does not grow meanwhile.
        record.rect = m_windowSystem->WindowRect(record.window);
        records.push_back(&record);
        rects.push_back(record.rect);
    }
    const std::vector<MagnetRect> placed = magnet::FollowMain(before, after, rects);
    for (size_t i = 0; i < records.size(); ++i) {
        if (placed[i] == records[i]->rect)
            continue;
        records[i]->rect = placed[i];
        m_windowSystem->MoveWindow(records[i]->window, placed[i]);
    }
}

void CWindowMagnet::BeginDrag(QWidget* window, QPoint point)
{
    if (!window || !m_windowSystem->CanPlaceWindows())
        return;
    std::lock_guard guard(m_lock);
    m_draggedWindow = window;
    m_dragging = true;
    m_dragOrigin = point;
    m_clientOrigin = m_windowSystem->ClientOrigin(window);
    // The screen may have changed since the last drag (panels, monitors).
    m_workArea = m_windowSystem->WorkArea(window);
    // The order matters: BuildGroups copies the refreshed rectangles and the work area set above
    // into its two lists.
    RefreshRecords();
    BuildGroups();
}

void CWindowMagnet::DragTo(QPoint point)
{
    std::lock_guard guard(m_lock);
    if (!m_dragging)
        return;
    std::vector<MagnetRect> moving = Rects(m_movingGroup);
    // The step is measured from where docking put the window, so pointer travel held back by a
    // snap is kept. With a left edge on a fixed edge at 100, a pointer 10 pixels further gives
    // offset 10 and the window stays; at 16 the offset is out of reach and the window goes to 116,
    // if no other edge is close.
    magnet::DragStep(moving, Rects(m_fixedSet), m_workArea, point - m_dragOrigin);
    for (size_t i = 0; i < m_movingGroup.size(); ++i) {
        MagnetWindow& record = m_movingGroup[i];
        // The client origin moves by what the frame really moved, snap included, and must be
        // updated before the old rectangle is overwritten. MapFromScreen relies on it for the next
        // step.
        if (record.window == m_draggedWindow)
            m_clientOrigin += QPoint(moving[i].left - record.rect.left, moving[i].top - record.rect.top);
        record.rect = moving[i];
    }
    MoveGroup();
}

void CWindowMagnet::EndDrag()
{
    std::lock_guard guard(m_lock);
    m_dragging = false;
}

bool CWindowMagnet::IsDragging() const
{
    std::lock_guard guard(m_lock);
    return m_dragging;
}

QPoint CWindowMagnet::MapFromScreen(QPoint screenPoint) const
{
    std::lock_guard guard(m_lock);
    return screenPoint - m_clientOrigin;
}

MagnetRect CWindowMagnet::WorkArea() const
{
    std::lock_guard guard(m_lock);
    return m_workArea;
}

void CWindowMagnet::RefreshRecords()
{
    if (m_mainWindow.window)
        m_mainWindow.rect = m_windowSystem->WindowRect(m_mainWindow.window);
    for (MagnetWindow& record : m_addedWindows) {
        if (record.window)
            record.rect = m_windowSystem->WindowRect(record.window);
    }
}

void CWindowMagnet::BuildGroups()
{
    m_movingGroup.clear();
    m_fixedSet.clear();
    const MagnetWindow workAreaRecord{nullptr, m_workArea};

    // Windows destroyed since they were added take no part.
    std::vector<MagnetWindow> added;
    for (const MagnetWindow& record : m_addedWindows) {
        if (record.window)
            added.push_back(record);
    }

    if (m_mainWindow.window && m_draggedWindow == m_mainWindow.window) {
        // The main window goes first because DragStep checks the first rectangle of the group
        // against the work area.
        m_movingGroup.push_back(m_mainWindow);
        const std::vector<size_t> joining = magnet::GroupWithMain(m_mainWindow.rect, Rects(added));
        std::vector<bool> joined(added.size(), false);
        // These indices refer to `added`, which leaves out destroyed windows, and not to
        // m_addedWindows.
        for (size_t index : joining) {
            joined[index] = true;
            m_movingGroup.push_back(added[index]);
        }
        m_fixedSet.push_back(workAreaRecord);
        for (size_t i = 0; i < added.size(); ++i) {
            if (!joined[i])
                m_fixedSet.push_back(added[i]);
        }
        return;
    }

    if (m_mainWindow.window)
        m_fixedSet.push_back(m_mainWindow);
    // Position in the fixed set has an effect, as FindSnap lets the last close edge win: the work
    // area overrides the main window, and the added windows override both. The work area's record
    // has no window and serves as edges to snap to.
    m_fixedSet.push_back(workAreaRecord);
    for (const MagnetWindow& record : added) {
        // An added window is dragged alone, even when others are docked to it.
        if (record.window == m_draggedWindow)
            m_movingGroup.push_back(record);
        else
            m_fixedSet.push_back(record);
    }
}

void CWindowMagnet::MoveGroup()
{
    for (const MagnetWindow& record : m_movingGroup) {
        if (!record.window)
            continue;
        // Noted before the move, because moving can report the change back at once;
        // MainWindowChanged then finds the place already known and does not move the docked
        // windows a second time.
        if (record.window == m_mainWindow.window)
            NoteMainWindowPlaced(record.rect);
        m_windowSystem->MoveWindow(record.window, record.rect);
    }
}

std::vector<MagnetRect> CWindowMagnet::Rects(const std::vector<MagnetWindow>& records)
{
    // The order is kept, so an index into the result fits `records` too; DragTo and BuildGroups
    // depend on this.
    std::vector<MagnetRect> rects;
    rects.reserve(records.size());
    for (const MagnetWindow& record : records)
        rects.push_back(record.rect);
    return rects;
}
