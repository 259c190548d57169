/*
 * Runs the pause screen laid over the frozen world: run statistics, progress towards the next car
 * earned by distance, and the ways out. Build lays out the widgets, SetUp wires them once and Show
 * refreshes them from TempData and SaveData each time the menu opens. Continue and End Event close
 * the menu first and then resume the game, whereas Home and Claim Now hand over to GameController
 * or WorldController without resuming here. Whether an event is running decides which of Home and
 * End Event is on screen.
 */
#include "ui/front/MenuPause.h"

#include <algorithm>

#include "data/ColorIds.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/UISound.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

void MenuPause::Start() { SetUp(); }

// Start and Show both come here, and the flag keeps the second call from subscribing the handlers
// twice, which would make one click resume or end the game twice.
void MenuPause::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    platform::Ref<MenuPause> self(this);
    // Takes a function object instead of a plain member pointer because ContinueOnClick needs an
    // argument; the lambdas below supply it.
    const auto wire = [&](ui::Button* b, std::function<void(MenuPause&)> handler) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuPause* m = self.Get()) handler(*m);
            });
    };
    wire(btnHome, [](MenuPause& m) { m.HomeOnClick(); });
    wire(btnEndEvent, [](MenuPause& m) { m.EndEvent(); });
    wire(btnClaimNow2, [](MenuPause& m) { m.ClaimNowOnClick(); });
    // False means an ordinary continue, which may bring the event menu back afterwards.
    wire(btnContinue, [](MenuPause& m) { m.ContinueOnClick(false); });
}

// 25 km of 100 gives 0.25 and 150 of 100 is held at 1. A requirement of zero or less counts as
// already met, which also keeps the division from running on zero.
float MenuPause::UnlockFill(float distanceKm, float requiredKm) {
    if (requiredKm <= 0.0f) return 1.0f;
    return std::clamp(distanceKm / requiredKm, 0.0f, 1.0f);
}

void MenuPause::ShowNextUnlock() {
    VehicleData* catalogue = VehicleData::Instance;
    if (!catalogue) return;
    bool found = false;
    // Has to run before TempData::nextCar is read below; found comes back through the reference
    // and starts as false.
    catalogue->GetNextCarUnlock(found);
    VehicleData::Data* next = TempData::nextCar;
    // With no car left to earn by distance the display keeps what it showed.
    if (!found || !next || next->UnlockOption().empty()) return;
    const float distance = TempData::distanceTravelled;
    // Uses the first unlock option as the distance needed. The empty check above is what makes
    // front() valid here.
    const float required = float(next->UnlockOption().front().value);
    const float fill = UnlockFill(distance, required);
    // The picture is drawn in the car's default paint, not in a colour the player has chosen.
    if (imgCar) imgCar->sprite = FrontPictures::Car(next->unlockSprite, ColorIds::GetColorFromPaint(next->defaultPaint));
    if (imgCircleFill) imgCircleFill->fillAmount = fill;
    // The numbers are rounded for display but not capped, unlike the ring: 12.4 of 50 reads 12/50
    // with 25%, while 60 of 50 reads 60/50 with 100%.
    if (txtUnlockDistance) txtUnlockDistance->SetText(platform::Format("{0:N0}/{1:N0}", distance, required));
    if (txtStatus) txtStatus->SetText(platform::Format("Unlock Status: {0:N0}%", fill * 100.0f));
}

void MenuPause::Show(bool animate) {
    SetUp();
    if (txtDistaneAmount) txtDistaneAmount->SetText(platform::Format("{0:N2} KM", TempData::distanceTravelled));
    if (txtCarCollected) txtCarCollected->SetText(front::CarsCollectedText());
    if (txtChallenges) txtChallenges->SetText(platform::Format("{0}/9", SaveData::EventsCompleted()));
    // The same flag picks this heading and, below, shows the claim button, so the two should keep
    // following one source.
    if (txtClaimNow) txtClaimNow->SetText(TempData::unlockedNewCar ? "Car Unlock!" : "Next Unlock!");
    ShowNextUnlock();
    if (btnClaimNow2) btnClaimNow2->sceneObject().SetActive(TempData::unlockedNewCar);
    IMenu::Show(animate);
    platform::AnalyticsService::LogPageView("PauseMenu");
    // isEventRunning is a hook that may be unset; calling an empty std::function would throw, so
    // an unset hook counts as no event.
    const bool inEvent = GameController::isEventRunning && GameController::isEventRunning();
    // End Event and Home occupy the same spot in the bottom row, so they are switched as opposites
    // and one of them is always available.
    if (btnEndEvent) btnEndEvent->sceneObject().SetActive(inEvent);
    if (btnHome) btnHome->sceneObject().SetActive(!inEvent);
}

