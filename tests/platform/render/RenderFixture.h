#pragma once
// Render tests: one offscreen SDL backend (160 x 90) shared by the whole test program, a fresh
// runtime per test, and helpers to build small scenes and read back pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"

namespace platform {
class Camera;
class Light;
class MeshRenderer;
class Mesh;
}  // namespace platform

namespace torvalo::test {

inline constexpr int kRenderWidth = 160;
inline constexpr int kRenderHeight = 90;

/// The shared offscreen backend, made on first use; null with the reason when SDL cannot give
/// an offscreen GL context here.
platform::SdlBackend* SharedBackend(std::string* reason = nullptr);
/// Frees it (a test that needs a real window calls this first: SDL runs one video driver at a time).
void ReleaseSharedBackend();

struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// The pixels of one frame, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgb At(int x, int y) const;
    /// Mean over a rectangle (pixels, origin top left).
    Rgb Mean(int x0, int y0, int x1, int y1) const;
};

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A camera at position looking at target, clearing to a solid colour, tagged MainCamera.
    platform::Camera* MakeCamera(const platform::Vec3& position, const platform::Vec3& target,
                                 const platform::Vec4& clear = {0.1f, 0.2f, 0.3f, 1.0f});
    /// A sun shining along direction.
    platform::Light* MakeSun(const platform::Vec3& direction, float intensity = 1.0f);
    platform::MeshRenderer* MakeObject(const std::string& name, std::shared_ptr<platform::Mesh> mesh,
                                       std::shared_ptr<platform::Material> material, const platform::Vec3& position);
    static std::shared_ptr<platform::Material> Lit(const platform::Vec4& color);
    /// Runs frames and reads the last one back.
    Picture Render(int frames = 1);
    /// Saves the last frame as pictures/NAME.png in the build folder, for a maintainer to look at.
    void KeepPicture(const std::string& name);

    platform::SdlBackend* backend_ = nullptr;
    std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace torvalo::test
