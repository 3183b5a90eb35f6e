/*
 * Builds the right-click menu over the movie and carries the chosen command to whoever executes
 * it. A right press or the keyboard's menu key leads to OnRButtonDown, which builds a fresh menu,
 * waits for a choice and passes its id to OnCommand. Bookmarks and frame saving are handled there;
 * the rest goes through RoutePopupCommand to the main window, the playlist window or the DVD
 * layer. Menu creation and routing are static and take all they need as arguments, so another view
 * can use them without this control.
 */
#include "engine/CShockwaveflash1.h"

#include "core/AppMessage.h"
#include "core/PlayerSettings.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/FrameImageFile.h"
#include "engine/IBookmarkList.h"
#include "engine/MediaPlayerSlot.h"
#include "platform/shell/Shell.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <array>

namespace {

// An id must be listed here to reach the main window through RoutePopupCommand; one left out goes
// on to the playlist and DVD tests.
constexpr std::array kPlayerCommands = {
    ids::IDC_PLAY, ids::IDC_PREVIOUS, ids::IDC_FAST_FORWARD, ids::IDC_REWIND, ids::IDC_STOP,
    ids::IDC_NEXT, ids::IDC_SINGLE_STEP, ids::IDC_PLAY_DVD, ids::IDC_FASTER, ids::IDC_SETTINGS,
    ids::IDC_SLOWER, ids::IDC_CAPTURE, ids::IDC_MUTE, ids::ID_SHOW_HIDE_PLAYLIST,
    ids::ID_TOP_WINDOW, ids::ID_ZOOM_IN, ids::ID_ZOOM_OUT, ids::ID_FIT_WINDOW,
    ids::ID_NORMAL_SIZE, ids::ID_FULL_SCREEN, ids::ID_PLAY_PAUSE, ids::ID_SETTINGS,
    ids::ID_FILE_OPEN, ids::ID_ADD_BOOKMARK, ids::ID_DELETE_BOOKMARK, ids::ID_TRAY_CLOSE,
    ids::ID_VOLUME_UP, ids::ID_VOLUME_DOWN,
};

// Only the value 1 sets the mark; any other number clears it. An item absent from the menu is
// skipped.
void CheckOption(QMenu* pop, int id, int setting)
{
    if (QAction* action = res::FindCommand(pop, id))
        action->setChecked(setting == 1);
}

}  // namespace

// Both arguments are kept as references, so they must outlive the control.
CShockwaveflash1::CShockwaveflash1(const PlayerSettings& settings, const MediaPlayerSlot& player,
                                   QWidget* parent)
    : flash::FlashPlayer(parent), m_settings(settings), m_player(player)
{
    setObjectName(QString::number(ids::IDC_FLASH));
    // A right click shows the program's menu, never the player's own beside it.
    SetMenu(false);
}

CShockwaveflash1::~CShockwaveflash1() = default;

bool CShockwaveflash1::IsPlayerCommand(int id)
{
    // The "Settings" item of the pop-up (32806) opens the settings dialog as the
    // settings button does, so it goes to the main window as well.
    return std::find(kPlayerCommands.begin(), kPlayerCommands.end(), id) != kPlayerCommands.end();
}

// Relies on the numeric order of the ids: a new id placed inside one of these ranges goes to the
// playlist window.
bool CShockwaveflash1::IsPlaylistCommand(int id)
{
    return (id >= ids::ID_SAVE_PLAYLIST_AS && id <= ids::ID_AUTO_SAVE_PLAYLIST)
        || (id >= ids::ID_REMOVE_SELECTED && id <= ids::ID_INVERT_SELECTION)
        || (id >= ids::ID_SORT_BY_FOLDER && id <= ids::ID_ADD_DIRECTORY)
        || id == ids::ID_SORT_BY_FOLDER_REVERSED
        || (id >= ids::ID_REPEAT_PLAYLIST && id <= ids::ID_PLAY_WHEN_LOADED);
}

// The caller becomes the owner of the returned menu; BuildContextMenu keeps it in a unique_ptr.
QMenu* CShockwaveflash1::CreatePlayerPopupMenu(const PlayerSettings& settings, CMediaPlayer* player,
                                               const QWidget* owner)
{
    QMenu* pop = res::CreatePopupMenu181();
    // The stay-on-top flag belongs to the top-level window, not to the child widget, hence the
    // step through window(). Without an owner the item stays unchecked.
    const bool onTop = owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    CheckOption(pop, ids::ID_TOP_WINDOW, onTop ? 1 : 0);
    CheckOption(pop, ids::ID_AUTO_SAVE_PLAYLIST, settings.playlistAutoSave);
    CheckOption(pop, ids::ID_SHUFFLE_PLAYLIST, settings.playlistShuffle);
    CheckOption(pop, ids::ID_REPEAT_PLAYLIST, settings.playlistLoopPlay);
    CheckOption(pop, ids::ID_PLAY_WHEN_LOADED, settings.playlistAutoPlay);
    if (player && player->GetKind() == MEDIA_DVD && player->DvdMenu()) {
        // addMenu links the submenu without taking ownership, so deleting this pop-up leaves the
        // player's DVD menu alive.
        QAction* dvd = pop->addMenu(player->DvdMenu());
        dvd->setText(QStringLiteral("DVD"));
    }
    return pop;
}

