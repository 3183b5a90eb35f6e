// The main window's DVD side: starting a disc, folder or image, disc changes
// in the drives, and the frame-capture command.

#include "ui/main/CPlayerDlg.h"

#include "core/ChooseFolder.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/FrameCapture.h"
#include "engine/MediaPlayerSlot.h"
#include "engine/dvd/DvdSourcePath.h"
#include "platform/shell/DeviceMonitor.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>

// Replaces whatever is open with a DVD and returns whether it started. The old medium is closed
// before the new disc is tried, so a failure leaves nothing of it playing.
bool CPlayerDlg::PlayDvd(const QString& source)
{
    CMediaPlayer* player = Player();
    if (!player)
        return false;
    if (player->HasMedia())
        player->Close();
    StopPositionTimer();
    // An empty source stands for the disc named in the settings.
    const QString disc = source.isEmpty() ? m_settings.dvdSource : source;
    const bool playing = graph::Succeeded(player->PlayDvd(disc));
    // The timer moves the slider and the time over the title as it plays.
    if (playing)
        StartPositionTimer();
    // The buttons are updated after a failure as well, because the earlier medium is gone by then.
    ApplyPlayPauseRule();
    return playing;
}

void CPlayerDlg::OnPlayDvd()
{
    PlayDvd();
}

void CPlayerDlg::OnOpenDvdFolder()
{
    const QString chosen = shell::backend().openFileName(
        this, QStringLiteral("Open DVD Folder or Image..."), m_settings.currentPath,
        QStringLiteral("DVD (VIDEO_TS.IFO video_ts.ifo *.iso *.ISO);;All files (*)"));
    if (chosen.isEmpty())
        return;
    const QString disc = dvd_source::DvdSourceOf(chosen);
    // The check has to stand before PlayDvd, which would take an empty path as a request for the
    // disc in the settings.
    if (disc.isEmpty()) {
        shell::MessageBox(this, QStringLiteral("This is neither a DVD folder nor a DVD image."));
        return;
    }
    PlayDvd(disc);
}

void CPlayerDlg::OnCapture()
{
    CMediaPlayer* player = Player();
    if (!player || !player->HasMedia() || player->GetKind() == MEDIA_AUDIO) {
        shell::MessageBox(this, QStringLiteral("Only available when playing video."));
        return;
    }
    OnPlayPause();
    // The result is the path of an image file, which is copied to its destination below; an empty
    // path means that nothing was captured.
    const QString capture = player->CaptureFrame();
    if (capture.isEmpty()) {
        shell::MessageBox(this, QStringLiteral("CaptureVideoFile Error."));
        return;
    }
    QString folder;
    // With the value 1 the stored folder is used without asking. Otherwise the user chooses, with
    // the same folder handed to the dialog, and a folder still empty afterwards ends the command.
    if (m_settings.captureImageStore == 1)
        folder = m_settings.captureImagePath;
    else
        ChooseFolder(folder, this, m_settings.captureImagePath);
    if (folder.isEmpty()) {
        shell::MessageBox(this, QStringLiteral("You don't give directory."));
        return;
    }
    const QString target = QDir(folder).filePath(frame_capture::CaptureFileName());
    // QFile::copy() does not overwrite, so a file of the same name has to go first.
    QFile::remove(target);
    if (!QFile::copy(capture, target))
        shell::MessageBox(this, QStringLiteral("CaptureVideoFile err"));
}

void CPlayerDlg::AttachDeviceMonitor(std::unique_ptr<shell::DeviceMonitor> monitor)
{
    // The assignment destroys an earlier monitor; passing null only detaches it.
    m_deviceMonitor = std::move(monitor);
    if (m_deviceMonitor)
        connect(m_deviceMonitor.get(), &shell::DeviceMonitor::discChanged, this, &CPlayerDlg::OnDiscChange);
}

void CPlayerDlg::OnDiscChange(const shell::DiscChange& change)
{
    // A disc of more than a gigabyte is taken for a DVD when the system does not say.
    constexpr qint64 kLargestCd = 1000000000;
    if (!change.opticalDrive)
        return;
    if (change.type == shell::DiscChange::MediaArrived) {
        // A disc of 700,000,000 bytes is ignored unless it is reported as a DVD, while one of
        // 4,700,000,000 bytes starts either way.
        if (change.dvdMedia || change.capacityBytes > kLargestCd)
            PlayDvd(change.device);
        return;
    }
    // For any other change only a DVD playing from this very drive is closed; other media and
    // other drives are left alone.
    CMediaPlayer* player = Player();
    if (player && player->HasMedia() && player->GetKind() == MEDIA_DVD
        && player->DvdDrivePath() == change.device) {
        StopPositionTimer();
        player->CloseDvd();
        ApplyPlayPauseRule();
    }
}
