#pragma once

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What the tests that run this build's player as a program of its own share.

// Runs the event loop until `condition` holds; false after `milliseconds`,
// long enough for the player to start on a loaded machine.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    return WaitUntil(condition, milliseconds);
}

// A private runtime folder in `home`, where the player answers second starts.
bool MakeRuntimeFolder(const QString& home);

// A settings store in `home` that turns the upgrade check off.
bool WriteStoreWithoutUpgradeCheck(const QString& home);

// The environment of a player living in `home`: its home, settings and
// runtime folders there, on Qt's offscreen platform.
QProcessEnvironment PlayerEnvironment(const QString& home);

// Starts the player with `arguments` in `environment`, working in `folder`.
void LaunchPlayer(QProcess& player, const QProcessEnvironment& environment, const QStringList& arguments,
                  const QString& folder);
