/*
 * Checks the version check from the service's answer to what the user sees and what is stored. The
 * fixture points the site settings at a local HTTP server, whose answers come from a route table,
 * and a scripted shell stands in for dialogs, message boxes and the browser. A test sets its
 * routes and queues its dialog script first, then calls the code under test, and afterwards reads
 * the recorded messages, opened addresses, requests and stored switch. The settings live in a
 * temporary directory, so the user's own store is not touched.
 */
#include "net/CUpgradeDlg.h"
#include "net/VersionCheck.h"

#include "app/SettingsStore.h"
#include "core/PlayerSettings.h"
#include "net/UpgradeService.h"
#include "platform/registry/RegKey.h"
#include "tests/net/Compress.h"
#include "tests/net/LocalHttpServer.h"
#include "tests/support/ScriptedShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

const QByteArray kVersionPath = "/upgradesite/default.aspx?software=Korvane&operate=getVersion";
const QByteArray kNotesPath = "/upgradesite/default.aspx?software=Korvane&operate=getInfo";
const QString kNoNewVersion = QStringLiteral("There is no new version.");
const QString kCloseQuestion = QStringLiteral("Program will be close.\r\n Are you sure?");

// The path of a request line ("GET /a HTTP/1.0").
QByteArray RequestPath(const QByteArray& request)
{
    // "GET /a HTTP/1.0" splits into three words and gives "/a". A request line with another word
    // count gives an empty path, which the fixture's server answers with 404 as long as no route
    // has that name.
    const QList<QByteArray> words = request.left(request.indexOf('\r')).split(' ');
    return words.size() == 3 ? words[1] : QByteArray();
}

// Prepares a fresh store, server and shell for each test. Member order matters: m_server is
// declared after the routes and their mutex, so it is destroyed first and its thread has ended
// before the data its handler reads goes away.
class VersionCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Must come before the first registry call, so that the key is created under the temporary
        // directory.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ASSERT_TRUE(registry::RegKey::Create(registry::kKorvaneKey));
        SetSite(QStringLiteral("UpgradeSiteUrl"), m_server.Url(QStringLiteral("/upgradesite/")));
        SetSite(QStringLiteral("DownloadSiteUrl"), QStringLiteral("http://downloads.example.invalid/"));
        // Gives each test default notes; a test that needs others routes the same path again. The
        // version path has no default and answers 404 until AnswerVersion is called.
        Route(kNotesPath, LocalHttpServer::Answer("a|b|c"));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    static void SetSite(const QString& name, const QString& url)
    {
        auto key = registry::RegKey::Open(registry::kKorvaneKey);
        ASSERT_TRUE(key.has_value());
        key->SetValue(name, registry::RegValue::string(url));
        // The key is closed here, with the result checked, so the new address is in place before
        // the code under test opens the key itself.
        ASSERT_TRUE(key->Close());
    }
    // Reads the switch back from the store rather than from m_settings, which shows that it was
    // really saved. A missing key or entry gives no value, so it cannot be mistaken for a stored
    // 0.
    static std::optional<uint32_t> StoredNoCheckUpgrade()
    {
        auto key = registry::RegKey::Open(registry::kKorvaneKey);
        if (!key)
            return std::nullopt;
        const auto value = key->QueryValue(QStringLiteral("No_check_upgrade"));
        return value ? value->toDword() : std::nullopt;
    }

    void Route(const QByteArray& path, const QByteArray& answer)
    {
        // The test changes routes while the server's thread may be looking one up, so both sides
        // take this lock.
        std::lock_guard lock(m_routesMutex);
        m_routes[path] = answer;
    }
    void AnswerVersion(const QByteArray& version) { Route(kVersionPath, LocalHttpServer::Answer(version)); }

    // Answers the next dialog: `act` works it like a person, then the dialog's own
    // result goes back to the program.
    void OnDialog(std::function<void(CUpgradeDlg&)> act)
    {
        // `act` is captured by copy because the script runs later, when the program opens the
        // dialog and OnDialog has long returned.
        m_shell.dialogScripts.push_back([this, act](QDialog& dialog) {
            auto* upgrade = dynamic_cast<CUpgradeDlg*>(&dialog);
            if (!upgrade)
                return int(QDialog::Rejected);
            // What the dialog shows is noted before `act` works it, so the m_seen fields hold its
            // opening state, even if `act` then changes the check box.
            m_seenMessage = upgrade->MessageLabel()->text();
            m_seenNotes = upgrade->NotesEdit()->toPlainText();
            m_seenNotesLines = upgrade->NotesEdit()->document()->blockCount();
            m_seenChecked = upgrade->NoCheckUpgradeBox()->isChecked();
            act(*upgrade);
            return upgrade->result();
        });
    }
    static void PressEscape(QWidget& widget)
    {
        // Sent straight to the widget, so the key is handled before this returns and does not
        // depend on window focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&widget, &escape);
    }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : m_shell.messages)
            texts << message.text;
        return texts;
    }

    QTemporaryDir m_config;
    // The switch is kept here and saved to the user's store, as the program does.
    PlayerSettings m_settings;
    SettingsSaver m_saveSettings = [this](int group) { SettingsStore().Save(m_settings, group); };
    ScriptedShell m_shell;
    std::mutex m_routesMutex;
    std::map<QByteArray, QByteArray> m_routes;
    // Runs on the server's thread. The lookup and the copy of the answer both happen under the
    // lock.
    LocalHttpServer m_server {[this](const QByteArray& request) {
        std::lock_guard lock(m_routesMutex);
        const auto route = m_routes.find(RequestPath(request));
        return LocalHttpServer::Reply {route != m_routes.end() ? route->second
                                                                : LocalHttpServer::Answer("", "404 Not Found")};
    }};
    QString m_seenMessage;
    QString m_seenNotes;
    int m_seenNotesLines = 0;
    bool m_seenChecked = false;
};

}  // namespace

