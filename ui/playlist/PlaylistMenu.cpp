/*
 * Builds the playlist window's menu tree and finds its popups again by position. Create adds the
 * popups in the order of the Popup enumerators, and PopupOf counts them in that same order, so the
 * two must change together.
 */
#include "ui/playlist/PlaylistMenu.h"

#include "res/CommandIds.h"
#include "res/PopupMenu181.h"

#include <QMenu>

namespace playlist_menu {

namespace {

// The item can show a check mark but starts unchecked; the option's current state has to be set by
// whoever uses the menu.
void AddOption(QMenu* menu, const QString& text, int id)
{
    res::AddCommand(menu, text, id)->setCheckable(true);
}

}  // namespace

// The parent owns the returned menu, and the menu owns its popups. With a null parent the caller
// must delete it.
QMenu* Create(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("201"));

    // First popup, so POPUP_PLAYLIST (0) finds it. A popup inserted before another shifts the
    // index of each one after it.
    QMenu* playlist = menu->addMenu(QStringLiteral("playlist"));
    res::AddCommand(playlist, QStringLiteral("Open Playlist"), ids::ID_OPEN_PLAYLIST);
    res::AddCommand(playlist, QStringLiteral("Save Playlist As..."), ids::ID_SAVE_PLAYLIST_AS);
    playlist->addSeparator();
    AddOption(playlist, QStringLiteral("Auto Save Playlist"), ids::ID_AUTO_SAVE_PLAYLIST);
    AddOption(playlist, QStringLiteral("Repeat  Playlist"), ids::ID_REPEAT_PLAYLIST);
    AddOption(playlist, QStringLiteral("Shuffle Playlist"), ids::ID_SHUFFLE_PLAYLIST);
    AddOption(playlist, QStringLiteral("Play when loaded"), ids::ID_PLAY_WHEN_LOADED);

    QMenu* add = menu->addMenu(QStringLiteral("add"));
    res::AddCommand(add, QStringLiteral("file(s)"), ids::ID_ADD_FILES);
    res::AddCommand(add, QStringLiteral("Directory"), ids::ID_ADD_DIRECTORY);

    QMenu* remove = menu->addMenu(QStringLiteral("delete"));
    res::AddCommand(remove, QStringLiteral("Selected file(s)"), ids::ID_REMOVE_SELECTED);
    res::AddCommand(remove, QStringLiteral("Deselected file(s)"), ids::ID_REMOVE_UNSELECTED);
    res::AddCommand(remove, QStringLiteral("All file(s)"), ids::ID_REMOVE_ALL);

    QMenu* select = menu->addMenu(QStringLiteral("select"));
    res::AddCommand(select, QStringLiteral("Select All"), ids::ID_SELECT_ALL);
    res::AddCommand(select, QStringLiteral("Inverse Selection"), ids::ID_INVERT_SELECTION);

    QMenu* sort = menu->addMenu(QStringLiteral("Sort"));
    res::AddCommand(sort, QStringLiteral("Sort by folder name"), ids::ID_SORT_BY_FOLDER);
    res::AddCommand(sort, QStringLiteral("Sort by folder name reversed"), ids::ID_SORT_BY_FOLDER_REVERSED);
    res::AddCommand(sort, QStringLiteral("Sort by filename"), ids::ID_SORT_BY_NAME);
    res::AddCommand(sort, QStringLiteral("Sort by filename reversed"), ids::ID_SORT_BY_NAME_REVERSED);
    return menu;
}

// A negative index, or one past the last popup, matches nothing and gives null.
QMenu* PopupOf(const QMenu* menu, int index)
{
    if (!menu)
        return nullptr;
    int found = 0;
    for (QAction* action : menu->actions()) {
        // Separators and plain commands at the top level are not counted, so adding one does not
        // shift the indices.
        if (!action->menu())
            continue;
        // Compares before counting up: for index 2, "playlist" is tested as 0, "add" as 1, and
        // "delete" matches as 2.
        if (found++ == index)
            return action->menu();
    }
    return nullptr;
}

}  // namespace playlist_menu
