#pragma once

#include <QString>

#include <cstdio>

// `dvdinfo SOURCE --play`: plays through the whole graph (decoding, pictures,
// sound to the output) for `seconds`, printing the events as they come, and
// a summary. A title of 0 plays from the disc's start (menus are left by
// activating their first button). Returns the process's exit status.
int playDvd(const QString& source, int title, double seconds, FILE* out);
