#pragma once

#include "platform/dvd/DvdTypes.h"

#include <QString>

#include <chrono>
#include <memory>

struct dvdnav_s;

namespace dvd {

// A navigator call that takes longer than this loops and will not come back
// (libdvdnav loops without end on some damaged discs).
inline constexpr std::chrono::seconds kNavigatorTimeLimit{5};

// libdvdnav's navigator for one disc. Not locked: the graph serialises the calls.
class DvdNavigator {
public:
    // Null, with `error` set, when libdvdnav cannot open the source.
    static std::unique_ptr<DvdNavigator> open(const QString& device, QString* error);
    // The same with the device's name in the file system's encoding; null when it cannot.
    static std::unique_ptr<DvdNavigator> openEncoded(const char* device);
    DvdNavigator(const DvdNavigator&) = delete;
    DvdNavigator& operator=(const DvdNavigator&) = delete;
    ~DvdNavigator();

    dvdnav_s* raw() const { return m_nav; }

    DVD_DOMAIN domain() const;
    // Title and chapter (0 and 0 outside the title domain).
    void titleAndChapter(int& title, int& chapter) const;
    // The forbidden operations now, from the program chain and the video unit.
    quint32 prohibitedOps() const;

private:
    explicit DvdNavigator(dvdnav_s* nav) : m_nav(nav) {}
    dvdnav_s* m_nav;
};

}  // namespace dvd
