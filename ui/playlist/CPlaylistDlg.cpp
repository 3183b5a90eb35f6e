/*
 * Builds the playlist window around its list view and turns button clicks, menu choices and
 * application messages into work on that list. Clicks open a popup or go straight to OnCommand,
 * where the chosen menu entries also end; ids it does not know pass to the view. Rows read from
 * files go through AddLoaded, which appends them and then plays or selects row m_currentIndex, the
 * index that loading, saving and playing share. LoadDefaultPlaylist has to run before
 * SaveDefaultPlaylist, because it sets the flag that keeps an unreadable file from being
 * overwritten.
 */
#include "ui/playlist/CPlaylistDlg.h"

#include "app/AppMessage.h"
#include "app/CPlayerApp.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/IBookmarkList.h"
#include "platform/shell/AtomicFile.h"
#include "platform/shell/ReportOnce.h"
#include "platform/shell/Shell.h"
#include "res/ButtonFont.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"
#include "ui/main/CWindowMagnet.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/playlist/PlaylistFile.h"
#include "ui/playlist/PlaylistMenu.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <vector>

namespace {

struct ButtonText {
    int id;
    const char* text;
    const char* tip;
};

// In the order of their tool tips.
constexpr ButtonText kButtons[] = {
    {ids::IDC_PL_ADD, "加入", "Add file(s) to list"},
    {ids::IDC_PL_DELETE, "删除", "Delete list"},
    {ids::IDC_PL_LIST, "列表", "play list"},
    {ids::IDC_PL_BOOKMARK, "Bookmark", "Add bookmark item to list"},
    {ids::IDC_PL_SELECT, "选择", "Select"},
    {ids::IDC_PL_SORT, "排序", "Sort"},
    {ids::IDC_PL_LOOP, "循环", "Loop"},
};

// The button row, left to right.
constexpr int kButtonRow[] = {ids::IDC_PL_LOOP, ids::IDC_PL_ADD, ids::IDC_PL_LIST, ids::IDC_PL_DELETE,
                              ids::IDC_PL_SELECT, ids::IDC_PL_SORT};

// Gives the popup that belongs to a button, or -1 when it has none. OnButtonClicked tests the
// sign, so a button missing from this switch, such as Loop or Bookmark, is carried out as a
// command and needs a case in CPlaylistDlg::OnCommand.
int PopupOfButton(int id)
{
    switch (id) {
    case ids::IDC_PL_LIST: return playlist_menu::POPUP_PLAYLIST;
    case ids::IDC_PL_ADD: return playlist_menu::POPUP_ADD;
    case ids::IDC_PL_DELETE: return playlist_menu::POPUP_DELETE;
    case ids::IDC_PL_SELECT: return playlist_menu::POPUP_SELECT;
    case ids::IDC_PL_SORT: return playlist_menu::POPUP_SORT;
    default: return -1;
    }
}

// Dialog 105 is 210 x 305 dialog units.
constexpr QSize kInitialSize(315, 496);

// The largest font, from `font`'s size down, in which all the buttons' texts fit.
QFont FittingFont(const QFont& font, const QList<QPushButton*>& buttons)
{
    std::vector<res::ButtonText> texts;
    for (const QPushButton* button : buttons)
        texts.emplace_back(button, button->text());
    return res::FittingButtonFont(font, texts);
}

}  // namespace

// The view, the buttons, the layout and the fonts are made in this order because each step builds
// on earlier ones: the layout needs the controls, and the fonts are fitted to the button sizes the
// layout has set.
CPlaylistDlg::CPlaylistDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("PlayList"));
    setModal(false);
    setMinimumSize(160, 220);

    m_menu = playlist_menu::Create(this);
    for (QAction* action : m_menu->actions()) {
        if (QMenu* popup = action->menu())
            connect(popup, &QMenu::triggered, this,
                    [this](QAction* chosen) { OnCommand(res::CommandIdOf(chosen)); });
    }

    m_playlistView = new CZadideListview(this);
    m_playlistView->show();
    m_layoutReady = true;
    CreateButtons();
    resize(kInitialSize);
    // Qt holds back the resize event of a window that has not been shown, so the children are
    // placed by a direct call.
    LayoutChildren();
    FitButtonFonts();
}

