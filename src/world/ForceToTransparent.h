#pragma once
// Shows what a camera sees in an interface image: when first enabled, a render texture of the
// screen's size (with a 32-bit depth buffer) becomes the camera's target and the image's picture.
// The camera's clear colour decides what shows through around what it films (alpha 0: the
// menus behind the image).
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform {
class Camera;
class RenderTexture;
namespace ui {
class RawImage;
}
}  // namespace platform

namespace torvalo {

class ForceToTransparent : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> renderCam;
    platform::Ref<platform::ui::RawImage> imgRenderImage;
    /// Made when first enabled.
    std::shared_ptr<platform::RenderTexture> renderTex;

    static constexpr int kDepthBits = 32;

    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace torvalo
