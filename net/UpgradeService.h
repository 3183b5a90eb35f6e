#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Where the version-check service and the download site are, and how their
// answers are fetched.
namespace upgrade {

// This program's own release, as the about box shows it.
inline const QString kProgramVersionText = QStringLiteral("3.3");
// The product word the service knows this program by.
inline const QString kSoftwareName = QStringLiteral("Korvane");

// Names of the settings (values under the program's registry key) that hold the
// base addresses, e.g. "http://host/upgradesite/" and "http://host/".
inline const QString kUpgradeSiteUrlName = QStringLiteral("UpgradeSiteUrl");
inline const QString kDownloadSiteUrlName = QStringLiteral("DownloadSiteUrl");

// The configured base address: the setting when it is present (an empty text
// switches the service off), else the one built in; empty when there is none.
QString UpgradeSiteUrl();
QString DownloadSiteUrl();

QString VersionQueryUrl();
QString ReleaseNotesUrl();
// The download page offered after the new-version dialog.
QString UpgradeDownloadUrl();
// The download page offered by the about box.
QString AboutDownloadUrl();

// How long one question to the service may take; CHttpClient's default unless changed.
std::chrono::milliseconds ServiceTimeout();
void SetServiceTimeout(std::chrono::milliseconds timeout);

// The service's answer to `url`: at most 1023 characters, cut at a zero byte.
// Nothing when the service could not be reached or did not answer with success
// (a 404 page is no answer).
std::optional<QByteArray> FetchServiceAnswer(const QString& url);

// An answer as text: UTF-8, or GB18030 when it is not valid UTF-8.
QString AnswerText(const QByteArray& answer);

}  // namespace upgrade
