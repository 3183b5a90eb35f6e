#pragma once

class QWidget;

// What the media player needs of the main window. The player keeps the
// controls and the status panel in step through these calls only.
class IPlayerWindow {
public:
    virtual ~IPlayerWindow() = default;

    // A medium was opened and plays; `length` is its TotalLength (frames of a movie).
    virtual void OnMediaOpened(int length) = 0;
    // The current position, on every tick.
    virtual void OnPositionChanged(int position) = 0;
    // Position 0, status "Ready", the play button reads "&Play".
    virtual void ResetToReady() = 0;
    // As ResetToReady, with the seek slider emptied and disabled.
    virtual void ResetAfterStop() = 0;
    // The size in pixels the medium's display wants.
    virtual void SetPreferredVideoSize(int height, int width) = 0;

    // The seek slider's range becomes 0..maximum and its thumb goes to 0.
    virtual void SetSeekRange(int maximum) = 0;
    virtual void EnableSeekSlider(bool enabled) = 0;
    // Position of the volume slider (the DVD graph's volume is derived from it).
    virtual int VolumeSliderPosition() const = 0;
    // Full screen of a Flash movie: the main window maximised, or restored.
    virtual void ShowMaximizedOrRestored(bool maximized) = 0;
    // The window that owns the player's message boxes.
    virtual QWidget* MessageOwner() = 0;
};
