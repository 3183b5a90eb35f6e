#pragma once

#include <QStringList>

class CZadideListview;

// Opens paths given from outside the player (its command line, a second start,
// a drop on the main window): each is added to the playlist the way a drop on
// the playlist adds it, a folder the drop does not take adds the movies in it,
// and a .Km3u playlist adds its rows. The first of them then plays. A path that
// adds nothing and is not listed already is named on standard error.
void OpenPaths(CZadideListview& playlist, const QStringList& paths);
