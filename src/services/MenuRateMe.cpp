/*
 * Builds the rating menu from code and handles its two answers. Install registers Build under the
 * menu's name, and Build lays out the panel, card, stars and buttons and leaves the panel
 * inactive. The buttons get their actions later, in SetUp, which Show and Start both call. Either
 * answer is recorded in the save data and then hands control to the menu manager, which removes
 * this menu and brings up the unlock screen.
 */
#include "services/MenuRateMe.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec4;

void MenuRateMe::Start() { SetUp(); }

void MenuRateMe::SetUp() {
    // Show can come before Start, so both call this and the flag lets only the first call wire the
    // buttons.
    if (setUp_) return;
    setUp_ = true;
    menus::WireButton(btnYes, this, &MenuRateMe::SubmitRating);
    menus::WireButton(btnNo, this, &MenuRateMe::CancelRating);
}

void MenuRateMe::Show(bool animate) {
    SetUp();
    TempData::gamePaused = true;
    IMenu::Show(animate);
}

void MenuRateMe::Hide() {
    IMenu::Hide();
    TempData::gamePaused = false;
}

namespace {
// Shared last step of both answers. Without a menu manager it does nothing, though the answer has
// already been saved by then.
void BackToTheNewCar() {
    MenuManager* manager = MenuManager::Instance;
    if (!manager) return;
    manager->RemoveRatingMenu();
    manager->DisplayCinematicUnlock();
}
}  // namespace

void MenuRateMe::SubmitRating() {
    // Set before the store opens and by CancelRating too, so it means the question was answered,
    // not that a rating was given.
    SaveData::SetHasRated(true);
    UISound::Play(UISound::Positive);
    platform::NativeUtils::OpenStoreToRate();
    BackToTheNewCar();
}

void MenuRateMe::CancelRating() {
    SaveData::SetHasRated(true);
    UISound::Play(UISound::Negative);
    BackToTheNewCar();
}

void MenuRateMe::Install() { menus::SetMenuBuilder("rateMeMenu", &MenuRateMe::Build); }

IMenu* MenuRateMe::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuRateMe>();
    menu->sprStar = ui::Icons::Get("star", 128);
    menu->sprStarOutline = ui::Icons::Get("star", 128);
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::Build::Image(*panel, "dim", ui::Place::Fill(), {}, ui::Style::dim);
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    ui::RectTransform* card = ui::Build::Panel(*content, "card", ui::Place::Centre({1200, 720}), ui::Style::panel);
    ui::Build::Label(*card, "txtTitle", "ENJOYING THE RIDE?", ui::Place::Top({0, 50}, {1000, 100}), ui::Style::titleSize - 8.0f,
                     ui::TextAnchor::MiddleCenter, true, ui::Style::primary);
    ui::Build::Label(*card, "txtAsk", "If you like Torvalo, please rate it on the store.\nIt helps us a lot!",
                     ui::Place::Top({0, 170}, {1000, 130}), ui::Style::bodySize, ui::TextAnchor::MiddleCenter, false,
                     ui::Style::textMuted);
    constexpr float kStar = 120.0f, kGap = 30.0f;
    for (int i = 0; i < 5; ++i) {
        // Star 2 is the middle one at x = 0. The step is 120 + 30 = 150, so star 0 sits at -300
        // and star 4 at 300.
        const float x = (float(i) - 2.0f) * (kStar + kGap);
        ui::Image* star = ui::Build::Image(*card, "imgStar" + std::to_string(i + 1), ui::Place::Centre({kStar, kStar}, {x, -20}),
                                           menu->sprStar, ui::Style::primary);
        star->raycastTarget = false;
        star->preserveAspect = true;
        menu->imgStars[std::size_t(i)] = star;
    }
    // The two offsets mirror each other: 540 between the buttons, less a width of 480, leaves a
    // gap of 60.
    menu->btnNo = ui::Build::Button(*card, "btnNo", "NO THANKS", ui::Place::Bottom({-270, 60}, {480, 130}),
                                    ui::ButtonStyle::Secondary);
    menu->btnYes = ui::Build::Button(*card, "btnYes", "RATE NOW", ui::Place::Bottom({270, 60}, {480, 130}),
                                     ui::ButtonStyle::Success);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
