#pragma once

#include "platform/shell/DeviceMonitor.h"

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

namespace shell {

// Disc changes of optical drives from udev's block-device events: media
// appearing ("change" with ID_CDROM_MEDIA) or going away.
class UdevDeviceMonitor : public DeviceMonitor {
    Q_OBJECT

public:
    UdevDeviceMonitor();
    ~UdevDeviceMonitor() override;

    bool isWatching() const { return m_monitor != nullptr; }
    // The change a udev block-device event stands for; false for events that
    // are no disc change (a new drive, a partition, a stick).
    static bool changeOf(udev_device* device, DiscChange& change);

private:
    void readEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace shell
