/*
 * Turns freely edited vertex and index arrays into checked geometry with normals and bounds. Apply
 * does its checks before it changes anything, then fills normals, computes bounds and raises the
 * version last, so a failed check leaves the earlier bounds and version in place. The sub-mesh
 * readers present a mesh without explicit sub-meshes as one range.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <stdexcept>

namespace platform {
namespace {
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void Fail(const std::string& mesh, const std::string& reason) {
    throw std::invalid_argument("Mesh '" + mesh + "': " + reason);
}
}  // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(NextMeshId()) {}

// The copy takes its own id, so buffers keyed on the id are not shared with the source.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors),
      indices(o.indices), subMeshes(o.subMeshes), bounds_(o.bounds_), id_(NextMeshId()), version_(o.version_) {}

void Mesh::Apply() {
    const std::size_t n = positions.size();
    // An empty array passes, as these attributes are optional.
    auto checkSize = [&](std::size_t size, const char* what) {
        if (size != 0 && size != n)
            Fail(name, std::string(what) + " has " + std::to_string(size) + " entries for " + std::to_string(n) +
                           " positions");
    };
    checkSize(normals.size(), "normals");
    checkSize(uvs.size(), "uvs");
    checkSize(colors.size(), "colors");
    if (indices.size() % 3 != 0) Fail(name, "index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            Fail(name, "index " + std::to_string(indices[i]) + " at " + std::to_string(i) + " is past the " +
                           std::to_string(n) + " vertices");
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        const SubMesh& sm = subMeshes[s];
        // The sum is widened before comparing. With 12 indices, a range starting at 6 may hold 6
        // but not 9.
        if (sm.indexCount % 3 != 0 || std::size_t(sm.firstIndex) + sm.indexCount > indices.size())
            Fail(name, "sub-mesh " + std::to_string(s) + " is outside the index list or splits a triangle");
    }
    // Only an empty array is filled. After moving vertices, clear the normals or call
    // RecalculateNormals, or the old ones stay.
    if (normals.empty() && n > 0) RecalculateNormals();

    // Without vertices there is no positions[0] to start the bounds from.
    if (n == 0) {
        bounds_ = {};
    } else {
        Vec3 lo = positions[0], hi = positions[0];
        for (const Vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
}

// This can be called before Apply has checked the indices, so triangles with an index out of range
// are skipped and a trailing partial triangle is ignored.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the area, so big triangles weigh more.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex in no triangle, or one whose face normals cancel out, has no direction to
        // normalise and gets kUp.
        n = len > 1e-12f ? n / len : kUp;
    }
}

std::size_t Mesh::subMeshCount() const { return subMeshes.empty() ? (indices.empty() ? 0 : 1) : subMeshes.size(); }

// Without explicit sub-meshes, any index returns the whole list; otherwise an index past the end
// returns an empty range.
SubMesh Mesh::GetSubMesh(std::size_t index) const {
    if (subMeshes.empty()) return {0, std::uint32_t(indices.size())};
    return index < subMeshes.size() ? subMeshes[index] : SubMesh{};
}

}  // namespace platform
