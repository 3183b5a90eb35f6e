#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace flash {

// Tag codes the player cares about by name; the renderer decodes the rest.
enum TagCode : uint16_t {
    TAG_END = 0,
    TAG_SHOW_FRAME = 1,
    TAG_SET_BACKGROUND_COLOR = 9,
    TAG_DEFINE_SPRITE = 39,
};

struct SwfTag {
    uint16_t code = 0;
    std::vector<uint8_t> body;
};

// The tags between two ShowFrame tags: definitions and display-list changes,
// in file order. The ShowFrame and End tags themselves are not kept.
struct SwfFrame {
    std::vector<SwfTag> tags;
};

struct SwfHeader {
    char compression = 'F';  // 'F' plain, 'C' zlib, 'Z' LZMA
    uint8_t version = 0;
    uint32_t fileLength = 0;
    QRect stageTwips;        // the stage rectangle in twips (1/20 pixel)
    double frameRate = 0.0;  // frames per second, from the 8.8 fixed-point field
    uint16_t frameCount = 0; // as the header declares it
};

// A parsed movie, immutable once loaded; shared by the timeline and the renderer.
struct SwfMovie {
    SwfHeader header;
    std::vector<SwfFrame> frames;     // one entry per frame of the root timeline
    QColor backgroundColor = Qt::white;
    QStringList problems;             // what could not be read, for standard error
    QString sourcePath;               // the file it was read from; empty when read from memory

    int frameCount() const { return static_cast<int>(frames.size()); }
};

}  // namespace flash
