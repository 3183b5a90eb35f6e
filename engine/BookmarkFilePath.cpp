#include "engine/BookmarkFilePath.h"

QString BookmarkFilePathFor(const QString& tempPath, const QString& mediaPath)
{
    QString name = mediaPath;
    for (QChar& c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c == QLatin1Char('.'))
            c = QLatin1Char('~');
    }
    return tempPath + QLatin1Char('/') + name + QStringLiteral(".bk");
}
