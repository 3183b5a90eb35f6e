/*
 * Keeps the bookmarks of the open movie as rows of text and carries them between file, dialogs and
 * playback. LoadBookmarks fills the rows and remembers which path was read or proved unreadable;
 * SaveBookmarks relies on both, so a save belongs to the load before it. Pop-up items and
 * WM_COMMAND messages both end in OnCommand, which picks the add, rename, delete or empty method.
 * Frames come from an IBookmarkEngine and jumps go to it; it may be null, so its users check
 * first.
 */
#include "ui/bookmarks/CBookmarkListview.h"

#include "app/AppMessage.h"
#include "engine/BookmarkFilePath.h"
#include "engine/CMediaClassifier.h"
#include "ui/bookmarks/BookmarkFile.h"
#include "ui/bookmarks/BookmarkImage.h"
#include "ui/bookmarks/CBookmarkDlg.h"
#include "ui/bookmarks/IBookmarkEngine.h"
#include "ui/bookmarks/MediaPlayerBookmarkEngine.h"
#include "platform/shell/AtomicFile.h"
#include "platform/shell/ReportOnce.h"
#include "ui/playlist/LeadingInteger.h"
#include "ui/playlist/TextFileLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <cstdio>

namespace {

// Titles are single lines of at most 255 characters.
QString CleanTitle(QString title)
{
    // Each break character becomes its own space, so a CR LF pair leaves two spaces in the title.
    title.replace(QLatin1Char('\r'), QLatin1Char(' '));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title.left(CBookmarkDlg::kMaxTitleLength);
}

}  // namespace

// m_engine takes its pointer from m_ownEngine, which works because the header declares m_ownEngine
// first: members are initialised in declaration order.
CBookmarkListview::CBookmarkListview(QWidget* parent)
    : CListViewEx(4, parent),
      m_ownEngine(std::make_unique<MediaPlayerBookmarkEngine>()),
      m_engine(m_ownEngine.get())
{
    SetUpColumns();
    CreateMenu();
}

// m_ownEngine stays null here, so the caller must keep `engine` alive as long as the list uses it.
CBookmarkListview::CBookmarkListview(IBookmarkEngine* engine, QWidget* parent)
    : CListViewEx(4, parent), m_engine(engine)
{
    SetUpColumns();
    CreateMenu();
}

// Defined here, where IBookmarkEngine is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
CBookmarkListview::~CBookmarkListview() = default;

void CBookmarkListview::SetUpColumns()
{
    m_columnTitles = {QStringLiteral("标签名"), QStringLiteral("帧"), QString(), QString()};
    m_columnFormats = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    // The id and the jump frame get no width and no title, yet stay in the rows for numbering,
    // jumps and saving.
    m_columnWidths = {200, 105, 0, 0};
    SetSmallImages({BookmarkImage()});
    InsertColumns();
}

void CBookmarkListview::CreateMenu()
{
    m_menu = new QMenu(QStringLiteral("BookMark"), this);
    // UpdateMenuItems reaches these actions by position, 0 to 3, so a new order here must be
    // followed there.
    const std::pair<const char*, int> items[] = {
        {"Add...", ID_BOOKMARK_ADD},
        {"Modify...", ID_BOOKMARK_RENAME},
        {"Delete", ID_BOOKMARK_DELETE},
        {"Empty", ID_BOOKMARK_EMPTY},
    };
    for (const auto& [text, id] : items) {
        QAction* action = m_menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setObjectName(QString::number(id));
        // A structured binding cannot be captured directly before C++20, hence the init capture,
        // which also gives each action its own copy of the id.
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    }
}

// --- Storage ---

