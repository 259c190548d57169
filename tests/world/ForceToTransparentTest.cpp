// A camera's picture shown in an interface image: the render texture is made at the screen's size
// with a 32-bit depth buffer, and the image shows what the camera films, upright and in its own
// colours, with the menus' backdrop showing through where the camera sees nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "world/ForceToTransparent.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using platform::Vec4;

struct Pixel {
    int r, g, b;
};

TEST(ForceToTransparentTest, TheImageShowsTheCamerasPictureMadeAtTheScreensSize) {
    platform::SdlOptions options;
    options.offscreen = true;
    options.width = 160;
    options.height = 90;
    std::string reason;
    auto backend = platform::SdlBackend::Create(options, reason);
    if (!backend) GTEST_SKIP() << "no offscreen GL here: " << reason;
    {
        platform::Runtime runtime(*backend);
        // The screen's own camera sees nothing but its blue backdrop.
        auto* screen = platform::SceneObject::Create("Main Camera")->AddComponent<platform::Camera>();
        screen->clearFlags = platform::CameraClearFlags::SolidColor;
        screen->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
        // The picture camera films a red box in the top half of its view, on a clear background.
        auto* filming = platform::SceneObject::Create("Picture Camera")->AddComponent<platform::Camera>();
        filming->clearFlags = platform::CameraClearFlags::SolidColor;
        filming->backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
        filming->depth = -1;
        filming->transform().SetPosition({100, 0, -6});
        auto red = platform::Material::Create("Unlit");
        red->SetColor("_Color", {1, 0, 0, 1});
        platform::SceneObject* box = platform::SceneObject::Create("Box");
        box->transform().SetPosition({100, 1.2f, 0});
        box->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box(Vec3(1.5f)), red);

        platform::ui::Canvas* canvas = platform::ui::Build::Canvas("Canvas");
        platform::ui::RawImage* image =
            platform::ui::Build::RawImage(*canvas, "CarPicture", platform::ui::Place::Fill(0.0f), 0);
        platform::SceneObject* holder = platform::SceneObject::Create("Showcase");
        holder->SetActive(false);
        auto* force = holder->AddComponent<ForceToTransparent>();
        force->renderCam = platform::Ref<platform::Camera>(filming);
        force->imgRenderImage = platform::Ref<platform::ui::RawImage>(image);
        EXPECT_EQ(force->renderTex, nullptr) << "made only when first enabled";
        holder->SetActive(true);

        ASSERT_NE(force->renderTex, nullptr);
        EXPECT_EQ(force->renderTex->width(), platform::Screen::width());
        EXPECT_EQ(force->renderTex->height(), platform::Screen::height());
        EXPECT_EQ(force->renderTex->depthBits(), 32);
        EXPECT_EQ(filming->targetTexture, force->renderTex);
        EXPECT_EQ(image->shownTexture(), force->renderTex);

        for (int i = 0; i < 3; ++i) runtime.Frame();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->renderer().ReadFrame(rgba, w, h));
        std::error_code ec;
        std::filesystem::create_directories(TORVALO_PICTURE_DIR, ec);
        backend->SaveScreenshot((std::string(TORVALO_PICTURE_DIR) + "/raw-image-camera.png").c_str(), nullptr);
        auto at = [&](float fx, float fy) {
            const std::uint8_t* p = &rgba[(std::size_t(fy * float(h)) * std::size_t(w) + std::size_t(fx * float(w))) * 4];
            return Pixel{p[0], p[1], p[2]};
        };
        // The box is in the upper half as the camera saw it (the picture is not upside down), red
        // as it was drawn (not darkened by a second conversion), and the backdrop shows around it.
        const Pixel boxPixel = at(0.5f, 0.3f), below = at(0.5f, 0.75f), side = at(0.1f, 0.3f);
        EXPECT_GT(boxPixel.r, 240);
        EXPECT_LT(boxPixel.b, 20);
        EXPECT_LT(below.r, 20);
        EXPECT_GT(below.b, 240);
        EXPECT_GT(side.b, 240);
    }
}

}  // namespace
}  // namespace torvalo::test
