#pragma once

#include <QByteArray>
#include <QString>

// Captured pictures as bitmap files.
namespace frame_capture {

// The name of the temporary capture in the temporary folder.
inline constexpr char kCaptureFileName[] = "~capture.bmp";

// A bitmap file: the 14-byte file header followed by `packedDib` (info
// header, colour table, pixels) as the renderer returned it. Empty when the
// bitmap is too short to hold an info header.
QByteArray BitmapFile(const QByteArray& packedDib);

// "KorvaneCapture" and the local time stamp, with ".bmp".
QString CaptureFileName();

}  // namespace frame_capture
