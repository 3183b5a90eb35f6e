#pragma once

class CMediaPlayer;

// Where the windows find the media player the main window made: null before
// the main window made it and after its shut-down deleted it.
class MediaPlayerSlot {
public:
    CMediaPlayer* Get() const { return m_player; }
    void Set(CMediaPlayer* player) { m_player = player; }

private:
    CMediaPlayer* m_player = nullptr;
};
