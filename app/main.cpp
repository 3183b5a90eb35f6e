#include "app/CPlayerApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    CPlayerApp app;
    app.InitInstance();
    return app.ExitInstance();
}