TEST_F(VersionCheckTest, ComparesTheServiceVersionWithThisRelease)
{
    struct Case {
        QByteArray answer;
        VersionCheckResult result;
        QString versionText;
    };
    // Parts compare as numbers, so 3.31 and 3.10 are newer than 3.3 (31 > 3, 10 > 3), while 3.2.9
    // is older (2 < 3). Text with no leading number counts as no new version. An error status
    // makes the service unreachable whatever the body says, as the 5.0 sent with status 500 shows.
    // The gzip case expects the body to be unpacked before it is read.
    const Case cases[] = {
        {LocalHttpServer::Answer("3.3"), VersionCheckResult::NoNewVersion, "kept"},
        {LocalHttpServer::Answer("3.31"), VersionCheckResult::NewVersion, "3.31"},
        {LocalHttpServer::Answer("3.10\r\n"), VersionCheckResult::NewVersion, "3.10"},
        {LocalHttpServer::Answer("3.5 beta"), VersionCheckResult::NewVersion, "3.5 beta"},
        {LocalHttpServer::Answer("3.2.9"), VersionCheckResult::NoNewVersion, "kept"},
        {LocalHttpServer::Answer(""), VersionCheckResult::NoNewVersion, "kept"},
        {LocalHttpServer::Answer("soon"), VersionCheckResult::NoNewVersion, "kept"},
        {LocalHttpServer::Answer("404 Not Found", "404 Not Found"), VersionCheckResult::Unreachable, "kept"},
        {LocalHttpServer::Answer("5.0", "500 Internal Server Error"), VersionCheckResult::Unreachable, "kept"},
        {LocalHttpServer::Answer(Compress("3.4", kGzipWindow), "200 OK", "Content-Encoding: gzip\r\n"),
         VersionCheckResult::NewVersion, "3.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        Route(kVersionPath, c.answer);
        // A marker that shows whether the text was written: it must survive unless a newer version
        // was found.
        QString versionText = QStringLiteral("kept");
        EXPECT_EQ(QueryNewVersion(versionText), c.result);
        EXPECT_EQ(versionText, c.versionText);
        QString again = QStringLiteral("kept");
        // The yes-or-no form must agree with the full result, so an unreachable service counts
        // here as no new version.
        EXPECT_EQ(IsNewVersionAvailable(again), c.result == VersionCheckResult::NewVersion);
        EXPECT_EQ(again, c.versionText);
    }
    ASSERT_FALSE(m_server.Requests().empty());
    EXPECT_TRUE(m_server.Requests().front().startsWith("GET " + kVersionPath + " HTTP/1.0\r\n"));
}

TEST_F(VersionCheckTest, NoNewVersionIsReportedOnlyOnRequest)
{
    AnswerVersion("3.3");
    // The first argument tells whether the user asked. With false, an up-to-date program says
    // nothing; with true, the same answer brings one message.
    EXPECT_FALSE(CheckForUpgrade(false, nullptr, m_settings, m_saveSettings));
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_FALSE(CheckForUpgrade(true, nullptr, m_settings, m_saveSettings));
    EXPECT_EQ(MessageTexts(), QStringList {kNoNewVersion});
    EXPECT_TRUE(m_shell.dialogTitles.isEmpty());
}

TEST_F(VersionCheckTest, WithoutAServiceNothingIsAskedAndTheMenuSaysSo)
{
    SetSite(QStringLiteral("UpgradeSiteUrl"), QString());
    // The local server would offer 9.9 if it were asked, so the empty request list below shows
    // that neither call reached it.
    AnswerVersion("9.9");
    EXPECT_FALSE(RunStartupUpgradeCheck(nullptr, m_settings, m_saveSettings));
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_FALSE(RunUpgradeCommand(nullptr, m_settings, m_saveSettings));
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.contains("No version-check service is configured"));
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_TRUE(m_shell.dialogTitles.isEmpty());
}

