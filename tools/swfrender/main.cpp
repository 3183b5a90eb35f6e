// swfrender MOVIE --frame N [--size WxH] --out FILE.png
// Renders root frame N (from 0), reached the way the player's GotoFrame reaches
// it, at the given size (the stage size by default), background included.

#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/SwfParser.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdlib>

namespace {

struct Options {
    QString movie;
    int frame = -1;
    QSize size;
    QString out;
};

bool parseOptions(const QStringList& args, Options& options, QString& error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--frame") && hasValue) {
            bool ok = false;
            options.frame = args[++i].toInt(&ok);
            if (!ok || options.frame < 0) {
                error = QStringLiteral("--frame wants a frame number from 0");
                return false;
            }
        } else if (arg == QLatin1String("--size") && hasValue) {
            const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[++i]);
            const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = QStringLiteral("--size wants WIDTHxHEIGHT in pixels, e.g. 1280x720");
                return false;
            }
            options.size = QSize(w, h);
        } else if (arg == QLatin1String("--out") && hasValue) {
            options.out = args[++i];
        } else if (!arg.startsWith(QLatin1Char('-')) && options.movie.isEmpty()) {
            options.movie = arg;
        } else {
            error = QStringLiteral("unexpected argument %1").arg(arg);
            return false;
        }
    }
    if (options.movie.isEmpty() || options.frame < 0 || options.out.isEmpty()) {
        error = QStringLiteral("a movie, --frame and --out are required");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    Options options;
    QString error;
    if (!parseOptions(app.arguments().mid(1), options, error)) {
        err << "swfrender: " << error << "\n"
            << "usage: swfrender MOVIE --frame N [--size WxH] --out FILE.png\n";
        return 2;
    }
    if (!QFileInfo(options.movie).isFile()) {
        err << "swfrender: cannot open " << options.movie << "\n";
        return 1;
    }
    const auto movie = flash::ParseSwfFile(options.movie);
    for (const QString& problem : movie->problems)
        err << "swfrender: " << options.movie << ": " << problem << "\n";
    if (options.frame >= movie->frameCount()) {
        err << "swfrender: frame " << options.frame << " is past the movie's last frame (" << movie->frameCount()
            << " frames)\n";
        return 1;
    }

    const QRectF stage(movie->header.stageTwips);
    if (options.size.isEmpty())
        options.size = QSize(std::max(1, qRound(stage.width() / 20.0)), std::max(1, qRound(stage.height() / 20.0)));

    // The player shows frame 0 when a movie loads; GotoFrame then moves to the target.
    auto renderer = flash::makeFrameRenderer(movie);
    renderer->showFrame(0);
    renderer->showFrame(options.frame);

    QImage image(options.size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        const flash::StageFraming framing;
        flash::StagePainter::paint(painter, image.rect(), stage, movie->backgroundColor,
                                   framing.stageToView(stage, QSizeF(options.size)), renderer.get());
    }
    if (!image.save(options.out, "PNG")) {
        err << "swfrender: cannot write " << options.out << "\n";
        return 1;
    }
    return 0;
}
