#include "platform/flash/swf/ShapeGeometry.h"

#include <map>
#include <utility>

namespace flash {

namespace {

struct DirectedEdge {
    QPointF from;
    QPointF control;
    QPointF to;
    bool curved;

    DirectedEdge reversed() const { return {to, control, from, curved}; }
};

using PointKey = std::pair<double, double>;

PointKey keyOf(QPointF p)
{
    return {p.x(), p.y()};
}

void appendEdge(QPainterPath& path, const DirectedEdge& edge)
{
    if (edge.curved)
        path.quadTo(edge.control, edge.to);
    else
        path.lineTo(edge.to);
}

// Chains one fill's edges into closed contours. Edges are matched end to
// start; where a file traced a contour against the rule, an edge that ends at
// the current point is taken reversed so the contour still closes.
QPainterPath chainContours(const std::vector<DirectedEdge>& edges, Qt::FillRule fillRule)
{
    std::multimap<PointKey, size_t> byStart;
    std::multimap<PointKey, size_t> byEnd;
    for (size_t i = 0; i < edges.size(); ++i) {
        byStart.emplace(keyOf(edges[i].from), i);
        byEnd.emplace(keyOf(edges[i].to), i);
    }
    std::vector<bool> used(edges.size(), false);
    // Entries of edges already taken are dropped as they are met, so that many
    // edges meeting at one point cost no more than one pass over them.
    auto takeFrom = [&](std::multimap<PointKey, size_t>& index, QPointF at) -> long {
        auto [it, last] = index.equal_range(keyOf(at));
        while (it != last) {
            const size_t found = it->second;
            it = index.erase(it);
            if (!used[found])
                return static_cast<long>(found);
        }
        return -1;
    };

    QPainterPath path;
    path.setFillRule(fillRule);
    for (size_t start = 0; start < edges.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        const QPointF origin = edges[start].from;
        path.moveTo(origin);
        appendEdge(path, edges[start]);
        QPointF current = edges[start].to;
        while (current != origin) {
            long next = takeFrom(byStart, current);
            if (next >= 0) {
                used[static_cast<size_t>(next)] = true;
                appendEdge(path, edges[static_cast<size_t>(next)]);
                current = edges[static_cast<size_t>(next)].to;
                continue;
            }
            next = takeFrom(byEnd, current);
            if (next < 0)
                break;
            used[static_cast<size_t>(next)] = true;
            const DirectedEdge edge = edges[static_cast<size_t>(next)].reversed();
            appendEdge(path, edge);
            current = edge.to;
        }
        path.closeSubpath();
    }
    return path;
}

}  // namespace

std::vector<GroupPaths> buildShapePaths(const std::vector<ShapeEdge>& edges, size_t groupCount,
                                        Qt::FillRule fillRule)
{
    std::vector<std::map<int, std::vector<DirectedEdge>>> fillEdges(groupCount);
    std::vector<std::map<int, QPainterPath>> linePaths(groupCount);
    std::vector<std::map<int, QPointF>> penAt(groupCount);

    for (const ShapeEdge& e : edges) {
        if (e.group >= groupCount)
            continue;
        const DirectedEdge forward{e.from, e.control, e.to, e.curved};
        // An edge with the same fill on both sides lies inside that fill.
        if (e.fill1 > 0 && e.fill1 != e.fill0)
            fillEdges[e.group][e.fill1 - 1].push_back(forward);
        if (e.fill0 > 0 && e.fill0 != e.fill1)
            fillEdges[e.group][e.fill0 - 1].push_back(forward.reversed());
        if (e.line > 0) {
            const int style = e.line - 1;
            QPainterPath& path = linePaths[e.group][style];
            auto pen = penAt[e.group].find(style);
            if (pen == penAt[e.group].end() || pen->second != e.from)
                path.moveTo(e.from);
            appendEdge(path, forward);
            penAt[e.group][style] = e.to;
        }
    }

    std::vector<GroupPaths> groups(groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
        for (auto& [style, list] : fillEdges[g])
            groups[g].fills.push_back({style, chainContours(list, fillRule)});
        for (auto& [style, path] : linePaths[g]) {
            LinePath& line = groups[g].lines.emplace_back();
            line.style = style;
            line.path = std::move(path);
        }
    }
    return groups;
}

}  // namespace flash
