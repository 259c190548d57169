#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

/// A collider from mesh data: the convex hull of its points, or (static and kinematic bodies only)
/// the exact triangles.
class MeshCollider : public Collider {
public:
    /// Uses the convex hull of these local points (m).
    void SetConvexPoints(std::vector<Vec3> points);
    /// Uses these triangles (three indices each) as they are; on a dynamic body the hull is used.
    /// Bad indices are refused with a log line.
    void SetTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    bool convex() const { return convex_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

protected:
    void Describe(detail::ShapeDesc& desc) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    bool convex_ = true;
};

}  // namespace platform