// The back key acts exactly like the Continue button, including the possible return of the event
// menu.
void MenuPause::OnBackButtonPressed() { ContinueOnClick(false); }

void MenuPause::ContinueOnClick(bool forceHide) {
    UISound::Play(UISound::Negative);
    // Names the base version on purpose: this class's own override calls ContinueOnClick, so an
    // unqualified call would recurse without end.
    IMenu::OnBackButtonPressed();
    if (GameController* game = GameController::Instance) game->ResumeGame();
    // With forceHide the game still resumes, but the event menu isn't offered again.
    if (forceHide) return;
    MenuManager* manager = MenuManager::Instance;
    MenuUserEvent* eventMenu = manager ? manager->userEventMenu : nullptr;
    // The checks run left to right and each protects the next: the menu, its cached event, the
    // hook being set, and then the hook's answer. An event that is no longer offered leaves the
    // player simply driving.
    if (eventMenu && eventMenu->CachedEvent && isEventOffered && isEventOffered(eventMenu->CachedEvent))
        eventMenu->Show(true);
}

void MenuPause::EndEvent() {
    // The event is ended before the menu closes and play resumes, so the game doesn't run on for a
    // moment with the event still active. Unlike ContinueOnClick, this path doesn't reopen the
    // event menu.
    if (endCurrentEvent) endCurrentEvent(true);
    UISound::Play(UISound::Negative);
    IMenu::OnBackButtonPressed();
    if (GameController* game = GameController::Instance) game->ResumeGame();
}

void MenuPause::ClaimNowOnClick() {
    UISound::Play(UISound::Negative);
    // Neither closes this menu nor resumes the game here; the world controller takes over the move
    // to the garage.
    if (WorldController* world = WorldController::Instance) world->MovePlayIntoGarage();
}

void MenuPause::HomeOnClick() {
    UISound::Play(UISound::Negative);
    // Leaves the run altogether, so there is no ResumeGame call as in the other exits.
    if (GameController* game = GameController::Instance) game->EndGame();
}

namespace {

// Fixes the card size at 560 by 120 so the three rows differ just in content and height on the
// board.
ui::Text* StatRow(ui::Build::Parent parent, const std::string& name, const std::string& valueName,
                  const std::string& caption, const char* icon, float y) {
    return front::StatCard(parent, name, valueName, caption, icon, ui::Place::Top({0, y}, {560, 120}));
}

}  // namespace

