#include "engine/BookmarkFilePath.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qsizetype kMaxNameBytes = 255;
const QString kExtension = QStringLiteral(".bk");
constexpr int kHashBytes = 8;  // 16 hex digits

QString PlainName(const QString& mediaPath)
{
    QString name = mediaPath;
    for (QChar& c : name) {
        if (c == u'\\' || c == u'/' || c == u':' || c == u'.')
            c = u'~';
    }
    return name;
}

// Whether PathOfPlainName gives `mediaPath` back from its plain name.
bool PlainNameIsOwn(const QString& mediaPath)
{
    if (mediaPath.contains(u'~') || mediaPath.contains(u':') || mediaPath.contains(u'\\'))
        return false;
    const qsizetype dot = mediaPath.indexOf(u'.');
    return dot >= 0 && dot == mediaPath.lastIndexOf(u'.') && dot > mediaPath.lastIndexOf(u'/');
}

// The one path whose plain name `plain` is its own: the last "~" was the
// extension's dot, every other one a "/".
QString PathOfPlainName(const QString& plain)
{
    QString path = plain;
    path.replace(u'~', u'/');
    const qsizetype last = plain.lastIndexOf(u'~');
    if (last >= 0)
        path[last] = u'.';
    return path;
}

qsizetype Utf8Bytes(const QString& text)
{
    return text.toUtf8().size();
}

// The longest start of `text` that takes at most `room` bytes in UTF-8, cut
// between characters.
QString FitUtf8(const QString& text, qsizetype room)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype more = Utf8Bytes(text.mid(end, units));
        if (bytes + more > room)
            break;
        bytes += more;
        end += units;
    }
    return text.left(end);
}

QString HashOf(const QString& mediaPath)
{
    const QByteArray digest = QCryptographicHash::hash(mediaPath.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(kHashBytes).toHex());
}

QString PlainFileName(const QString& mediaPath)
{
    return PlainName(mediaPath) + kExtension;
}

}  // namespace

QString BookmarkFilePathFor(const QString& tempPath, const QString& mediaPath)
{
    const QString plainFile = PlainFileName(mediaPath);
    if (PlainNameIsOwn(mediaPath) && Utf8Bytes(plainFile) <= kMaxNameBytes)
        return tempPath + u'/' + plainFile;
    // The plain name holds no ".", so a name with one is never a plain name.
    const QString suffix = u'.' + HashOf(mediaPath) + kExtension;
    return tempPath + u'/' + FitUtf8(PlainName(mediaPath), kMaxNameBytes - suffix.size()) + suffix;
}

QString BookmarkFileToRead(const QString& tempPath, const QString& mediaPath)
{
    const QString own = BookmarkFilePathFor(tempPath, mediaPath);
    const QString plainFile = PlainFileName(mediaPath);
    const QString plain = tempPath + u'/' + plainFile;
    if (plain == own || Utf8Bytes(plainFile) > kMaxNameBytes || QFileInfo::exists(own))
        return own;
    if (QFileInfo::exists(PathOfPlainName(PlainName(mediaPath))))
        return own;  // that medium's own file
    return QFileInfo::exists(plain) ? plain : own;
}

bool IsEarlierBookmarkFile(const QString& file, const QString& ownFile)
{
    static const QRegularExpression hashed(QStringLiteral("^(.*)\\.[0-9a-f]{16}\\.bk$"));
    const QRegularExpressionMatch match = hashed.match(ownFile);
    return match.hasMatch() && file == match.captured(1) + kExtension;
}
