#pragma once

#include "platform/flash/render/DisplayList.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace flash {

// Paints a display list with QPainter, antialiased, vectors at the output
// resolution. It reads decoded characters only; nothing here parses tags.
class DisplayListPainter {
public:
    explicit DisplayListPainter(QPainter& painter) : m_painter(painter) {}

    void paint(const DisplayList& list, const QTransform& stageToDevice);

    // The area a mask object covers, in the coordinates `world` maps to.
    static QPainterPath coverageOf(const DisplayObject& object, const QTransform& world);

private:
    // Paints list entries from `index` up to depth `lastDepth` (inclusive), leaving
    // `index` at the first entry not painted.
    void paintRange(const DisplayList& list, size_t& index, int lastDepth, const QTransform& world,
                    const ColorTransform& cx);
    void paintObject(const DisplayObject& object, const QTransform& world, const ColorTransform& cx);
    void paintShape(const std::vector<StyleGroup>& styles, const std::vector<GroupPaths>& paths,
                    const QTransform& world, const ColorTransform& cx);
    void paintEditText(const EditTextCharacter& field, const QTransform& world, const ColorTransform& cx);
    void fillPath(const QPainterPath& path, const FillStyle& style, const ColorTransform& cx);
    void strokePath(const LinePath& line, const LineStyle& style, const QTransform& world, const ColorTransform& cx);
    QBrush brushFor(const FillStyle& style, const ColorTransform& cx);

    QPainter& m_painter;
};

}  // namespace flash