CPlaylistDlg::~CPlaylistDlg()
{
    // The child widgets are destroyed later, by the base class, so the view's rows can still be
    // read here.
    SaveDefaultPlaylist();
}

void CPlaylistDlg::CreateButtons()
{
    for (const ButtonText& button : kButtons) {
        auto* control = new QPushButton(QString::fromUtf8(button.text), this);
        control->setObjectName(QString::number(button.id));
        control->setToolTip(QString::fromUtf8(button.tip));
        // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in
        // the window could then click one of them.
        control->setAutoDefault(false);
        control->setDefault(false);
        control->setFocusPolicy(Qt::NoFocus);
        // The skin gives these small fixed-size buttons a tight padding.
        control->setProperty("compact", true);
        const int id = button.id;
        connect(control, &QPushButton::clicked, this, [this, id] { OnButtonClicked(id); });
        m_buttons.insert(id, control);
    }
    // A checkable button flips its own state on a click before clicked is emitted. The command
    // that follows sets the state again from the repeat setting, so the button shows the setting
    // and not its own count of clicks.
    m_buttons.value(ids::IDC_PL_LOOP)->setCheckable(true);
    ShowRepeatOnLoopButton();
}

void CPlaylistDlg::FitButtonFonts()
{
    QList<QPushButton*> row;
    for (int id : kButtonRow)
        row.append(m_buttons.value(id));
    QPushButton* bookmark = m_buttons.value(ids::IDC_PL_BOOKMARK);
    for (QPushButton* button : m_buttons)
        button->ensurePolished();  // the skin's padding counts
    // Each fit starts from the window's font and not from the button's present one. A font made
    // small for one skin can therefore grow again under the next.
    const QFont rowFont = FittingFont(font(), row);
    for (QPushButton* button : row)
        button->setFont(rowFont);
    bookmark->setFont(FittingFont(font(), {bookmark}));
}

void CPlaylistDlg::SetMainWindow(QObject* mainWindow)
{
    m_playlistView->SetMainWindow(mainWindow);
}

void CPlaylistDlg::SetBookmarkList(QWidget* list)
{
    // Setting the same list again must not delete it. For another list, or null, the old widget is
    // deleted at once and the QPointer becomes null by itself.
    if (m_bookmarkListWidget && m_bookmarkListWidget != list)
        delete m_bookmarkListWidget;
    m_bookmarkListWidget = list;
    if (list) {
        // setParent hides a widget, even one that was visible, so show has to follow it.
        list->setParent(this);
        list->show();
    }
    LayoutChildren();
}

IBookmarkList* CPlaylistDlg::BookmarkList() const
{
    // Derived from the guarded widget, so a list deleted elsewhere is never used.
    return dynamic_cast<IBookmarkList*>(m_bookmarkListWidget.data());
}

// --- Layout ---

void CPlaylistDlg::LayoutChildren()
{
    // The lower parts hang from the bottom edge and the playlist view takes up the rest. At the
    // initial height of 496 the view runs from 30 to 376, the Bookmark button from 381 to 396 and
    // the bookmark list from 396 to 486. The three heights depend on each other: a taller bookmark
    // list needs the 150, 115 and 100 changed together.
    const int width = this->width();
    const int height = this->height();
    if (m_layoutReady) {
        constexpr int kButtonWidth = 34;
        constexpr int kButtonHeight = 20;
        constexpr int kButtonStep = kButtonWidth + 2;
        int x = 4;
        // The six buttons start at x = 4, 40, 76, 112, 148 and 184. The null test matters because
        // m_layoutReady is set before the buttons are made.
        for (int id : kButtonRow) {
            if (QPushButton* button = m_buttons.value(id))
                button->setGeometry(x, 4, kButtonWidth, kButtonHeight);
            x += kButtonStep;
        }
    }
    if (m_playlistView)
        m_playlistView->setGeometry(4, 30, std::max(width - 8, 0), std::max(height - 150, 0));
    if (QPushButton* bookmark = m_buttons.value(ids::IDC_PL_BOOKMARK))
        bookmark->setGeometry(4, height - 115, 70, 15);
    if (m_bookmarkListWidget)
        m_bookmarkListWidget->setGeometry(4, height - 100, std::max(width - 8, 0), 90);
    update();
}

void CPlaylistDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutChildren();
}

void CPlaylistDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::StyleChange && m_layoutReady)
        FitButtonFonts();  // a new skin brings a new padding
}

