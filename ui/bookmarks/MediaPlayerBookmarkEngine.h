#pragma once

#include "ui/bookmarks/IBookmarkEngine.h"

class MediaPlayerSlot;

// The media player in a slot as the bookmark list sees it; while there is no
// media player, nothing is open.
class MediaPlayerBookmarkEngine : public IBookmarkEngine {
public:
    explicit MediaPlayerBookmarkEngine(const MediaPlayerSlot& player) : m_player(player) {}

    bool HasMedia() const override;
    int GetKind() const override;
    int ShownFlashFrame() override;
    bool GoToFlashFrame(int frame) override;

private:
    const MediaPlayerSlot& m_player;
};
