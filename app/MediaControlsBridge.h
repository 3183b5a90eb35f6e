#pragma once

#include "platform/shell/MediaControlsTarget.h"
#include "platform/shell/ScreenSaverInhibitor.h"

#include <QObject>
#include <QTimer>

#include <memory>

class CPlayerDlg;
class CZadideListview;
class MediaPlayerSlot;
namespace shell { class MprisService; }

// The player on the desktop: the media keys and media applet (MPRIS) drive it
// through the main window's own commands, and the screen saver is held off
// while a movie plays. Without a session bus one line says so and the player
// runs without them.
class MediaControlsBridge : public QObject, public shell::MediaControlsTarget {
    Q_OBJECT

public:
    MediaControlsBridge(CPlayerDlg& window, MediaPlayerSlot& player, CZadideListview& playlist);
    ~MediaControlsBridge() override;

    // Looks at the player now (it is also looked at four times a second: a movie
    // may end, or a script stop it, without any command).
    void Refresh();

    Status PlaybackStatus() const override;
    QString Title() const override;
    QString FilePath() const override;
    qint64 PositionUs() const override;
    qint64 LengthUs() const override;
    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    bool SetPositionUs(qint64 positionUs) override;
    void OpenFile(const QString& path) override;
    void Raise() override;
    void Quit() override;

private:
    // Microseconds per position unit of the open medium (a frame of a movie, a
    // second of a DVD title); 0 when positions mean no time.
    double MicrosecondsPerUnit() const;
    int PositionUnits() const;

    CPlayerDlg& m_window;
    MediaPlayerSlot& m_player;
    CZadideListview& m_playlist;
    std::unique_ptr<shell::MprisService> m_mpris;
    shell::ScreenSaverInhibitor m_screenSaver;
    QTimer m_watch;
};
