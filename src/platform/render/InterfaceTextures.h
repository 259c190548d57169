#pragma once
// Textures the interface draws as images (a raw image showing a camera's render texture): each
// gets an image id of its own, above every Images2D id, for as long as the texture lives.
#include <cstdint>
#include <memory>

namespace platform {

class Texture;

struct InterfaceTextures {
    static constexpr std::uint32_t kFirstId = 0x80000000u;
    /// The image id that draws this texture (the same id every call; 0 for null).
    static std::uint32_t IdOf(const std::shared_ptr<Texture>& texture);
    /// The texture behind an id, or null when it is gone or the id is not one of these.
    static std::shared_ptr<Texture> Get(std::uint32_t id);
    static bool IsTextureId(std::uint32_t id) { return id >= kFirstId; }
};

}  // namespace platform
