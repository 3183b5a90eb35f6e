#include "ui/settings/CPropertySheetSettings.h"

#include "app/CPlayerApp.h"
#include <QMenu>  // needed before CMediaPlayer.h, which holds a QPointer<QMenu>
#include "engine/CMediaPlayer.h"

void ApplyBalanceToMediaPlayer(long balance)
{
    if (CMediaPlayer* player = App().m_mediaPlayer)
        player->SetBalance(balance);
}
