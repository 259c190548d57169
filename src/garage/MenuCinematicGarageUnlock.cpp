/*
 * Shows the name of a newly unlocked car over the garage view and leads on to customisation. Build
 * lays out the elements and leaves the panel off, Show fills in the name and turns it on, and a
 * click on either button closes it. The buttons are wired once, by whichever of Start and Show
 * comes first, so Build has to fill the button fields before that.
 */
#include "garage/MenuCinematicGarageUnlock.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {

namespace ui = platform::ui;

void MenuCinematicGarageUnlock::Start() { SetUp(); }

void MenuCinematicGarageUnlock::SetUp() {
    // Without this guard a second call would subscribe again, and one click would then run
    // ContinueOnClick twice and pop two menus.
    if (setUp_) return;
    setUp_ = true;
    platform::Ref<MenuCinematicGarageUnlock> self(this);
    // Both buttons do the same: OKAY also opens the customisation menu.
    for (ui::Button* b : {btnCustomize, btnOkay})
        if (b) b->onClick.Subscribe([self] {
                if (MenuCinematicGarageUnlock* m = self.Get()) m->ContinueOnClick();
            });
}

// The request to animate is ignored and the screen appears at once. The name is read on each
// showing because the current car may have changed; without a record it is left empty.
void MenuCinematicGarageUnlock::Show(bool animate) {
    (void)animate;
    SetUp();
    if (txtCarName) {
        VehicleData::Data* record =
            VehicleData::Instance ? VehicleData::Instance->GetDataForId(SaveData::CurrentVehicle()) : nullptr;
        txtCarName->SetText(record ? record->name : std::string());
    }
    IMenu::Show(false);
}

void MenuCinematicGarageUnlock::ContinueOnClick() {
    // Cleared before the manager is tested, so the flag goes down even when there is no manager to
    // change menus.
    TempData::unlockedNewCar = false;
    MenuManager* manager = MenuManager::Instance;
    if (!manager) return;
    // This screen is popped first, so that the customisation menu does not open on top of it.
    manager->PopMenu(false, true);
    manager->DisplayCustomisationMenu();
}

IMenu* MenuCinematicGarageUnlock::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuCinematicGarageUnlock>();
    menu->showTopBar = false;
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    // The car stands in the middle of the picture: the words sit in a shaded band below it.
    ui::Image* shade = ui::Build::Image(*panel, "shade", ui::Place::BottomBand(520), FrontPictures::BottomFade(front::kBottomShade));
    // Decoration only: pointers pass through the shade to what lies below, so the car can still be
    // dragged there.
    shade->raycastTarget = false;
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;
    ui::Text* title = ui::Build::Label(*content, "txtNewCar", "NEW CAR UNLOCKED!", ui::Place::Bottom({0, 290}, {1400, 110}),
                                       ui::Style::titleSize, ui::TextAnchor::MiddleCenter, true, front::kGold);
    // A title too wide for its 1400 units shrinks, but not below size 40.
    title->autoSize = true;
    title->fontSizeMin = 40.0f;
    title->fontSizeMax = ui::Style::titleSize;
    menu->txtCarName = ui::Build::Label(*content, "txtCarName", "", ui::Place::Bottom({0, 212}, {1400, 80}),
                                        ui::Style::headingSize - 6.0f, ui::TextAnchor::MiddleCenter, true);
    menu->btnCustomize = front::IconTextButton(*content, "btnCustomize", "wrench", "CUSTOMISE",
                                               ui::Place::Bottom({-250, 40}, {460, 150}), ui::ButtonStyle::Secondary);
    menu->btnOkay = front::IconTextButton(*content, "btnOkay", "check", "OKAY", ui::Place::Bottom({250, 40}, {420, 150}),
                                          ui::ButtonStyle::Primary);
    // Hidden until Show, since Build runs when the menus are made and not when a car is unlocked.
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
