/*
 * Scans the text once, front to back, holding the magnitude in a wider type until the sign is
 * applied.
 */
#include "ui/widgets/LeadingInteger.h"

#include <algorithm>
#include <climits>

namespace {

// Unlike QChar::isSpace, this rejects Unicode blanks such as the no-break space.
bool IsCBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

}  // namespace

int LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Capping at every digit keeps long runs from overflowing; the extra 1 lets "-2147483648"
        // reach INT_MIN, while "2147483648" ends as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
