#include "platform/flash/FrameRenderer.h"
#include "platform/flash/SwfMovie.h"

namespace flash {

namespace {

// Draws nothing over the background until the display-list renderer lands.
class BackgroundOnlyRenderer : public FrameRenderer {
public:
    void showFrame(int) override {}
    void paint(QPainter&, const QTransform&) override {}
};

}  // namespace

std::unique_ptr<FrameRenderer> makeFrameRenderer(std::shared_ptr<const SwfMovie>)
{
    return std::make_unique<BackgroundOnlyRenderer>();
}

}  // namespace flash
