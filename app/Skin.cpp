/*
 * Sets the application-wide style sheet from the first skin file that opens, so a QApplication
 * must exist before either LoadSkin is called.
 */
#include "app/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const QString kSkinFileName = QStringLiteral("PixOS.ssk");

bool ApplySkinFile(const QString& path)
{
    QFile skin(path);
    if (!skin.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    return true;
}

}  // namespace

bool LoadSkin(const QString& dataFolder)
{
    if (ApplySkinFile(kSkinFileName))
        return true;
    // QDir reads an empty path as the current folder, which was just tried, so an empty data
    // folder ends the search.
    return !dataFolder.isEmpty() && ApplySkinFile(QDir(dataFolder).filePath(kSkinFileName));
}

bool LoadSkin()
{
    return LoadSkin(InstalledDataFolder());
}

QString InstalledDataFolder()
{
#ifdef KORVANE_DATA_FROM_BIN
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(KORVANE_DATA_FROM_BIN));
#else
    return {};
#endif
}
