/*
 * Parses the command line before any Qt application object exists, so help, version and usage
 * errors end the process without needing a display. Otherwise it builds the QApplication and hands
 * the parsed options to CPlayerApp, whose ExitInstance supplies the exit code.
 */
#include "app/CPlayerApp.h"
#include "app/CommandLine.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(qUtf8Printable(text), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const CommandLine commandLine = CommandLine::Parse(arguments);
    // Complaints are printed before the action is looked at, so a run that goes ahead shows them
    // too.
    for (const QString& complaint : commandLine.complaints)
        Print(stderr, complaint + u'\n');
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        Print(stdout, CommandLine::HelpText());
        return 0;
    case CommandLine::Action::ShowVersion:
        Print(stdout, CommandLine::VersionText());
        return 0;
    case CommandLine::Action::UsageError:
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // The arguments are the player's own: Qt is given none, so that no file name
    // is ever taken for one of its options.
    int qtArgc = 1;
    // QApplication keeps a reference to qtArgc, so the variable must outlive it.
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setDesktopFileName(QStringLiteral("org.korvane.Korvane"));
    CPlayerApp app(commandLine);
    app.InitInstance();
    return app.ExitInstance();
}
