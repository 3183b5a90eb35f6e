/*
 * Sorts paths into media kinds by extension. GetMediaKind takes the extension from ExtensionOf and
 * tries one table after another until one matches. The tables are built on first use and then
 * shared by all calls.
 */
#include "engine/CMediaClassifier.h"

#include <QStringList>

namespace {

// Only the extension asked for is upper-cased, so a table entry written in lower case would never
// match.
bool inTable(const QStringList& table, const QString& extension)
{
    return table.contains(extension.toUpper());
}

const QStringList& images()
{
    static const QStringList t{"JPG", "JPEG", "BMP", "TIF", "GIF", "TGA"};
    return t;
}

const QStringList& audio()
{
    static const QStringList t{"MP3", "WAV", "MID", "MIDI", "WMA", "RMI", "MPA", "MP2",
                               "AU",  "AIF", "AIFF", "SND", "APE", "AC3", "RA"};
    return t;
}

const QStringList& video()
{
    static const QStringList t{"AVI", "MPEG", "DAT", "MPG", "ASF", "WMV", "RM",  "QT",  "MOV",
                               "M1V", "RMDV", "RMVB", "WMP", "WM", "RAM", "RPM", "MPE", "MKV",
                               "MP4", "M4V", "M4P", "M4B", "VOB", "IFO", "3GP", "FLV", "FLC"};
    return t;
}

const QStringList& documents()
{
    static const QStringList t{"DOC", "XSL", "PDF", "PPT", "TXT", "RTF"};
    return t;
}

const QStringList& programs()
{
    static const QStringList t{"EXE", "COM", "MSI"};
    return t;
}

}  // namespace

bool CMediaClassifier::IsImageExtension(const QString& e) { return inTable(images(), e); }
bool CMediaClassifier::IsAudioExtension(const QString& e) { return inTable(audio(), e); }
bool CMediaClassifier::IsVideoExtension(const QString& e) { return inTable(video(), e); }
bool CMediaClassifier::IsFlashExtension(const QString& e) { return e.toUpper() == QLatin1String("SWF"); }
bool CMediaClassifier::IsDocumentExtension(const QString& e) { return inTable(documents(), e); }
bool CMediaClassifier::IsExecutableExtension(const QString& e) { return inTable(programs(), e); }

QString CMediaClassifier::ExtensionOf(const QString& path)
{
    // A dot before the last separator belongs to a folder: for "/a.b/movie" nameStart is 5 and dot
    // is 2, so there is no extension. With no separator nameStart is 0, and a missing dot (-1)
    // still falls below it.
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return {};
    // A trailing dot, as in "movie.", gives an empty string, which GetMediaKind reports as
    // MEDIA_NO_EXTENSION.
    return path.mid(dot + 1);
}

// No extension stands in two tables, so the order of the tests does not affect the result; one
// added to a second table would get the kind tested first.
int CMediaClassifier::GetMediaKind(const QString& path) const
{
    const QString extension = ExtensionOf(path).toUpper();
    if (extension.isEmpty())
        return MEDIA_NO_EXTENSION;
    if (IsImageExtension(extension))
        return MEDIA_IMAGE;
    if (IsAudioExtension(extension))
        return MEDIA_AUDIO;
    if (IsVideoExtension(extension))
        return MEDIA_VIDEO;
    if (IsFlashExtension(extension))
        return MEDIA_FLASH;
    if (IsDocumentExtension(extension))
        return MEDIA_DOCUMENT;
    if (IsExecutableExtension(extension))
        return MEDIA_EXECUTABLE;
    return MEDIA_OTHER;
}
