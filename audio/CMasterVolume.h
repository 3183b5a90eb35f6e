#pragma once

#include "platform/mixer/MasterElement.h"

#include <QString>

#include <functional>
#include <memory>

// The volume and mute of the system's master output. Construction opens the
// output mixer; when there is none (no sound server, no card) the object is
// silent and unavailable: the getters return -1 and the setters do nothing.
// Lives on the user-interface thread, whose event loop delivers the changes.
class CMasterVolume {
public:
    using ChangeCallback = void (*)(long volume, void* context);

    // The mixer of ALSA's "default" device.
    CMasterVolume();
    // The mixer of another ALSA control device.
    explicit CMasterVolume(const QString& device);
    // An already opened master element; null leaves the object unavailable.
    explicit CMasterVolume(std::unique_ptr<mixer::MasterElement> element);

    CMasterVolume(const CMasterVolume&) = delete;
    CMasterVolume& operator=(const CMasterVolume&) = delete;
    virtual ~CMasterVolume();

    virtual bool HasVolumeControl() const;
    virtual void Unmute();
    virtual void Mute();
    virtual long GetSteps() const;
    virtual long GetMinimum() const;
    virtual long GetMaximum() const;
    // The first channel's volume, or -1.
    virtual long GetVolume() const;
    // Every channel to the value; nothing when it lies outside [minimum, maximum].
    virtual void SetVolume(long value);
    // Called with the new volume and the context when the master volume changes,
    // also when another program changes it. A later call replaces both.
    virtual void SetChangeCallback(ChangeCallback callback, void* context);
    void SetChangeCallback(std::function<void(long volume)> callback);

private:
    void LookUpLine();
    void SetMuteState(bool soundOn);
    void OnMixerChange(mixer::MixerChange change);

    std::unique_ptr<mixer::MasterElement> m_element;
    bool m_volumeAvailable = false;
    int m_channelCount = 0;
    long m_minimum = -1;
    long m_maximum = -1;
    long m_steps = -1;
    std::function<void(long)> m_changeCallback;
};