// --- Playlist files ---

QString CPlaylistDlg::DefaultPlaylistPath()
{
    const QString& folder = App().settings.currentPath;
    if (folder.isEmpty())
        return {};
    return folder + u'/' + playlist_file::kDefaultName;
}

void CPlaylistDlg::LoadDefaultPlaylist()
{
    const QString path = DefaultPlaylistPath();
    const playlist_file::Loaded loaded = playlist_file::Load(path);
    // A missing file is the normal case before the first save and may be created later. Any other
    // failure means that a file is there whose contents are not known, and SaveDefaultPlaylist
    // must then leave it alone.
    m_defaultPlaylistUnread = loaded.status != text_file::ReadStatus::Read
                              && loaded.status != text_file::ReadStatus::Missing;
    if (m_defaultPlaylistUnread) {
        shell::ReportOnce(QStringLiteral("playlist unread ") + path,
                          CannotReadText(path, loaded.reason)
                              + QStringLiteral(" It is left as it is: the playlist will not be saved over it."),
                          isVisible() ? this : nullptr);
    }
    AddLoaded(loaded);
}

void CPlaylistDlg::SaveDefaultPlaylist()
{
    // Without a data folder there is no default playlist (and no reason to
    // write one into the root folder); one that could not be read is not ours to replace.
    const QString path = DefaultPlaylistPath();
    if (path.isEmpty() || m_defaultPlaylistUnread)
        return;
    shell::FileError error;
    bool saved = false;
    // With auto-save off, the other branch writes an empty playlist with the current index -1.
    // AddLoaded turns a -1 back into 0 when a file is loaded.
    if (App().settings.playlistAutoSave == 1) {
        saved = WritePlaylist(path, &error);
    } else if (shell::WriteFileAtomically(path, playlist_file::Format(-1, {}), &error)) {
        // Without auto-save the default playlist is always left empty.
        m_currentIndex = -1;
        saved = true;
    }
    if (!saved) {
        shell::ReportOnce(QStringLiteral("playlist unsaved %1 %2").arg(path).arg(error.code),
                          QStringLiteral("The playlist could not be saved (%1). The file keeps what it held before.")
                              .arg(error.message),
                          isVisible() ? this : nullptr);
    }
}

void CPlaylistDlg::SavePlaylist(const QString& path)
{
    WritePlaylist(path, nullptr);
}

bool CPlaylistDlg::WritePlaylist(const QString& path, shell::FileError* error)
{
    return playlist_file::Write(*m_playlistView, path, &m_currentIndex, error);
}

void CPlaylistDlg::LoadPlaylist(const QString& path)
{
    AddLoaded(playlist_file::Load(path));
}

void CPlaylistDlg::AddLoaded(const playlist_file::Loaded& loaded)
{
    // AddTo appends the rows and sets m_currentIndex from the file. A file without a current row
    // gives -1, which becomes row 0 so that play and select have a row to start from.
    playlist_file::AddTo(*m_playlistView, loaded.contents, &m_currentIndex);
    if (m_currentIndex == -1)
        m_currentIndex = 0;
    if (App().settings.playlistAutoPlay == 1)
        PlaySavedItem();
    else
        m_playlistView->SelectItem(m_currentIndex);
}

QString CPlaylistDlg::CannotReadText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read the playlist \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
}

void CPlaylistDlg::PlaySavedItem()
{
    if (m_playlistView->RowCount() == 0)
        SendAppMessage(m_playlistView->MainWindow(), WM_PLAY_REQUEST, CZadideListview::REQUEST_STOP);
    else
        m_playlistView->PlayItem(m_currentIndex);
}

