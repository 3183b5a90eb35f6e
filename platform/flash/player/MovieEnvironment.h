#pragma once

#include "platform/flash/player/MovieFolderFiles.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace flash {

// What a movie's scripts reach beyond the movie itself, as the player that
// shows it provides: the files beside it, the person's web browser, the
// player's own window, and the folder its shared objects are kept in. A
// movie run without a player (a test, swfrender) reaches none of them.
struct MovieEnvironment {
    MovieFolderFiles files;
    // Opens a web page; only asked while the person clicks on the movie.
    std::function<void(const QUrl&)> openInBrowser;
    // An fscommand the player obeys ("fullscreen", "allowscale", "showmenu",
    // "trapallkeys", "quit") with its argument.
    std::function<void(const QString& command, const QString& argument)> playerCommand;
    // Where SharedObject files go; empty: `$XDG_DATA_HOME/Korvane` (by default ~/.local/share/Korvane).
    QString sharedObjectFolder;
    // Off: SharedObject.getLocal gives null, as for a movie with no folder.
    bool sharedObjects = true;
};

}  // namespace flash
