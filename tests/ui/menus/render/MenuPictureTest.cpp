// The message box over the main menu's top bar, rendered offscreen at 16:9 and 20:9 over a plain
// background, kept as pictures and checked by their pixels: the dialog is centred, its buttons
// and the top bar sit where they are laid out, and on the wide screen the bar keeps to its edges.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/SaveData.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/DrawList2D.h"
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
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/TopBar.h"
#include "ui/menus/ZBMsgBox.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

using namespace platform;
using namespace torvalo;

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return {float(p[0]), float(p[1]), float(p[2])};
    }
};

class MenuPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(MenuPictureTest, MessageBoxAndTopBar) {
    const int width = GetParam(), height = 1080;
    SdlOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    std::string reason;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(options, reason);
    if (!backend) GTEST_SKIP() << "no offscreen GL context: " << reason;
    torvalo::test::TempDir dir;
    ASSERT_TRUE(Prefs::Open(dir.Path(), &reason)) << reason;
    SaveData::ResetAllCaches();
    ServicesReset();
    {
        auto runtime = std::make_unique<Runtime>(*backend);
        Screen::SetSafeArea({0, 0, float(width), float(height)});
        ui::Icons::RegisterTextSprites();
        SceneObject* cameraObject = SceneObject::Create("Camera");
        cameraObject->tag = "MainCamera";
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.30f, 0.42f, 0.55f, 1.0f};  // a plain slate-blue background

        SaveData::SetCoins(12450);
        SaveData::SetDistanceTravelled(1287.4f);
        menus::MenuCanvas menus = menus::BuildMenuCanvas(*Scenes::GetActiveScene());
        menus.msgBox->OnAwake();
        menus.msgBox->OnStart();
        // First the top bar alone, as the garage shows it.
        menus.manager->DisplayGarageMenu();
        const auto frame = [&] {
            menus.manager->OnUpdate();
            menus.msgBox->OnUpdate();
            runtime->Frame();
        };
        const std::filesystem::path pictures = TORVALO_PICTURE_DIR;
        std::filesystem::create_directories(pictures);
        const auto keep = [&](const std::string& name) {
            const std::string file = (pictures / (name + "-" + std::to_string(width) + "x1080.png")).string();
            const char* why = "";
            EXPECT_TRUE(backend->SaveScreenshot(file.c_str(), &why)) << why;
        };
        for (int i = 0; i < 3; ++i) frame();
        Shot bar;
        ASSERT_TRUE(backend->renderer().ReadFrame(bar.rgba, bar.width, bar.height));
        keep("topbar-garage");
        // The home button's blue at the top left, the plain background below the bar.
        const Rgb home = bar.At(32 + 10, 18 + 57);
        EXPECT_GT(home.b, home.r + 80.0f);
        const Rgb plain = bar.At(width / 2, 600);
        EXPECT_NEAR(plain.b, 0.55f * 255.0f, 30.0f);
        menus.manager->ClearToMainMenu(true);

        ZBMsgBox::Show("Buy this car?", "The Falcon GT costs 12,000 coins. Do you want to buy it now?",
                       ZBMsgBoxType::YesNo);
        for (int i = 0; i < 30; ++i) frame();  // past the dialog's pop
        ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
        ASSERT_TRUE(menus.topBar->panel->activeSelf());  // the main menu's bar

        Shot shot;
        ASSERT_TRUE(backend->renderer().ReadFrame(shot.rgba, shot.width, shot.height));
        keep("msgbox-topbar");

        ASSERT_EQ(shot.width, width);
        const int cx = width / 2, cy = height / 2;
        // The dialog's navy body at the centre, the dimmed background around it (darker than the
        // plain background, but not black).
        const Rgb body = shot.At(cx, cy + 40);
        EXPECT_LT(body.r, 60.0f);
        EXPECT_GT(body.b, body.r);
        const Rgb dimmed = shot.At(40, height / 2);
        EXPECT_LT(dimmed.b, 0.30f * 255.0f * 0.55f + 40.0f);
        EXPECT_GT(dimmed.b, 2.0f);
        // The green YES right of centre and the red NO left of it, near the dialog's bottom.
        const int buttonsY = cy + 320 - 52 - 65 + 45;  // below the labels' letters
        const Rgb yes = shot.At(cx + 236, buttonsY), no = shot.At(cx - 236, buttonsY);
        EXPECT_GT(yes.g, yes.r + 40.0f);
        EXPECT_GT(no.r, no.g + 40.0f);
        // The coin pill sits at the right edge whatever the width.
        const Rgb pill = shot.At(width - 32 - 150, 30 + 10), strip = shot.At(width - 32 - 360, 30 + 10);
        EXPECT_LT(pill.r + pill.g + pill.b, strip.r + strip.g + strip.b);
    }
    Prefs::Close();
    SaveData::ResetAllCaches();
    ServicesReset();
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPictureTest, ::testing::Values(1920, 2400),
                         [](const auto& c) { return "Width" + std::to_string(c.param); });

}  // namespace
