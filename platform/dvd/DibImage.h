#pragma once

#include <QByteArray>
#include <QImage>

namespace dvd {

// A picture as a packed device-independent bitmap: a 40-byte info header
// followed by 32-bit bottom-up pixels, no colour table. Empty for a null image.
QByteArray packedDib(const QImage& image);

}  // namespace dvd
