#pragma once

#include "core/PlayerSettings.h"

#include <QString>

class QWidget;

// Asking the version-check service whether a newer release than this one exists,
// and offering it to the user.

enum class VersionCheckResult {
    NewVersion,     // the service offers a newer release
    NoNewVersion,   // the service answered with this release or an older one
    Unreachable,    // the service could not be reached or gave no answer
    NotConfigured,  // no service address is configured
};

// Asks the service; on NewVersion `versionText` receives its answer (trimmed),
// otherwise it is left as it was.
VersionCheckResult QueryNewVersion(QString& versionText);

// True when the service offers a newer release than this program's; only then
// does `versionText` receive the service's version answer.
bool IsNewVersionAvailable(QString& versionText);

// Looks for a newer release and, when there is one, shows the new-version
// dialog. Returns true when the user chose to download it and the download page
// was opened; the caller then ends the program. With `reportNoUpdate` the user
// is also told when there is nothing new, or why the question went unanswered.
// The dialog's "Don't check new version." switch is kept in `settings` and saved
// with `saveSettings`.
bool CheckForUpgrade(bool reportNoUpdate, QWidget* owner, PlayerSettings& settings,
                     const SettingsSaver& saveSettings);

// The main window's start-up check: nothing unless checking is switched on and a
// service is configured, silent unless a newer release exists. Returns true when
// the program should end without showing its window.
bool RunStartupUpgradeCheck(QWidget* owner, PlayerSettings& settings,
                            const SettingsSaver& saveSettings);

// Asks "Program will be close.\r\n Are you sure?"; true on Yes.
bool ConfirmCloseForUpgrade(QWidget* owner);

// The "Upgrade..." command: CheckForUpgrade on request, then the confirmation.
// Returns true when the main window should end with OK.
bool RunUpgradeCommand(QWidget* owner, PlayerSettings& settings, const SettingsSaver& saveSettings);

// The newer version the about box offers for download: empty when the service
// offers none, cannot be reached, or no download site is configured.
QString AboutDownloadVersion();

// The about box's download button: its caption ("Download new version: " and the
// newer version) when the service offers a newer release and a download site is
// configured; an empty text means the button stays hidden.
QString AboutDownloadButtonText();

// Opens the about box's download page in the browser; tells the user when that
// is not possible. Returns whether the page was opened.
bool OpenAboutDownloadPage(QWidget* owner);
