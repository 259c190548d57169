/*
 * Builds the cheat screen from a table of buttons and ties each button to one action. Build
 * creates the component and fills its button fields; the first Start or Show then wires them, so
 * the fields must be set by that time. The progression and currency actions are static and write
 * straight to the save data, while the back button and the frame-rate toggle act on the menu
 * itself. Unlocking every car runs as one grouped save that reports failure as a whole.
 */
#include "ui/front/CheatMenu.h"

#include <algorithm>
#include <functional>

#include "data/ColorIds.h"
#include "data/EnumNames.h"
#include "data/RimIds.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/Utils.h"
#include "data/VehicleData.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontLook.h"
#include "ui/menus/MenuButtons.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec4;

void CheatMenu::Awake() {
    // The developer tools never reach players.
    if (!platform::NativeUtils::IsInHouseDevBuild()) platform::SceneObject::Destroy(this);
}

void CheatMenu::Start() { SetUp(); }

// Reached from both Start and Show, since a menu may be shown before it has started. The flag
// limits wiring to one pass, so a button assigned after that pass stays without an action.
void CheatMenu::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    const auto wire = [this](ui::Button* b, std::function<void(CheatMenu&)> action) {
        menus::WireButton(b, this, std::move(action));
    };
    wire(btnBack, [](CheatMenu& m) { m.OnBackButtonPressed(); });
    wire(btnAddSmallDistance, [](CheatMenu&) { AddDistance(0.1f); });
    wire(btnAddLargeDistance, [](CheatMenu&) { AddDistance(1.0f); });
    wire(btnAddDistanceToNextCar, [](CheatMenu&) { AddDistanceToNextCar(); });
    wire(btnAdd10Coins, [](CheatMenu&) { AddCoins(10); });
    wire(btnAdd100Coins, [](CheatMenu&) { AddCoins(100); });
    wire(btnAdd10Gems, [](CheatMenu&) { AddGems(10); });
    wire(btnAdd100Gems, [](CheatMenu&) { AddGems(100); });
    wire(btnUnlockAllCars, [](CheatMenu&) { UnlockAllCars(); });
    wire(btnToggleFPS, [](CheatMenu& m) { m.ToggleFPS(); });
}

void CheatMenu::Show(bool animate) {
    SetUp();
    // Decided anew at each showing: a display handed over while the menu is open gets its button
    // the next time the menu is shown.
    if (btnToggleFPS) btnToggleFPS->sceneObject().SetActive(fpsChecker != nullptr);
    IMenu::Show(animate);
}

void CheatMenu::AddDistance(float km) { SaveData::SetDistanceTravelled(SaveData::DistanceTravelled() + km); }

void CheatMenu::AddDistanceToNextCar() {
    // The next car as it stands now: the one remembered may have been earned since.
    if (VehicleData* catalogue = VehicleData::Instance) {
        bool found = false;
        // Called for its effect on TempData::nextCar, which is read below; found is not used.
        // Without a catalogue the remembered car is taken as it is.
        catalogue->GetNextCarUnlock(found);
    }
    VehicleData::Data* next = TempData::nextCar;
    // The empty check must come before front(), which is undefined on an empty container.
    if (!next || next->UnlockOption().empty()) return;
    // Counts on the first unlock option holding the distance. For a car at 12 km the target is
    // 11.8: a player at 5 km is moved up to 11.8, one at 11.9 stays there.
    const float target = float(next->UnlockOption().front().value) - kShortOfNextCar;
    if (target > SaveData::DistanceTravelled()) SaveData::SetDistanceTravelled(target);
}

void CheatMenu::AddCoins(int coins) { SaveData::SetCoins(SaveData::Coins() + coins); }

void CheatMenu::AddGems(int gems) { SaveData::SetGems(SaveData::Gems() + gems); }

