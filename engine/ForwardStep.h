#pragma once

struct PlayerSettings;

// The jumps of fast forward and rewind, and the seek slider's page, by the
// forward settings: a number of frames, or a percentage of the medium's length.
namespace forward_step {

// The frame fast forward goes to from `current` in a movie of `total` frames;
// never past `total` itself.
long FastForwardTarget(long current, int total, const PlayerSettings& settings);
// The frame rewind goes to from `current`; never below 0.
long RewindTarget(long current, int total, const PlayerSettings& settings);
// The seek slider's page size for a medium of `length` units.
int SeekPageSize(int length, const PlayerSettings& settings);

}  // namespace forward_step
