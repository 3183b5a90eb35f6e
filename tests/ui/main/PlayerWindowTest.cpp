/*
 * Gives window tests a player dialog built over the fixture's own session, with shortcuts that
 * show it, send it a play request and reach its movie player and seek slider. The helpers go
 * through `dialog`, so they need SetUp() to have run.
 */
#include "tests/ui/main/PlayerWindowTest.h"

#include "core/AppMessage.h"
#include "engine/CMediaClassifier.h"
#include "res/CommandIds.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"

#include <QCoreApplication>

void PlayerWindowTest::SetUp()
{
    // On failure SetUp() returns with `dialog` still null; TearDown() then resets nothing.
    ASSERT_TRUE(dir.isValid());
    session.settings.tempPath = dir.path();
    session.settings.noCheckUpgrade = 1;
    dialog = std::make_unique<CPlayerDlg>(session.settings, session.saveSettings, session.mediaPlayer,
                                          session.switchingMedia, session.windowMagnet);
}

void PlayerWindowTest::TearDown()
{
    dialog.reset();
}

void PlayerWindowTest::ShowWindow()
{
    dialog->show();
    QCoreApplication::processEvents();
}

void PlayerWindowTest::PlayFlash(const QString& path)
{
    SendAppMessage(dialog.get(), WM_PLAY_REQUEST, MEDIA_FLASH, 0, path);
}

flash::FlashPlayer& PlayerWindowTest::Flash()
{
    return dialog->VideoView()->FlashControl();
}

CTrackBar* PlayerWindowTest::Seek() const
{
    return static_cast<CTrackBar*>(dialog->Control(ids::IDC_SEEK_SLIDER));
}
