/*
 * Builds meshes by appending shapes to shared vertex and index arrays. The current transform and
 * colour are baked into each vertex as it is added, so they must be set before the shape they are
 * meant for. A shape notes the vertex count at its start and offsets its indices by it, then
 * mostly leaves the winding to AddTriangleFacing, which needs only an outward direction. Build
 * copies the arrays into a Mesh and lets Apply check them; the static makers run one shape through
 * a fresh builder.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {
constexpr float kPi = 3.14159265358979f;

Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-8f ? v / len : fallback;
}
}  // namespace

// The first sub-mesh starts at index 0, so subMeshStarts_ is never empty and back() is valid in
// BeginSubMesh.
MeshBuilder::MeshBuilder() { subMeshStarts_.push_back(0); }

void MeshBuilder::SetTransform(const Mat4& transform) {
    transform_ = transform;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. The
    // 3 x 3 part must be invertible, so a scale of 0 on an axis is not allowed.
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(transform)));
}

void MeshBuilder::SetColor(const Vec4& color) { color_ = color; }

// After 36 indices the first call records a start at 36; a second call straight after it changes
// nothing, so no empty range appears between two sub-meshes.
void MeshBuilder::BeginSubMesh() {
    if (subMeshStarts_.back() == indices_.size()) return;  // nothing added to the current one yet
    subMeshStarts_.push_back(std::uint32_t(indices_.size()));
}

// The position takes the translation through w = 1, while the normal uses the 3 x 3 normal matrix
// and need not be unit length. The returned index is the one to pass to the triangle methods.
std::uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    positions_.push_back(Vec3(transform_ * Vec4(position, 1.0f)));
    normals_.push_back(SafeNormalize(normalMatrix_ * normal, kUp));
    uvs_.push_back(uv);
    colors_.push_back(color_);
    return std::uint32_t(positions_.size() - 1);
}

// The order is stored as given, without a range check here; Mesh::Apply rejects bad indices at
// Build.
void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

// The stored positions are already transformed, so the local outward direction goes through the
// normal matrix before the two are compared. This also gives the right winding under mirroring.
// For a (0,0,0), b (1,0,0), c (0,0,1) the cross product is (0,-1,0); with outward up the dot
// product is negative, so b and c swap.
void MeshBuilder::AddTriangleFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    const Vec3 n = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (glm::dot(n, normalMatrix_ * outward) < 0.0f) std::swap(b, c);
    AddTriangle(a, b, c);
}

void MeshBuilder::AddQuadFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                const Vec3& outward) {
    // a b c d go round the quad; split along a-c.
    AddTriangleFacing(a, b, c, outward);
    // Each half is oriented on its own, so the corners may run either way round and need not be
    // coplanar.
    AddTriangleFacing(a, c, d, outward);
}

void MeshBuilder::AddBox(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 normal, u, v;
    };
    // u and v span the face and set the direction of its texture coordinates. For size (2,4,6) the
    // +X face has centre (1,0,0), u (0,0,3) and v (0,2,0), so its first corner is (1,-2,-3).
    static const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Each face gets four vertices of its own, 24 in all, so edges stay hard and the whole texture
    // fits on every face.
    for (const Face& f : faces) {
        const Vec3 c = f.normal * h, u = f.u * h, v = f.v * h;
        const std::uint32_t a = AddVertex(c - u - v, f.normal, {0, 0});
        const std::uint32_t b = AddVertex(c + u - v, f.normal, {1, 0});
        const std::uint32_t cc = AddVertex(c + u + v, f.normal, {1, 1});
        const std::uint32_t d = AddVertex(c - u + v, f.normal, {0, 1});
        AddQuadFacing(a, b, cc, d, f.normal);
    }
}

void MeshBuilder::AddCylinder(float radius, float height, int segments, bool caps) {
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const std::uint32_t base = std::uint32_t(positions_.size());
    // The first column is repeated at the end, so the texture runs on to 1 instead of back to 0 in
    // the last segment: 8 segments make 9 columns.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments);
        const float a = t * 2.0f * kPi;
        const Vec3 n{std::sin(a), 0.0f, std::cos(a)};
        AddVertex(n * radius + Vec3(0, y0, 0), n, {t, 0});
        AddVertex(n * radius + Vec3(0, y1, 0), n, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Bottom and top vertices alternate, so a column starts at base + 2i: segment 3 uses base
        // + 6 to base + 9.
        const std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // The outward direction is taken at the middle of the segment: 45 degrees for the first of
        // 4.
        const float a = (float(i) + 0.5f) / float(segments) * 2.0f * kPi;
        AddQuadFacing(b0, b1, t1, t0, {std::sin(a), 0.0f, std::cos(a)});
    }
    if (!caps) return;
    // The caps cannot share the wall's vertices, because their normals point down or up rather
    // than sideways.
    for (int side = 0; side < 2; ++side) {
        const Vec3 n = side ? kUp : -kUp;
        const float y = side ? y1 : y0;
        const std::uint32_t centre = AddVertex({0, y, 0}, n, {0.5f, 0.5f});
        const std::uint32_t ring = std::uint32_t(positions_.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * 2.0f * kPi;
            AddVertex({std::sin(a) * radius, y, std::cos(a) * radius}, n,
                      {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < segments; ++i) AddTriangleFacing(centre, ring + i, ring + i + 1, n);
    }
}

void MeshBuilder::AddSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring, both pole tests below would skip their triangle and the sphere would
    // have no faces.
    rings = std::max(rings, 2);
    const std::uint32_t base = std::uint32_t(positions_.size());
    // Rows run from the bottom pole to the top one. Each row repeats its first column at the end
    // for the texture seam, and each pole is a full row of vertices at one point with different u.
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        const float polar = v * kPi;  // 0 at the bottom pole
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float a = u * 2.0f * kPi;
            const Vec3 n{std::sin(polar) * std::sin(a), -std::cos(polar), std::sin(polar) * std::cos(a)};
            AddVertex(n * radius, n, {u, v});
        }
    }
    const std::uint32_t stride = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = base + r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            const Vec3 mid = positions_[a] + positions_[b] + positions_[c] + positions_[d];
            // mid is the sum of four corners, so the sphere's transformed centre, the translation
            // column, is subtracted four times. Corners averaging (11,0,0) round a centre at
            // (10,0,0) give (4,0,0). The inverse cancels the normal matrix that AddTriangleFacing
            // applies, since this direction is already in transformed space.
            const Vec3 out = glm::inverse(normalMatrix_) * (mid - 4.0f * Vec3(transform_[3]));
            if (r > 0) AddTriangleFacing(a, b, c, out);              // no sliver at the bottom pole
            if (r < rings - 1) AddTriangleFacing(a, c, d, out);      // nor at the top
        }
    }
}

void MeshBuilder::AddPlane(float width, float depth, int xSegments, int zSegments) {
    xSegments = std::max(xSegments, 1);
    zSegments = std::max(zSegments, 1);
    const std::uint32_t base = std::uint32_t(positions_.size());
    for (int j = 0; j <= zSegments; ++j)
        for (int i = 0; i <= xSegments; ++i) {
            // Shifting by 0.5 centres the plane on the origin: width 10 at u 0.25 gives x -2.5.
            const float u = float(i) / float(xSegments), v = float(j) / float(zSegments);
            AddVertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, kUp, {u, v});
        }
    const std::uint32_t stride = std::uint32_t(xSegments + 1);
    for (int j = 0; j < zSegments; ++j)
        for (int i = 0; i < xSegments; ++i) {
            // With 2 segments across, a row holds 3 vertices, so cell i 1, j 1 uses base + 4, 5, 8
            // and 7.
            const std::uint32_t a = base + j * stride + i;
            AddQuadFacing(a, a + 1, a + stride + 1, a + stride, kUp);
        }
}

void MeshBuilder::AddHeightfield(std::span<const float> heights, int columns, int rows, Vec2 cellSize) {
    // Testing for at least 2 x 2 first keeps the casts from seeing negative sizes and the
    // divisions by columns - 1 and rows - 1 below from dividing by zero. Heights are stored row by
    // row, with columns along x.
    if (columns < 2 || rows < 2 || heights.size() != std::size_t(columns) * std::size_t(rows))
        throw std::invalid_argument("heightfield needs columns x rows >= 2 x 2 heights, got " +
                                    std::to_string(heights.size()) + " for " + std::to_string(columns) + " x " +
                                    std::to_string(rows));
    // Clamping lets the slope lookups at the border reuse the edge height instead of reading
    // outside the array.
    auto h = [&](int i, int j) {
        i = std::clamp(i, 0, columns - 1);
        j = std::clamp(j, 0, rows - 1);
        return heights[std::size_t(j) * columns + i];
    };
    const std::uint32_t base = std::uint32_t(positions_.size());
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Central differences give smooth normals across the cells.
            const float dx = (h(i + 1, j) - h(i - 1, j)) / (2.0f * cellSize.x);
            const float dz = (h(i, j + 1) - h(i, j - 1)) / (2.0f * cellSize.y);
            // The normal of a height surface is (-dx, 1, -dz) normalised. Inside the field,
            // neighbours of 1 and 3 along x with cell size 2 give dx = 2 / 4 = 0.5. The field
            // starts at the origin and extends to positive x and z, unlike the centred plane.
            AddVertex({float(i) * cellSize.x, h(i, j), float(j) * cellSize.y}, glm::normalize(Vec3(-dx, 1.0f, -dz)),
                      {float(i) / float(columns - 1), float(j) / float(rows - 1)});
        }
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const std::uint32_t a = base + std::uint32_t(j * columns + i);
            AddQuadFacing(a, a + 1, a + columns + 1, a + columns, kUp);
        }
}

// Works out a sideways offset for each point first, then uses the same offsets for the top strip
// and both walls, so their edges meet. No underside is built, and fewer than two points add
// nothing.
void MeshBuilder::AddRibbon(std::span<const Vec3> points, float width, float height, const Vec3& up) {
    if (points.size() < 2) return;
    const std::size_t n = points.size();
    std::vector<Vec3> sides(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from both neighbours; an end point has only one, so
        // it stands in for the missing neighbour itself.
        const Vec3 prev = points[i == 0 ? 0 : i - 1], next = points[i + 1 < n ? i + 1 : n - 1];
        const Vec3 tangent = SafeNormalize(next - prev, kForward);
        Vec3 side = SafeNormalize(glm::cross(up, tangent), kRight);
        if (i > 0 && i + 1 < n) {
            // Keep the strip its full width through a bend (mitre), within reason.
            const Vec3 segSide = SafeNormalize(glm::cross(up, points[i] - prev), side);
            // In a right-angle bend between equal segments the dot product is about 0.707, so the
            // offset grows by about 1.41. The floor of 0.5 limits growth to double, or a hairpin
            // would throw out a long spike.
            side /= std::max(glm::dot(side, segSide), 0.5f);
        }
        sides[i] = side * (width * 0.5f);
    }
    // The strip is raised along up, so an up that is not unit length scales the height as well.
    const Vec3 lift = up * height;
    std::vector<std::uint32_t> left(n), right(n);
    float along = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // v is the distance along the points, so uneven spacing does not stretch the texture:
        // points at z 0, 3 and 5 get v 0, 3 and 5.
        if (i > 0) along += glm::length(points[i] - points[i - 1]);
        left[i] = AddVertex(points[i] - sides[i] + lift, up, {0.0f, along});
        right[i] = AddVertex(points[i] + sides[i] + lift, up, {1.0f, along});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) AddQuadFacing(left[i], right[i], right[i + 1], left[i + 1], up);
    if (height <= 0.0f) return;
    // The walls get new vertices because their normals point sideways while the strip's point up.
    // Wall 0 is the left side, wall 1 the right.
    for (int wall = 0; wall < 2; ++wall) {
        const float sign = wall ? 1.0f : -1.0f;
        std::vector<std::uint32_t> top(n), bottom(n);
        along = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) along += glm::length(points[i] - points[i - 1]);
            const Vec3 edge = points[i] + sign * sides[i];
            const Vec3 normal = SafeNormalize(sign * sides[i], kRight);
            bottom[i] = AddVertex(edge, normal, {0.0f, along});
            top[i] = AddVertex(edge + lift, normal, {1.0f, along});
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // The sum of both end offsets gives the facing for a wall piece whose ends point in
            // different directions.
            const Vec3 out = SafeNormalize(sign * (sides[i] + sides[i + 1]), kRight);
            AddQuadFacing(bottom[i], bottom[i + 1], top[i + 1], top[i], out);
        }
    }
}

// Everything goes into the current sub-mesh; the source's own sub-mesh ranges are not carried
// over. Its normals, uvs and colours must each be empty or match the positions in count, as Apply
// requires.
void MeshBuilder::AddMesh(const Mesh& mesh) {
    const std::uint32_t base = std::uint32_t(positions_.size());
    const Vec4 saved = color_;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // The builder's colour tints the source colours, and saved keeps one vertex's product from
        // carrying into the next.
        if (!mesh.colors.empty()) color_ = mesh.colors[i] * saved;
        AddVertex(mesh.positions[i], mesh.normals.empty() ? kUp : mesh.normals[i],
                  mesh.uvs.empty() ? Vec2(0.0f) : mesh.uvs[i]);
    }
    color_ = saved;
    // A negative determinant means mirroring: scale (-1,1,1) gives -1. The source order is
    // otherwise kept, as no outward direction is known here.
    const bool flip = glm::determinant(glm::mat3(transform_)) < 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // A mirroring placement would turn the triangles inside out: keep them facing outward.
        if (flip)
            AddTriangle(base + mesh.indices[i], base + mesh.indices[i + 2], base + mesh.indices[i + 1]);
        else
            AddTriangle(base + mesh.indices[i], base + mesh.indices[i + 1], base + mesh.indices[i + 2]);
    }
}

// The arrays are copied, so the builder can go on adding and build again. Apply throws
// std::invalid_argument if the collected data does not hold together.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->positions = positions_;
    mesh->normals = normals_;
    mesh->uvs = uvs_;
    mesh->colors = colors_;
    mesh->indices = indices_;
    // A single sub-mesh is left implicit, since Mesh treats an empty list as one range over
    // everything. Starts 0 and 36 with 60 indices become ranges of 36 and 24.
    if (subMeshStarts_.size() > 1) {
        for (std::size_t i = 0; i < subMeshStarts_.size(); ++i) {
            const std::uint32_t end = i + 1 < subMeshStarts_.size() ? subMeshStarts_[i + 1] : std::uint32_t(indices_.size());
            mesh->subMeshes.push_back({subMeshStarts_[i], end - subMeshStarts_[i]});
        }
    }
    mesh->Apply();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Box(const Vec3& size) {
    MeshBuilder b;
    b.AddBox(size);
    return b.Build("Box");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    MeshBuilder b;
    b.AddCylinder(radius, height, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    MeshBuilder b;
    b.AddSphere(radius, segments, rings);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int xSegments, int zSegments) {
    MeshBuilder b;
    b.AddPlane(width, depth, xSegments, zSegments);
    return b.Build("Plane");
}

// Throws std::invalid_argument when the sizes do not match, as AddHeightfield does.
std::shared_ptr<Mesh> MeshBuilder::Heightfield(std::span<const float> heights, int columns, int rows, Vec2 cellSize) {
    MeshBuilder b;
    b.AddHeightfield(heights, columns, rows, cellSize);
    return b.Build("Heightfield");
}

// Fewer than two points give an empty mesh rather than an error.
std::shared_ptr<Mesh> MeshBuilder::Ribbon(std::span<const Vec3> points, float width, float height) {
    MeshBuilder b;
    b.AddRibbon(points, width, height);
    return b.Build("Ribbon");
}

}  // namespace platform
