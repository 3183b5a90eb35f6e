/*
 * Holds the playlist's rows and decides which of them plays. A row keeps the name, the path and a
 * played mark in its three columns, the media kind in its image index and a cannot-play bit in its
 * data. Files from dialogs, folders, drops and messages end in AddFile, which refuses a name
 * already listed, and playing a row ends in StartItem, which sends the request and stores the
 * outcome on the row. MoveToItem asks ChooseTarget for rows until one starts or the search gives
 * up. A row drag runs from BeginRowDrag through TrackRowDrag to EndRowDrag or CancelRowDrag.
 */
#include "ui/playlist/CZadideListview.h"

#include "app/AppMessage.h"
#include "app/CPlayerApp.h"
#include "engine/CMediaClassifier.h"
#include "platform/shell/Shell.h"
#include "res/CommandIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

const QString kAddFilesFilter = QStringLiteral("Flash动画(*.SWF)|*.SWF||");

// The bit of a row's data that says its file could not be played.
constexpr qint64 kCannotPlayFlag = 1;

// The kinds are compared as a range, so a kind given a value between these two counts as playable
// and gets a place in KindIcons.
bool IsPlayableKind(int kind)
{
    return kind >= MEDIA_IMAGE && kind <= MEDIA_FLASH;
}

unsigned MillisecondTicks()
{
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QList<QIcon> KindIcons()
{
    QList<QIcon> icons;
    for (int kind = MEDIA_IMAGE; kind <= MEDIA_FLASH; ++kind)
        icons.append(QIcon(res::LoadKindIcon(kind)));
    return icons;
}

}  // namespace

CZadideListview::CZadideListview(QWidget* parent) : CListViewEx(3, parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetShowSelectionAlways(true);

    // The path and played columns have width 0: they hold data of the row and are not seen.
    m_columnTitles = {QStringLiteral("Filename"), QString(), QString()};
    m_columnFormats = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    m_columnWidths = {400, 0, 0};
    SetSmallImages(KindIcons());
    InsertColumns();

    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Moves then arrive without a button held too, which lets mouseMoveEvent notice a release it
    // was not told of.
    setMouseTracking(true);
}

CZadideListview::~CZadideListview() = default;

QString CZadideListview::DisplayName(const QString& path)
{
    // lastIndexOf gives -1 for a separator that is absent, so the larger value is the last
    // separator of either kind: C:\a/b.swf gives b.swf. Without a separator a drive prefix is cut
    // off, so C:b.swf also gives b.swf.
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (separator >= 0)
        return path.mid(separator + 1);
    if (path.size() >= 2 && path[1] == u':')
        return path.mid(2);
    return path;
}

// --- Adding ---

bool CZadideListview::AddFile(const QString& path, int kind, int position)
{
    if (path.isEmpty())
        return false;
    const QString name = DisplayName(path);
    // The comparison is on the name alone: once a/x.swf is listed, b/x.swf is refused. The current
    // row is found by its name, so two rows with one name would both be drawn as current.
    if (HasFirstColumnText(name))
        return false;
    const int row = InsertRow(position, name, kind);
    SetItemText(row, COLUMN_PATH, path);
    return true;
}

void CZadideListview::AddDirectory(const QString& folder)
{
    const QString prefix = folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + u'/';
    // Sorted by name, ignoring case, as the file systems the playlist was made
    // for list a folder.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    const CMediaClassifier classifier;
    for (const QString& name : names) {
        const QString path = prefix + name;
        if (classifier.GetMediaKind(path) == MEDIA_FLASH)
            AddFile(path, MEDIA_FLASH);
    }
}

QStringList CZadideListview::ChooseFiles()
{
    return shell::backend().openFileNames(this, QStringLiteral("Open"), QString(),
                                          shell::QtFilterFromWindows(kAddFilesFilter));
}