void CPlaylistDlg::OpenPlaylistDialog()
{
    const QStringList files = shell::backend().openFileNames(
        this, QStringLiteral("Open"), QString(), shell::QtFilterFromWindows(playlist_file::kFilter));
    // Every file is read before the list changes: when none of them is a
    // playlist, the list stays as it is.
    std::vector<playlist_file::Loaded> playlists;
    for (const QString& file : files) {
        playlist_file::Loaded loaded = playlist_file::Load(file);
        switch (loaded.status) {
        case text_file::ReadStatus::Read:
            playlists.push_back(std::move(loaded));
            break;
        case text_file::ReadStatus::TooLarge:
        case text_file::ReadStatus::NotText:
            shell::MessageBox(this, QStringLiteral("\"%1\" is not a playlist.").arg(QDir::toNativeSeparators(file)));
            break;
        default:
            shell::MessageBox(this, CannotReadText(file, loaded.reason));
            break;
        }
    }
    // Cancelling the dialog gives no files and so ends here too, before the player or the rows are
    // touched.
    if (playlists.empty())
        return;
    if (CMediaPlayer* player = App().m_mediaPlayer; player && player->HasMedia() && player->GetKind() != MEDIA_DVD)
        player->Close();
    m_playlistView->DeleteAllRows();
    // Each file goes through AddLoaded in turn, so with several files and auto-play on, each one
    // makes its own play request, and what remains at the end is the index set by the last file.
    for (const playlist_file::Loaded& playlist : playlists)
        AddLoaded(playlist);
}

void CPlaylistDlg::SavePlaylistAsDialog()
{
    QString path = shell::backend().saveFileName(
        parentWidget() ? parentWidget() : this, QStringLiteral("Save As"), QString(),
        shell::QtFilterFromWindows(playlist_file::kFilter));
    if (path.isEmpty())
        return;
    if (!path.endsWith(playlist_file::kExtension, Qt::CaseInsensitive))
        path += playlist_file::kExtension;
    shell::FileError error;
    if (!WritePlaylist(path, &error))
        shell::MessageBox(this, QStringLiteral("The playlist could not be saved (%1).").arg(error.message));
}

void CPlaylistDlg::AddDirectoryDialog()
{
    QString folder;
    App().ChooseFolder(folder, this, QString());
    if (folder.isEmpty()) {
        shell::MessageBox(this, QStringLiteral("You don't give directory."));
        return;
    }
    m_playlistView->AddDirectory(folder);
}

// --- Commands ---

void CPlaylistDlg::ToggleOption(int& option, int commandId)
{
    // The option is a reference into the application settings, so code that reads them sees the
    // change at once. A value other than 1 counts as off: 1 becomes 0, while 0 or 5 becomes 1.
    option = option == 1 ? 0 : 1;
    if (QAction* item = res::FindCommand(m_menu, commandId))
        item->setChecked(option == 1);
    ShowRepeatOnLoopButton();
}

void CPlaylistDlg::ShowRepeatOnLoopButton()
{
    // setChecked does not emit clicked, so setting the state here cannot start the command again.
    // The lookup gives null while the buttons are not yet made.
    if (QPushButton* loop = m_buttons.value(ids::IDC_PL_LOOP))
        loop->setChecked(App().settings.playlistLoopPlay == 1);
}

void CPlaylistDlg::RefreshOptionChecks()
{
    const PlayerSettings& settings = App().settings;
    const std::pair<int, int> marks[] = {
        {ids::ID_AUTO_SAVE_PLAYLIST, settings.playlistAutoSave},
        {ids::ID_REPEAT_PLAYLIST, settings.playlistLoopPlay},
        {ids::ID_SHUFFLE_PLAYLIST, settings.playlistShuffle},
        {ids::ID_PLAY_WHEN_LOADED, settings.playlistAutoPlay},
    };
    for (const auto& [id, value] : marks) {
        if (QAction* item = res::FindCommand(m_menu, id))
            item->setChecked(value == 1);
    }
    ShowRepeatOnLoopButton();
}

