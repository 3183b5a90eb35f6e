#pragma once

#include "engine/CMediaClassifier.h"
#include "ui/bookmarks/IBookmarkEngine.h"

#include <vector>

// An engine whose answers a test sets: what is open, whether it plays, the
// frame it shows, and a record of the jumps asked for.
class FakeBookmarkEngine : public IBookmarkEngine {
public:
    bool hasMedia = true;
    int kind = MEDIA_FLASH;
    bool playing = true;
    int frame = 0;
    std::vector<int> jumps;

    bool HasMedia() const override { return hasMedia; }
    int GetKind() const override { return kind; }
    int ShownFlashFrame() override { return hasMedia && kind == MEDIA_FLASH ? frame : 0; }
    bool GoToFlashFrame(int target) override
    {
        if (!playing)
            return false;
        jumps.push_back(target);
        return true;
    }
};
