#pragma once
// Any texture shown as it is (a render texture of a camera, a picture made at run time).
#include <cstdint>
#include <memory>

#include "platform/ui/Graphic.h"

namespace platform {
class Texture;
}

namespace platform::ui {

class RawImage : public Graphic {
public:
    std::uint32_t texture = 0;  ///< an Images2D id; 0 draws the colour
    Vec4 uvRect{0, 0, 1, 1};    ///< x, y (top-left of the region, v down), width, height in texture space

    /// Shows a texture of the 3D renderer (a camera's render texture, a Texture2D) and keeps it
    /// alive; null goes back to the colour.
    void SetTexture(std::shared_ptr<platform::Texture> shown);
    const std::shared_ptr<platform::Texture>& shownTexture() const { return shown_; }

private:
    std::shared_ptr<platform::Texture> shown_;

protected:
    void Emit(MeshBuilder& mesh, const Placement& placement, Vec2 offset, const Vec4& tint,
              bool shadow) override;
};

}  // namespace platform::ui
