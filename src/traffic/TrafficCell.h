#pragma once
// One square cell of a city map and the roads in it: where traffic may appear while the player
// is inside.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace Zebrik::Traffic {

class Road;

struct TrafficCell {
    /// Centre of the cell (m); only x and z count.
    platform::Vec3 worldSpace{0.0f};
    std::vector<platform::Ref<Road>> roads;

    /// The point lies in the cell of that size (m): lower borders excluded, upper included.
    bool Contains(const platform::Vec3& point, const platform::Vec2& size) const {
        const float hx = size.x * 0.5f, hz = size.y * 0.5f;
        return worldSpace.x - hx < point.x && point.x <= worldSpace.x + hx && worldSpace.z - hz < point.z &&
               point.z <= worldSpace.z + hz;
    }
};

}  // namespace Zebrik::Traffic