// The first matching group decides: a player command without a main window returns false and is
// not offered to the others. For the two windows, true says only that a receiver existed.
bool CShockwaveflash1::RoutePopupCommand(int id, qintptr lParam, QObject* mainWindow,
                                         QObject* playlistWindow, CMediaPlayer* player)
{
    if (IsPlayerCommand(id)) {
        SendCommand(mainWindow, id, lParam);
        return mainWindow != nullptr;
    }
    if (IsPlaylistCommand(id)) {
        SendCommand(playlistWindow, id, lParam);
        return playlistWindow != nullptr;
    }
    if (player && player->HasMedia() && player->GetKind() == MEDIA_DVD)
        return player->DvdCommand(id, lParam);
    return false;
}

QMenu* CShockwaveflash1::BuildContextMenu()
{
    // Frees the previous menu, so pointers to it or its own actions must not be kept across calls.
    m_pContextMenu.reset(CreatePlayerPopupMenu(m_settings, m_player.Get(), this));
    AddBookmarkItems(m_pContextMenu.get());
    m_pContextMenu->addSeparator();
    res::AddCommand(m_pContextMenu.get(), QStringLiteral("Save Frame As Image..."), ids::ID_SAVE_FRAME_IMAGE)
        ->setEnabled(GetTotalFrames() > 0);
    return m_pContextMenu.get();
}

void CShockwaveflash1::AddBookmarkItems(QMenu* pop)
{
    if (!m_pBookmarkList || m_pBookmarkList->BookmarkCount() < 1)
        return;
    // Items are limited to the ids reserved for them; a range of 100 to 149, say, would hold 50
    // bookmarks, and later ones get no item.
    const int count = std::min(m_pBookmarkList->BookmarkCount(),
                               ids::ID_BOOKMARK_ITEM_LAST - ids::ID_BOOKMARK_ITEM_FIRST + 1);
    for (QAction* item : pop->actions()) {
        // The submenu is found by its visible text, so renaming it in the menu makes the bookmark
        // titles disappear.
        if (item->text() != QLatin1String("PlayList") || !item->menu())
            continue;
        const auto subMenus = item->menu()->actions();
        // The first entry that has a submenu of its own is taken as the bookmark menu, whatever
        // its title, so the order of entries matters.
        auto bookmark = std::find_if(subMenus.begin(), subMenus.end(),
                                     [](QAction* a) { return a->menu() != nullptr; });
        if (bookmark == subMenus.end())
            continue;
        for (int i = 0; i < count; ++i)
            res::AddCommand((*bookmark)->menu(), m_pBookmarkList->BookmarkTitle(i),
                            ids::ID_BOOKMARK_ITEM_FIRST + i);
    }
}

void CShockwaveflash1::OnRButtonDown(const QPoint& globalPos)
{
    QMenu* pop = BuildContextMenu();
    // exec runs its own event loop until the menu closes, so other code can run before it returns.
    QAction* chosen = pop->exec(globalPos);
    // The menu may have been rebuilt or the control destroyed meanwhile: route by id only.
    if (const int id = res::CommandIdOf(chosen))
        OnCommand(id);
}

bool CShockwaveflash1::OnCommand(int id, qintptr lParam)
{
    // With three bookmarks, the first id to the first id plus 2 become positions 0 to 2. An empty
    // list makes the range empty, and the id is tested further.
    if (m_pBookmarkList && id >= ids::ID_BOOKMARK_ITEM_FIRST
        && id < ids::ID_BOOKMARK_ITEM_FIRST + m_pBookmarkList->BookmarkCount()) {
        m_pBookmarkList->GoToBookmark(id - ids::ID_BOOKMARK_ITEM_FIRST);
        return true;
    }
    if (id == ids::ID_SAVE_FRAME_IMAGE) {
        SaveFrameAsImage();
        return true;
    }
    return RoutePopupCommand(id, lParam, m_pMainWnd, m_pPlaylistWnd, m_player.Get());
}

void CShockwaveflash1::SaveFrameAsImage()
{
    // The menu item is disabled without frames, but OnCommand can also be called directly with
    // this id.
    if (GetTotalFrames() <= 0)
        return;
    QString error;
    const QString saved = SaveFrameImage(grab().toImage(), m_settings.captureImagePath,
                                         QDateTime::currentDateTime(), &error);
    if (saved.isEmpty())
        shell::MessageBox(this, QStringLiteral("Cannot save the frame: %1.").arg(error));
    else
        shell::MessageBox(this, QStringLiteral("The frame is saved as %1.").arg(QDir::toNativeSeparators(saved)));
}

void CShockwaveflash1::mousePressEvent(QMouseEvent* event)
{
    // The press is consumed here and does not reach the base player; other buttons do.
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    flash::FlashPlayer::mousePressEvent(event);
}

void CShockwaveflash1::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens on the right button press already; a keyboard menu key lands here.
    if (event->reason() != QContextMenuEvent::Mouse)
        OnRButtonDown(event->globalPos());
    event->accept();
}