TEST_F(VersionCheckTest, AnUnreachableServiceIsNotReportedAsNoNewVersion)
{
    // Nothing listens on this port, so the check fails at the connection. Start-up stays quiet
    // about it, while the menu command reports it in words of its own.
    SetSite(QStringLiteral("UpgradeSiteUrl"),
            QStringLiteral("http://127.0.0.1:%1/upgradesite/").arg(UnusedLocalPort()));
    EXPECT_FALSE(RunStartupUpgradeCheck(nullptr, m_settings, m_saveSettings));
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_FALSE(RunUpgradeCommand(nullptr, m_settings, m_saveSettings));
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.startsWith("The version-check service could not be reached."));
    EXPECT_NE(m_shell.messages[0].text, kNoNewVersion);
}

TEST_F(VersionCheckTest, ASilentServiceDelaysStartUpOnlyUntilTheTimeOut)
{
    using namespace std::chrono_literals;
    // Reads the request, sends no bytes and keeps the connection open, so the client's own
    // time-out has to end the wait.
    LocalHttpServer silent([](const QByteArray&) { return LocalHttpServer::Reply {QByteArray(), true}; });
    SetSite(QStringLiteral("UpgradeSiteUrl"), silent.Url(QStringLiteral("/upgradesite/")));
    // The time-out outlives this test, so the old value is kept and put back below.
    const auto previous = upgrade::ServiceTimeout();
    upgrade::SetServiceTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunStartupUpgradeCheck(nullptr, m_settings, m_saveSettings));
    // The bound is far above the 300 ms time-out to leave room for a slow machine, yet still
    // catches a wait that does not end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_FALSE(RunUpgradeCommand(nullptr, m_settings, m_saveSettings));
    // Restored before the ASSERT below, which would leave the test at once on failure and carry
    // the short time-out into later tests.
    upgrade::SetServiceTimeout(previous);
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.startsWith("The version-check service could not be reached."));
    // One request from start-up and one from the menu: a timed-out check is not tried again.
    EXPECT_EQ(silent.Requests().size(), 2u);
}

