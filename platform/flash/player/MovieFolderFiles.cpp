/*
 * Turns an address written in a script into a file in the movie's folder, and reads it up to a
 * size limit. The constructor settles the canonical folder once. resolve reduces the address to a
 * path, makes it canonical and compares it with that folder; read opens only what resolve
 * returned. Every refusal returns an empty result and leaves its reason in `why`, if given.
 */
#include "platform/flash/player/MovieFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace flash {

namespace {

void say(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// "name:" before any slash: a URL scheme (a drive letter such as "C:" counts, and is refused).
bool hasScheme(const QString& address)
{
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return kScheme.match(address).hasMatch();
}

}  // namespace

MovieFolderFiles::MovieFolderFiles(const QString& moviePath) : m_moviePath(moviePath)
{
    const QString file = QUrl(moviePath).isLocalFile() ? QUrl(moviePath).toLocalFile() : moviePath;
    // Empty when the folder does not exist, and resolve then refuses every address.
    m_folder = QFileInfo(file).absoluteDir().canonicalPath();
}

QString MovieFolderFiles::resolve(const QString& address, QString* why) const
{
    if (m_folder.isEmpty()) {
        say(why, QStringLiteral("the movie has no folder of its own"));
        return {};
    }
    // The query and fragment a web server would take are no part of the file's name.
    QString path = address.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0).trimmed();
    if (hasScheme(path)) {
        const QUrl url(path);
        if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 || !url.isLocalFile()) {
            say(why, QStringLiteral("only files beside the movie can be read"));
            return {};
        }
        path = url.toLocalFile();
    }
    // Scripts may write Windows separators: "data\vars.txt" becomes "data/vars.txt".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        say(why, QStringLiteral("no file named"));
        return {};
    }
    const QString full = QDir::isAbsolutePath(path) ? path : QString(m_folder + QLatin1Char('/') + path);
    const QFileInfo info(full);
    const QString canonical = info.canonicalFilePath();  // links and ".." resolved; empty when missing
    if (canonical.isEmpty()) {
        say(why, QStringLiteral("no such file"));
        return {};
    }
    // Compares canonical paths, since the text "/m/game/../x" begins with the folder "/m/game"
    // too. The added slash keeps out neighbours with a longer name, such as "/m/game2/a.txt".
    if (!canonical.startsWith(m_folder + QLatin1Char('/'))) {
        say(why, QStringLiteral("the file is outside the movie's folder"));
        return {};
    }
    if (!QFileInfo(canonical).isFile()) {
        say(why, QStringLiteral("not a file"));
        return {};
    }
    return canonical;
}

std::optional<QByteArray> MovieFolderFiles::read(const QString& address, qint64 maxBytes, QString* why) const
{
    const QString path = resolve(address, why);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(why, file.errorString());
        return std::nullopt;
    }
    // Asks for one byte over the limit: that tells a file of exactly `maxBytes` from a longer one
    // without reading all of a huge file.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) {
        say(why, QStringLiteral("the file is larger than a movie may load"));
        return std::nullopt;
    }
    return data;
}

}  // namespace flash
