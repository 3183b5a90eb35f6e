#pragma once

#include "platform/flash/swf/ShapeGeometry.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace flash {

// What a script drew into a clip with the drawing methods, in the clip's
// twips, kept as shape style groups so that it paints as a shape does:
// each fill with the lines drawn while it was open above it, in the order
// they were drawn, under the clip's children.
class Drawing {
public:
    // No line from now on.
    void noLine();
    void lineStyle(const LineStyle& style);
    // Lines from now on take their paint from `fill` (a gradient); ignored without a line style.
    void lineFill(const FillStyle& fill);
    void beginFill(const FillStyle& style);
    void endFill();
    void moveTo(QPointF to);
    void lineTo(QPointF to);
    void curveTo(QPointF control, QPointF to);
    void clear();

    bool isEmpty() const { return m_styles.empty() && !m_fill && m_line.isEmpty(); }
    const std::vector<StyleGroup>& styles() const;
    const std::vector<GroupPaths>& paths() const;
    // With `withStrokes`, lines reach out by half their width.
    QRectF bounds(bool withStrokes = true) const;

    // More than this many segments are not drawn: a runaway script cannot fill the memory.
    static constexpr size_t kMaxSegments = 1'000'000;

private:
    void flushLine();
    void addSegment(QPointF to, const QPointF* control);
    void finish() const;

    std::vector<StyleGroup> m_styles;
    std::vector<GroupPaths> m_paths;
    std::optional<LineStyle> m_lineStyle;
    QPainterPath m_line;               // the open stroke in the current line style
    std::optional<FillStyle> m_fill;
    QPainterPath m_fillPath;
    QPointF m_fillStart;
    std::vector<std::pair<LineStyle, QPainterPath>> m_linesInFill;
    QPointF m_pen;
    size_t m_segments = 0;
    // The finished groups plus what is still open, made when asked for.
    mutable std::vector<StyleGroup> m_shownStyles;
    mutable std::vector<GroupPaths> m_shownPaths;
    mutable bool m_shownValid = false;
};

}  // namespace flash
