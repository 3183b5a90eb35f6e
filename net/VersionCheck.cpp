/*
 * Fetches the newest release number from a configured web service, compares it with this program's
 * own and leads the user through a dialog to a download page in the browser. QueryNewVersion does
 * the asking for every path: the start-up check and the menu command reach it through
 * CheckForUpgrade, the about box through IsNewVersionAvailable. No answer is kept, so each of
 * these paths asks the service anew. Ending the program is left to the caller, which learns of it
 * from a true result.
 */
#include "net/VersionCheck.h"

#include "net/CUpgradeDlg.h"
#include "net/UpgradeService.h"
#include "net/VersionNumber.h"
#include "platform/shell/Shell.h"

#include <QUrl>

namespace {

const QString kNoNewVersion = QStringLiteral("There is no new version.");
const QString kNotConfigured = QStringLiteral(
    "No version-check service is configured, so Korvane cannot look for a new version.");
const QString kUnreachable = QStringLiteral(
    "The version-check service could not be reached.\r\nPlease try again later.");
const QString kNewVersionMessage = QStringLiteral(
    "There is new version.\r\nDo you want to download and install it?\r\n"
    "New version includes the following upgrades:");
const QString kCloseQuestion = QStringLiteral("Program will be close.\r\n Are you sure?");

// Opens a download page, which must be a web address; tells the user when the
// browser cannot be started.
bool OpenDownloadPage(const QString& address, QWidget* owner)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Another scheme, or an empty address, never reaches the shell and ends at the same message as
    // a browser that fails to start.
    const bool isWebPage = url.isValid() && (scheme == "http" || scheme == "https");
    if (isWebPage && shell::OpenUrl(url))
        return true;
    shell::MessageBox(owner, QStringLiteral("The download page could not be opened:\r\n") + address,
                      QStringLiteral("Korvane"), shell::MB_OK, shell::MB_ICONWARNING);
    return false;
}

void ReportNoUpgrade(VersionCheckResult result, QWidget* owner)
{
    switch (result) {
    case VersionCheckResult::NoNewVersion:
        shell::MessageBox(owner, kNoNewVersion);
        break;
    case VersionCheckResult::NotConfigured:
        shell::MessageBox(owner, kNotConfigured, QStringLiteral("Korvane"), shell::MB_OK,
                          shell::MB_ICONINFORMATION);
        break;
    case VersionCheckResult::Unreachable:
        shell::MessageBox(owner, kUnreachable, QStringLiteral("Korvane"), shell::MB_OK,
                          shell::MB_ICONWARNING);
        break;
    // CheckForUpgrade answers this result with its dialog before it could get here.
    case VersionCheckResult::NewVersion:
        break;
    }
}

}  // namespace

VersionCheckResult QueryNewVersion(QString& versionText)
{
    const QString url = upgrade::VersionQueryUrl();
    // Tested before fetching, so that a missing setting is not reported as a network failure.
    if (url.isEmpty())
        return VersionCheckResult::NotConfigured;
    const std::optional<QByteArray> answer = upgrade::FetchServiceAnswer(url);
    if (!answer)
        return VersionCheckResult::Unreachable;
    // An answer that does not start with a number, such as an HTML page, parses as empty, is never
    // newer than the local number and so ends as NoNewVersion.
    const VersionNumber remote = VersionNumber::FromText(*answer);
    const VersionNumber local = VersionNumber::FromText(upgrade::kProgramVersionText.toLatin1());
    if (!(remote > local))
        return VersionCheckResult::NoNewVersion;
    // The whole answer is kept, not just the number compared: "3.10 beta" beats a local 3.9 as
    // 3.10 but is shown with its "beta".
    versionText = upgrade::AnswerText(*answer).trimmed();
    return VersionCheckResult::NewVersion;
}

bool IsNewVersionAvailable(QString& versionText)
{
    return QueryNewVersion(versionText) == VersionCheckResult::NewVersion;
}

bool CheckForUpgrade(bool reportNoUpdate, QWidget* owner, PlayerSettings& settings,
                     const SettingsSaver& saveSettings)
{
    QString versionText;
    const VersionCheckResult result = QueryNewVersion(versionText);
    if (result != VersionCheckResult::NewVersion) {
        if (reportNoUpdate)
            ReportNoUpgrade(result, owner);
        return false;
    }
    CUpgradeDlg dialog(kNewVersionMessage, settings, saveSettings, owner);
    if (shell::ExecDialog(dialog) != CUpgradeDlg::RESULT_DOWNLOAD)
        return false;
    // When the page cannot be opened this is false, so the program keeps running.
    return OpenDownloadPage(upgrade::UpgradeDownloadUrl(), owner);
}

bool RunStartupUpgradeCheck(QWidget* owner, PlayerSettings& settings,
                            const SettingsSaver& saveSettings)
{
    // Only the start-up check obeys this switch; RunUpgradeCommand asks the service regardless of
    // it.
    if (settings.noCheckUpgrade != 0)
        return false;
    return CheckForUpgrade(false, owner, settings, saveSettings);
}

bool ConfirmCloseForUpgrade(QWidget* owner)
{
    return shell::MessageBox(owner, kCloseQuestion, QStringLiteral("Korvane"), shell::MB_YESNO)
        == shell::IDYES;
}

bool RunUpgradeCommand(QWidget* owner, PlayerSettings& settings, const SettingsSaver& saveSettings)
{
    // The closing question comes only once the download page is open; answering No leaves that
    // page open and the program running.
    return CheckForUpgrade(true, owner, settings, saveSettings) && ConfirmCloseForUpgrade(owner);
}

QString AboutDownloadVersion()
{
    QString versionText;
    // The address is tested first, which spares the service request when there is nowhere to
    // download from.
    if (upgrade::AboutDownloadUrl().isEmpty() || !IsNewVersionAvailable(versionText))
        return {};
    return versionText;
}

QString AboutDownloadButtonText()
{
    const QString versionText = AboutDownloadVersion();
    return versionText.isEmpty() ? QString() : QStringLiteral("Download new version: ") + versionText;
}

bool OpenAboutDownloadPage(QWidget* owner)
{
    const QString address = upgrade::AboutDownloadUrl();
    if (address.isEmpty()) {
        shell::MessageBox(owner, QStringLiteral("No download site is configured."));
        return false;
    }
    return OpenDownloadPage(address, owner);
}
