#pragma once
// Builds meshes from procedural shapes; several shapes (with their own placement and colour) can
// be merged into one mesh, which keeps static scenery to few draw calls.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace platform {

class MeshBuilder {
public:
    MeshBuilder();

    /// Placement (mesh space) of the shapes added next.
    void SetTransform(const Mat4& transform);
    /// sRGB vertex colour of the shapes added next (white by default).
    void SetColor(const Vec4& color);
    /// Starts a new sub-mesh: shapes added from now on get the next material slot.
    void BeginSubMesh();

    /// One vertex through the current placement and colour; returns its index.
    std::uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// A triangle wound so that its front faces along outward (given before the placement).
    void AddTriangleFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward);

    /// Box centred on the origin (m), flat faces, uv 0..1 per face.
    void AddBox(const Vec3& size);
    /// Upright cylinder centred on the origin (m), smooth sides, optional flat caps.
    void AddCylinder(float radius, float height, int segments = 24, bool caps = true);
    /// UV sphere centred on the origin (m).
    void AddSphere(float radius, int segments = 24, int rings = 16);
    /// Flat plane on XZ facing +Y, centred on the origin (m), uv 0..1.
    void AddPlane(float width, float depth, int xSegments = 1, int zSegments = 1);
    /// Grid of heights (m), row after row along +Z, each row columns long along +X; vertex (i, j)
    /// sits at (i * cellSize.x, height, j * cellSize.y). Needs at least 2 x 2 heights.
    void AddHeightfield(std::span<const float> heights, int columns, int rows, Vec2 cellSize);
    /// Flat strip of the given width (m) along a polyline, facing up; with height > 0 it is raised by
    /// that much and gets side walls (a kerb or wall). uv.x runs 0..1 across, uv.y is metres along.
    void AddRibbon(std::span<const Vec3> points, float width, float height = 0.0f, const Vec3& up = kUp);
    /// Another mesh through the current placement (its sub-meshes merge into the current one).
    void AddMesh(const Mesh& mesh);

    std::size_t vertexCount() const { return positions_.size(); }
    /// The finished mesh (Apply() already called).
    std::shared_ptr<Mesh> Build(std::string name = "Mesh") const;

    static std::shared_ptr<Mesh> Box(const Vec3& size);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Plane(float width, float depth, int xSegments = 1, int zSegments = 1);
    static std::shared_ptr<Mesh> Heightfield(std::span<const float> heights, int columns, int rows, Vec2 cellSize);
    static std::shared_ptr<Mesh> Ribbon(std::span<const Vec3> points, float width, float height = 0.0f);

private:
    void AddQuadFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vec3& outward);

    Mat4 transform_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    Vec4 color_{1.0f};
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Vec4> colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> subMeshStarts_;
};

}  // namespace platform
