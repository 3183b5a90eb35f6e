/*
 * Maps a movie's font name to a family and builds a QFont from it with the given size and style.
 */
#include "platform/flash/player/DeviceFonts.h"

#include <algorithm>
#include <cmath>

namespace flash {

QString deviceFontFamily(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("_sans"))
        return QStringLiteral("sans-serif");
    if (name == QLatin1String("_serif"))
        return QStringLiteral("serif");
    if (name == QLatin1String("_typewriter"))
        return QStringLiteral("monospace");
    return name;
}

QFont deviceFont(const QString& name, double pixelSize, bool bold, bool italic)
{
    QFont font(deviceFontFamily(name));
    // QFont needs a pixel size above 0, so 0.4 becomes 1, while 12.5 rounds to 13.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace flash
