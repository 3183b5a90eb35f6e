#pragma once

#include "app/PlayerSettings.h"

#include <QString>

#include <memory>

class CMediaPlayer;
class CWindowMagnet;
class QWidget;
namespace shell { class SingleInstanceLock; }

// The one application object: runs the main window and holds what several
// windows share (the settings, the media player, the docking helper).
class CPlayerApp {
public:
    CPlayerApp();
    ~CPlayerApp();
    CPlayerApp(const CPlayerApp&) = delete;
    CPlayerApp& operator=(const CPlayerApp&) = delete;

    // The start-up sequence; returns false, as the program ends when it returns.
    bool InitInstance();
    // Shut-down of the application object; returns the process exit code (0: every way
    // of ending the player is an ordinary end).
    int ExitInstance();

    void LoadSettings();
    void SaveSettings(int group);

    // Shows the folder chooser with `initialFolder` preselected; on confirmation
    // the chosen folder replaces `folder`, on cancel `folder` is left as it was.
    void ChooseFolder(QString& folder, QWidget* owner, const QString& initialFolder);

    PlayerSettings settings;
    CMediaPlayer* m_mediaPlayer = nullptr;
    int m_switchingMedia = 0;
    // The docking helper shared by the main window, the playlist window and the video view.
    CWindowMagnet& WindowMagnet();

private:
    std::unique_ptr<shell::SingleInstanceLock> m_instanceMutex;
    std::unique_ptr<CWindowMagnet> m_windowMagnet;
};

// The application object of this process.
CPlayerApp& App();
