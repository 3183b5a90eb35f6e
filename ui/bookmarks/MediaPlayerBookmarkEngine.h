#pragma once

#include "ui/bookmarks/IBookmarkEngine.h"

// The application's media player (App().m_mediaPlayer) as the bookmark list
// sees it; while there is no media player, nothing is open.
class MediaPlayerBookmarkEngine : public IBookmarkEngine {
public:
    bool HasMedia() const override;
    int GetKind() const override;
    int ShownFlashFrame() override;
    bool GoToFlashFrame(int frame) override;
};