void CZadideListview::AddFiles(const QStringList& paths)
{
    const CMediaClassifier classifier;
    for (const QString& path : paths) {
        const int kind = classifier.GetMediaKind(path);
        if (IsPlayableKind(kind))
            AddFile(path, kind);
    }
}

void CZadideListview::AddFilesDialog()
{
    AddFiles(ChooseFiles());
}

bool CZadideListview::ReplaceWithFilesDialog()
{
    const QStringList chosen = ChooseFiles();
    const CMediaClassifier classifier;
    // The choice is tested before the rows are deleted, so a cancelled dialog or a choice without
    // a playable file keeps the list.
    if (std::none_of(chosen.begin(), chosen.end(),
                     [&](const QString& path) { return IsPlayableKind(classifier.GetMediaKind(path)); }))
        return false;
    DeleteAllRows();
    AddFiles(chosen);
    return true;
}

void CZadideListview::DropFiles(const QStringList& paths, int dropRow)
{
    const CMediaClassifier classifier;
    // A drop on row 2 puts the first file at 3 and the next at 4, below the row that was hit. A
    // drop outside the rows gives -1, which stays -1, so each file goes to the end.
    int position = dropRow;
    for (const QString& path : paths) {
        if (classifier.GetMediaKind(path) != MEDIA_FLASH)
            continue;
        if (position == -1) {
            AddFile(path, MEDIA_FLASH, -1);
        } else {
            // A refused duplicate still takes its place in the order.
            ++position;
            AddFile(path, MEDIA_FLASH, position);
        }
    }
}

// --- Playing ---

bool CZadideListview::RequestPlay(int kind, const QString& path)
{
    return SendAppMessage(m_mainWnd, WM_PLAY_REQUEST, kind, 0, path) != PLAY_REQUEST_FAILED;
}

void CZadideListview::Stop()
{
    RequestPlay(REQUEST_STOP, QString());
    SetCurrentItem(NoCurrentItem);
}

void CZadideListview::PlayItem(int row)
{
    if (row == -1)
        return;
    // StartItem does not look at the cannot-play bit, so a row asked for directly gets a new try.
    // After a failure MoveToItem goes on from this row, because StartItem has made it the current
    // one.
    if (!StartItem(row))
        MoveToItem(MOVE_NEXT);
}

bool CZadideListview::StartItem(int row)
{
    const QString path = ItemPath(row);
    // The row becomes current and counts as played before the request is sent, even if it then
    // fails. A failed row is thus not drawn again in a shuffle round, and a start that succeeds
    // clears an earlier cannot-play bit.
    SetCurrentItem(ItemText(row, COLUMN_NAME));
    SetItemText(row, COLUMN_PLAYED, QStringLiteral("1"));
    EnsureVisible(row);
    const bool started = RequestPlay(ItemKind(row), path);
    MarkCannotPlay(row, !started);
    return started;
}

bool CZadideListview::CannotPlay(int row) const
{
    return (ItemData(row) & kCannotPlayFlag) != 0;
}

void CZadideListview::MarkCannotPlay(int row, bool cannotPlay)
{
    const qint64 data = ItemData(row);
    SetItemData(row, cannotPlay ? data | kCannotPlayFlag : data & ~kCannotPlayFlag);
}

void CZadideListview::ClearPlayedMarks()
{
    const int count = RowCount();
    for (int row = 0; row < count; ++row) {
        // Rows that cannot be played keep their mark. MoveToItem passes over them without marking
        // them, so AllPlayed could otherwise stay false for good.
        if (!CannotPlay(row))
            SetItemText(row, COLUMN_PLAYED, QString());
    }
}

void CZadideListview::PlayFirstSelected()
{
    if (RowCount() == 0)
        return;
    const int selected = FirstSelectedRow();
    PlayItem(selected >= 0 ? selected : 0);
}

int CZadideListview::ItemKind(int row) const
{
    const int image = ItemImage(row);
    return image < 0 ? MEDIA_NO_EXTENSION : image;
}

