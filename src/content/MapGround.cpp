/*
 * Finds the height of the ground under a point by casting a ray straight down from a starting
 * height. Each primitive is tested in its own local frame, except heightfields, which are sampled
 * directly, and the map-wide search keeps the highest hit. Surfaces above the starting height are
 * passed over, so the caller's fromY chooses between stacked levels.
 */
#include "content/MapGround.h"

#include <algorithm>
#include <cmath>

namespace torvalo {
namespace {

using platform::Vec3;

// Distance along a ray to where it enters an axis-aligned box centred on the origin; none when
// it misses or starts inside.
std::optional<float> EnterBox(const Vec3& o, const Vec3& d, const Vec3& half) {
    float tNear = -1e30f, tFar = 1e30f;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them, so it must already lie between
        // them; this also avoids dividing by almost zero.
        if (std::abs(d[a]) < 1e-9f) {
            if (o[a] < -half[a] || o[a] > half[a]) return std::nullopt;
            continue;
        }
        // With half = 1, o = 5 and d = -1 the crossings are 6 and 4, swapped so that the ray
        // enters at 4 and leaves at 6.
        float t1 = (-half[a] - o[a]) / d[a], t2 = (half[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
    }
    if (tNear > tFar || tNear < 0.0f) return std::nullopt;
    return tNear;
}

}  // namespace

std::optional<float> MapGround::HeightBelow(const MapPrimitive& p, float x, float z, float fromY) {
    const Vec3 origin(x, fromY, z);
    if (p.kind == PrimitiveKind::Heightfield) {
        const MapHeightfield& h = p.heightfield;
        const float lx = x - p.transform.position.x, lz = z - p.transform.position.z;
        // HeightAt clamps to the edge, so without this test the border height would extend
        // endlessly. Only the position is applied; rotation is not used for heightfields.
        if (lx < 0.0f || lz < 0.0f || lx > float(h.cellsX) * h.cellSize || lz > float(h.cellsZ) * h.cellSize)
            return std::nullopt;
        const float y = p.transform.position.y + h.HeightAt(lx, lz);
        return y <= fromY ? std::optional<float>(y) : std::nullopt;
    }
    // Rotation keeps lengths, so a distance found in the local frame is also the drop in world
    // metres. The transform's scale is not applied.
    const platform::Quat inverse = glm::inverse(p.transform.Rotation());
    const Vec3 o = inverse * (origin - p.transform.position);
    const Vec3 d = inverse * Vec3(0, -1, 0);
    std::optional<float> t;
    switch (p.kind) {
        case PrimitiveKind::Box:
        case PrimitiveKind::Container:
            t = EnterBox(o, d, p.size * 0.5f);
            break;
        case PrimitiveKind::Ramp: {
            // The slope rises along local +z through the centre: y = (height / length) z.
            const Vec3 half = p.size * 0.5f;
            // Only the sloping face is tested. For size (4, 2, 10) it runs from y = -1 at z = -5
            // to y = 1 at z = 5.
            const Vec3 n(0.0f, 1.0f, -p.size.y / p.size.z);
            const float denom = glm::dot(n, d);
            if (std::abs(denom) < 1e-9f) break;
            const float s = -glm::dot(n, o) / denom;
            const Vec3 hit = o + d * s;
            if (s >= 0.0f && std::abs(hit.x) <= half.x && std::abs(hit.z) <= half.z) t = s;
            break;
        }
        case PrimitiveKind::Cylinder: {
            const float top = p.height * 0.5f;
            if (std::abs(d.y) < 1e-9f) break;
            // Only the plane of the local top cap is tested: for height 2 centred at y = 3 and
            // fromY = 10, s = (1 - 7) / -1 = 6, so the result is 4.
            const float s = (top - o.y) / d.y;
            const Vec3 hit = o + d * s;
            if (s >= 0.0f && hit.x * hit.x + hit.z * hit.z <= p.radius * p.radius) t = s;
            break;
        }
        default:
            break;
    }
    if (!t) return std::nullopt;
    return fromY - *t;
}

std::optional<float> MapGround::HeightBelow(const MapData& map, float x, float z, float fromY) {
    std::optional<float> best;
    for (const MapPrimitive& p : map.geometry) {
        // Only solid primitives with a surface name count as ground.
        if (!p.collider || p.surface.empty()) continue;
        const auto h = HeightBelow(p, x, z, fromY);
        // With box tops at 0 and 6, a start at 10 returns 6, while a start at 3, below the upper
        // box, returns 0.
        if (h && (!best || *h > *best)) best = h;
    }
    return best;
}

}  // namespace torvalo
