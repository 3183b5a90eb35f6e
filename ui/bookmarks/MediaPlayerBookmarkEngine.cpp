/*
 * Answers the bookmark list from the application's media player. The pointer is fetched anew on
 * each call, so a player that appears or goes away later is noticed; without one the answers are
 * no media, MEDIA_CLOSED, frame 0 and false.
 */
#include "ui/bookmarks/MediaPlayerBookmarkEngine.h"

#include "app/CPlayerApp.h"
#include "engine/CMediaClassifier.h"
#include <QMenu>  // needed before CMediaPlayer.h, which holds a QPointer<QMenu>
#include "engine/CMediaPlayer.h"

bool MediaPlayerBookmarkEngine::HasMedia() const
{
    const CMediaPlayer* player = App().m_mediaPlayer;
    return player && player->HasMedia();
}

int MediaPlayerBookmarkEngine::GetKind() const
{
    const CMediaPlayer* player = App().m_mediaPlayer;
    return player ? player->GetKind() : MEDIA_CLOSED;
}

int MediaPlayerBookmarkEngine::ShownFlashFrame()
{
    const CMediaPlayer* player = App().m_mediaPlayer;
    return player ? static_cast<int>(player->ShownFlashFrame()) : 0;
}

bool MediaPlayerBookmarkEngine::GoToFlashFrame(int frame)
{
    CMediaPlayer* player = App().m_mediaPlayer;
    return player && player->GoToFlashFrame(frame);
}
