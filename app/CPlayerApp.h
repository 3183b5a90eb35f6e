#pragma once

#include "app/PlayerSession.h"

#include <memory>

namespace shell { class SingleInstanceLock; }

// The one application object: start-up (the single-instance lock, the settings,
// the skin, the main window and its run) and shut-down. It keeps what the
// windows share for as long as the main window runs.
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

private:
    PlayerSession m_session;
    std::unique_ptr<shell::SingleInstanceLock> m_instanceMutex;
};
