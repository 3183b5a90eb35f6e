#pragma once

#include <QString>

namespace shell {

// Holds the desktop's screen saver off (org.freedesktop.ScreenSaver on the
// session bus) while it is asked to, and lets it go again.
class ScreenSaverInhibitor {
public:
    ScreenSaverInhibitor() = default;
    // Lets the screen saver go.
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    // Inhibits while `hold` is true, releases when it turns false; repeated
    // calls with the same value do nothing. Without the service nothing happens.
    void Hold(bool hold);
    bool IsHeld() const { return m_held; }

private:
    void Inhibit();
    void Release();

    bool m_held = false;
    unsigned m_cookie = 0;
};

}  // namespace shell
