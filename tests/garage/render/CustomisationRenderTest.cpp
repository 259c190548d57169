// The customisation screen as the player sees it: the whole game booted into the garage, rendered
// offscreen in small pictures. For each tab, a choice tapped in its strip changes the picture where
// that part of the car shows from the tab's own garage view (the interface is left out of the
// pictures, so only the garage and the car are compared), and leaving it unpaid puts the saved look
// back.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CatalogueFiles.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/CoreScene.h"
#include "game/DeviceRatingRules.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/MapHooks.h"
#include "game/MapSceneBehaviours.h"
#include "garage/GarageController.h"
#include "garage/MenuCustomisation.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "game/GameTestSupport.h"
#include "support/TempDir.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/GetRimColor.h"
#include "vehicle/VehicleManager.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Ids = VehicleIds::Ids;
using Tab = MenuCustomisation::Tab;
using Camera = GarageController::CameraPosition;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

/// A rectangle of screen pixels (origin top left), empty when x1 <= x0.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixels whose colour moved by more than a just-visible step.
    bool Differs(const Shot& other, int x, int y) const {
        const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += std::abs(int(rgba[at + c]) - int(other.rgba[at + c]));
        return sum > 24;
    }
};

/// The screen box of world bounds seen by the main camera (grown by margin pixels).
PixelBox OnScreen(const std::vector<platform::Bounds>& parts, int margin = 2) {
    platform::Camera* eye = platform::Camera::main();
    if (!eye || parts.empty()) return {};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const platform::Bounds& b : parts)
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = b.center + b.extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vec3 s = eye->WorldToScreenPoint(p);
            if (s.z <= 0.0f) continue;
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
    const float sx = float(kWidth) / float(std::max(1, eye->pixelWidth()));
    const float sy = float(kHeight) / float(std::max(1, eye->pixelHeight()));
    return {std::clamp(int(x0 * sx) - margin, 0, kWidth), std::clamp(int(y0 * sy) - margin, 0, kHeight),
            std::clamp(int(x1 * sx) + margin + 1, 0, kWidth), std::clamp(int(y1 * sy) + margin + 1, 0, kHeight)};
}

std::vector<platform::Bounds> BoundsOf(const std::vector<vehicle::BodyColourChanger>& parts) {
    std::vector<platform::Bounds> out;
    for (const vehicle::BodyColourChanger& part : parts)
        if (part.bodyColourRenderer && part.bodyColourRenderer->sceneObject().activeInHierarchy())
            out.push_back(part.bodyColourRenderer->bounds());
    return out;
}

/// One tab: the item tapped, the garage view it films from and where the change must show.
struct TabCase {
    const char* name;
    Ids car;
    Tab tab;
    void (MenuCustomisation::*open)();
    const char* item;
    Camera view;
    /// The world bounds of the part that the choice changes, on the turntable car.
    std::function<std::vector<platform::Bounds>(vehicle::VehicleManager&, GarageController&)> part;
};

std::vector<platform::Bounds> Body(vehicle::VehicleManager& car, GarageController&) {
    return BoundsOf(car.bodyColourData);
}
std::vector<platform::Bounds> Windows(vehicle::VehicleManager& car, GarageController&) {
    return BoundsOf(car.windowColorData);
}
std::vector<platform::Bounds> Glow(vehicle::VehicleManager& car, GarageController&) {
    // The glow lights the floor under and just around the car.
    std::vector<platform::Bounds> out = BoundsOf(car.underglowData);
    for (platform::Bounds& b : out) b.extents += Vec3(0.6f, 0.1f, 0.6f);
    return out;
}
std::vector<platform::Bounds> Rims(vehicle::VehicleManager& car, GarageController&) {
    std::vector<platform::Bounds> out;
    for (vehicle::GetRimColor* rim : car.sceneObject().GetComponentsInChildren<vehicle::GetRimColor>())
        if (rim->meshRenderer) out.push_back(rim->meshRenderer->bounds());
    return out;
}
std::vector<platform::Bounds> Smoke(vehicle::VehicleManager& car, GarageController&) {
    // Tyre smoke rises from the rear wheels and drifts out behind the car.
    const platform::Transform& body = car.transform();
    std::vector<platform::Bounds> out;
    for (vehicle::GetRimColor* rim : car.sceneObject().GetComponentsInChildren<vehicle::GetRimColor>()) {
        if (!rim->meshRenderer || body.InverseTransformPoint(rim->transform().position()).z > 0.0f) continue;
        platform::Bounds b = rim->meshRenderer->bounds();
        out.push_back(b);
        b.center += -body.forward() * 1.2f + Vec3(0.0f, 0.4f, 0.0f);
        b.extents = Vec3(1.0f, 0.8f, 1.0f);
        out.push_back(b);
    }
    return out;
}

