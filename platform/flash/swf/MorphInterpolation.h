#pragma once

#include "platform/flash/swf/ShapeGeometry.h"

#include <vector>

namespace flash {

// The styles and edges of a morph shape between start (t = 0) and end (t = 1).
StyleGroup interpolateStyles(const StyleGroup& start, const StyleGroup& end, double t);
std::vector<ShapeEdge> interpolateEdges(const std::vector<ShapeEdge>& start, const std::vector<ShapeEdge>& end,
                                        double t);

}  // namespace flash
