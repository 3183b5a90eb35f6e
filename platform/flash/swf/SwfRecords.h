#pragma once

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/ColorTransform.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>

namespace flash {

// Readers of the small records shared by many tags (RECT, MATRIX, CXFORM, RGB).
QRectF readRect(SwfBitReader& reader);
QTransform readMatrix(SwfBitReader& reader);
ColorTransform readColorTransform(SwfBitReader& reader, bool withAlpha);
QColor readRgb(SwfBitReader& reader);
QColor readRgba(SwfBitReader& reader);
// A NUL-terminated string: UTF-8 from version 6 on, Latin-1 before.
QString readString(SwfBitReader& reader, int swfVersion);

}  // namespace flash