void CBookmarkListview::LoadBookmarks(const QString& path)
{
    // The previous movie's rows and paths go first, so a missing or unreadable file leaves an
    // empty list and no stale path.
    RemoveAllBookmarks();
    m_readFile.clear();
    m_unreadFile.clear();
    const text_file::ReadResult read = text_file::Read(path);
    switch (read.status) {
    case text_file::ReadStatus::Read:
        m_readFile = path;
        for (const BookmarkRecord& record : BookmarkFile::Parse(read.bytes))
            AppendRow(record.title, record.frame, record.id, record.jumpFrame);
        break;
    case text_file::ReadStatus::Missing:
        break;
    default:
        m_unreadFile = path;
        shell::ReportOnce(QStringLiteral("bookmarks unread ") + path,
                          QStringLiteral("Cannot read the bookmark file \"%1\": %2. It is left as it is: "
                                         "the bookmarks of this movie will not be saved over it.")
                              .arg(QDir::toNativeSeparators(path), read.reason),
                          MessageParent());
        break;
    }
}

void CBookmarkListview::SaveBookmarks(const QString& path)
{
    if (path == m_unreadFile) {
        // With no rows there is no bookmark to lose, so the refusal to save stays silent.
        if (RowCount() > 0) {
            shell::ReportOnce(QStringLiteral("bookmarks kept ") + path,
                              QStringLiteral("The bookmarks of this movie were not saved: their file \"%1\" "
                                             "could not be read, and it is left as it is.")
                                  .arg(QDir::toNativeSeparators(path)),
                              MessageParent());
        }
        return;
    }
    std::vector<BookmarkRecord> records;
    records.reserve(static_cast<size_t>(RowCount()));
    // The columns go out as the texts they are, without a turn through int, so a frame text that
    // came from the file is not reformatted.
    for (int row = 0; row < RowCount(); ++row)
        records.push_back({ItemText(row, COL_TITLE), ItemText(row, COL_FRAME), ItemText(row, COL_ID),
                           ItemText(row, COL_JUMP_FRAME)});
    shell::FileError error;
    if (!BookmarkFile::Write(path, records, &error)) {
        // One message box for a folder that takes no bookmarks, not one per
        // movie; every file not saved still gets its line on standard error.
        const QString text =
            QStringLiteral("The bookmarks could not be saved (%1). The file keeps what it held before.").arg(error.message);
        if (!shell::ReportOnce(QStringLiteral("bookmarks unsaved %1 %2").arg(QFileInfo(path).absolutePath()).arg(error.code),
                               text, MessageParent()))
            std::fprintf(stderr, "Korvane: %s\n", qUtf8Printable(text));
        return;
    }
    // Bookmarks read from the file an earlier version kept them in now have a
    // file of their own; the old one would only bring back what was deleted.
    if (IsEarlierBookmarkFile(m_readFile, path))
        QFile::remove(m_readFile);
    // Reached only after a successful write. After a failed one the path stays set, so a later
    // save can still remove the earlier file.
    m_readFile.clear();
}

QWidget* CBookmarkListview::MessageParent()
{
    // A hidden list is not offered as the parent of a message box.
    return isVisible() ? this : nullptr;
}

void CBookmarkListview::RemoveAllBookmarks()
{
    DeleteAllRows();
}

// --- Rows ---

int CBookmarkListview::BookmarkCount() const
{
    return RowCount();
}

QString CBookmarkListview::BookmarkTitle(int index) const
{
    return ItemText(index, COL_TITLE);
}

int CBookmarkListview::BookmarkFrame(int index) const
{
    // Reads the jump column, not the shown one: AddBookmark gives both the same number, but a file
    // may hold two different ones.
    return LeadingInteger(ItemText(index, COL_JUMP_FRAME));
}

int CBookmarkListview::NextBookmarkId() const
{
    if (RowCount() == 0)
        return 0;
    // Only the last row counts. Ids 0, 1, 4 give 5; once the row with 4 is deleted the next id is
    // 2, so an id can be used again.
    return LeadingInteger(ItemText(RowCount() - 1, COL_ID)) + 1;
}

QString CBookmarkListview::NextBookmarkName() const
{
    return QStringLiteral("标签-%1").arg(NextBookmarkId());
}