const TabCase kCases[] = {
    {"paint", Ids::DadgeChallenger, Tab::Paint, &MenuCustomisation::ShowPaintPanel, "CustomisationPaintItem.5",
     Camera::Paint, Body},
    {"rims", Ids::DadgeChallenger, Tab::Rims, &MenuCustomisation::ShowRimsPanel, "CustomisationRimsItem.Rim07",
     Camera::Rims, Rims},
    {"rim colour", Ids::DadgeChallenger, Tab::RimColor, &MenuCustomisation::ShowRimColorPanel,
     "CustomisationRimColorItem.Red", Camera::RimColor, Rims},
    {"tint", Ids::DadgeChallenger, Tab::Window, &MenuCustomisation::ShowWindowColorPanel,
     "CustomisationWindowItem.Red.Heavy", Camera::WindowColor, Windows},
    {"smoke", Ids::DadgeChallenger, Tab::Smoke, &MenuCustomisation::ShowSmokeColorPanel,
     "CustomisationSmokeItem.Blue", Camera::Smoke, Smoke},
    {"underglow", Ids::DadgeChallenger, Tab::Underglow, &MenuCustomisation::ShowGlowColorPanel,
     "CustomisationGlowItem.Blue", Camera::Underglow, Glow},
    {"skin", Ids::PoliceCar, Tab::Skins, &MenuCustomisation::ShowSkinPanel, "CustomisationSkinItem.1", Camera::Paint,
     Body},
};

class CustomisationRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::SdlOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        backend_ = platform::SdlBackend::Create(options, skipReason_);
    }
    static void TearDownTestSuite() { backend_.reset(); }

    void SetUp() override {
        if (!backend_) GTEST_SKIP() << "no offscreen GL context: " << skipReason_;
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        ResetRun();
        platform::ServicesSetDataFolder(dir_.Path());
        runtime_ = std::make_unique<platform::Runtime>(*backend_);
        LoadGameCatalogue();
        // A later start: the game boots into the garage.
        SaveData::SetOnboardingFirstOpen(true);
        CoreScene::RegisterScenes();
        CoreScene::Boot();
    }
    void TearDown() override {
        if (!runtime_) return;
        Frames(1);
        runtime_.reset();
        platform::Prefs::Close();
        ResetRun();
    }
    static void ResetRun() {
        ResetGameRun();
        platform::Time::SetTimeScale(1.0f);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime_->Frame();
    }
    /// Runs frames that nobody looks at: nothing is filmed or drawn, and game time runs four
    /// times as fast, so booting, blending a view or turning the turntable costs little.
    template <class F>
    bool FastForwardUntil(F done, double seconds) {
        platform::Time::SetTimeScale(4.0f);
        bool held = false;
        for (int i = 0; i <= int(seconds * 60.0 / 4.0) && !(held = done()); ++i) {
            std::vector<platform::Camera*> eyes(platform::Camera::Live().begin(), platform::Camera::Live().end());
            for (platform::Camera* eye : eyes) eye->SetEnabled(false);
            std::vector<platform::ui::Canvas*> canvases;
            for (platform::ui::Canvas* c : platform::ui::Canvas::All())
                if (c->enabled()) canvases.push_back(c);
            for (platform::ui::Canvas* c : canvases) c->SetEnabled(false);
            Frames(1);
            for (platform::Camera* eye : eyes) eye->SetEnabled(true);
            for (platform::ui::Canvas* c : canvases) c->SetEnabled(true);
        }
        platform::Time::SetTimeScale(1.0f);
        return held;
    }
    void Settle(double seconds) {
        FastForwardUntil([] { return false; }, seconds);
    }
    /// One frame of the garage without the interface.
    Shot Film() {
        std::vector<platform::ui::Canvas*> hidden;
        for (platform::ui::Canvas* c : platform::ui::Canvas::All())
            if (c->enabled()) {
                c->SetEnabled(false);
                hidden.push_back(c);
            }
        Frames(1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Shot shot;
        EXPECT_TRUE(backend_->renderer().ReadFrame(shot.rgba, shot.width, shot.height));
        for (platform::ui::Canvas* c : hidden) c->SetEnabled(true);
        return shot;
    }
    void Keep(const std::string& name) {
        const std::filesystem::path folder = TORVALO_PICTURE_DIR;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string path = (folder / (name + ".png")).string();
        const char* reason = "";
        EXPECT_TRUE(backend_->SaveScreenshot(path.c_str(), &reason)) << path << ": " << reason;
    }
    static platform::ui::Button* ButtonNamed(const std::string& name) {
        platform::ui::Button* found = nullptr;
        platform::Runtime::Instance().ForEachObject([&](platform::SceneObject& o) {
            if (!found && o.name == name && o.activeInHierarchy()) found = o.GetComponent<platform::ui::Button>();
        });
        return found;
    }
    /// The garage has the car on the turntable and the loading panel is gone.
    static bool GarageReady(Ids car) {
        GarageController* garage = GarageController::Instance;
        return garage && garage->GetVehicle() && garage->GetVehicle()->vehicleType == car &&
               LoadingPanel::Instance && !LoadingPanel::Instance->IsShowing();
    }

    TempDir dir_;
    std::unique_ptr<platform::Runtime> runtime_;
    static inline std::unique_ptr<platform::SdlBackend> backend_;
    static inline std::string skipReason_;
};

