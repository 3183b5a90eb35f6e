#pragma once

#include "app/PlayerSession.h"
#include "ui/main/CPlayerDlg.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CTrackBar;
namespace flash {
class FlashPlayer;
}

// The player's main window alone, over a session of its own: no playlist
// or tray around it, its temporary folder in a scratch folder of the test,
// no check for a newer version. A test attaches what else it needs after
// SetUp() and then shows the window.
class PlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Closes the window first, while the parts a test attached to it still exist.
    void TearDown() override;

    void ShowWindow();
    // Plays the movie at `path` in the window, as a playlist item would.
    void PlayFlash(const QString& path);
    flash::FlashPlayer& Flash();
    CTrackBar* Seek() const;

    QTemporaryDir dir;
    PlayerSession session;
    std::unique_ptr<CPlayerDlg> dialog;
};
