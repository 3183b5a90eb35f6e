#pragma once

#include <QString>

// The leading decimal integer of `text` the way atoi reads it: leading blanks
// and one sign are accepted, digits are taken up to the first non-digit, no
// digits give 0. Values beyond the int range are clamped.
int LeadingInteger(const QString& text);