void CheatMenu::UnlockAllCars() {
    VehicleData* catalogue = VehicleData::Instance;
    if (!catalogue) return;
    using PaintID = ColorIds::PaintID;
    using SmokeID = ColorIds::SmokeID;
    using UnderCarLightID = ColorIds::UnderCarLightID;
    using WindowID = ColorIds::WindowID;
    using WindowTransparency = ColorIds::WindowTransparency;
    // All cars are changed inside a single SaveTogether call, so one result covers the whole
    // catalogue and one error is logged for it.
    const bool saved = Utils::SaveTogether([&] {
        for (VehicleData::Data& car : catalogue->dataList) {
            car.SetIsPurchased(true);
            SaveData::ZBCarCustomisationData& owned = SaveData::GetDataForCar(car.vehicleId);
            owned.LoadData();
            // Walks the enum by value from Red to Blue, both included. A colour declared outside
            // that range is not granted, so the bounds must follow any change to the enum; the
            // smoke loop below works the same way.
            for (auto glow = int(UnderCarLightID::Red); glow <= int(UnderCarLightID::Blue); ++glow)
                owned.SetGlowColor(UnderCarLightID(glow));
            // Paint ids serve as rim colours here. These counted loops cast 0 to count - 1 back to
            // the enum, which relies on its values running from 0 without gaps.
            for (std::size_t paint = 0; paint < EnumCount<PaintID>(); ++paint) owned.SetRimColor(PaintID(paint));
            for (std::size_t rim = 0; rim < EnumCount<RimIds::Ids>(); ++rim) owned.SetRim(RimIds::Ids(rim));
            for (auto smoke = int(SmokeID::Orange); smoke <= int(SmokeID::Blue); ++smoke) owned.SetSmokeColor(SmokeID(smoke));
            for (std::size_t window = 0; window < EnumCount<WindowID>(); ++window)
                for (WindowTransparency tint : {WindowTransparency::Light, WindowTransparency::Medium, WindowTransparency::Heavy})
                    owned.SetWindowColor(WindowID(window), tint);
        }
    });
    if (!saved) platform::Log::Error("Cheats: unlocking every car could not be saved; nothing changed");
}

void CheatMenu::ToggleFPS() {
    if (fpsChecker) fpsChecker->SetActive(!fpsChecker->activeSelf());
}

// ---- layout ----

IMenu* CheatMenu::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<CheatMenu>();
    menu->showTopBar = true;
    menu->menuName = "CHEATS";
    menu->topBarLeftButtonType = TopBarLeftType::Back;
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    // Keeps the address, so the canvas must outlive the menu.
    menu->canvasParent = &canvas;
    ui::Build::Image(*panel, "dim", ui::Place::Fill(), {}, ui::Style::dim);
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;
    ui::RectTransform* board = ui::Build::Panel(*content, "board", ui::Place::Top({0, 190}, {1560, 760}), ui::Style::panel);

    // Three columns: progression, currency, everything at once.
    struct Entry {
        const char* name;
        const char* icon;
        const char* label;
        // A pointer to member lets the one loop below store each new button in its own field of
        // the menu.
        ui::Button* CheatMenu::*field;
        int column, row;
        ui::ButtonStyle style;
    };
    const Entry entries[] = {
        {"btnAddSmallDistance", "arrow_up", "+0.1 KM", &CheatMenu::btnAddSmallDistance, 0, 0, ui::ButtonStyle::Primary},
        {"btnAddLargeDistance", "arrow_up", "+1 KM", &CheatMenu::btnAddLargeDistance, 0, 1, ui::ButtonStyle::Primary},
        {"btnAddDistanceToNextCar", "arrow_right", "NEXT CAR", &CheatMenu::btnAddDistanceToNextCar, 0, 2,
         ui::ButtonStyle::Primary},
        {"btnAdd10Coins", "coin", "+10 COINS", &CheatMenu::btnAdd10Coins, 1, 0, ui::ButtonStyle::Secondary},
        {"btnAdd100Coins", "coin", "+100 COINS", &CheatMenu::btnAdd100Coins, 1, 1, ui::ButtonStyle::Secondary},
        {"btnAdd10Gems", "gem", "+10 GEMS", &CheatMenu::btnAdd10Gems, 1, 2, ui::ButtonStyle::Secondary},
        {"btnAdd100Gems", "gem", "+100 GEMS", &CheatMenu::btnAdd100Gems, 1, 3, ui::ButtonStyle::Secondary},
        {"btnUnlockAllCars", "lock", "ALL CARS", &CheatMenu::btnUnlockAllCars, 2, 0, ui::ButtonStyle::Danger},
        {"btnToggleFPS", "camera", "FPS", &CheatMenu::btnToggleFPS, 2, 1, ui::ButtonStyle::Success},
        {"btnBack", "back", "BACK", &CheatMenu::btnBack, 2, 3, ui::ButtonStyle::Dark},
    };
    constexpr float kWidth = 460.0f, kHeight = 130.0f, kGapX = 40.0f, kGapY = 40.0f;
    for (const Entry& e : entries) {
        // Column 1 is centred: columns 0, 1 and 2 give x = -500, 0 and 500, a step of button width
        // plus gap.
        const float x = (float(e.column) - 1.0f) * (kWidth + kGapX);
        // Rows start 60 down and step by 170, so row 3 lies at 570.
        const float y = 60.0f + float(e.row) * (kHeight + kGapY);
        menu->*e.field = front::IconTextButton(*board, e.name, e.icon, e.label, ui::Place::Top({x, y}, {kWidth, kHeight}), e.style);
    }
    // Relies on the table having filled this field; without its row the pointer would still be
    // null here. The button stays hidden until Show finds a display to toggle.
    menu->btnToggleFPS->sceneObject().SetActive(false);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
