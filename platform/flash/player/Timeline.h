#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace flash {

// The root timeline's play head: which frame is shown and when the next one is
// due. Frames are stepped one at a time at the movie's frame rate, scheduled
// from the moment play started so that timer jitter never accumulates. A
// player that falls far behind (a busy or suspended machine) slows down rather
// than racing through the missed frames.
class Timeline : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit Timeline(QObject* parent = nullptr);

    // Replaces the steady clock, for tests that drive advance() themselves.
    void setClock(Clock clock);

    // A movie of `frameCount` frames at `framesPerSecond`; frame 0, stopped.
    void load(int frameCount, double framesPerSecond);

    int frameCount() const { return m_frameCount; }
    int currentFrame() const { return m_current; }
    bool isPlaying() const { return m_playing; }
    bool loops() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    // Plays on from the current frame. At the last frame with Loop off the
    // frame is still shown for one frame's time before the play head stops.
    void play();
    void stop();
    // Shows `frame` (clamped to the movie) and keeps playing or stopped as before.
    void gotoFrame(int frame);

    // Steps to the frame due now; the timer calls it, tests may too.
    void advance();

    // How far behind schedule the play head may fall before it gives up catching up.
    static constexpr std::chrono::milliseconds kMaxLag{250};

signals:
    void frameChanged(int frame);
    void playingChanged(bool playing);
    // The play head stopped by itself at the last frame (Loop off).
    void reachedEnd();

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint dueTime(long step) const;
    void restartSchedule(TimePoint now);
    void stepOnce();
    void scheduleNextStep();

    Clock m_clock;
    QTimer m_timer;
    int m_frameCount = 0;
    int m_current = 0;
    std::chrono::duration<double> m_period{0};
    bool m_playing = false;
    bool m_loop = false;
    TimePoint m_anchor;  // when the schedule started
    long m_stepsTaken = 0;  // frames stepped since m_anchor
};

}  // namespace flash
