#pragma once

#include <QString>

// The kind of a path, by its file-name extension alone.
enum MediaKind : int {
    MEDIA_IMAGE = 0,
    MEDIA_AUDIO = 1,
    MEDIA_VIDEO = 2,
    MEDIA_FLASH = 3,
    MEDIA_DOCUMENT = 4,
    MEDIA_EXECUTABLE = 5,
    MEDIA_OTHER = 6,
    MEDIA_NO_EXTENSION = 7,
    MEDIA_DVD = 8,     // the media player's own kinds; never a classification result
    MEDIA_CLOSED = 9,
};

class CMediaClassifier {
public:
    // MEDIA_IMAGE .. MEDIA_NO_EXTENSION; the file itself is never opened.
    int GetMediaKind(const QString& path) const;

    // Whether an extension (without the dot) is in one table; upper-cased first.
    static bool IsImageExtension(const QString& extension);
    static bool IsAudioExtension(const QString& extension);
    static bool IsVideoExtension(const QString& extension);
    static bool IsFlashExtension(const QString& extension);
    static bool IsDocumentExtension(const QString& extension);
    static bool IsExecutableExtension(const QString& extension);

    // The extension of the last path component ("\" and "/" both separate),
    // from its last dot, without that dot; empty when there is none.
    static QString ExtensionOf(const QString& path);

    // The file-name filter the playlist loader keeps here ("*.*" by default).
    QString m_filter = QStringLiteral("*.*");
};
