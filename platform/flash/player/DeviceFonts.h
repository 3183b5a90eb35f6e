#pragma once

#include <QFont>
#include <QString>

namespace flash {

// The installed font that stands for a font name of a movie: the generic
// names _sans, _serif and _typewriter, or a named font, matched by
// fontconfig to the nearest installed family.
QString deviceFontFamily(const QString& name);
// That font at `pixelSize` (stage twips when drawn in twips), unhinted so
// that it keeps its shape at any zoom.
QFont deviceFont(const QString& name, double pixelSize, bool bold, bool italic);

}  // namespace flash
