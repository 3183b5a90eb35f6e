#pragma once

#include <QString>
#include <QtGlobal>

namespace shell {

// The player as the desktop's media controls (media keys, the media applet)
// see it: its state, what plays, and the transport they may ask for. Times are
// in microseconds.
class MediaControlsTarget {
public:
    enum class Status { Stopped, Paused, Playing };

    virtual ~MediaControlsTarget() = default;

    virtual Status PlaybackStatus() const = 0;
    // The open medium's title and file; empty when nothing is open.
    virtual QString Title() const = 0;
    virtual QString FilePath() const = 0;
    virtual qint64 PositionUs() const = 0;
    virtual qint64 LengthUs() const = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Moves to `positionUs` (clamped to the medium); false when nothing can be sought.
    virtual bool SetPositionUs(qint64 positionUs) = 0;
    // Adds the file to the playlist and plays it.
    virtual void OpenFile(const QString& path) = 0;
    virtual void Raise() = 0;
    virtual void Quit() = 0;
};

}  // namespace shell
