/*
 * Opens a libdvdnav handle and reports where it stands and what it forbids. An object is made only
 * once dvdnav_open2 has succeeded, so the queries use the handle unchecked, and the object owns it
 * until the destructor closes it. Each query asks libdvdnav afresh and keeps nothing.
 */
#include "platform/dvd/DvdNavigator.h"

#include "platform/dvd/UserOperations.h"

#include <dvdnav/dvdnav.h>

#include <QFile>

namespace dvd {

namespace {
void quietLog(void*, dvdnav_logger_level_t, const char*, va_list) {}
}

std::unique_ptr<DvdNavigator> DvdNavigator::open(const QString& device, QString* error)
{
    auto navigator = openEncoded(QFile::encodeName(device).constData());
    if (!navigator && error)
        *error = QStringLiteral("%1: the navigator cannot open the disc").arg(device);
    return navigator;
}

std::unique_ptr<DvdNavigator> DvdNavigator::openEncoded(const char* device)
{
    dvdnav_t* nav = nullptr;
    dvdnav_logger_cb logger{quietLog};
    if (dvdnav_open2(&nav, nullptr, &logger, device) != DVDNAV_STATUS_OK) {
        // No object will own a handle left by a failed open, so it is closed here.
        if (nav)
            dvdnav_close(nav);
        return nullptr;
    }
    dvdnav_set_readahead_flag(nav, 1);
    // Positions and seeks count over the whole program chain instead of the current program.
    dvdnav_set_PGC_positioning_flag(nav, 1);
    dvdnav_menu_language_select(nav, const_cast<char*>("en"));
    dvdnav_audio_language_select(nav, const_cast<char*>("en"));
    dvdnav_spu_language_select(nav, const_cast<char*>("en"));
    return std::unique_ptr<DvdNavigator>(new DvdNavigator(nav));
}

DvdNavigator::~DvdNavigator()
{
    dvdnav_close(m_nav);
}

DVD_DOMAIN DvdNavigator::domain() const
{
    if (dvdnav_is_domain_fp(m_nav))
        return DVD_DOMAIN_FirstPlay;
    if (dvdnav_is_domain_vmgm(m_nav))
        return DVD_DOMAIN_VideoManagerMenu;
    if (dvdnav_is_domain_vtsm(m_nav))
        return DVD_DOMAIN_VideoTitleSetMenu;
    if (dvdnav_is_domain_vts(m_nav))
        return DVD_DOMAIN_Title;
    return DVD_DOMAIN_Stop;
}

void DvdNavigator::titleAndChapter(int& title, int& chapter) const
{
    int32_t t = 0;
    int32_t c = 0;
    // In a menu libdvdnav can return title 0 with the menu's number as the chapter, so both are
    // cleared together.
    if (dvdnav_current_title_info(m_nav, &t, &c) != DVDNAV_STATUS_OK || t <= 0) {
        t = 0;
        c = 0;
    }
    title = t;
    chapter = c;
}

quint32 DvdNavigator::prohibitedOps() const
{
    return uopMask(dvdnav_get_restrictions(m_nav));
}

}  // namespace dvd
