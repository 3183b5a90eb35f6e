/*
 * Carries out the two commands accepted from a Flash movie, "fullscreen" and "quit", through the
 * window's own handlers, as long as a Flash movie is open.
 */
#include "ui/main/CPlayerDlg.h"

#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "platform/flash/FlashPlayer.h"

void CPlayerDlg::OnMovieCommand(const QString& command, const QString& argument)
{
    CMediaPlayer* player = Player();
    if (!player || !player->HasMedia() || player->GetKind() != MEDIA_FLASH)
        return;  // the movie that asked is gone
    if (command == QLatin1String("fullscreen")) {
        // OnFullScreen toggles, so it runs only when the requested state differs from the present
        // one.
        if (flash::FlashPlayer::isOnArgument(argument) != static_cast<bool>(player->IsFullScreen()))
            OnFullScreen();
    } else if (command == QLatin1String("quit")) {
        OnStop();
    }
}