TEST_F(VersionCheckTest, TheDialogShowsTheNotesAndDownloadOpensThePage)
{
    AnswerVersion("3.4");
    // Queued before the check runs, because the shell takes its script at the moment the dialog
    // opens.
    OnDialog([](CUpgradeDlg& dialog) { dialog.DownloadButton()->click(); });
    // True tells the caller to close the program, since the download page was opened.
    EXPECT_TRUE(RunStartupUpgradeCheck(nullptr, m_settings, m_saveSettings));

    EXPECT_EQ(m_shell.dialogTitles, QStringList {"Korvane New Version Check"});
    EXPECT_EQ(m_seenMessage, "There is new version.\nDo you want to download and install it?\n"
                             "New version includes the following upgrades:");
    EXPECT_EQ(m_seenNotes, "a\nb\nc");
    // The notes "a|b|c" must become three real lines in the box, not one line with odd characters
    // in it.
    EXPECT_EQ(m_seenNotesLines, 3);
    EXPECT_FALSE(m_seenChecked);
    ASSERT_EQ(m_shell.openedUrls.size(), 1u);
    EXPECT_EQ(m_shell.openedUrls[0].toString(),
              m_server.Url(QStringLiteral("/upgradesite/download.aspx?software=Korvane")));
    // At start-up the download goes ahead without the question about closing that the menu command
    // asks.
    EXPECT_TRUE(m_shell.messages.empty());
    // The switch is written even when the box was left alone, so the store holds 0 rather than
    // nothing.
    EXPECT_EQ(StoredNoCheckUpgrade(), 0u);
}

TEST_F(VersionCheckTest, OkOrEscapeCarryOnAndTheSwitchIsSavedEitherWay)
{
    AnswerVersion("3.4");
    OnDialog([](CUpgradeDlg& dialog) {
        dialog.NoCheckUpgradeBox()->setChecked(true);
        // Escape turns the download down, but the tick made just before it must still be saved.
        PressEscape(dialog);
    });
    EXPECT_FALSE(CheckForUpgrade(false, nullptr, m_settings, m_saveSettings));
    // Checked in memory and in the store, as the program must update both.
    EXPECT_EQ(m_settings.noCheckUpgrade, 1);
    EXPECT_EQ(StoredNoCheckUpgrade(), 1u);
    EXPECT_TRUE(m_shell.openedUrls.empty());

    // Switched off: the next start asks nothing.
    const std::size_t asked = m_server.Requests().size();
    EXPECT_FALSE(RunStartupUpgradeCheck(nullptr, m_settings, m_saveSettings));
    EXPECT_EQ(m_server.Requests().size(), asked);

    // The menu still asks; the dialog shows the switch on, and Ok with it off saves 0.
    OnDialog([](CUpgradeDlg& dialog) {
        dialog.NoCheckUpgradeBox()->setChecked(false);
        dialog.ContinueButton()->click();
    });
    EXPECT_FALSE(RunUpgradeCommand(nullptr, m_settings, m_saveSettings));
    // m_seenChecked was noted before the script cleared the box, so it shows that the dialog
    // opened with the saved switch.
    EXPECT_TRUE(m_seenChecked);
    EXPECT_EQ(m_settings.noCheckUpgrade, 0);
    EXPECT_EQ(StoredNoCheckUpgrade(), 0u);
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_TRUE(m_shell.openedUrls.empty());
}

