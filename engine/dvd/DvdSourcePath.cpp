/*
 * Decides from file names and the presence of files alone whether a path is a DVD, and reduces it
 * to the absolute path to play; no file is opened.
 */
#include "engine/dvd/DvdSourcePath.h"

#include <QDir>
#include <QFileInfo>

namespace dvd_source {

namespace {

// Both spellings are tried because file names are case-sensitive on some systems.
bool HoldsVideoManager(const QDir& folder)
{
    return QFileInfo(folder.filePath(QStringLiteral("VIDEO_TS.IFO"))).isFile()
        || QFileInfo(folder.filePath(QStringLiteral("video_ts.ifo"))).isFile();
}

}  // namespace

QString DvdSourceOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        if (info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            return info.absoluteFilePath();
        // The disc's own information file stands for its folder.
        if (info.fileName().compare(QLatin1String("VIDEO_TS.IFO"), Qt::CaseInsensitive) == 0)
            return info.absolutePath();
        return {};
    }
    if (!info.isDir())
        return {};
    // A VIDEO_TS folder is returned as it is. For a folder that contains one, the outer folder is
    // returned, not the inner: /media/disc with /media/disc/VIDEO_TS gives /media/disc.
    const QDir folder(info.absoluteFilePath());
    if (info.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0
        && HoldsVideoManager(folder))
        return folder.absolutePath();
    for (const QString& name : {QStringLiteral("VIDEO_TS"), QStringLiteral("video_ts")}) {
        const QDir inner(folder.filePath(name));
        if (inner.exists() && HoldsVideoManager(inner))
            return folder.absolutePath();
    }
    return {};
}

}  // namespace dvd_source
