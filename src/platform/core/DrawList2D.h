#pragma once
// The interface layer's triangles for one frame, handed from the interface toolkit (which fills
// it) to the renderer (which draws it over the 3D scene). Screen pixels, origin top left.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Screen.h"

namespace platform {

struct Vertex2D {
    Vec2 position;  ///< screen pixels, origin top left
    Vec2 uv;
    Vec4 color;     ///< straight (not premultiplied) alpha
};

struct DrawCommand2D {
    std::uint32_t image = 0;  ///< an Images2D id; 0 draws plain white (the vertex colour)
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Rect clip{};              ///< scissor in screen pixels, origin top left; zero size: none
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// The list drawn this frame; filled first when its filling was put off (FillWhenRead).
    static DrawList2D& Current();
    /// On a frame nobody draws, the interface leaves the list to be filled by `fill` when it is
    /// next read, instead of laying it out every frame; a later call replaces the earlier one.
    static void FillWhenRead(std::function<void(DrawList2D&)> fill);
    /// Drops a fill put off (a frame that fills the list at once).
    static void CancelFill();
};

/// An RGBA8 image the interface draws with (font atlas, generated sprites).
struct Image2D {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, first row at the top
    std::uint64_t version = 1;       ///< bump after changing the pixels so the renderer re-uploads
};

struct Images2D {
    /// Registers an image; returns its id (never 0).
    static std::uint32_t Add(std::shared_ptr<Image2D> image);
    static std::shared_ptr<Image2D> Get(std::uint32_t id);
    static void Remove(std::uint32_t id);
    /// Every registered id, for a renderer that mirrors them.
    static std::vector<std::uint32_t> Ids();
};

}  // namespace platform
