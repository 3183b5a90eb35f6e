#pragma once

#include <QImage>

namespace flash {

// The deblocking filter of DefineBitsJPEG4: softens the steps a JPEG leaves
// where its 8 x 8 blocks meet, in proportion to `strength` (the tag's 8.8
// value; 0 leaves the picture alone, 1 and more smooth fully). Steps larger
// than the coding leaves are edges of the picture and stay sharp. `image`
// is opaque, at the size it was coded at.
void deblockJpeg(QImage& image, double strength);

}  // namespace flash
