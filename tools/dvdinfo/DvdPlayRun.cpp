/*
 * Plays a disc without a window for a limited time and logs what happens. The graph is rendered
 * first, then the event handler and the time limit are set up, and only then does playback start
 * and the Qt event loop run. The loop ends on the timer, on a stop or on an error event, and a
 * summary with the counts follows.
 */
#include "tools/dvdinfo/DvdPlayRun.h"

#include "platform/dvd/DvdGraph.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

const char* eventName(long code)
{
    switch (code) {
    case dvd::EC_DVD_DOMAIN_CHANGE: return "EC_DVD_DOMAIN_CHANGE";
    case dvd::EC_DVD_TITLE_CHANGE: return "EC_DVD_TITLE_CHANGE";
    case dvd::EC_DVD_CHAPTER_START: return "EC_DVD_CHAPTER_START";
    case dvd::EC_DVD_AUDIO_STREAM_CHANGE: return "EC_DVD_AUDIO_STREAM_CHANGE";
    case dvd::EC_DVD_SUBPICTURE_STREAM_CHANGE: return "EC_DVD_SUBPICTURE_STREAM_CHANGE";
    case dvd::EC_DVD_ANGLE_CHANGE: return "EC_DVD_ANGLE_CHANGE";
    case dvd::EC_DVD_VALID_UOPS_CHANGE: return "EC_DVD_VALID_UOPS_CHANGE";
    case dvd::EC_DVD_STILL_ON: return "EC_DVD_STILL_ON";
    case dvd::EC_DVD_STILL_OFF: return "EC_DVD_STILL_OFF";
    case dvd::EC_DVD_ERROR: return "EC_DVD_ERROR";
    case dvd::EC_DVD_WARNING: return "EC_DVD_WARNING";
    case dvd::EC_DVD_NO_FP_PGC: return "EC_DVD_NO_FP_PGC";
    case dvd::EC_DVD_PLAYBACK_STOPPED: return "EC_DVD_PLAYBACK_STOPPED";
    case dvd::EC_DVD_ANGLES_AVAILABLE: return "EC_DVD_ANGLES_AVAILABLE";
    case dvd::EC_DVD_CURRENT_HMSF_TIME: return "EC_DVD_CURRENT_HMSF_TIME";
    default: return "EC_DVD_OTHER";
    }
}

}  // namespace

int playDvd(const QString& source, int title, double seconds, FILE* out)
{
    dvd::DvdGraph graph;
    dvd::AM_DVD_RENDERSTATUS status;
    const dvd::HRESULT rendered = graph.RenderDvdVideoVolume(source, &status);
    if (dvd::Failed(rendered) || !graph.isRendered()) {
        std::fprintf(stderr, "dvdinfo: %s cannot be played (result 0x%08x)\n", qPrintable(source), unsigned(rendered));
        return 1;
    }
    // The title count is known only after rendering. Title 0 skips the check, as it means the
    // disc's own start.
    if (title > 0 && title > graph.disc()->titles.size()) {
        std::fprintf(stderr, "dvdinfo: the disc has no title %d\n", title);
        return 1;
    }
    int status_ = 0;
    // Empties the event queue without waiting, printing each event and steering playback. With a
    // title chosen, any move to a domain other than title or stop is answered by playing that
    // title again; without one, a disc that has no first-play chain starts at title 1.
    const auto drain = [&] {
        long code = 0;
        qintptr p1 = 0;
        qintptr p2 = 0;
        while (dvd::Succeeded(graph.GetEvent(code, p1, p2, 0))) {
            std::fprintf(out, "%s %lld %lld\n", eventName(code), static_cast<long long>(p1),
                         static_cast<long long>(p2));
            if (code == dvd::EC_DVD_NO_FP_PGC || (title > 0 && code == dvd::EC_DVD_DOMAIN_CHANGE &&
                                                  p1 != dvd::DVD_DOMAIN_Title && p1 != dvd::DVD_DOMAIN_Stop))
                graph.PlayTitle(title > 0 ? title : 1);
            else if (title == 0 && code == dvd::EC_DVD_STILL_ON && p1 == 0)
                graph.ActivateButton();  // a menu waits for a button: take its first
            // An error sets exit status 2, but the loop goes on so that the events queued behind
            // it are still printed.
            if (code == dvd::EC_DVD_ERROR)
                status_ = 2;
            if (code == dvd::EC_DVD_PLAYBACK_STOPPED || code == dvd::EC_DVD_ERROR)
                QCoreApplication::quit();
        }
    };
    // Queued, so the handler runs from the event loop and not inside the graph's own signal call.
    QObject::connect(&graph, &dvd::DvdGraph::eventsPending, &graph, drain, Qt::QueuedConnection);
    // Milliseconds: 2.5 seconds gives 2500.
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    graph.Run();
    QCoreApplication::exec();
    // Prints events that arrived after the last queued call; an error among them still changes the
    // status.
    drain();
    std::fprintf(out, "played %.1f s: %lld pictures, %lld sound frames%s\n", clock.elapsed() / 1000.0,
                 static_cast<long long>(graph.framesShown()), static_cast<long long>(graph.audioFramesWritten()),
                 graph.hasAudioDevice() ? "" : " (no sound device: played silently)");
    return status_;
}
