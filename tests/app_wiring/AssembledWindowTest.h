#pragma once

#include "app/MainWindowAssembly.h"
#include "app/PlayerSession.h"
#include "tests/support/ScriptedShell.h"
#include "ui/main/CPlayerDlg.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CMediaPlayer;

// The program's main window, built and assembled as the program does it but
// with no tray and a master volume that reaches no mixer; its folders and
// settings store lie in a scratch folder of the test's own. A test sets
// what else its settings need before calling SetUp(), and shows the window
// itself.
class AssembledWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CMediaPlayer* Player() const { return m_session.mediaPlayer.Get(); }

    QTemporaryDir m_dir;
    PlayerSession m_session;
    ScriptedShell m_shell;
    std::unique_ptr<CPlayerDlg> m_window;
    std::unique_ptr<MainWindowAssembly> m_assembly;
};
