#pragma once

// The play state of the media player; the status panel shows "Stop", "Pause",
// "Playing" and "Ready" for them.
enum PlayState : int {
    PS_STOPPED = 0,
    PS_PAUSED = 1,
    PS_PLAYING = 2,
    PS_IDLE = 3,  // nothing loaded
};
