/*
 * Parses a dotted release number from raw bytes into integer parts and orders two such numbers
 * part by part, with an empty number below all others.
 */
#include "net/VersionNumber.h"

#include <algorithm>
#include <limits>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

VersionNumber VersionNumber::FromText(QByteArrayView text)
{
    VersionNumber version;
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    while (i < text.size() && IsDigit(text[i])) {
        std::uint64_t part = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
            constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
            // Stops at the largest value instead of wrapping round: after 1844674407370955161 a
            // digit 5 still fits exactly, while a 6 gives kMax, and further digits leave it there.
            part = part > (kMax - digit) / 10 ? kMax : part * 10 + digit;
        }
        version.m_parts.push_back(part);
        // A part only follows a "." that is itself followed by a digit.
        if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]))
            ++i;
        else
            break;
    }
    return version;
}

std::strong_ordering VersionNumber::operator<=>(const VersionNumber& other) const
{
    // Comparing the two "has parts" flags makes two empty numbers equal and puts an empty one even
    // below 0, which padding with zeros would not.
    if (IsEmpty() || other.IsEmpty())
        return !IsEmpty() <=> !other.IsEmpty();
    const std::size_t count = std::max(m_parts.size(), other.m_parts.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t mine = i < m_parts.size() ? m_parts[i] : 0;
        const std::uint64_t theirs = i < other.m_parts.size() ? other.m_parts[i] : 0;
        if (mine != theirs)
            return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}