TEST_F(VersionCheckTest, MissingNotesLeaveTheNotesBoxEmpty)
{
    // A lone 4 is newer than 3.3, because the first part already decides.
    AnswerVersion("4");
    // The error answer carries a body, which must not end up in the notes box. The dialog still
    // opens, since the version itself was read.
    Route(kNotesPath, LocalHttpServer::Answer("gone", "404 Not Found"));
    OnDialog([](CUpgradeDlg& dialog) { dialog.ContinueButton()->click(); });
    EXPECT_FALSE(CheckForUpgrade(true, nullptr, m_settings, m_saveSettings));
    EXPECT_EQ(m_shell.dialogTitles.size(), 1);
    EXPECT_TRUE(m_seenNotes.isEmpty());
}

TEST_F(VersionCheckTest, UpgradeCommandAsksBeforeClosing)
{
    AnswerVersion("3.4");
    // Yes and No both follow a click on Download, so the page opens in each round; the answer
    // decides just whether the command returns true and the program closes.
    for (int answer : {int(shell::IDYES), int(shell::IDNO)}) {
        // Cleared each round so that the count of one below refers to this round's question.
        m_shell.messages.clear();
        m_shell.messageAnswers.push_back(answer);
        OnDialog([](CUpgradeDlg& dialog) { dialog.DownloadButton()->click(); });
        EXPECT_EQ(RunUpgradeCommand(nullptr, m_settings, m_saveSettings), answer == shell::IDYES);
        ASSERT_EQ(m_shell.messages.size(), 1u);
        EXPECT_EQ(m_shell.messages[0].text, kCloseQuestion);
        EXPECT_EQ(m_shell.messages[0].buttons, shell::MB_YESNO);
    }
    // One opened page per round, the No round included.
    EXPECT_EQ(m_shell.openedUrls.size(), 2u);
}

TEST_F(VersionCheckTest, ABrowserThatCannotBeStartedKeepsTheProgramRunning)
{
    AnswerVersion("3.4");
    m_shell.openUrlSucceeds = false;
    OnDialog([](CUpgradeDlg& dialog) { dialog.DownloadButton()->click(); });
    // Download was chosen, but with no page opened the command returns false, and the single
    // message is the error rather than the question about closing.
    EXPECT_FALSE(RunUpgradeCommand(nullptr, m_settings, m_saveSettings));
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.startsWith("The download page could not be opened"));
}

TEST_F(VersionCheckTest, AboutBoxOffersTheDownloadSite)
{
    // The line break after the version must not reach the button text, while the word after the
    // number stays.
    AnswerVersion("3.5 beta\r\n");
    EXPECT_EQ(AboutDownloadButtonText(), "Download new version: 3.5 beta");
    EXPECT_TRUE(OpenAboutDownloadPage(nullptr));
    ASSERT_EQ(m_shell.openedUrls.size(), 1u);
    // The About box builds its address from the download site, unlike the upgrade dialog, which
    // uses the upgrade site.
    EXPECT_EQ(m_shell.openedUrls[0].toString(),
              "http://downloads.example.invalid/softwaresv/download.aspx?software=Korvane");

    AnswerVersion("3.3");
    // An empty text means there is nothing to offer: first because 3.3 is not newer, and below
    // because no download site is set although 3.4 is.
    EXPECT_TRUE(AboutDownloadButtonText().isEmpty());

    AnswerVersion("3.4");
    SetSite(QStringLiteral("DownloadSiteUrl"), QString());
    EXPECT_TRUE(AboutDownloadButtonText().isEmpty());

    // A file address must not be handed to the browser. The count stays at the one page opened
    // earlier, and the user gets a message instead.
    SetSite(QStringLiteral("DownloadSiteUrl"), QStringLiteral("file:///etc/"));
    EXPECT_FALSE(OpenAboutDownloadPage(nullptr));
    EXPECT_EQ(m_shell.openedUrls.size(), 1u);
    EXPECT_TRUE(m_shell.messages.back().text.startsWith("The download page could not be opened"));
    EXPECT_TRUE(m_shell.dialogTitles.isEmpty());
}
