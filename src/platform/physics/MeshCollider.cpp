/*
 * Holds mesh data for a collider in one of two forms, a convex hull of points or indexed
 * triangles, and convex_ selects which one Describe reports.
 */
#include "platform/physics/MeshCollider.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ShapeDesc.h"

namespace platform {

void MeshCollider::SetConvexPoints(std::vector<Vec3> points) {
    vertices_ = std::move(points);
    indices_.clear();
    convex_ = true;
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh collider on '" + sceneObject().name + "': " + std::to_string(indices.size()) +
                   " indices do not make whole triangles; the mesh is not used");
        return;
    }
    // All indices are checked before anything is stored, so a refused mesh leaves the previous one
    // in use. With 4 vertices the highest index allowed is 3.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices.size()) {
            Log::Error("Mesh collider on '" + sceneObject().name + "': index " + std::to_string(i) + " points at vertex " +
                       std::to_string(indices[i]) + " of " + std::to_string(vertices.size()) +
                       "; the mesh is not used");
            return;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    convex_ = false;
    ShapeChanged();
}

void MeshCollider::Describe(detail::ShapeDesc& d) const {
    d.kind = convex_ ? detail::ShapeKind::ConvexHull : detail::ShapeKind::TriangleMesh;
    // The description borrows these vectors rather than copying them, so its pointers must not
    // outlive this collider, and a later setter call changes what they show.
    d.points = &vertices_;
    d.indices = &indices_;
}

}  // namespace platform