TEST_F(CustomisationRenderTest, EachTabsChoiceRepaintsItsPartOfTheCarFromItsOwnView) {
    ASSERT_TRUE(FastForwardUntil([] { return GarageReady(Ids::DadgeChallenger); }, 20.0))
        << "the game boots into the garage";
    MenuManager* menus = MenuManager::Instance;
    ASSERT_NE(menus, nullptr);
    Ids shown = Ids::DadgeChallenger;
    for (const TabCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.car != shown) {
            // A skin-only car: on the turntable and current, then the screen opens afresh on it.
            menus->ClearToMainMenu(true);
            SaveData::SetCurrentVehicle(c.car);
            GarageController::Instance->SpawnVehicle(c.car);
            ASSERT_TRUE(FastForwardUntil([&] { return GarageReady(c.car); }, 5.0));
            shown = c.car;
        }
        if (menus->CurrentMenu() != menus->customisationMenu) menus->DisplayCustomisationMenu();
        auto* menu = dynamic_cast<MenuCustomisation*>(menus->customisationMenu);
        ASSERT_NE(menu, nullptr);
        (menu->*c.open)();
        Settle(2.0);
        EXPECT_EQ(GarageController::Instance->currentPosition(), c.view);
        const Shot before = Film();
        Keep(std::string("customise-") + c.name + "-before");

        platform::ui::Button* item = ButtonNamed(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        item->Press();
        Settle(0.5);  // rims come through the asset loader
        const Shot after = Film();
        Keep(std::string("customise-") + c.name + "-after");
        EXPECT_TRUE(menu->pendingChanges) << "the choice is a preview waiting to be paid for";

        vehicle::VehicleManager* car = GarageController::Instance->GetVehicle();
        ASSERT_NE(car, nullptr);
        const PixelBox part = OnScreen(c.part(*car, *GarageController::Instance));
        ASSERT_GT(part.Area(), 0) << "the part shows from this view";
        int inside = 0, outside = 0;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                if (after.Differs(before, x, y)) (part.Contains(x, y) ? inside : outside)++;
        EXPECT_GE(inside, std::max(12, part.Area() / 50))
            << "changed pixels where the part shows (" << part.x0 << "," << part.y0 << ")-(" << part.x1 << ","
            << part.y1 << "), " << outside << " elsewhere";
        EXPECT_GE(inside, outside) << "most of the change is on the part itself";

        // Leaving the choice unpaid puts the saved look back on the car. (The smoke preview stops
        // instead, so its picture has nothing to go back to.)
        menu->DiscardChanges();
        if (c.tab == Tab::Smoke) continue;
        Settle(1.0);  // the saved rims come back through the asset loader too
        const Shot restored = Film();
        Keep(std::string("customise-") + c.name + "-discarded");
        int still = 0;
        for (int y = part.y0; y < part.y1; ++y)
            for (int x = part.x0; x < part.x1; ++x) still += restored.Differs(before, x, y);
        // (A rebuilt rim may sit a few degrees round from where it was: some edge pixels move.)
        EXPECT_LE(still, inside / 4) << "pixels of the part still showing the discarded choice";
    }
}

}  // namespace
}  // namespace torvalo::test
