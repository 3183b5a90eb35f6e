#pragma once

#include "platform/flash/player/DisplayObject.h"

namespace flash {

// How a display list may be painted away from the thread that plays it.
enum class BandUse {
    Parallel,       // in bands at once
    OneThread,      // whole, by one thread at a time: bitmaps decode, videos and script drawings build as painted
    CallingThread,  // only where it plays: text fields lay out through Qt's text documents
};

// Readies a display list to be painted by several threads at once. What the
// decoder and Qt make on first use and keep (morph frames, stroke outlines,
// path bounds, Qt's vector form of each path) is made here, on the calling
// thread, so that the painting threads only read it.
BandUse prepareForBands(const DisplayList& list);

}  // namespace flash
