#pragma once

#include <QString>

// Whether a path a person gives the player (dropped, chosen, on the command
// line) is a DVD: a VIDEO_TS folder (or its VIDEO_TS.IFO), the folder holding
// one, or an ISO image.
namespace dvd_source {

// The DVD source to play for `path` (the disc's folder or the image); empty
// when the path is no DVD.
QString DvdSourceOf(const QString& path);

}  // namespace dvd_source