bool CZadideListview::AllPlayed() const
{
    const int count = RowCount();
    for (int row = 0; row < count; ++row) {
        if (!IsPlayed(row))
            return false;
    }
    return true;
}

int CZadideListview::ChooseShuffledRow(int current, bool repeat, bool* stop)
{
    const int count = RowCount();
    if (count <= 2) {
        if (AllPlayed() && !repeat) {
            *stop = true;
            return -1;
        }
        // With two rows the answer is the other one: from 0 it is 1, and from 1 it is 0.
        return current + 1 == count ? 0 : 1;
    }

    // Every row played: with repeat on, the list is shuffled again for a new
    // round rather than walked in order.
    if (repeat && AllPlayed())
        ClearPlayedMarks();
    std::function<int()> draw = m_randomDraw;
    if (!draw) {
        std::srand(MillisecondTicks());
        draw = [] { return std::rand(); };
    }
    int drawn = 0;
    // The number of draws is limited to the number of rows, so the loop ends even when every row
    // has been played.
    for (int attempt = 0; attempt < count; ++attempt) {
        // The second step brings a negative draw into range: with count 10, -3 gives -3, then 7,
        // while 23 gives 3, then 13 and again 3.
        drawn = ((draw() % count) + count) % count;
        if (!IsPlayed(drawn) && drawn != current)
            return drawn;
    }
    if (AllPlayed() && !repeat) {
        *stop = true;
        return -1;
    }
    return drawn + 1 < count ? current + 1 : current - 1;
}

void CZadideListview::MoveToItem(int direction)
{
    App().m_switchingMedia = 1;
    const int count = RowCount();
    int current = FindCurrentItem();
    // A row that cannot be played is passed over, and one that fails to open
    // now is marked so; after as many steps as there are rows every row has
    // been looked at, and playback stops.
    for (int step = 0; step <= count; ++step) {
        bool stop = false;
        const int target = ChooseTarget(current, direction, &stop);
        if (stop)
            break;
        if (target < 0 || target >= count) {
            RequestPlay(REQUEST_NO_ITEM, QString());
            SetCurrentItem(NoCurrentItem);
            return;
        }
        if (!CannotPlay(target) && StartItem(target))
            return;
        // The search goes on from the rejected row, not from the one that was current. With rows 3
        // and 4 unplayable and shuffle off, next from 2 tries 3, then 4, then 5.
        current = target;
    }
    Stop();
}

// Past either end the target wraps round, and stop is set unless repeat is on. With 5 rows, next
// from 4 gives 0 and previous from 0 gives 4. Without a current row (-1), next starts at 0.
// Shuffle ignores the direction, so previous draws a row as well.
int CZadideListview::ChooseTarget(int current, int direction, bool* stop)
{
    const int count = RowCount();
    const bool repeat = App().settings.playlistLoopPlay == 1;
    if (count == 0) {
        *stop = true;
        return -1;
    }
    if (App().settings.playlistShuffle == 1)
        return ChooseShuffledRow(current, repeat, stop);
    if (direction == MOVE_NEXT || direction == MOVE_MEDIUM_ENDED) {
        if (current + 1 < count)
            return current + 1;
        *stop = !repeat;
        return 0;
    }
    if (direction == MOVE_PREVIOUS) {
        if (current - 1 >= 0)
            return current - 1;
        *stop = !repeat;
        return count - 1;
    }
    return current;
}

// --- Removing ---

void CZadideListview::RemoveSelected()
{
    // The current row is looked up before deleting, because row numbers and the selection no
    // longer mean the same afterwards. Playback stops only if the current row was among those
    // removed.
    const int current = FindCurrentItem();
    const bool currentRemoved = current >= 0 && IsItemSelected(current);
    DeleteRows(SelectedRows());
    if (currentRemoved)
        Stop();
}

