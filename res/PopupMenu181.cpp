/*
 * Builds a nested pop-up menu whose items are told apart by command id, not by text. AddCommand
 * stores the id in the action, CommandIdOf reads it back, and FindCommand uses that to search the
 * finished tree. Nothing is connected here: whoever shows the menu has to act on the chosen id and
 * set the ticks of the checkable items, which start unticked.
 */
#include "res/PopupMenu181.h"

#include "res/CommandIds.h"

#include <QMenu>

namespace res {

QAction* AddCommand(QMenu* menu, const QString& text, int id)
{
    QAction* action = menu->addAction(text);
    action->setData(id);
    // The same number as text, such as "1005", lets findChild reach the action by name.
    action->setObjectName(QString::number(id));
    return action;
}

namespace {

QMenu* AddSubMenu(QMenu* menu, const QString& text)
{
    QMenu* sub = menu->addMenu(text);
    // A sub-menu has no command id, so its title serves as its object name; changing the title
    // changes the name too.
    sub->setObjectName(text);
    return sub;
}

QAction* AddOption(QMenu* menu, const QString& text, int id)
{
    // Qt flips the tick itself when the user picks the item, before triggered is emitted, so a
    // handler already sees the new state.
    QAction* action = AddCommand(menu, text, id);
    action->setCheckable(true);
    return action;
}

void FillPlaylistMenu(QMenu* playlist)
{
    QMenu* bookmark = AddSubMenu(playlist, QStringLiteral("Bookmark"));
    AddCommand(bookmark, QStringLiteral("Add to bookmark"), ids::ID_ADD_BOOKMARK);
    AddCommand(bookmark, QStringLiteral("Delete from bookmark"), ids::ID_DELETE_BOOKMARK);
    // Nothing follows this separator yet. QMenu hides a trailing separator by default, so it shows
    // once further entries are appended.
    bookmark->addSeparator();

    AddCommand(playlist, QStringLiteral("Prev One"), ids::IDC_PREVIOUS);
    AddCommand(playlist, QStringLiteral("Next One"), ids::IDC_NEXT);
    AddCommand(playlist, QStringLiteral("Open Playlist"), ids::ID_OPEN_PLAYLIST);
    AddCommand(playlist, QStringLiteral("Save Playlist As..."), ids::ID_SAVE_PLAYLIST_AS);

    QMenu* add = AddSubMenu(playlist, QStringLiteral("Add"));
    AddCommand(add, QStringLiteral("file(s)"), ids::ID_ADD_FILES);
    AddCommand(add, QStringLiteral("Directory"), ids::ID_ADD_DIRECTORY);

    QMenu* remove = AddSubMenu(playlist, QStringLiteral("Remove"));
    AddCommand(remove, QStringLiteral("Selected file(s)"), ids::ID_REMOVE_SELECTED);
    AddCommand(remove, QStringLiteral("Deselected file(s)"), ids::ID_REMOVE_UNSELECTED);
    AddCommand(remove, QStringLiteral("All file(s)"), ids::ID_REMOVE_ALL);

    QMenu* select = AddSubMenu(playlist, QStringLiteral("Select"));
    AddCommand(select, QStringLiteral("全选"), ids::ID_SELECT_ALL);
    AddCommand(select, QStringLiteral("反选"), ids::ID_INVERT_SELECTION);

    QMenu* sort = AddSubMenu(playlist, QStringLiteral("Sort"));
    AddCommand(sort, QStringLiteral("按文件夹名称（升序）"), ids::ID_SORT_BY_FOLDER);
    AddCommand(sort, QStringLiteral("按文件夹名称（降序）"), ids::ID_SORT_BY_FOLDER_REVERSED);
    AddCommand(sort, QStringLiteral("按文件名（升序）"), ids::ID_SORT_BY_NAME);
    AddCommand(sort, QStringLiteral("按文件名（降序）"), ids::ID_SORT_BY_NAME_REVERSED);

    AddOption(playlist, QStringLiteral("Auto Save Playlist"), ids::ID_AUTO_SAVE_PLAYLIST);
    AddOption(playlist, QStringLiteral("Repeat  Playlist"), ids::ID_REPEAT_PLAYLIST);
    AddOption(playlist, QStringLiteral("Shuffle Playlist"), ids::ID_SHUFFLE_PLAYLIST);
    AddOption(playlist, QStringLiteral("Play when loaded"), ids::ID_PLAY_WHEN_LOADED);
}

}  // namespace

QMenu* CreatePopupMenu181(QWidget* parent)
{
    auto* pop = new QMenu(QStringLiteral("POP"), parent);
    pop->setObjectName(QStringLiteral("POP"));
    AddCommand(pop, QStringLiteral("Open file(s)"), ids::ID_FILE_OPEN);
    AddCommand(pop, QStringLiteral("Play/Pause"), ids::IDC_PLAY);

    QMenu* playback = AddSubMenu(pop, QStringLiteral("PlayBack"));
    AddCommand(playback, QStringLiteral("Stop"), ids::IDC_STOP);
    AddCommand(playback, QStringLiteral("Rewind"), ids::IDC_REWIND);
    AddCommand(playback, QStringLiteral("Fast fward"), ids::IDC_FAST_FORWARD);

    AddCommand(pop, QStringLiteral("Full/Resore Screen"), ids::ID_FULL_SCREEN);
    AddCommand(pop, QStringLiteral("Mute/Unmute"), ids::IDC_MUTE);

    QMenu* audio = AddSubMenu(pop, QStringLiteral("Audio"));
    AddCommand(audio, QStringLiteral("Volume +"), ids::ID_VOLUME_UP);
    AddCommand(audio, QStringLiteral("Volume -"), ids::ID_VOLUME_DOWN);

    FillPlaylistMenu(AddSubMenu(pop, QStringLiteral("PlayList")));

    AddCommand(pop, QStringLiteral("Show/Hide PlayList"), ids::ID_SHOW_HIDE_PLAYLIST);
    AddOption(pop, QStringLiteral("TopWindow"), ids::ID_TOP_WINDOW);
    AddCommand(pop, QStringLiteral("Settings"), ids::ID_SETTINGS);
    // This item carries ID_TRAY_CLOSE, so a search of this menu for ID_APP_EXIT finds nothing.
    AddCommand(pop, QStringLiteral("Exit"), ids::ID_TRAY_CLOSE);
    return pop;
}

QAction* FindCommand(const QMenu* menu, int id)
{
    // Ends the recursion too: action->menu() is null for an ordinary item.
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // The search goes depth first in menu order, and the first match wins. The id must not be
        // 0, because separators and sub-menus report 0 and would match.
        if (CommandIdOf(action) == id)
            return action;
        if (QAction* found = FindCommand(action->menu(), id))
            return found;
    }
    return nullptr;
}

int CommandIdOf(const QAction* action)
{
    if (!action || action->isSeparator() || action->menu())
        return 0;
    // Items added without AddCommand have no number as data; toInt then clears ok and the item
    // counts as foreign.
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

}  // namespace res
