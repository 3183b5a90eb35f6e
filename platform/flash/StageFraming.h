#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

namespace flash {

// How the stage is fitted into the view (the control's ScaleMode numbers).
enum class ScaleMode {
    ShowAll = 0,   // the whole stage, aspect kept, centred; the rest letterboxed
    NoBorder = 1,  // the view filled, aspect kept, centred; the stage cropped
    ExactFit = 2,  // the stage stretched to the view
    NoScale = 3,   // one stage pixel per view pixel, centred
};

// The scale settings of the player: the mode, the magnification a Scale text
// such as "%150" asks for, and the zoom of the Zoom() calls.
class StageFraming {
public:
    ScaleMode mode() const { return m_mode; }
    double magnification() const { return m_scalePercent / 100.0 * m_zoom; }

    // A mode by number; unknown numbers are ignored. Clears a "%N" scale.
    void setMode(long mode);
    // "ShowAll", "NoBorder", "ExactFit", "NoScale" (any case), or "%N" / "N%"
    // for the whole stage magnified N per cent. Returns false for other texts.
    bool setScale(const QString& scale);
    // Zoom(0) shows the whole stage again; Zoom(p) shows p per cent of what
    // was shown, so Zoom(50) doubles the size and Zoom(200) halves it.
    void zoom(long percent);
    void resetZoom() { m_zoom = 1.0; }

    // Maps stage twips to view pixels for a view of `viewSize`, magnified about the view's centre.
    QTransform stageToView(const QRectF& stageTwips, const QSizeF& viewSize) const;

    static constexpr double kMinMagnification = 0.05;
    static constexpr double kMaxMagnification = 20.0;

private:
    ScaleMode m_mode = ScaleMode::ShowAll;
    double m_scalePercent = 100.0;
    double m_zoom = 1.0;
};

}  // namespace flash
