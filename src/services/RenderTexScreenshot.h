#pragma once
// A developer tool beside the screenshot keys: points a chosen camera at an off-screen,
// high-precision, anti-aliased render target that sees only the chosen layers.
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class Camera;
class RenderTexture;
}  // namespace platform

namespace torvalo {

class RenderTexScreenshot : public platform::Behaviour {
public:
    /// The samples the target asks for; the GPU gives up to the most it offers.
    static constexpr int kSamples = 8;

    /// The layers the camera draws while it renders into the target (bit n: layer n).
    std::uint32_t renderLayer = 0xffffffffu;
    platform::Camera* renderCamera = nullptr;
    /// The camera's target: its pixel size, 24-bit depth, four 32-bit float channels, no mip maps.
    std::shared_ptr<platform::RenderTexture> render;

    /// A fresh target, the camera pointed at it with the chosen layers on a solid colour, and
    /// one render asked for; the camera keeps these settings.
    void TakeScreenshot();

    void Start() override;

private:
    void CreateRender();
    platform::Routine IWaitFrames();
};

}  // namespace torvalo
