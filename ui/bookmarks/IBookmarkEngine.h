#pragma once

// What the bookmark list asks of the playback engine. The application's media
// player answers through MediaPlayerBookmarkEngine; a list may be given another.
class IBookmarkEngine {
public:
    virtual ~IBookmarkEngine() = default;

    // False while nothing is open.
    virtual bool HasMedia() const = 0;
    // The media kind of the open medium (MEDIA_FLASH, MEDIA_DVD, ...).
    virtual int GetKind() const = 0;
    // The frame the open Flash movie shows, playing or paused; 0 when no Flash
    // movie is open.
    virtual int ShownFlashFrame() = 0;
    // Moves the playing Flash movie to `frame` and plays on; false (nothing
    // done) when no Flash movie is playing.
    virtual bool GoToFlashFrame(int frame) = 0;
};
