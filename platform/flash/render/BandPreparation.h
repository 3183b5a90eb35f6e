#pragma once

#include "platform/flash/player/DisplayObject.h"

namespace flash {

// Readies a display list to be painted by several threads at once. What the
// decoder and Qt make on first use and keep (morph frames, stroke outlines,
// path bounds, Qt's vector form of each path) is made here, on the calling
// thread, so that the painting threads only read it. False when the list
// holds what only one thread may paint: bitmaps, text fields, videos and
// drawings made by scripts, whose pixels and layouts are made while painted.
bool prepareForBands(const DisplayList& list);

}  // namespace flash
