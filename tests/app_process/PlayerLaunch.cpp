/*
 * Prepares a scratch home and starts the player in it. The folder and the store must exist before
 * LaunchPlayer, and the environment points the player at both, so that it leaves the real user's
 * settings alone.
 */
#include "tests/app_process/PlayerLaunch.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

bool MakeRuntimeFolder(const QString& home)
{
    const QString runtime = home + "/runtime";
    // Owner-only access (0700), which the XDG rules demand of a runtime folder.
    return QDir(home).mkpath("runtime") &&
           QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool WriteStoreWithoutUpgradeCheck(const QString& home)
{
    QDir(home).mkpath(".config/Korvane");
    QFile store(home + "/.config/Korvane/user.reg");
    return store.open(QIODevice::WriteOnly) &&
           store.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\r\n"
                       "\"No_check_upgrade\"=dword:00000001\r\n\r\n") > 0;
}

QProcessEnvironment PlayerEnvironment(const QString& home)
{
    // Starts from the test's own environment, so the other variables pass through; insert()
    // replaces those already set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

void LaunchPlayer(QProcess& player, const QProcessEnvironment& environment, const QStringList& arguments,
                  const QString& folder)
{
    player.setProcessEnvironment(environment);
    player.setWorkingDirectory(folder);
    player.start(qEnvironmentVariable("KORVANE_BINARY_DIR") + "/bin/korvane", arguments);
    // Says only that the process exists; callers wait for its window or bus name themselves.
    EXPECT_TRUE(player.waitForStarted());
}
