#pragma once
// Where the drivable ground of a map lies, worked out from its records (no physics needed): used
// by the generator to set things on the ground and by tests to check that they stand on it.
#include <optional>

#include "content/MapData.h"

namespace torvalo {

struct MapGround {
    /// Height (m) of the highest drivable surface (a primitive with a collider and a surface)
    /// straight below (x, fromY, z); none when a ray cast down from there would hit no ground.
    static std::optional<float> HeightBelow(const MapData& map, float x, float z, float fromY = 10000.0f);
    /// The same against one primitive.
    static std::optional<float> HeightBelow(const MapPrimitive& primitive, float x, float z, float fromY);
};

}  // namespace torvalo
