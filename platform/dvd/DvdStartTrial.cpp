#include "platform/dvd/DvdStartTrial.h"

#include "platform/dvd/DvdNavigator.h"

#include <dvdnav/dvdnav.h>

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

namespace dvd {

namespace {

using namespace std::chrono_literals;

// In the child: the disc from its start, stills and waits skipped, as the
// graph plays it when nobody presses anything. A navigator that aborts or
// faults takes the child down as the system would: no handler the parent
// installed for such signals (a crash report, a sanitizer's) runs here.
[[noreturn]] void playStart(const QByteArray& device)
{
    for (const int fatal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(fatal, SIG_DFL);
    const auto navigator = DvdNavigator::openEncoded(device.constData());
    if (navigator) {
        dvdnav_t* nav = navigator->raw();
        uint8_t block[DVD_VIDEO_LB_LEN];
        for (int i = 0; i < DvdStartTrial::kEvents; ++i) {
            int event = 0;
            int length = 0;
            if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP)
                break;
            if (event == DVDNAV_STILL_FRAME)
                dvdnav_still_skip(nav);
            else if (event == DVDNAV_WAIT)
                dvdnav_wait_skip(nav);
        }
    }
    // Whatever the navigator holds goes with the process; nothing of the
    // parent's (exit handlers, buffered output) runs here.
    _exit(0);
}

// The child's exit status, or nothing when it ran past `limit` (then it is killed).
std::optional<int> waitFor(pid_t child, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return status;
        if (done < 0 && errno != EINTR)
            return status;
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(5ms);
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

}  // namespace

bool DvdStartTrial::passes(const QString& device, std::chrono::milliseconds limit, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(device, text);
        return false;
    };
    const QByteArray encoded = QFile::encodeName(device);
    const pid_t child = fork();
    if (child < 0)
        return true;  // no trial, but nothing known against the disc either
    if (child == 0)
        playStart(encoded);
    const std::optional<int> status = waitFor(child, limit);
    if (!status)
        return fail(QStringLiteral("the disc's navigation commands loop without end; the disc is damaged"));
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return fail(QStringLiteral("the disc's navigation commands stop the navigator; the disc is damaged"));
    return true;
}

}  // namespace dvd
