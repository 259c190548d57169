// The home, game-mode and pause screens rendered offscreen at 16:9 and on a 20:9 phone with a
// notch, over a plain background, kept as pictures and checked by their pixels: the main action
// shows in its amber, the locked mode in grey, and the pause screen quietens the world behind it.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/CatalogueFiles.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/ui/Icons.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"
#include "ui/front/FrontMenus.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"

// Renders the front menus through a real runtime and backend at two screen sizes, then compares
// the colour channels of single pixels found relative to named buttons. One test runs the whole
// path: backend, preferences, reset of static state, runtime, catalogue, saved figures, menu
// canvas, and then three screens in turn. Each screen gets a few frames before its picture is
// read. The runtime lives in an inner block, so it is gone before the preferences close and the
// static state is reset again.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its plain C name and reads one suppression per line.
    // Leaks with libdbus in their call stack are ignored, and others are still reported.
    return "leak:libdbus-1.so\n";
}

using namespace platform;
using namespace torvalo;

namespace {

// Channels run from 0 to 255, unlike the camera's background colour, which runs from 0 to 1.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Pixels are stored row by row, four bytes each, and fractions of a position are dropped. In a
    // picture 1920 wide, (5, 540) starts at byte (540 * 1920 + 5) * 4 = 4147220. The point must
    // lie inside the picture, as nothing here checks it.
    Rgb At(Vec2 p) const {
        const std::uint8_t* px = &rgba[(std::size_t(p.y) * width + std::size_t(p.x)) * 4];
        return {float(px[0]), float(px[1]), float(px[2])};
    }
};

// Takes the first active object of that name, and inactive ones are passed over. The starting -1
// doubles as the mark for nothing found yet and is what the caller gets if there is no such
// object.
Vec2 CentreOf(const std::string& name) {
    Vec2 at(-1.0f);
    Runtime::Instance().ForEachObject([&](SceneObject& o) {
        if (at.x < 0 && o.name == name && o.activeInHierarchy()) at = ui::RectTransform::Of(o)->ScreenCentre();
    });
    return at;
}

struct ScreenCase {
    int width;
    Rect safe;
};

class FrontPictureTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FrontPictureTest, HomeModesAndPause) {
    const int width = GetParam().width, height = 1080;
    SdlOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    std::string reason;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(options, reason);
    // A machine that cannot give a GL context skips the test and does not fail it.
    if (!backend) GTEST_SKIP() << "no offscreen GL context: " << reason;
    torvalo::test::TempDir dir;
    ASSERT_TRUE(Prefs::Open(dir.Path(), &reason)) << reason;
    // Caches are static, so figures from the previous screen size would otherwise show in place of
    // the freshly opened preferences.
    SaveData::ResetAllCaches();
    TempData::Reset();
    ServicesReset();
    menus::ClearMenuBuilders();
    {
        auto runtime = std::make_unique<Runtime>(*backend);
        Screen::SetSafeArea(GetParam().safe);
        ui::Icons::RegisterTextSprites();
        SceneObject* cameraObject = SceneObject::Create("Camera");
        cameraObject->tag = "MainCamera";
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.30f, 0.42f, 0.55f, 1.0f};  // a plain slate-blue background
        auto vehicles = CatalogueFiles::LoadVehicles();
        SceneObject::Create("Catalogue")->AddComponent<VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));

        SaveData::SetCoins(12450);
        SaveData::SetDistanceTravelled(21.6f);
        SaveData::SetEventsCompleted(2);
        TempData::distanceTravelled = 4.35f;
        // The builders must be registered before BuildMenuCanvas runs, after the earlier ones were
        // cleared above.
        front::InstallFrontMenus();
        menus::MenuCanvas menus = menus::BuildMenuCanvas(*Scenes::GetActiveScene());
        // The message box is started by hand, awake before start. Its update and the manager's are
        // called by hand too, in frames(), ahead of the runtime's own frame.
        menus.msgBox->OnAwake();
        menus.msgBox->OnStart();
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                menus.manager->OnUpdate();
                menus.msgBox->OnUpdate();
                runtime->Frame();
            }
        };
        const std::filesystem::path pictures = TORVALO_PICTURE_DIR;
        std::filesystem::create_directories(pictures);
        // Reads the pixels for the checks and also saves a picture named after the screen and its
        // size, such as home-1920x1080.png.
        const auto keep = [&](const std::string& name) {
            Shot shot;
            EXPECT_TRUE(backend->renderer().ReadFrame(shot.rgba, shot.width, shot.height));
            const std::string file = (pictures / (name + "-" + std::to_string(width) + "x1080.png")).string();
            const char* why = "";
            EXPECT_TRUE(backend->SaveScreenshot(file.c_str(), &why)) << why;
            return shot;
        };

        menus.manager->ClearToMainMenu(true);
        frames(3);
        const Shot home = keep("home");
        const Rgb drive = home.At(CentreOf("btnDrive") + Vec2(0, 50));
        // Amber has far more red than blue, so the gap between the two is tested and not an exact
        // shade.
        EXPECT_GT(drive.r, drive.b + 100.0f) << "Drive shows in amber";

        menus.manager->DisplayGameModeSelectMenu();
        frames(3);
        const Shot modes = keep("modes");
        const Rgb lockedCard = modes.At(CentreOf("btnNoTraffic") + Vec2(0, -150));
        // Grey has nearly equal channels, so red and blue may differ by 12 at most.
        EXPECT_NEAR(lockedCard.r, lockedCard.b, 12.0f) << "the locked mode's picture is grey";

        menus.manager->ClearToWorldMenu(true);
        menus.manager->DisplayPauseMenu();
        frames(3);
        const Shot pause = keep("pause");
        const Rgb corner = pause.At({5.0f, float(height) / 2});
        // The plain background's blue is 0.55 * 255, about 140. The left edge at mid-height must
        // show less than half of that, about 70.
        EXPECT_LT(corner.b, 0.55f * 255.0f * 0.5f) << "the world behind is quietened";
        const Rgb go = pause.At(CentreOf("btnContinue") + Vec2(0, 50));
        EXPECT_GT(go.r, go.b + 100.0f);
    }
    Prefs::Close();
    SaveData::ResetAllCaches();
    ServicesReset();
    menus::ClearMenuBuilders();
}

// The second safe area leaves 96 pixels free on either side, since 96 + 2208 = 2304 of 2400, and
// 40 of the 1080 in height.
INSTANTIATE_TEST_SUITE_P(Screens, FrontPictureTest,
                         ::testing::Values(ScreenCase{1920, {0, 0, 1920, 1080}},
                                           ScreenCase{2400, {96, 0, 2400 - 192, 1040}}),
                         [](const auto& c) { return "Width" + std::to_string(c.param.width); });

}  // namespace
