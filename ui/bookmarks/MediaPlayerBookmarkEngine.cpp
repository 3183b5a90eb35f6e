#include "ui/bookmarks/MediaPlayerBookmarkEngine.h"

#include "engine/CMediaClassifier.h"
#include <QMenu>  // needed before CMediaPlayer.h, which holds a QPointer<QMenu>
#include "engine/CMediaPlayer.h"
#include "engine/MediaPlayerSlot.h"

bool MediaPlayerBookmarkEngine::HasMedia() const
{
    const CMediaPlayer* player = m_player.Get();
    return player && player->HasMedia();
}

int MediaPlayerBookmarkEngine::GetKind() const
{
    const CMediaPlayer* player = m_player.Get();
    return player ? player->GetKind() : MEDIA_CLOSED;
}

int MediaPlayerBookmarkEngine::ShownFlashFrame()
{
    const CMediaPlayer* player = m_player.Get();
    return player ? static_cast<int>(player->ShownFlashFrame()) : 0;
}

bool MediaPlayerBookmarkEngine::GoToFlashFrame(int frame)
{
    CMediaPlayer* player = m_player.Get();
    return player && player->GoToFlashFrame(frame);
}
