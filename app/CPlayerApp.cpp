#include "app/CPlayerApp.h"

#include "app/MainWindowAssembly.h"
#include "app/MediaControlsBridge.h"
#include "app/OpenPaths.h"
#include "app/SettingsStore.h"
#include "app/Skin.h"
#include "platform/shell/InstanceActivation.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SingleInstanceLock.h"
#include "platform/shell/TerminationSignals.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/CZadideListview.h"

#include <QEventLoop>
#include <QPointer>

#include <cstdio>

namespace {

const QString kInstanceLockName = QStringLiteral("Korvane Is Running");

// QDialog::exec() ends as soon as the dialog is hidden, and the player hides
// its window to the tray; so the run lasts until the window is finished instead.
void RunUntilFinished(QDialog& window)
{
    QEventLoop run;
    QObject::connect(&window, &QDialog::finished, &run, &QEventLoop::quit);
    window.show();
    run.exec();
}

}  // namespace

CPlayerApp::CPlayerApp(CommandLine commandLine) : m_commandLine(std::move(commandLine)) {}
CPlayerApp::~CPlayerApp() = default;

bool CPlayerApp::InitInstance()
{
    m_instanceMutex = std::make_unique<shell::SingleInstanceLock>(kInstanceLockName);
    if (m_instanceMutex->AlreadyExists()) {
        if (m_commandLine.pathsGiven) {
            HandOverToRunningInstance();
            return false;
        }
        shell::InstanceActivation::AskRunningInstance(kInstanceLockName);
        shell::MessageBox(nullptr, QStringLiteral("Korvane 已经在运行。"), QStringLiteral("Korvane"), shell::MB_OK);
        return false;
    }

    shell::TerminationSignals terminationSignals;
    LoadSettings();
    LoadSkin();
    if (shell::TerminationSignals::Received())
        return false;

    CPlayerDlg mainWindow(m_session.settings, m_session.saveSettings, m_session.mediaPlayer,
                          m_session.switchingMedia, m_session.windowMagnet);
    MainWindowAssembly assembly(mainWindow, m_session);
    if (!assembly.Assemble())
        return false;
    // A second start brings this window to the front, or hands it files to play.
    CZadideListview& playlist = *assembly.PlaylistWindow()->PlaylistView();
    shell::InstanceActivation activation(kInstanceLockName);
    QObject::connect(&activation, &shell::InstanceActivation::activationRequested, &mainWindow,
                     &CPlayerDlg::BringToFront);
    QObject::connect(&activation, &shell::InstanceActivation::openRequested, &mainWindow,
                     [&](const QStringList& paths) {
                         mainWindow.BringToFront();
                         OpenPaths(playlist, paths);
                     });
    MediaControlsBridge mediaControls(mainWindow, m_session.mediaPlayer, playlist);
    // Before a second start can hand over more: the files of this start come first.
    if (!m_commandLine.paths.isEmpty())
        OpenPaths(playlist, m_commandLine.paths);
    activation.Listen();
    QPointer<CPlayerDlg> running(&mainWindow);
    QObject::connect(&terminationSignals, &shell::TerminationSignals::terminationRequested, [running] {
        if (running)
            running->close();
    });
    // A signal that came while the window was being built (its start-up dialogs
    // run event loops) ends it the ordinary way before it is shown.
    if (shell::TerminationSignals::Received()) {
        mainWindow.close();
        return false;
    }
    RunUntilFinished(mainWindow);
    return false;
}

void CPlayerApp::HandOverToRunningInstance()
{
    if (m_commandLine.paths.isEmpty()) {
        m_exitCode = 1;  // every file named was missing, and said so
        return;
    }
    if (!shell::InstanceActivation::HandOver(kInstanceLockName, m_commandLine.paths)) {
        std::fputs("korvane: Korvane is already running and did not take the files\n", stderr);
        m_exitCode = 1;
    }
}

int CPlayerApp::ExitInstance()
{
    m_instanceMutex.reset();
    return m_exitCode;
}

void CPlayerApp::LoadSettings()
{
    SettingsStore().Load(m_session.settings);
}