// True means that the id is known, not that something was done: a cancelled dialog still gives
// true. The button ids of Loop and Bookmark are listed because OnButtonClicked sends them here as
// commands.
bool CPlaylistDlg::OnCommand(int id)
{
    PlayerSettings& settings = App().settings;
    switch (id) {
    case ids::ID_OPEN_PLAYLIST: OpenPlaylistDialog(); return true;
    case ids::ID_SAVE_PLAYLIST_AS: SavePlaylistAsDialog(); return true;
    case ids::ID_AUTO_SAVE_PLAYLIST: ToggleOption(settings.playlistAutoSave, id); return true;
    case ids::ID_REPEAT_PLAYLIST: ToggleOption(settings.playlistLoopPlay, id); return true;
    case ids::ID_SHUFFLE_PLAYLIST: ToggleOption(settings.playlistShuffle, id); return true;
    case ids::ID_PLAY_WHEN_LOADED: ToggleOption(settings.playlistAutoPlay, id); return true;
    case ids::ID_ADD_FILES: m_playlistView->AddFilesDialog(); return true;
    case ids::ID_ADD_DIRECTORY: AddDirectoryDialog(); return true;
    case ids::ID_REMOVE_SELECTED: m_playlistView->RemoveSelected(); return true;
    case ids::ID_REMOVE_UNSELECTED: m_playlistView->RemoveUnselected(); return true;
    case ids::ID_REMOVE_ALL: m_playlistView->RemoveAll(); return true;
    case ids::ID_SELECT_ALL: m_playlistView->SelectAll(); return true;
    case ids::ID_INVERT_SELECTION: m_playlistView->InvertSelection(); return true;
    case ids::ID_SORT_BY_FOLDER: m_playlistView->SetSortOrder(CZadideListview::COLUMN_PATH, false); return true;
    case ids::ID_SORT_BY_FOLDER_REVERSED: m_playlistView->SetSortOrder(CZadideListview::COLUMN_PATH, true); return true;
    case ids::ID_SORT_BY_NAME: m_playlistView->SetSortOrder(CZadideListview::COLUMN_NAME, false); return true;
    case ids::ID_SORT_BY_NAME_REVERSED: m_playlistView->SetSortOrder(CZadideListview::COLUMN_NAME, true); return true;
    case ids::IDC_PL_LOOP: OnLoopButton(); return true;
    case ids::IDC_PL_BOOKMARK: OnBookmarkButton(); return true;
    default: return m_playlistView->OnCommand(id);
    }
}

QMenu* CPlaylistDlg::ShowButtonPopup(int buttonId, const QPoint& globalPos)
{
    QMenu* popup = playlist_menu::PopupOf(m_menu, PopupOfButton(buttonId));
    if (!popup)
        return nullptr;
    if (buttonId == ids::IDC_PL_LIST)
        RefreshOptionChecks();
    // This call returns at once and does not wait for a choice as exec would. The chosen entry
    // arrives later through the triggered connection made in the constructor.
    popup->popup(globalPos);
    return popup;
}

void CPlaylistDlg::OnButtonClicked(int id)
{
    if (PopupOfButton(id) >= 0)
        ShowButtonPopup(id, QCursor::pos());
    else
        OnCommand(id);
}

void CPlaylistDlg::OnLoopButton()
{
    ToggleOption(App().settings.playlistLoopPlay, ids::ID_REPEAT_PLAYLIST);
}

void CPlaylistDlg::OnBookmarkButton()
{
    const CMediaPlayer* player = App().m_mediaPlayer;
    IBookmarkList* bookmarks = BookmarkList();
    if (bookmarks && player && player->HasMedia() && player->GetKind() == MEDIA_FLASH)
        bookmarks->AddBookmarkInteractive();
}

// --- Events ---

bool CPlaylistDlg::event(QEvent* event)
{
    if (event->type() != AppMessageEvent::eventType())
        return QDialog::event(event);
    auto* message = static_cast<AppMessageEvent*>(event);
    switch (message->message) {
    // The result is 0 whether or not the id was known, so a sender cannot tell an unknown command
    // from one carried out.
    case WM_COMMAND:
        OnCommand(static_cast<int>(message->wParam));
        message->result = 0;
        return true;
    case WM_PLAYLIST_ADD:
    case WM_PLAYLIST_NAVIGATE:
        message->result = SendAppMessage(m_playlistView, message->message, message->wParam,
                                         message->lParam, message->text);
        return true;
    default:
        return QDialog::event(event);
    }
}

void CPlaylistDlg::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window alive, so its rows stay and the view can go on
    // choosing the next item while hidden.
    hide();
    event->ignore();
}

void CPlaylistDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        App().WindowMagnet().BeginDrag(this, event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CPlaylistDlg::mouseMoveEvent(QMouseEvent* event)
{
    CWindowMagnet& magnet = App().WindowMagnet();
    // The position is converted from the screen because the window itself moves during the drag,
    // and a point measured inside it would shift along with it.
    if (magnet.IsDragging())
        magnet.DragTo(magnet.MapFromScreen(event->globalPosition().toPoint()));
    QDialog::mouseMoveEvent(event);
}

void CPlaylistDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        App().WindowMagnet().EndDrag();
    QDialog::mouseReleaseEvent(event);
}
