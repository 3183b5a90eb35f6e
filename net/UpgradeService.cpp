/*
 * Builds the service's addresses, fetches answers and turns them into text. Each address is put
 * together anew from the registry or the built-in base, so a changed setting counts from the next
 * call. An empty base yields an empty address, for which FetchServiceAnswer returns nothing
 * without connecting.
 */
#include "net/UpgradeService.h"

#include "net/CHttpClient.h"
#include "platform/registry/RegKey.h"

#include <QStringDecoder>

namespace upgrade {

namespace {

std::chrono::milliseconds g_serviceTimeout = CHttpClient::kDefaultTimeout;

QString ConfiguredUrl(const QString& valueName, const char* builtIn)
{
    if (const auto key = registry::RegKey::Open(registry::kKorvaneKey)) {
        if (const auto value = key->QueryValue(valueName)) {
            if (const auto text = value->toText())
                return text->trimmed();
        }
    }
    return QString::fromUtf8(builtIn).trimmed();
}

// The base address followed by `rest`; empty when no base is configured.
QString ServiceUrl(const QString& base, const QString& rest)
{
    // Joined without a separator, so the base must end in its own slash.
    return base.isEmpty() ? QString() : base + rest;
}

}  // namespace

QString UpgradeSiteUrl()
{
    return ConfiguredUrl(kUpgradeSiteUrlName, KORVANE_UPGRADE_SITE_URL);
}

QString DownloadSiteUrl()
{
    return ConfiguredUrl(kDownloadSiteUrlName, KORVANE_DOWNLOAD_SITE_URL);
}

QString VersionQueryUrl()
{
    return ServiceUrl(UpgradeSiteUrl(), "default.aspx?software=" + kSoftwareName + "&operate=getVersion");
}

QString ReleaseNotesUrl()
{
    return ServiceUrl(UpgradeSiteUrl(), "default.aspx?software=" + kSoftwareName + "&operate=getInfo");
}

QString UpgradeDownloadUrl()
{
    return ServiceUrl(UpgradeSiteUrl(), "download.aspx?software=" + kSoftwareName);
}

QString AboutDownloadUrl()
{
    return ServiceUrl(DownloadSiteUrl(), "softwaresv/download.aspx?software=" + kSoftwareName);
}

std::chrono::milliseconds ServiceTimeout()
{
    return g_serviceTimeout;
}

void SetServiceTimeout(std::chrono::milliseconds timeout)
{
    g_serviceTimeout = timeout;
}

std::optional<QByteArray> FetchServiceAnswer(const QString& url)
{
    if (url.isEmpty())
        return std::nullopt;
    CHttpClient client;
    client.SetTimeout(g_serviceTimeout);
    HttpResponse response;
    if (client.Request(url, QByteArray(), nullptr, response) != CHttpClient::REQUEST_OK)
        return std::nullopt;
    const int status = response.StatusCode();
    // StatusCode's 0 for an unreadable status line fails here too, and so does a redirect, which
    // is not followed.
    if (status < 200 || status > 299)
        return std::nullopt;
    return CHttpClient::AnswerFromBody(response.body);
}

QString AnswerText(const QByteArray& answer)
{
    // A character cut by the length limit may be missing its last bytes.
    constexpr qsizetype kLongestUtf8Tail = 3;
    // A UTF-8 character has at most four bytes, so a cut one leaves at most three to drop.
    for (qsizetype cut = 0; cut <= kLongestUtf8Tail && cut <= answer.size(); ++cut) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // decode() does its work on conversion to QString, so `text` must be a QString for
        // hasError() to mean anything below.
        const QString text = utf8.decode(answer.chopped(cut));
        if (!utf8.hasError())
            return text;
    }
    // Qt knows this encoding only in some builds, hence the isValid() test.
    QStringDecoder chinese("GB18030");
    if (chinese.isValid()) {
        const QString text = chinese.decode(answer);
        if (!chinese.hasError())
            return text;
    }
    // Latin-1 gives every byte a character, so this last resort cannot fail.
    return QString::fromLatin1(answer);
}

}  // namespace upgrade