// Creates the tree and stores the pointers that SetUp and Show use; clicks are wired later.
// Elements added afterwards are drawn over earlier siblings, so the dimming image comes first.
IMenu* MenuPause::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuPause>();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    // The world stays visible, quietened, and takes no touches while paused.
    ui::Build::Image(*panel, "dim", ui::Place::Fill(), {}, front::kPauseDim);
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    ui::Build::Label(*content, "title", "PAUSED", ui::Place::Top({0, 56}, {800, 110}), ui::Style::titleSize,
                     ui::TextAnchor::MiddleCenter, true);
    ui::Image* rule = ui::Build::Image(*content, "rule", ui::Place::Top({0, 170}, {220, 6}), {}, ui::Style::primary);
    rule->raycastTarget = false;

    // The two halves take 560 each with a margin of 50 at the outer edges, which leaves 1320 -
    // 1220 = 100 between them.
    ui::RectTransform* board =
        ui::Build::Panel(*content, "board", ui::Place::Centre({1320, 560}, {0, 10}), ui::Style::panel);
    // Left half: this run and the collection.
    ui::RectTransform* stats = ui::Build::Element(*board, "stats", ui::Place::Left({50, 0}, {560, 440}));
    // Rows start at 10, 160 and 310: a height of 120 plus a gap of 30. The last ends at 430,
    // inside the 440 of the stats block.
    menu->txtDistaneAmount = StatRow(*stats, "distanceCard", "txtDistaneAmount", "DISTANCE DRIVEN", "arrow_up", 10);
    menu->txtCarCollected = StatRow(*stats, "carsCard", "txtCarCollected", "CARS COLLECTED", "garage", 160);
    menu->txtChallenges = StatRow(*stats, "challengesCard", "txtChallenges", "CHALLENGES", "star", 310);

    // Right half: the next car earned by distance, inside its progress ring.
    ui::RectTransform* unlock = ui::Build::Element(*board, "unlock", ui::Place::Right({50, 0}, {560, 500}));
    menu->txtClaimNow = ui::Build::Label(*unlock, "txtClaimNow", "Next Unlock!", ui::Place::Top({0, 0}, {560, 70}),
                                         ui::Style::headingSize - 6.0f, ui::TextAnchor::MiddleCenter, true, front::kGold);
    // This pale ring is the track; a second ring with the same sprite lies on it and shows the
    // progress.
    ui::Image* ring = ui::Build::Image(*unlock, "ring", ui::Place::Top({0, 78}, {270, 270}), ui::Sprites::Ring(0.16f),
                                       ui::Style::panelLight);
    ring->raycastTarget = false;
    menu->imgCircleFill = ui::Build::Image(*ring, "imgCircleFill", ui::Place::Fill(), ui::Sprites::Ring(0.16f),
                                           ui::Style::success);
    menu->imgCircleFill->raycastTarget = false;
    // fillAmount has a visible effect just for a Filled image; the radial method and top origin
    // make it grow round the circle from twelve o'clock.
    menu->imgCircleFill->type = ui::ImageType::Filled;
    menu->imgCircleFill->fillMethod = ui::FillMethod::Radial360;
    menu->imgCircleFill->SetFillOrigin(ui::Origin360::Top);
    // Stays empty until ShowNextUnlock finds a car, and remains so if there is none.
    menu->imgCircleFill->fillAmount = 0.0f;
    menu->imgCar = ui::Build::Image(*ring, "imgCar", ui::Place::Fill(40), FrontPictures::Car("", ui::Style::textMuted));
    menu->imgCar->raycastTarget = false;
    menu->imgCar->preserveAspect = true;
    menu->txtUnlockDistance = ui::Build::Label(*unlock, "txtUnlockDistance", "", ui::Place::Top({0, 356}, {560, 60}),
                                               ui::Style::bodySize, ui::TextAnchor::MiddleCenter, true);
    menu->txtStatus = ui::Build::Label(*unlock, "txtStatus", "", ui::Place::Top({0, 414}, {560, 50}),
                                       ui::Style::smallSize, ui::TextAnchor::MiddleCenter, false, ui::Style::textMuted);
    // Starts at 356 like the distance text and reaches 472, so when shown it covers both that text
    // and the status line, which ends at 464.
    menu->btnClaimNow2 = front::IconTextButton(*unlock, "btnClaimNow2", "garage", "CLAIM NOW",
                                               ui::Place::Top({0, 356}, {420, 116}), ui::ButtonStyle::Success);

    // Along the bottom: leave (home, or out of the challenge) and, biggest, back to driving.
    menu->btnHome = front::IconTextButton(*content, "btnHome", "home", "HOME", ui::Place::Bottom({-340, 60}, {460, 140}),
                                          ui::ButtonStyle::Secondary);
    menu->btnEndEvent = front::IconTextButton(*content, "btnEndEvent", "cross", "END EVENT",
                                              ui::Place::Bottom({-340, 60}, {460, 140}), ui::ButtonStyle::Danger);
    // Home spans -570 to -110 about the centre and this one 20 to 580, so the gap between them is
    // 130.
    menu->btnContinue = front::IconTextButton(*content, "btnContinue", "play", "CONTINUE",
                                              ui::Place::Bottom({300, 60}, {560, 140}), ui::ButtonStyle::Primary);
    // Hidden from the start so that Home alone holds the shared spot until Show makes the choice.
    menu->btnEndEvent->sceneObject().SetActive(false);
    menu->btnClaimNow2->sceneObject().SetActive(false);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
