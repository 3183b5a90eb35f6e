#pragma once

#include <QString>

namespace dvd {

// Where a DVD is read from when the player names none.
class DvdSource {
public:
    // The first optical drive the system has (/dev/dvd, /dev/cdrom, /dev/sr0, ...); empty when there is none.
    static QString firstOpticalDrive();
};

}  // namespace dvd