void CBookmarkListview::AppendRow(const QString& title, const QString& frame, const QString& id,
                                  const QString& jumpFrame)
{
    const int row = InsertRow(-1, title, 0);
    SetItemText(row, COL_FRAME, frame);
    SetItemText(row, COL_ID, id);
    SetItemText(row, COL_JUMP_FRAME, jumpFrame);
}

void CBookmarkListview::AddBookmark(int frame, const QString& title)
{
    // Taken before AppendRow, after which the last row would be the new one. The id column and the
    // fallback title share this number.
    const int id = NextBookmarkId();
    const QString text = CleanTitle(title);
    AppendRow(text.isEmpty() ? QStringLiteral("Title-%1").arg(id) : text, QString::number(frame),
              QString::number(id), QString::number(frame));
}

void CBookmarkListview::AddBookmarkInteractive()
{
    // The frame shown at the moment of the command, however long the dialog stays open.
    const int frame = m_engine ? m_engine->ShownFlashFrame() : 0;
    QString title = NextBookmarkName();
    CBookmarkDlg dialog(this);
    if (dialog.RunModal(title) != 1)
        return;
    AddBookmark(frame, title);
}

void CBookmarkListview::RenameSelectedBookmark()
{
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    // A title read from a file can be longer than the dialog allows. The cut is made on a copy, so
    // cancelling leaves the row's full text alone.
    QString title = BookmarkTitle(row).left(CBookmarkDlg::kMaxTitleLength);
    CBookmarkDlg dialog(this);
    if (dialog.RunModal(title) != 1)
        return;
    title = CleanTitle(title);
    if (!title.isEmpty())
        SetItemText(row, COL_TITLE, title);
}

void CBookmarkListview::DeleteSelectedBookmark()
{
    const int row = FirstSelectedRow();
    if (row >= 0)
        DeleteRow(row);
}

void CBookmarkListview::GoToBookmark(int index)
{
    // The engine's result is dropped: when no Flash movie is playing, the jump simply does not
    // happen.
    if (m_engine && index >= 0 && index < RowCount())
        m_engine->GoToFlashFrame(BookmarkFrame(index));
}

// --- Commands and mouse ---

bool CBookmarkListview::OnCommand(int id)
{
    switch (id) {
    case ID_BOOKMARK_ADD:
        AddBookmarkInteractive();
        return true;
    case ID_BOOKMARK_RENAME:
        RenameSelectedBookmark();
        return true;
    case ID_BOOKMARK_DELETE:
        DeleteSelectedBookmark();
        return true;
    case ID_BOOKMARK_EMPTY:
        RemoveAllBookmarks();
        return true;
    default:
        return false;
    }
}

bool CBookmarkListview::event(QEvent* event)
{
    if (event->type() == AppMessageEvent::eventType()) {
        auto* message = static_cast<AppMessageEvent*>(event);
        // A result of 1 tells the sender that the command was taken. Other messages and unknown
        // command ids go on to the base class.
        if (message->message == WM_COMMAND && OnCommand(static_cast<int>(message->wParam))) {
            message->result = 1;
            return true;
        }
    }
    return CListViewEx::event(event);
}

void CBookmarkListview::OnRowDoubleClicked(int row)
{
    if (row >= 0)
        GoToBookmark(row);
}

bool CBookmarkListview::UpdateMenuItems()
{
    if (!m_engine || !m_engine->HasMedia() || m_engine->GetKind() == MEDIA_DVD)
        return false;
    const bool hasSelection = FirstSelectedRow() >= 0;
    const QList<QAction*> actions = m_menu->actions();
    actions[0]->setEnabled(true);
    actions[1]->setEnabled(hasSelection);
    actions[2]->setEnabled(hasSelection);
    actions[3]->setEnabled(RowCount() > 0);
    return true;
}

void CBookmarkListview::OnContextMenu(int, const QPoint& globalPos)
{
    // The menu object is reused, so its items are brought up to date before each showing. popup
    // returns at once; the chosen command arrives later through the triggered connections.
    if (UpdateMenuItems())
        m_menu->popup(globalPos);
}
