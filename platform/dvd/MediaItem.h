#pragma once

#include "platform/dvd/DvdTypes.h"
#include "platform/dvd/PsDemuxer.h"
#include "platform/dvd/SubpictureOverlay.h"

#include <QByteArray>

#include <array>
#include <optional>

namespace dvd {

// Where the navigator is, handed to the video thread so the change is told
// when its first picture is shown.
struct NavLocation {
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    int title = 0;
    int chapter = 0;
};

// One entry of a decoding thread's queue: a piece of a stream, or a mark
// that travels in order with the stream.
struct MediaItem {
    enum class Type { Packet, Flush, Drain, Location, TitleTime, ColourTable, Highlight };

    Type type = Type::Packet;
    quint64 generation = 0;  // items of an older generation were cut off by a jump
    EsKind kind = EsKind::Video;
    int stream = 0;
    qint64 pts = -1;  // on the graph's continuous time line
    QByteArray data;
    NavLocation location;
    qint64 titleMs = 0;  // with `pts`: the title time of that moment
    std::array<quint32, 16> colourTable{};
    std::optional<ButtonHighlight> highlight;

    static MediaItem mark(Type type, quint64 generation = 0)
    {
        MediaItem item;
        item.type = type;
        item.generation = generation;
        return item;
    }
    static MediaItem at(const NavLocation& location)
    {
        MediaItem item = mark(Type::Location);
        item.location = location;
        return item;
    }
};

}  // namespace dvd
