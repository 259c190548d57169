/*
 * Turns roads and junctions into coloured line segments gathered in one DebugLines value, which
 * DrawNetwork creates, passes through both drawing methods and returns.
 */
#include "traffic/RoadDebugDraw.h"

#include "platform/core/Transform.h"
#include "traffic/Junction.h"
#include "traffic/Road.h"

namespace Zebrik::Traffic {

void RoadDebugDraw::DrawRoad(const Road& road, DebugLines& out) {
    const auto& nodes = road.nodePoints;
    // Adding one to i keeps an empty node list out of the loop, where subtracting one from the
    // unsigned size would wrap around. Four nodes give three segments per lane and side.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        for (int lane = 0; lane < road.NumOfLanes(); ++lane) {
            out.Add(Road::GetLanePos(*nodes[i], lane, true, road.offset),
                    Road::GetLanePos(*nodes[i + 1], lane, true, road.offset), kPositiveColour);
            out.Add(Road::GetLanePos(*nodes[i], lane, false, road.offset),
                    Road::GetLanePos(*nodes[i + 1], lane, false, road.offset), kNegativeColour);
        }
    }
}

void RoadDebugDraw::DrawJunction(const Junction& junction, DebugLines& out) {
    for (std::size_t i = 0; i < junction.intersection.size(); ++i) {
        for (std::size_t j = 0; j < junction.intersection[i].connections.size(); ++j) {
            const auto points = junction.GetJunctionMovePoints(int(i), int(j));
            // A curve with fewer than two points adds nothing.
            for (std::size_t k = 0; k + 1 < points.size(); ++k) out.Add(points[k], points[k + 1], kCurveColour);
        }
    }
}

DebugLines RoadDebugDraw::DrawNetwork(std::span<Road* const> roads, std::span<Junction* const> junctions) {
    DebugLines out;
    // Null roads are skipped here because DrawRoad takes a reference.
    for (const Road* road : roads)
        if (road) DrawRoad(*road, out);
    for (const Junction* junction : junctions)
        if (junction) DrawJunction(*junction, out);
    return out;
}

}  // namespace Zebrik::Traffic
