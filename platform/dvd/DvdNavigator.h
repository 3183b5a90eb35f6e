#pragma once

#include "platform/dvd/DvdTypes.h"

#include <QString>

#include <memory>

struct dvdnav_s;

namespace dvd {

// libdvdnav's navigator for one disc. Not locked: the graph serialises the calls.
class DvdNavigator {
public:
    // Null, with `error` set, when libdvdnav cannot open the source.
    static std::unique_ptr<DvdNavigator> open(const QString& device, QString* error);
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
