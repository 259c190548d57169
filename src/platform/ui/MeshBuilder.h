#pragma once
// Appends interface triangles to a draw list, joining consecutive triangles that share an image
// and a clip rectangle into one draw command.
#include <cstdint>

#include "platform/core/DrawList2D.h"

namespace platform::ui {

class MeshBuilder {
public:
    explicit MeshBuilder(DrawList2D& list) : list_(list) {}

    /// The scissor for what follows (screen pixels); zero size: none.
    void SetClip(const Rect& clip) { clip_ = clip; }
    /// Starts triangles drawn with this image (0: plain white).
    void Begin(std::uint32_t image);
    /// Adds a vertex (screen pixels) and returns its index.
    std::uint32_t Vertex(Vec2 position, Vec2 uv, const Vec4& color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Two triangles over four corners given in order around the quad.
    void Quad(std::uint32_t image, const Vec2 (&position)[4], const Vec2 (&uv)[4], const Vec4& color);

    DrawList2D& list() { return list_; }

private:
    DrawList2D& list_;
    Rect clip_{};
    std::uint32_t image_ = 0;
};

}  // namespace platform::ui
