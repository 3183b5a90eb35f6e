/*
 * Turns the program's arguments into an action, a list of absolute paths and lines for standard
 * error, and prints nothing itself. Parse walks the arguments once from left to right: help,
 * version or an unknown option ends the walk at once, while a missing file is only noted and the
 * walk goes on.
 */
#include "app/CommandLine.h"

#include "net/UpgradeService.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// A file manager may hand over file: URLs rather than paths.
QString LocalPath(const QString& argument)
{
    if (argument.startsWith(QLatin1String("file:")))
        return QUrl(argument).toLocalFile();
    return argument;
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" also lands here and is a usage error; after "--" a name such as -a.swf is
        // taken as a path.
        if (!optionsEnded && argument.startsWith(u'-')) {
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                result.action = Action::ShowHelp;
                return result;
            }
            if (argument == QLatin1String("--version")) {
                result.action = Action::ShowVersion;
                return result;
            }
            result.action = Action::UsageError;
            result.complaints << QStringLiteral("korvane: unknown option '%1'").arg(argument)
                              << QStringLiteral("Try 'korvane --help' for more information.");
            return result;
        }
        // Set before the existence check, so it stays true when `paths` ends up empty; the
        // hand-over to a running player turns that case into exit code 1.
        result.pathsGiven = true;
        const QFileInfo file(LocalPath(argument));
        if (!file.exists()) {
            result.complaints << QStringLiteral("korvane: cannot open '%1': no such file or folder")
                                     .arg(argument);
            continue;
        }
        // Made absolute here because a running player that receives the path may have another
        // working directory.
        result.paths << file.absoluteFilePath();
    }
    return result;
}

QString CommandLine::HelpText()
{
    return QStringLiteral(
        "Usage: korvane [OPTION] [FILE|FOLDER|PLAYLIST.Km3u ...]\n"
        "Plays Flash movies (SWF) and DVD-Video.\n"
        "\n"
        "The movies named are added to the playlist and the first of them plays:\n"
        "a folder adds the movies in it, a .Km3u playlist adds its rows.\n"
        "When Korvane is already running, they are handed to it.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "      --         take every further argument as a file name\n");
}

QString CommandLine::VersionText()
{
    return QStringLiteral("Korvane %1\n").arg(upgrade::kProgramVersionText);
}
