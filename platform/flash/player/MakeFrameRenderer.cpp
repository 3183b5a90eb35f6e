/*
 * Creates the RunningMovie behind the FrameRenderer interface, with an empty SwfMovie in place of
 * null, since RunningMovie's constructor dereferences its movie.
 */
#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/player/RunningMovie.h"

namespace flash {

std::unique_ptr<FrameRenderer> makeFrameRenderer(std::shared_ptr<const SwfMovie> movie)
{
    if (!movie)
        movie = std::make_shared<SwfMovie>();
    return std::make_unique<RunningMovie>(std::move(movie));
}

}  // namespace flash
