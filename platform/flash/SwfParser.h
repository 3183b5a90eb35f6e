#pragma once

#include "platform/flash/SwfMovie.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace flash {

// Reads a whole SWF file (plain "FWS", zlib "CWS" or LZMA "ZWS") into frames of
// tags. Never fails: a file that cannot be read becomes a movie of 0 frames
// whose `problems` say why; a damaged tag stream keeps the frames before the damage.
std::shared_ptr<const SwfMovie> ParseSwf(const QByteArray& fileBytes);
std::shared_ptr<const SwfMovie> ParseSwfFile(const QString& path);

}  // namespace flash
