#pragma once

#include <QString>
#include <QStringList>

// What the player is asked to do by its command line:
//   korvane [FILE|FOLDER|PLAYLIST.Km3u ...]   play these (a folder's movies, a playlist's rows)
//   korvane --help | --version
// Read before any window exists, so that --help and --version work without a display.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };

    // `arguments` without the program's name.
    static CommandLine Parse(const QStringList& arguments);
    static QString HelpText();
    static QString VersionText();

    Action action = Action::Run;
    // The paths to play, absolute, in the order given; those that do not exist are left out.
    QStringList paths;
    // Whether any path was given at all (a start naming only missing files is
    // not a start without arguments).
    bool pathsGiven = false;
    // One line each for standard error: unknown options, missing files.
    QStringList complaints;
};
