/*
 * Writes vertices and indices into the caller's draw list and keeps the number of commands low.
 * Begin picks the command that later triangles extend, and Quad calls it by itself. A clip set
 * with SetClip takes effect at the next Begin or Quad, not for triangles added to the open
 * command.
 */
#include "platform/ui/MeshBuilder.h"

#include <algorithm>

namespace platform::ui {
namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void MeshBuilder::Begin(std::uint32_t image) {
    image_ = image;
    auto& cmds = list_.commands;
    const auto end = std::uint32_t(list_.indices.size());
    // Joining also needs the last command to end exactly at the list's end; otherwise its index
    // range would not be continuous.
    if (!cmds.empty() && cmds.back().image == image && SameRect(cmds.back().clip, clip_) &&
        cmds.back().firstIndex + cmds.back().indexCount == end)
        return;
    cmds.push_back(DrawCommand2D{image, end, 0, clip_});
}

// The index counts from the start of the whole list, not of the current command.
std::uint32_t MeshBuilder::Vertex(Vec2 position, Vec2 uv, const Vec4& color) {
    list_.vertices.push_back(Vertex2D{position, uv, color});
    return std::uint32_t(list_.vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Without a command there would be no count to extend.
    if (list_.commands.empty()) Begin(image_);
    auto& idx = list_.indices;
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
    list_.commands.back().indexCount += 3;
}

void MeshBuilder::Quad(std::uint32_t image, const Vec2 (&position)[4], const Vec2 (&uv)[4],
                       const Vec4& color) {
    Begin(image);
    auto& verts = list_.vertices;
    auto& idx = list_.indices;
    const auto i = std::uint32_t(verts.size());
    const std::size_t j = idx.size();
    verts.resize(verts.size() + 4);
    for (std::size_t k = 0; k < 4; ++k) verts[i + k] = Vertex2D{position[k], uv[k], color};
    idx.resize(j + 6);
    // Both triangles share the diagonal from corner 0 to corner 2.
    const std::uint32_t q[6] = {i, i + 1, i + 2, i, i + 2, i + 3};
    std::copy(q, q + 6, idx.begin() + std::ptrdiff_t(j));
    list_.commands.back().indexCount += 6;
}

}  // namespace platform::ui
