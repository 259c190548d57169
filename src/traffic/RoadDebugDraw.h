#pragma once
// The debug drawing of the road network: lane lines of roads and turn curves of junctions.
#include <span>

#include "platform/core/MathTypes.h"
#include "traffic/DebugLines.h"

namespace Zebrik::Traffic {

class Junction;
class Road;

struct RoadDebugDraw {
    /// Lane lines for positive travel.
    static constexpr platform::Vec4 kPositiveColour{0.0f, 0.0f, 1.0f, 1.0f};
    /// Lane lines for negative travel.
    static constexpr platform::Vec4 kNegativeColour{1.0f, 0.0f, 0.0f, 1.0f};
    /// Junction turn curves.
    static constexpr platform::Vec4 kCurveColour{0.0f, 1.0f, 0.0f, 1.0f};

    /// Lane lines from node to node: lane 0 on each side, and lane 1 on a double-lane road.
    static void DrawRoad(const Road& road, DebugLines& out);
    /// Every turn curve of the junction as connected segments.
    static void DrawJunction(const Junction& junction, DebugLines& out);
    static DebugLines DrawNetwork(std::span<Road* const> roads, std::span<Junction* const> junctions);
};

}  // namespace Zebrik::Traffic
