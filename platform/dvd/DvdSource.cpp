/*
 * Picks a default drive by looking only at names in /dev: the usual links first, then the first sr
 * node, without checking for a disc.
 */
#include "platform/dvd/DvdSource.h"

#include <QDir>
#include <QFileInfo>

namespace dvd {

QString DvdSource::firstOpticalDrive()
{
    for (const char* name : {"/dev/dvd", "/dev/cdrom"}) {
        const QFileInfo link(QString::fromLatin1(name));
        if (link.exists())
            return link.canonicalFilePath();
    }
    // QDir::System is what lets device nodes, which are not regular files, be listed.
    const QStringList drives =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System, QDir::Name);
    return drives.isEmpty() ? QString() : QStringLiteral("/dev/") + drives.first();
}

}  // namespace dvd