void CZadideListview::RemoveUnselected()
{
    const int current = FindCurrentItem();
    const bool currentRemoved = current >= 0 && !IsItemSelected(current);
    const std::vector<bool> selected = SelectionMask();
    QList<int> unselected;
    for (int row = 0; row < static_cast<int>(selected.size()); ++row) {
        if (!selected[static_cast<size_t>(row)])
            unselected.append(row);
    }
    DeleteRows(unselected);
    if (currentRemoved)
        Stop();
}

void CZadideListview::RemoveAll()
{
    DeleteAllRows();
    RequestPlay(REQUEST_STOP, QString());
}

void CZadideListview::DeleteAllRows()
{
    CListViewEx::DeleteAllRows();
}

// --- Reordering ---

void CZadideListview::MoveRow(int dragIndex, int dropIndex)
{
    if (dragIndex < 0 || dragIndex >= RowCount())
        return;
    const QString name = ItemText(dragIndex, COLUMN_NAME);
    const QString path = ItemPath(dragIndex);
    const int kind = ItemImage(dragIndex);
    // The row lands just above the drop row in both branches. Dragging 1 onto 4 inserts at 4 and
    // then deletes 1, leaving it at 3; dragging 4 onto 1 deletes first and inserts at 1. For -1
    // the old count minus 1 is the end of the list once the row is gone.
    const int target = dropIndex == -1 ? RowCount() - 1 : dropIndex;

    if (dropIndex > dragIndex) {
        const int row = InsertRow(target, name, kind);
        SetItemText(row, COLUMN_PATH, path);
        SelectItem(row);
        DeleteRow(dragIndex);
    } else {
        DeleteRow(dragIndex);
        const int row = InsertRow(target, name, kind);
        SetItemText(row, COLUMN_PATH, path);
        SelectItem(row);
    }
}

void CZadideListview::BeginRowDrag(int row, const QPoint& globalPos)
{
    m_dragIndex = row;
    m_dragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->setWindowOpacity(0.7);
    QPixmap picture(RowBand(row).size().boundedTo(QSize(320, 40)).expandedTo(QSize(16, 16)));
    picture.fill(QColor::fromRgb(SelectionColor));
    {
        // The painter lives in its own block because it has to finish before the picture is handed
        // to the label.
        QPainter painter(&picture);
        ItemIcon(row).paint(&painter, QRect(2, (picture.height() - 16) / 2, 16, 16));
        painter.drawText(picture.rect().adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                         ItemText(row, COLUMN_NAME));
    }
    m_dragImage->setPixmap(picture);
    m_dragImage->resize(picture.size());
    m_dragImage->move(globalPos - QPoint(8, 8));
    m_dragImage->show();
    m_dragging = true;
    m_dropIndex = -1;
}

void CZadideListview::TrackRowDrag(const QPoint& viewportPoint, const QPoint& globalPos)
{
    if (m_dragImage)
        m_dragImage->move(globalPos - QPoint(8, 8));
    if (viewport()->rect().contains(viewportPoint)) {
        m_dropIndex = RowAt(viewportPoint);
        SetDropHighlight(m_dropIndex);
        if (m_dragImage)
            m_dragImage->show();
    } else {
        m_dropIndex = -1;
        SetDropHighlight(-1);
        if (m_dragImage)
            m_dragImage->hide();
    }
}

void CZadideListview::EndRowDrag(const QPoint& viewportPoint)
{
    // The indices are copied first, since CancelRowDrag resets both to -1. A release outside the
    // viewport moves nothing; inside it but below the rows, the drop index is -1 and the row goes
    // to the end.
    const int dragIndex = m_dragIndex;
    const int dropIndex = m_dropIndex;
    CancelRowDrag();
    if (viewport()->rect().contains(viewportPoint))
        MoveRow(dragIndex, dropIndex);
}

