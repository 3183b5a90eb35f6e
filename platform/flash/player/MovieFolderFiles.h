#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace flash {

// The files a movie may read: those in its own folder and below it. Scripts
// name them as they would on a web server: a path relative to the movie
// ("data/vars.txt", "level2.swf?x=1"), or a file: URL. Every other address is
// refused: another scheme (http:, javascript:, ...), an absolute path or a
// ".." that leads out of the folder, a symbolic link whose target lies outside.
class MovieFolderFiles {
public:
    // No movie file: every address is refused.
    MovieFolderFiles() = default;
    explicit MovieFolderFiles(const QString& moviePath);

    // The canonical path of the existing file `address` names, or empty (with the reason in `why`).
    QString resolve(const QString& address, QString* why = nullptr) const;
    // The bytes of that file when it holds at most `maxBytes`.
    std::optional<QByteArray> read(const QString& address, qint64 maxBytes, QString* why = nullptr) const;

    // The movie's own file, as it was given.
    const QString& moviePath() const { return m_moviePath; }

private:
    QString m_moviePath;
    QString m_folder;  // canonical; empty when there is none
};

}  // namespace flash
