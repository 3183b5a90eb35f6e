#pragma once

#include <QByteArrayView>

#include <compare>
#include <cstdint>
#include <vector>

// A release number such as 3.3 or 3.10.2, read from the start of a text and
// compared part by part, so that 3.10 comes after 3.9.
class VersionNumber {
public:
    // Reads the number at the start of `text` after any white space: decimal parts
    // separated by ".". Whatever follows ("3.5 beta") is ignored. A text that does
    // not start with a digit gives an empty number, which is older than any other.
    static VersionNumber FromText(QByteArrayView text);

    bool IsEmpty() const { return m_parts.empty(); }
    const std::vector<std::uint64_t>& Parts() const { return m_parts; }

    // Missing trailing parts count as 0, so 3.3 and 3.3.0 are the same release.
    std::strong_ordering operator<=>(const VersionNumber& other) const;
    bool operator==(const VersionNumber& other) const { return (*this <=> other) == 0; }

private:
    std::vector<std::uint64_t> m_parts;
};
