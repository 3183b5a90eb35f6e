#include "ui/main/CPlayerDlg.h"

#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"

void CPlayerDlg::OnMovieCommand(const QString& command, const QString& argument)
{
    CMediaPlayer* player = Player();
    if (!player || !player->HasMedia() || player->GetKind() != MEDIA_FLASH)
        return;  // the movie that asked is gone
    if (command == QLatin1String("fullscreen")) {
        const QString wanted = argument.trimmed();
        const bool on = wanted.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || wanted == QLatin1String("1");
        if (on != static_cast<bool>(player->IsFullScreen()))
            OnFullScreen();
    } else if (command == QLatin1String("quit")) {
        OnStop();
    }
}
