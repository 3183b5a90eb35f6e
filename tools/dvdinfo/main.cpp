// dvdinfo: what a DVD-Video disc, folder or image holds, and a play-through
// of it for tests and benchmarks.
//   dvdinfo SOURCE
//   dvdinfo SOURCE --play [--title N] --seconds S

#include "platform/dvd/DvdDiscInfo.h"
#include "tools/dvdinfo/DvdInfoReport.h"
#include "tools/dvdinfo/DvdPlayRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows what a DVD-Video disc, folder or image holds."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("a VIDEO_TS folder, its parent, an ISO image or a device"));
    const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Play through the decoders and the sound output."));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The title to play (default: from the disc's start)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long to play."), QStringLiteral("S"),
                                     QStringLiteral("10"));
    parser.addOptions({play, title, seconds});
    // Ends the process itself for --help and for unknown options.
    parser.process(app);
    // showHelp does not return, so exactly one argument is left below. Exit status 2 marks wrong
    // usage.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString source = parser.positionalArguments().first();
    bool titleOk = false;
    bool secondsOk = false;
    // Without --title the default text "0" is parsed here, so 0 has to pass the check below; it
    // means playing from the disc's start.
    const int titleNumber = parser.value(title).toInt(&titleOk);
    const double playSeconds = parser.value(seconds).toDouble(&secondsOk);
    // Both numbers are checked even without --play, so "--seconds abc" is refused for a plain
    // listing too.
    if (!titleOk || titleNumber < 0 || !secondsOk || playSeconds <= 0) {
        std::fprintf(stderr, "dvdinfo: --title takes a number from 1, --seconds a positive number\n");
        return 2;
    }
    // Playing replaces the report: the probe below is not run, and playDvd's result becomes the
    // exit status.
    if (parser.isSet(play))
        return playDvd(source, titleNumber, playSeconds, stdout);
    QString error;
    // Gives nothing on failure and leaves the reason in error, which goes to stderr so that stdout
    // holds only the report.
    const auto disc = dvd::DvdDiscInfo::probe(source, &error);
    if (!disc) {
        std::fprintf(stderr, "dvdinfo: %s\n", qPrintable(error));
        return 1;
    }
    std::fputs(dvdInfoReport(*disc).toUtf8().constData(), stdout);
    return 0;
}
