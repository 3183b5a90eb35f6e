/*
 * Checks the picture and the folder, picks an unused name and writes the PNG file. Each failure
 * returns an empty path and fills *error, which must therefore not be null.
 */
#include "engine/FrameImageFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

namespace {

QString FreeName(const QDir& folder, const QString& stem)
{
    QString name = stem + QStringLiteral(".png");
    for (int n = 2; folder.exists(name); ++n)
        name = QStringLiteral("%1-%2.png").arg(stem).arg(n);
    return folder.filePath(name);
}

}  // namespace

QString SaveFrameImage(const QImage& frame, const QString& folder, const QDateTime& when, QString* error)
{
    if (frame.isNull()) {
        *error = QStringLiteral("there is no picture");
        return {};
    }
    const QDir dir(folder);
    // An empty path would make QDir mean the current directory, which exists, so it is refused
    // separately.
    if (folder.isEmpty() || !dir.exists()) {
        *error = QStringLiteral("the capture folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const QString path = FreeName(dir, QStringLiteral("KorvaneCapture") + when.toString(QStringLiteral("yyyyMMddhhmmss")));
    QImageWriter writer(path, "png");
    if (!writer.write(frame)) {
        *error = writer.errorString();
        // A failed write can leave a partial file, which would also occupy the name.
        QFile::remove(path);
        return {};
    }
    return path;
}