void CZadideListview::CancelRowDrag()
{
    m_dragging = false;
    m_dragImage.reset();
    SetDropHighlight(-1);
    m_dragIndex = -1;
    m_dropIndex = -1;
}

// --- Tool tip ---

QString CZadideListview::ToolTipTextAt(const QPoint& viewportPoint) const
{
    const int row = m_dragging ? m_dragIndex : RowAt(viewportPoint);
    if (row < 0 || row >= RowCount() || viewportPoint.x() >= header()->sectionSize(COLUMN_NAME))
        return {};
    if (CannotPlay(row))
        return ItemPath(row) + QStringLiteral(" (cannot be played)");
    return ItemPath(row);
}

// --- Events ---

bool CZadideListview::OnCommand(int id)
{
    switch (id) {
    case ids::ID_PLAYLIST_REMOVE_SELECTED:
        RemoveSelected();
        return true;
    case ids::ID_PLAYLIST_EMPTY:
        RemoveAll();
        return true;
    case ids::ID_PLAYLIST_ADD_FILES:
        AddFilesDialog();
        return true;
    default:
        return false;
    }
}

bool CZadideListview::event(QEvent* event)
{
    if (event->type() != AppMessageEvent::eventType())
        return CListViewEx::event(event);
    auto* message = static_cast<AppMessageEvent*>(event);
    switch (message->message) {
    case WM_PLAYLIST_ADD:
        // The sender supplies the media kind in wParam, and it is not checked again here.
        AddFile(message->text, static_cast<int>(message->wParam), -1);
        break;
    case WM_PLAYLIST_NAVIGATE:
        MoveToItem(static_cast<int>(message->wParam));
        break;
    case WM_COMMAND:
        OnCommand(static_cast<int>(message->wParam));
        break;
    default:
        return CListViewEx::event(event);
    }
    message->result = 0;
    return true;
}

bool CZadideListview::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return CListViewEx::viewportEvent(event);
}

void CZadideListview::OnRowDoubleClicked(int row)
{
    if (row >= 0)
        PlayItem(row);
}

void CZadideListview::OnClientWidthChanged(int width)
{
    SetColumnWidth(COLUMN_NAME, width);
    SetColumnWidth(COLUMN_PATH, 0);
}

void CZadideListview::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (FocusedRow() >= 0)
            PlayItem(FocusedRow());
        // Enter is taken even when no row has the focus, so it does not go on to the parent
        // dialog.
        event->accept();
        return;
    }
    CListViewEx::keyPressEvent(event);
}

void CZadideListview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->position().toPoint();
        m_pressRow = RowAt(m_pressPoint);
    }
    CListViewEx::mousePressEvent(event);
}

void CZadideListview::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        // The release went elsewhere (a popup or another window took the
        // mouse): the drag ends without moving anything.
        if (!event->buttons().testFlag(Qt::LeftButton))
            CancelRowDrag();
        else
            TrackRowDrag(point, event->globalPosition().toPoint());
        return;
    }
    // A press turns into a drag once the pointer has moved the system's drag distance, counted as
    // the sum of both directions; 6 across and 4 down count as 10. A press outside the rows leaves
    // m_pressRow at -1 and cannot begin one.
    if (event->buttons().testFlag(Qt::LeftButton) && m_pressRow >= 0 &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        BeginRowDrag(m_pressRow, event->globalPosition().toPoint());
        TrackRowDrag(point, event->globalPosition().toPoint());
        return;
    }
    CListViewEx::mouseMoveEvent(event);
}

void CZadideListview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressRow = -1;
    if (m_dragging && event->button() == Qt::LeftButton) {
        EndRowDrag(event->position().toPoint());
        event->accept();
        return;
    }
    CListViewEx::mouseReleaseEvent(event);
}

void CZadideListview::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CZadideListview::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CZadideListview::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Web links and other addresses without a local path are left out.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    DropFiles(paths, RowAt(event->position().toPoint()));
    event->acceptProposedAction();
}
