#include "app/CPlayerApp.h"

#include "app/MainWindowAssembly.h"
#include "app/SettingsStore.h"
#include "app/Skin.h"
#include "platform/shell/InstanceActivation.h"
#include "platform/shell/SingleInstanceLock.h"
#include "platform/shell/Shell.h"
#include "platform/shell/TerminationSignals.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CWindowMagnet.h"

#include <QEventLoop>
#include <QPointer>

namespace {

const QString kInstanceLockName = QStringLiteral("Korvane Is Running");
const QString kFolderChooserTitle = QStringLiteral("Choose the directory to save captured image...");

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

CPlayerApp& App()
{
    static CPlayerApp instance;
    return instance;
}

CPlayerApp::CPlayerApp() : m_windowMagnet(std::make_unique<CWindowMagnet>()) {}
CPlayerApp::~CPlayerApp() = default;

bool CPlayerApp::InitInstance()
{
    m_instanceMutex = std::make_unique<shell::SingleInstanceLock>(kInstanceLockName);
    if (m_instanceMutex->AlreadyExists()) {
        shell::InstanceActivation::AskRunningInstance(kInstanceLockName);
        shell::MessageBox(nullptr, QStringLiteral("Korvane 已经在运行。"), QStringLiteral("Korvane"), shell::MB_OK);
        return false;
    }

    shell::TerminationSignals terminationSignals;
    LoadSettings();
    LoadSkin();
    if (shell::TerminationSignals::Received())
        return false;

    CPlayerDlg mainWindow;
    MainWindowAssembly assembly(mainWindow);
    if (!assembly.Assemble())
        return false;
    // A second start brings this window to the front.
    shell::InstanceActivation activation(kInstanceLockName);
    QObject::connect(&activation, &shell::InstanceActivation::activationRequested, &mainWindow,
                     &CPlayerDlg::BringToFront);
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

int CPlayerApp::ExitInstance()
{
    m_instanceMutex.reset();
    return 0;
}

CWindowMagnet& CPlayerApp::WindowMagnet()
{
    return *m_windowMagnet;
}

void CPlayerApp::LoadSettings()
{
    SettingsStore().Load(settings);
}

void CPlayerApp::SaveSettings(int group)
{
    SettingsStore().Save(settings, group);
}

void CPlayerApp::ChooseFolder(QString& folder, QWidget* owner, const QString& initialFolder)
{
    const QString chosen = shell::backend().chooseFolder(owner, kFolderChooserTitle, initialFolder);
    if (!chosen.isEmpty())
        folder = chosen;
}
