#pragma once

#include <QString>

class QFontMetrics;

// Returns `text`, or a shortened copy ending in "...", so that its width plus
// `margin` fits into `width`. At worst one character remains before the dots.
QString FitTextToWidth(const QFontMetrics& metrics, const QString& text, int width, int margin);
