/*
 * Runs each rendering test in a fresh scene on one offscreen SDL backend shared by the whole
 * program. The backend is created on first request, and a test that cannot get one is skipped.
 * Set-up returns the global render settings to their defaults and starts a Runtime, the helpers
 * then fill the scene with objects, and Render draws frames and reads the pixels back for the test
 * to measure. Tear-down ends the Runtime before it resets those globals again.
 */
#include "RenderFixture.h"

#include <epoxy/gl.h>

#include <filesystem>

#include "platform/core/DrawList2D.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace torvalo::test {
namespace {
struct Shared {
    std::unique_ptr<SdlBackend> backend;
    std::string reason;
    // Set before the attempt, so a failed creation is not repeated for each test; later callers
    // get null and the kept reason.
    bool tried = false;
};
Shared& S() {
    static Shared s;
    return s;
}

// Tears the backend down before the program exits, while SDL and the GL driver are still whole.
class BackendEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ReleaseSharedBackend(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new BackendEnvironment);
}  // namespace

SdlBackend* SharedBackend(std::string* reason) {
    Shared& s = S();
    if (!s.tried) {
        s.tried = true;
        SdlOptions options;
        options.offscreen = true;
        options.width = kRenderWidth;
        options.height = kRenderHeight;
        options.deviceInput = true;  // tests push SDL events
        s.backend = SdlBackend::Create(options, s.reason);
    }
    if (reason) *reason = s.reason;
    return s.backend.get();
}

// Clearing tried as well lets a later SharedBackend call create a new backend. Pointers handed out
// earlier dangle after this.
void ReleaseSharedBackend() {
    S().backend.reset();
    S().tried = false;
}

// Four bytes a pixel, rows without padding, alpha dropped: in a picture 160 wide, (2, 1) starts at
// byte (160 + 2) * 4 = 648. The caller keeps x and y inside the picture.
Rgb Picture::At(int x, int y) const {
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return {float(p[0]), float(p[1]), float(p[2])};
}

// x1 and y1 are exclusive, so Mean(50, 35, 70, 55) averages 20 x 20 = 400 pixels. An empty
// rectangle skips the division.
Rgb Picture::Mean(int x0, int y0, int x1, int y1) const {
    Rgb sum;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    if (n) sum = {sum.r / float(n), sum.g / float(n), sum.b / float(n)};
    return sum;
}

void RenderFixture::SetUp() {
    std::string reason;
    backend_ = SharedBackend(&reason);
    // The skip returns from this function only, so a derived SetUp must test backend_ before it
    // builds a scene. TearDown still runs, with runtime_ empty.
    if (!backend_) GTEST_SKIP() << "no offscreen GL context: " << reason;
    // Undoes a size set by an earlier test, since the backend outlives it.
    backend_->SetWindowSize(kRenderWidth, kRenderHeight);
    RenderSettings::Reset();
    LightmapSettings::Reset();
    QualitySettings::Reset();
    DrawList2D::Current().Clear();
    runtime_ = std::make_unique<Runtime>(*backend_);
}

void RenderFixture::TearDown() {
    runtime_.reset();
    RenderSettings::Reset();
    LightmapSettings::Reset();
    QualitySettings::Reset();
    DrawList2D::Current().Clear();
}

Camera* RenderFixture::MakeCamera(const Vec3& position, const Vec3& target, const Vec4& clear) {
    SceneObject* o = SceneObject::Create("Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(position);
    // Needs the position set first, as the rotation is worked out from it.
    o->transform().LookAt(target);
    auto* camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = clear;
    camera->farClipPlane = 200.0f;
    return camera;
}

Light* RenderFixture::MakeSun(const Vec3& direction, float intensity) {
    SceneObject* o = SceneObject::Create("Sun");
    o->transform().SetRotation(LookRotation(direction));
    auto* light = o->AddComponent<Light>(LightType::Directional);
    light->intensity = intensity;
    return light;
}

MeshRenderer* RenderFixture::MakeObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                                        std::shared_ptr<Material> material, const Vec3& position) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    return o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

std::shared_ptr<Material> RenderFixture::Lit(const Vec4& color) {
    auto m = Material::Create("Standard");
    m->SetColor("_Color", color);
    return m;
}

Picture RenderFixture::Render(int frames) {
    for (int i = 0; i < frames; ++i) {
        runtime_->Frame();
        // Reading the error clears it, so a failure names its frame; frame 0 can also report one
        // left from set-up.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "GL reported an error in frame " << i;
    }
    Picture p;
    EXPECT_TRUE(backend_->renderer().ReadFrame(p.rgba, p.width, p.height));
    return p;
}

// Saves what the backend holds now, not a given Picture, so call it straight after the Render it
// should show.
void RenderFixture::KeepPicture(const std::string& name) {
    const std::filesystem::path dir = TORVALO_PICTURE_DIR;
    std::error_code ec;
    // A failure here is not reported by itself; it shows up when the save below fails.
    std::filesystem::create_directories(dir, ec);
    const char* reason = "";
    const std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(backend_->SaveScreenshot(path.c_str(), &reason)) << path << ": " << reason;
}

}  // namespace torvalo::test
