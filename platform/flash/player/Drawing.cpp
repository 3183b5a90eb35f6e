/*
 * Turns a script's drawing calls into style groups, one fill or one line in each, with styles and
 * paths stored at matching indexes. Segments extend the open stroke and the open fill side by
 * side; strokes finished while a fill is open wait in m_linesInFill until endFill() stores them
 * above it. Readers get a cached copy that also holds whatever is still open, and changes to the
 * drawing mark that copy stale.
 */
#include "platform/flash/player/Drawing.h"

namespace flash {

namespace {

void addFill(std::vector<StyleGroup>& styles, std::vector<GroupPaths>& paths, const FillStyle& style,
             const QPainterPath& path)
{
    StyleGroup group;
    group.fills.push_back(style);
    GroupPaths shape;
    QPainterPath filled = path;
    // Where contours of one fill overlap they cut holes: a square drawn inside another leaves its
    // middle empty.
    filled.setFillRule(Qt::OddEvenFill);
    shape.fills.push_back({0, filled});
    styles.push_back(std::move(group));
    paths.push_back(std::move(shape));
}

void addLine(std::vector<StyleGroup>& styles, std::vector<GroupPaths>& paths, const LineStyle& style,
             const QPainterPath& path)
{
    StyleGroup group;
    group.lines.push_back(style);
    GroupPaths shape;
    LinePath line;
    line.path = path;
    shape.lines.push_back(std::move(line));
    styles.push_back(std::move(group));
    paths.push_back(std::move(shape));
}

}  // namespace

void Drawing::noLine()
{
    flushLine();
    m_lineStyle.reset();
}

void Drawing::lineStyle(const LineStyle& style)
{
    // The open stroke is stored with the style held at that moment, so this must come before the
    // style changes.
    flushLine();
    m_lineStyle = style;
}

void Drawing::lineFill(const FillStyle& fill)
{
    if (!m_lineStyle)
        return;
    flushLine();
    m_lineStyle->hasFill = true;
    m_lineStyle->fill = fill;
}

void Drawing::beginFill(const FillStyle& style)
{
    endFill();
    // endFill() returns early without an open fill, so an earlier stroke may still be open.
    // Storing it before m_fill is set puts it beneath the new fill.
    flushLine();
    m_fill = style;
    m_fillPath = QPainterPath();
    m_fillPath.moveTo(m_pen);
    m_fillStart = m_pen;
    m_shownValid = false;
}

void Drawing::endFill()
{
    if (!m_fill)
        return;
    // Runs while m_fill is still set, so the last stroke joins m_linesInFill and ends up above the
    // fill.
    flushLine();
    if (m_pen != m_fillStart)
        m_fillPath.lineTo(m_fillStart);  // a fill always closes
    addFill(m_styles, m_paths, *m_fill, m_fillPath);
    for (const auto& [style, path] : m_linesInFill)
        addLine(m_styles, m_paths, style, path);
    m_linesInFill.clear();
    m_fill.reset();
    m_fillPath = QPainterPath();
    m_shownValid = false;
}

void Drawing::flushLine()
{
    // A path with a single element is only a starting point and draws nothing.
    if (m_line.elementCount() > 1 && m_lineStyle) {
        if (m_fill)
            m_linesInFill.emplace_back(*m_lineStyle, m_line);
        else
            addLine(m_styles, m_paths, *m_lineStyle, m_line);
    }
    m_line = QPainterPath();
    m_shownValid = false;
}

void Drawing::moveTo(QPointF to)
{
    flushLine();
    m_pen = to;
    if (m_fill) {
        // A move inside a fill starts another contour of it.
        if (m_fillPath.currentPosition() != m_fillStart)
            m_fillPath.lineTo(m_fillStart);
        m_fillPath.moveTo(to);
        m_fillStart = to;
    }
}

void Drawing::addSegment(QPointF to, const QPointF* control)
{
    // Past the limit the pen stays put as well. Segments count even with no line style or fill
    // set.
    if (m_segments >= kMaxSegments)
        return;
    ++m_segments;
    if (m_lineStyle) {
        if (m_line.elementCount() == 0)
            m_line.moveTo(m_pen);
        if (control)
            m_line.quadTo(*control, to);
        else
            m_line.lineTo(to);
    }
    if (m_fill) {
        if (control)
            m_fillPath.quadTo(*control, to);
        else
            m_fillPath.lineTo(to);
    }
    m_pen = to;
    m_shownValid = false;
}

void Drawing::lineTo(QPointF to)
{
    addSegment(to, nullptr);
}

void Drawing::curveTo(QPointF control, QPointF to)
{
    addSegment(to, &control);
}

// Starts afresh in every respect: the line style and any open fill go, the pen returns to (0, 0)
// and the segment count to zero.
void Drawing::clear()
{
    *this = Drawing();
}

void Drawing::finish() const
{
    if (m_shownValid)
        return;
    m_shownStyles = m_styles;
    m_shownPaths = m_paths;
    // What is still open shows as it would if it ended now.
    if (m_fill) {
        QPainterPath closed = m_fillPath;
        closed.lineTo(m_fillStart);
        addFill(m_shownStyles, m_shownPaths, *m_fill, closed);
        for (const auto& [style, path] : m_linesInFill)
            addLine(m_shownStyles, m_shownPaths, style, path);
    }
    // The open stroke is the newest, so it goes last, just where endFill() would put it.
    if (m_line.elementCount() > 1 && m_lineStyle)
        addLine(m_shownStyles, m_shownPaths, *m_lineStyle, m_line);
    m_shownValid = true;
}

const std::vector<StyleGroup>& Drawing::styles() const
{
    finish();
    return m_shownStyles;
}

const std::vector<GroupPaths>& Drawing::paths() const
{
    finish();
    return m_shownPaths;
}

QRectF Drawing::bounds(bool withStrokes) const
{
    QRectF out;
    const auto& groups = paths();
    // The cache is valid by now, so this call does not rebuild it and `groups` still matches
    // `styles` index by index.
    const auto& styles = this->styles();
    for (size_t g = 0; g < groups.size(); ++g) {
        for (const FillPath& fill : groups[g].fills)
            out |= fill.path.boundingRect();
        for (const LinePath& line : groups[g].lines) {
            const double half = styles[g].lines.empty() || !withStrokes ? 0 : styles[g].lines.front().width / 2;
            out |= line.path.boundingRect().adjusted(-half, -half, half, half);
        }
    }
    return out;
}

}  // namespace flash
