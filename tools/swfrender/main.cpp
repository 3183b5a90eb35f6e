// swfrender MOVIE --frame N [--size WxH] --out FILE.png
// Renders root frame N (from 0), reached the way the player's GotoFrame reaches
// it, at the given size (the stage size by default), background included.
//
// swfrender MOVIE --run N [--trace] [--size WxH] [--out FILE.png]
// Plays the movie from its start for N frames at full speed, scripts and
// events as in playback without the waiting; --trace prints every trace()
// line to standard output; --out writes the last frame; --audio writes the
// sound those N frames play (44.1 kHz 16-bit stereo WAV), without a sound server.
// Scripts may read the files beside the movie, as in the player; they keep no
// shared objects.

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/sound/MovieSound.h"
#include "platform/flash/sound/WavWriter.h"
#include "platform/flash/swf/SwfParser.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Options {
    QString movie;
    int frame = -1;
    int run = -1;
    bool trace = false;
    QSize size;
    QString out;
    QString audio;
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
        } else if (arg == QLatin1String("--run") && hasValue) {
            bool ok = false;
            options.run = args[++i].toInt(&ok);
            if (!ok || options.run < 1) {
                error = QStringLiteral("--run wants a number of frames from 1");
                return false;
            }
        } else if (arg == QLatin1String("--trace")) {
            options.trace = true;
        } else if (arg == QLatin1String("--size") && hasValue) {
            const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[++i]);
            const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = QStringLiteral("--size wants WIDTHxHEIGHT in pixels, e.g. 1280x720");
                return false;
            }
            options.size = QSize(w, h);
        } else if (arg == QLatin1String("--audio") && hasValue) {
            options.audio = args[++i];
        } else if (arg == QLatin1String("--out") && hasValue) {
            options.out = args[++i];
        } else if (!arg.startsWith(QLatin1Char('-')) && options.movie.isEmpty()) {
            options.movie = arg;
        } else {
            error = QStringLiteral("unexpected argument %1").arg(arg);
            return false;
        }
    }
    if (options.movie.isEmpty() || (options.frame < 0) == (options.run < 0)) {
        error = QStringLiteral("a movie and one of --frame and --run are required");
        return false;
    }
    if (options.frame >= 0 && options.out.isEmpty()) {
        error = QStringLiteral("--frame wants --out");
        return false;
    }
    if ((options.trace || !options.audio.isEmpty()) && options.run < 0) {
        error = QStringLiteral("--trace and --audio go with --run");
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
            << "usage: swfrender MOVIE --frame N [--size WxH] --out FILE.png\n"
            << "       swfrender MOVIE --run N [--trace] [--size WxH] [--out FILE.png] [--audio FILE.wav]\n";
        return 2;
    }
    if (!QFileInfo(options.movie).isFile()) {
        err << "swfrender: cannot open " << options.movie << "\n";
        return 1;
    }
    const auto movie = flash::ParseSwfFile(options.movie);
    for (const QString& problem : movie->problems)
        err << "swfrender: " << options.movie << ": " << problem << "\n";
    if (options.frame >= 0 && options.frame >= movie->frameCount()) {
        err << "swfrender: frame " << options.frame << " is past the movie's last frame (" << movie->frameCount()
            << " frames)\n";
        return 1;
    }

    const QRectF stage(movie->header.stageTwips);
    if (options.size.isEmpty())
        options.size = QSize(std::max(1, qRound(stage.width() / 20.0)), std::max(1, qRound(stage.height() / 20.0)));

    flash::ScriptedMovie scripted(movie, options.movie);
    flash::RunningMovie& running = scripted.running();
    QTextStream out(stdout);
    if (auto* interpreter = scripted.interpreter()) {
        interpreter->setTraceSink([&](const QString& line) {
            if (options.trace)
                out << line << '\n';
        });
        // Scripts read files beside the movie (loadMovie, LoadVars, ...); nothing is written.
        flash::MovieEnvironment environment;
        environment.files = flash::MovieFolderFiles(options.movie);
        environment.sharedObjects = false;
        interpreter->setEnvironment(std::move(environment));
    }
    if (options.run > 0) {
        // The first frame shows on loading; each tick after it is one more frame's time.
        flash::MovieSound sound(movie, *running.root().timeline);
        flash::WavWriter wav(flash::SoundMixer::kRate);
        if (!options.audio.isEmpty())
            running.setSoundTriggers(&sound);
        const double samplesPerFrame = flash::SoundMixer::kRate / movie->header.frameRate;
        std::vector<int16_t> pcm;
        auto mixFrame = [&](int frame) {
            if (options.audio.isEmpty())
                return;
            const int samples = int(std::llround(samplesPerFrame * (frame + 1)) - std::llround(samplesPerFrame * frame));
            pcm.resize(size_t(samples) * 2);
            sound.mix(pcm.data(), samples);
            wav.append(pcm);
        };
        running.start();
        mixFrame(0);
        for (int frame = 1; frame < options.run; ++frame) {
            running.tick();
            mixFrame(frame);
        }
        out.flush();
        if (!options.audio.isEmpty() && !wav.save(options.audio)) {
            err << "swfrender: cannot write " << options.audio << "\n";
            return 1;
        }
        if (options.out.isEmpty())
            return 0;
    } else {
        // The player shows frame 0 when a movie loads; GotoFrame then moves to the target.
        running.setPlaying(false);
        running.start();
        running.gotoRootFrame(options.frame);
    }

    QImage image(options.size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        const flash::StageFraming framing;
        flash::StagePainter::paint(painter, image.rect(), stage, movie->backgroundColor,
                                   framing.stageToView(stage, QSizeF(options.size)), &running);
    }
    if (!image.save(options.out, "PNG")) {
        err << "swfrender: cannot write " << options.out << "\n";
        return 1;
    }
    return 0;
}
