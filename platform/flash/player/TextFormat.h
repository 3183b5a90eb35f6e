#pragma once

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace flash {

// The character and paragraph format of a stretch of text in a text field.
// A member left empty is unset (in a format a script builds) or differs
// across the stretch (in one read back from a field).
struct TextFormat {
    std::optional<QString> font;
    std::optional<double> size;         // points; a point is a pixel of the stage
    std::optional<QRgb> color;          // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QString> url;
    std::optional<QString> target;
    // The paragraph's: "left", "right", "center" or "justify".
    std::optional<QString> align;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> leading;
    std::optional<double> blockIndent;
    std::optional<bool> bullet;
    std::optional<std::vector<double>> tabStops;

    // A new field's format: Times New Roman 12, black, left, no margins.
    static TextFormat defaults();

    // Takes every member `other` sets.
    void apply(const TextFormat& other);
    // Keeps only the members equal in both.
    void intersect(const TextFormat& other);
    // Takes `other`'s paragraph members (align, margins, indents, leading, bullet, tabs).
    void takeParagraph(const TextFormat& other);

    bool sameCharacters(const TextFormat& other) const;
    bool operator==(const TextFormat&) const = default;
};

}  // namespace flash
