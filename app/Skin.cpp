#include "app/Skin.h"

#include <QApplication>
#include <QFile>

bool LoadSkin()
{
    QFile skin(QStringLiteral("PixOS.ssk"));
    if (!skin.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    return true;
}
