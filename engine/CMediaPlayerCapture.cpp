// Frame capture: the picture on show as a bitmap file in the temporary folder.

#include "engine/CMediaPlayer.h"

#include "core/PlayerSettings.h"
#include "engine/CMediaClassifier.h"
#include "engine/FrameCapture.h"

#include <QDir>
#include <QSaveFile>

#include <vector>

// Returns the path of the saved picture, or an empty string when nothing was written.
QString CMediaPlayer::CaptureFrame()
{
    const QString path = QDir(m_settings.tempPath).filePath(QLatin1String(frame_capture::kCaptureFileName));
    if (!m_pVideoWindow || !m_pBasicVideo || m_nKind == MEDIA_AUDIO)
        return {};
    long size = 0;
    // A null buffer makes this first call report only the size needed; the second call fills the
    // buffer.
    if (graph::Failed(m_pBasicVideo->GetCurrentImage(size, nullptr)) || size <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(size));
    if (graph::Failed(m_pBasicVideo->GetCurrentImage(size, buffer.data())))
        return {};
    const QByteArray file = frame_capture::BitmapFile(QByteArray(buffer.data(), qsizetype(size)));
    // QSaveFile does not create folders. It replaces an earlier capture only in commit(), so a
    // failed write leaves the old picture intact.
    QDir().mkpath(m_settings.tempPath);
    QSaveFile out(path);
    if (file.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        return {};
    ShowMessage("Capture has saved。");
    return path;
}
