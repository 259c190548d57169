#pragma once
// Internal: a collider's shape in plain terms, turned into a Bullet shape by the world.
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform::detail {

enum class ShapeKind { Box, Sphere, Capsule, ConvexHull, TriangleMesh, Heightfield };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    /// Offset of the shape in the object's local space (m, scaled with the object).
    Vec3 center{0.0f};
    Vec3 size{1.0f};        ///< box: full size (m)
    float radius = 0.5f;    ///< sphere, capsule (m)
    float height = 2.0f;    ///< capsule: total length (m)
    int axis = 1;           ///< capsule: 0 X, 1 Y, 2 Z
    const std::vector<Vec3>* points = nullptr;          ///< hull points or mesh vertices
    const std::vector<std::uint32_t>* indices = nullptr;  ///< mesh triangles
    const std::vector<float>* heights = nullptr;          ///< heightfield samples
    int columns = 0;
    int rows = 0;
    Vec2 cellSize{1.0f};
};

}  // namespace platform::detail
