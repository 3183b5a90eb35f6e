#pragma once

#include "app/CommandLine.h"
#include "app/PlayerSession.h"

#include <memory>

namespace shell { class SingleInstanceLock; }

// The one application object: start-up (the single-instance lock, the settings,
// the skin, the main window and its run) and shut-down. It keeps what the
// windows share for as long as the main window runs.
class CPlayerApp {
public:
    // `commandLine` names the files to play (Run only).
    explicit CPlayerApp(CommandLine commandLine = {});
    ~CPlayerApp();
    CPlayerApp(const CPlayerApp&) = delete;
    CPlayerApp& operator=(const CPlayerApp&) = delete;

    // The start-up sequence; returns false, as the program ends when it returns.
    bool InitInstance();
    // Shut-down of the application object; returns the process exit code: 0 for
    // every way of ending the player, 1 for a second start whose files the
    // running player did not take.
    int ExitInstance();

    void LoadSettings();

private:
    // A second start with files: they go to the running player.
    void HandOverToRunningInstance();

    CommandLine m_commandLine;
    int m_exitCode = 0;
    PlayerSession m_session;
    std::unique_ptr<shell::SingleInstanceLock> m_instanceMutex;
};
