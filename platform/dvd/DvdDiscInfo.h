#pragma once

#include "platform/dvd/DvdTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dvd {

struct DvdStreamInfo {
    QString language;  // two-letter code, empty when the disc names none
    QString format;    // "AC-3", "MPEG audio", "LPCM", "DTS", "subpicture"
    int channels = 0;
};

struct DvdTitleInfo {
    int number = 0;  // from 1
    int titleSet = 0;
    int chapters = 0;
    int angles = 0;
    qint64 durationMs = 0;  // nominal, from the program chain
    quint32 prohibitedOps = 0;  // VALID_UOP_FLAG bits of its first program chain
    DVD_VideoAttributes video;
    QList<DvdStreamInfo> audio;
    QList<DvdStreamInfo> subpictures;
};

// What libdvdread tells of a disc without starting it: its structure,
// streams and restrictions, and whether its navigation data is whole.
struct DvdDiscInfo {
    QString device;  // what libdvdread opened
    bool hasFirstPlay = false;
    bool hasMenus = false;  // video-manager or title-set menus
    QStringList menuLanguages;
    QList<DvdTitleInfo> titles;
    // Cells that point past the end of their title set's video (a cut image).
    int cellsPastEnd = 0;

    // Opens `device` (a VIDEO_TS folder or its parent, an ISO image, a block
    // device) and reads every information file; nothing, with `error` set,
    // when the source cannot be opened or a file is unreadable or damaged.
    static std::optional<DvdDiscInfo> probe(const QString& device, QString* error);
};

}  // namespace dvd
