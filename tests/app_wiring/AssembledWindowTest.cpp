/*
 * Builds the main window around a PlayerSession of the fixture's own and tears it down again for
 * the tests derived from it. The environment variable and the folders come first, so that the
 * window and its parts find the scratch places while they are built.
 */
#include "tests/app_wiring/AssembledWindowTest.h"

#include "audio/CMasterVolume.h"

#include <QDir>

namespace {

// A tray that is never there.
class NoTray : public CTrayIcon::Backend {
public:
    bool IsAvailable() const override { return false; }
    void Add(const QIcon&, const QString&) override {}
    void Modify(const QIcon&, const QString&) override {}
    void Delete() override {}
    void PopupMenu(QMenu*) override {}
};

}  // namespace

void AssembledWindowTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    QDir(m_dir.path()).mkpath("temp");
    m_session.settings.currentPath = m_dir.path();
    m_session.settings.tempPath = m_dir.filePath("temp");
    // Keeps the start-up check, and with it a dialog, out of Assemble().
    m_session.settings.noCheckUpgrade = 1;
    m_window = std::make_unique<CPlayerDlg>(m_session.settings, m_session.saveSettings, m_session.mediaPlayer,
                                            m_session.switchingMedia, m_session.windowMagnet);
    m_assembly = std::make_unique<MainWindowAssembly>(
        *m_window, m_session,
        MainWindowAssembly::Parts{
            [] { return std::make_unique<CMasterVolume>(std::unique_ptr<mixer::MasterElement>()); },
            std::make_unique<NoTray>()});
    ASSERT_TRUE(m_assembly->Assemble());
}

// As the program ends: the parts first, then the window.
void AssembledWindowTest::TearDown()
{
    // The assembly was built on a reference to the window, so it must not outlive it.
    m_assembly.reset();
    m_window.reset();
    qunsetenv("XDG_CONFIG_HOME");
}
