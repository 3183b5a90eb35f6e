#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace shell {

// A disc change in a drive, as the system reports it.
struct DiscChange {
    enum Type { MediaArrived = 0x8000, MediaRemoved = 0x8004 };
    Type type = MediaArrived;
    QString device;             // the drive's device node, /dev/sr0
    bool opticalDrive = false;  // a CD/DVD drive (not a stick or a disk)
    bool dvdMedia = false;      // the system names the disc a DVD
    qint64 capacityBytes = 0;   // size of the disc; 0 when unknown
};

// Tells of discs put into or taken out of the drives. The program watches
// udev; tests drive a scripted monitor through `announce`.
class DeviceMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Delivers a change as though the system had reported it.
    void announce(const DiscChange& change) { emit discChanged(change); }

signals:
    void discChanged(const shell::DiscChange& change);
};

// The monitor of the system's block devices (udev); a monitor that never
// reports when udev cannot be reached.
std::unique_ptr<DeviceMonitor> CreateSystemDeviceMonitor();

}  // namespace shell
