#pragma once

#include <QDateTime>
#include <QString>

class QImage;

// Saves a shown frame as a PNG file "KorvaneCapture<yyyyMMddhhmmss>.png" in
// `folder` (a "-2", "-3", ... before the extension when that name is taken, so
// no picture is written over). Returns the file's path; empty when it could not
// be written, with the reason in *error.
QString SaveFrameImage(const QImage& frame, const QString& folder, const QDateTime& when,
                       QString* error);
