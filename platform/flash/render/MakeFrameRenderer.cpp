/*
 * Creates the renderer for a movie, putting an empty movie in place of a null one.
 */
#include "platform/flash/FrameRenderer.h"
#include "platform/flash/render/DisplayListRenderer.h"

namespace flash {

std::unique_ptr<FrameRenderer> makeFrameRenderer(std::shared_ptr<const SwfMovie> movie)
{
    if (!movie)
        movie = std::make_shared<SwfMovie>();
    return std::make_unique<DisplayListRenderer>(std::move(movie));
}

}  // namespace flash
