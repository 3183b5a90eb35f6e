#pragma once

#include <QPointF>
#include <QTransform>

#include <memory>

class QPainter;

namespace flash {

struct SwfMovie;

// What the player's timeline asks of whatever draws the movie. The timeline
// decides which root frame is shown; the renderer keeps the display list for
// it and paints it. Painting never parses tags.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    // Makes root frame `frame` (0-based) the one shown. A call with the frame
    // after the current one is an ordinary step (nested clips advance too);
    // any other value is a jump.
    virtual void showFrame(int frame) = 0;

    // Paints the display list. `stageToView` maps stage twips to the painter's
    // coordinates; the background colour is already painted by the caller.
    virtual void paint(QPainter& painter, const QTransform& stageToView) = 0;

    // Readies the frame shown to be painted in parts at once, each by
    // paintBand() from a thread of its own, and says in how many of the
    // `bands` asked for: all of them, one (painted away from the calling
    // thread, but by one thread at a time), or none: then only paint() on
    // the calling thread paints this frame.
    virtual int prepareBands(int bands)
    {
        (void)bands;
        return 0;
    }
    // Paints part `band` (0..bands-1) of the frame readied by prepareBands():
    // as paint(), through a painter clipped to that part.
    virtual void paintBand(QPainter& painter, const QTransform& stageToView, int band)
    {
        (void)band;
        paint(painter, stageToView);
    }

    // The pointer over the stage, in twips, for buttons; `buttonDown` is the left button.
    virtual void pointerMoved(QPointF stageTwips, bool buttonDown)
    {
        (void)stageTwips;
        (void)buttonDown;
    }
};

// The renderer for `movie`; never null.
std::unique_ptr<FrameRenderer> makeFrameRenderer(std::shared_ptr<const SwfMovie> movie);

}  // namespace flash
