#include "ui/widgets/TextFitting.h"

#include <QFontMetrics>

namespace {

// Never cut between the two halves of a surrogate pair.
qsizetype WholeCharacters(const QString& text, qsizetype length)
{
    if (length > 1 && length < text.size() && text.at(length).isLowSurrogate())
        return length - 1;
    return length;
}

}  // namespace

QString FitTextToWidth(const QFontMetrics& metrics, const QString& text, int width, int margin)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) + margin <= width)
        return text;

    static const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    const auto fits = [&](qsizetype length) {
        return metrics.horizontalAdvance(text.left(length)) + margin + dotsWidth <= width;
    };

    // The longest prefix that fits; prefix widths grow with their length, so
    // a binary search finds what trying every length from the end would.
    qsizetype low = 1;
    qsizetype high = text.size() - 1;
    qsizetype best = 1;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        if (fits(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return text.left(WholeCharacters(text, best)) + dots;
}
