#pragma once
// Triangle geometry: vertex attributes, indices split into sub-meshes (one material each), bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Bounds.h"

namespace platform {

/// A range of the index list drawn with one material.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  ///< a multiple of 3
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    /// Edit freely, then call Apply(). Normals, uvs and colours may be left empty (defaults:
    /// computed smooth normals, uv 0, white). Colours are sRGB with straight alpha.
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;
    /// Triangles, three indices each; front faces wind so that cross(b - a, c - a) points out.
    std::vector<std::uint32_t> indices;
    /// Empty: one sub-mesh over every index.
    std::vector<SubMesh> subMeshes;

    /// Checks the data (throws std::invalid_argument naming the mesh and the fault), fills missing
    /// normals, recomputes the bounds and marks the mesh for upload.
    void Apply();
    /// Smooth, area-weighted normals from the triangles.
    void RecalculateNormals();

    /// Local bounds as of the last Apply().
    const Bounds& bounds() const { return bounds_; }
    std::size_t subMeshCount() const;
    SubMesh GetSubMesh(std::size_t index) const;
    std::size_t triangleCount() const { return indices.size() / 3; }

    /// Unique for the run; the renderer keys its buffers on it.
    std::uint64_t id() const { return id_; }
    /// Grows with every Apply().
    std::uint64_t version() const { return version_; }

private:
    Bounds bounds_{};
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

}  // namespace platform
