/*
 * Listens for udev events of whole block disks and turns those of optical drives into discChanged
 * signals. The constructor sets up the monitor and a socket notifier; the event loop then calls
 * readEvents, which lets changeOf judge each "change" event. If set-up fails, m_monitor stays null
 * and CreateSystemDeviceMonitor returns a plain DeviceMonitor instead.
 */
#include "platform/shell/UdevDeviceMonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace shell {

namespace {

bool propertyIs(udev_device* device, const char* name, const char* value)
{
    const char* actual = udev_device_get_property_value(device, name);
    return actual && std::strcmp(actual, value) == 0;
}

}  // namespace

UdevDeviceMonitor::UdevDeviceMonitor()
{
    m_udev = udev_new();
    if (!m_udev)
        return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", "disk") < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        // Null makes isWatching report the failure and keeps the destructor from releasing the
        // monitor a second time.
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevDeviceMonitor::readEvents);
}

UdevDeviceMonitor::~UdevDeviceMonitor()
{
    // The notifier goes first because it watches a descriptor that belongs to the monitor.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void UdevDeviceMonitor::readEvents()
{
    // One wake-up may stand for several queued events, so read until none is left. Each device
    // received is a reference to release here.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        DiscChange change;
        const char* action = udev_device_get_action(device);
        if (action && std::strcmp(action, "change") == 0 && changeOf(device, change))
            emit discChanged(change);
        udev_device_unref(device);
    }
}

bool UdevDeviceMonitor::changeOf(udev_device* device, DiscChange& change)
{
    // Only a drive whose medium changed: a new device or a stick is no disc change.
    if (!propertyIs(device, "ID_CDROM", "1"))
        return false;
    const char* node = udev_device_get_devnode(device);
    if (!node)
        return false;
    change.device = QString::fromLocal8Bit(node);
    change.opticalDrive = true;
    if (!propertyIs(device, "ID_CDROM_MEDIA", "1")) {
        change.type = DiscChange::MediaRemoved;
        return true;
    }
    change.type = DiscChange::MediaArrived;
    change.dvdMedia = propertyIs(device, "ID_CDROM_MEDIA_DVD", "1");
    // The size attribute counts units of 512 bytes whatever the block size of the disc: 1000 gives
    // 512000 bytes.
    if (const char* sectors = udev_device_get_sysattr_value(device, "size"))
        change.capacityBytes = QByteArray(sectors).toLongLong() * 512;
    return true;
}

std::unique_ptr<DeviceMonitor> CreateSystemDeviceMonitor()
{
    auto udev = std::make_unique<UdevDeviceMonitor>();
    if (udev->isWatching())
        return udev;
    return std::make_unique<DeviceMonitor>();
}

}  // namespace shell
