/*
 * Builds and runs the screen of three mode cards. Build lays out the widgets and keeps pointers to
 * those that change; SetUp binds the card presses once, and each Show rewrites the counters and
 * the lock from the saved distance. A press on an open mode ends in GameController::StartGame,
 * with true for traffic and false without. The free-coins path goes through an advert first and
 * pays only from its success callback. Callbacks that need the menu look it up through a Ref and
 * do nothing when it yields null.
 */
#include "ui/front/MenuGameModeSelect.h"

#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "game/GameController.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {
// The payout, the analytics event and the message all read this one value, so the sum told to the
// player is the sum added.
constexpr int kGameModeFreeCoins = 75;

// False when there is no controller at all, so callers test GameController::Instance themselves
// before they start a game.
bool CarBeingCreated() { return GameController::Instance && GameController::Instance->IsCreating; }
}  // namespace

// The limit itself counts as unlocked. Show and NoTrafficOnClick both ask here, so the padlock and
// the press follow the same rule.
bool MenuGameModeSelect::IsNoTrafficUnlocked(float distanceKm) {
    return distanceKm >= GameConstants::NoTrafficUnlockDistance;
}

void MenuGameModeSelect::Start() { SetUp(); }

// Called from Start and from every Show, whichever comes first. The flag keeps a second call from
// subscribing again, which would run each handler twice per press. The buttons must be assigned
// before the first call, since one that is null then is skipped and not tried again.
void MenuGameModeSelect::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    platform::Ref<MenuGameModeSelect> self(this);
    // The inner lambda copies the Ref and the handler, because it outlives this call and the
    // locals here are gone by the time a button is pressed.
    const auto wire = [&](ui::Button* b, void (MenuGameModeSelect::*handler)()) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuGameModeSelect* m = self.Get()) (m->*handler)();
            });
    };
    wire(btnNoTraffic, &MenuGameModeSelect::NoTrafficOnClick);
    wire(btnCheckpoint, &MenuGameModeSelect::CheckpointsOnClick);
    wire(btnTraffic, &MenuGameModeSelect::FreeRoamOnClick);
}

void MenuGameModeSelect::Show(bool animate) {
    (void)animate;  // this screen always comes up at once
    SetUp();
    // Read once, so the counter and the lock state below are worked out from the same distance.
    const float d = SaveData::DistanceTravelled();
    const bool unlocked = IsNoTrafficUnlocked(d);
    // Rounded down so the counter does not run ahead of the real distance: 12.9 km driven reads as
    // 12, where rounding would claim 13.
    if (txtNoTrafficDistance)
        txtNoTrafficDistance->SetText(platform::Format("{0:N0}/{1:N0}KM", int(std::floor(d)),
                                                       int(GameConstants::NoTrafficUnlockDistance)));
    if (txtCheckpointDistance) txtCheckpointDistance->SetText("Coming Soon!");
    if (txtCarCollected) txtCarCollected->SetText(front::CarsCollectedText());
    if (txtChallengesComplete)
        txtChallengesComplete->SetText(platform::Format("{0}/9", SaveData::EventsCompleted()));
    IMenu::Show(false);
    // Set both ways on every Show, so a mode unlocked since the last visit loses its padlock and
    // its distance footer and gets its colour picture together.
    if (noTrafficLock) noTrafficLock->SetActive(!unlocked);
    if (noTrafficLockDistance) noTrafficLockDistance->SetActive(!unlocked);
    if (imgNoTrafficImage) imgNoTrafficImage->sprite = unlocked ? sprNoTraffic : sprBwNoTraffic;
    platform::AnalyticsService::LogPageView("GameModeSelect");
}

// The card stays pressable while locked, so the distance is tested again here. A refused press
// returns before any sound, event or start.
void MenuGameModeSelect::NoTrafficOnClick() {
    if (!IsNoTrafficUnlocked(SaveData::DistanceTravelled()) || !GameController::Instance || CarBeingCreated()) return;
    UISound::Play(UISound::Positive);
    platform::AnalyticsService::LogEvent("Mode", "value", "NoTraffic");
    GameController::Instance->StartGame(false);
}

void MenuGameModeSelect::CheckpointsOnClick() {
    // The checkpoint mode is announced as coming: its card says so and the press does nothing.
}

void MenuGameModeSelect::FreeRoamOnClick() {
    if (!GameController::Instance || CarBeingCreated()) return;
    // The saved flag limits the onboarding event to the first free roam start; later starts log
    // only the mode.
    if (!SaveData::OnboardingGameplay()) {
        SaveData::SetOnboardingGameplay(true);
        platform::AnalyticsService::LogEvent("onboarding", "onboarding", "gameplay");
    }
    platform::AnalyticsService::LogEvent("Mode", "value", "FreeRoam");
    TempData::currentPerformancePoor = true;
    GameController::Instance->StartGame(true);
    UISound::Play(UISound::Positive);
}

// Nothing is paid here. The advert reports back through one of the two callbacks, and the coins
// are added in the first.
void MenuGameModeSelect::FreeCoinsOnClick() {
    platform::Ref<MenuGameModeSelect> self(this);
    platform::AdvertService::Show(
        [self] {
            if (MenuGameModeSelect* m = self.Get()) m->FreeCoinsWatched();
        },
        [](bool) {
            // Uses nothing of the menu, so it needs no Ref and can show its message even after the
            // screen is gone.
            ZBMsgBox::Show("An Error Ocurred",
                           "Something went wrong when showing the advert. Please try again later.");
        });
}

void MenuGameModeSelect::FreeCoinsWatched() {
    // Declared outside the block because the analytics event at the end still needs the new count
    // after the batch has closed.
    int watched = 0;
    {
        // The reward and the count of adverts watched are saved together.
        platform::Prefs::Batch reward;
        SaveData::AddCoins(kGameModeFreeCoins);
        watched = SaveData::Saturated(SaveData::RewardedVideosWatched(), 1);
        SaveData::SetRewardedVideosWatched(watched);
    }
    // The events and the message come after the batch's scope, so they report a reward that has
    // already been written.
    platform::AnalyticsService::LogEarnCurrency("Coin", kGameModeFreeCoins);
    ZBMsgBox::Show("Coins Earned", platform::Format("You earned {0} coins!", kGameModeFreeCoins));
    platform::AnalyticsService::LogEvent(
        "RewardedVideo", {platform::AnalyticsParameter("value", "GameModeMenuFreeCoins"),
                          platform::AnalyticsParameter("count", watched)});
}

namespace {

// The parts of a finished card that Build goes on using: the button to wire, the picture to swap
// or cover, and the footer as parent for the mode's own text.
struct ModeCard {
    ui::Button* button;
    ui::Image* picture;
    ui::RectTransform* footer;
};

// One mode: a big tappable card with its picture, its name and a footer line.
ModeCard MakeCard(ui::Build::Parent parent, const std::string& name, const std::string& title, float x,
                  const ui::Sprite& picture, ui::ButtonStyle style) {
    // The button's own caption is empty because the title is a separate label. Cards are 500 wide
    // and their centres 540 apart, which leaves a gap of 40 between neighbours.
    ui::Button* b = ui::Build::Button(parent, name, "", ui::Place::Centre({500, 640}, {x, -10}), ui::ButtonStyle::Dark);
    // Of the card's 640 height the frame takes 24 to 396, the title 408 to 488 and the footer 510
    // to 614, so a change to one size has to be weighed against the next part.
    ui::RectTransform* frame = ui::Build::Panel(*b, "frame", ui::Place::Top({0, 24}, {452, 372}),
                                                ui::Style::panelLight, 30.0f);
    ui::Image* img = ui::Build::Image(*frame, "picture", ui::Place::Fill(10), picture);
    // Touches on the picture must reach the button beneath it, or the largest part of the card
    // would not respond.
    img->raycastTarget = false;
    img->preserveAspect = true;
    ui::Build::Label(*b, "title", title, ui::Place::Top({0, 408}, {460, 80}), ui::Style::headingSize - 4.0f,
                     ui::TextAnchor::MiddleCenter, true);
    // The style passed in colours only this footer; the button itself is Dark on every card.
    ui::RectTransform* footer =
        ui::Build::Panel(*b, "footer", ui::Place::Bottom({0, 26}, {440, 104}), ui::Style::ButtonColor(style), 26.0f);
    return {b, img, footer};
}

}  // namespace

// Returns the menu with its panel off and its changing texts empty until Show fills them. The
// canvas is kept by address, so it has to outlive the menu.
IMenu* MenuGameModeSelect::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuGameModeSelect>();
    menu->showTopBar = true;
    menu->menuName = "GAME MODE";
    menu->topBarLeftButtonType = TopBarLeftType::Back;
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::Image* back = ui::Build::Image(*panel, "backdrop", ui::Place::Fill(), {}, ui::Style::Hex(0x070C1CB3));
    back->raycastTarget = true;  // the garage behind does not take touches meant for this screen
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;
    // The inset of 150 leaves room for the counters at the bottom, which reach up to 24 + 110 =
    // 134.
    ui::RectTransform* cards = ui::Build::Element(*content, "cards", ui::Place::Fill(Vec4(0, 150, 0, 150)));

    // Both looks are made now, so Show only swaps sprites. They must be set before the cards are
    // built, as the no-traffic card starts out with the grey one.
    menu->sprNoTraffic = FrontPictures::ModeCard(FrontPictures::Mode::NoTraffic, false);
    menu->sprBwNoTraffic = FrontPictures::ModeCard(FrontPictures::Mode::NoTraffic, true);

    const ModeCard roam = MakeCard(*cards, "btnTraffic", "FREE ROAM", -540,
                                   FrontPictures::ModeCard(FrontPictures::Mode::FreeRoam, false), ui::ButtonStyle::Primary);
    menu->btnTraffic = roam.button;
    ui::Build::Label(*roam.footer, "txtPlay", "DRIVE WITH TRAFFIC", ui::Place::Fill(Vec4(20, 0, 20, 0)),
                     ui::Style::smallSize + 2.0f, ui::TextAnchor::MiddleCenter, true, ui::Style::textDark);

    const ModeCard none = MakeCard(*cards, "btnNoTraffic", "NO TRAFFIC", 0, menu->sprBwNoTraffic,
                                   ui::ButtonStyle::Success);
    menu->btnNoTraffic = none.button;
    menu->imgNoTrafficImage = none.picture;
    ui::Build::Label(*none.footer, "txtOpenRoad", "OPEN ROAD", ui::Place::Fill(Vec4(20, 0, 20, 0)),
                     ui::Style::smallSize + 2.0f, ui::TextAnchor::MiddleCenter, true, ui::Style::textDark);
    // While locked: a padlock over the picture and the distance still to drive over the footer.
    ui::Image* lock = ui::Build::Image(*none.picture, "noTrafficLock", ui::Place::Centre({150, 150}),
                                       ui::Icons::Get("lock", 160), ui::Style::text);
    // A press on the padlock goes through to the card's button, where the handler decides.
    lock->raycastTarget = false;
    menu->noTrafficLock = &lock->sceneObject();
    // An opaque panel built after the OPEN ROAD label and filling the same footer, so it covers
    // that text while locked and uncovers it when switched off.
    ui::RectTransform* lockFooter = ui::Build::Panel(*none.footer, "noTrafficLockDistance", ui::Place::Fill(),
                                                     ui::Style::Hex(0x2A3140FF), 26.0f);
    menu->noTrafficLockDistance = &lockFooter->sceneObject();
    ui::Image* smallLock = ui::Build::Image(*lockFooter, "lockIcon", ui::Place::Left({24, 0}, {56, 56}),
                                            ui::Icons::Get("lock", 64), ui::Style::textMuted);
    smallLock->raycastTarget = false;
    // The left inset of 90 clears the small padlock, which ends at 24 + 56 = 80.
    menu->txtNoTrafficDistance =
        ui::Build::Label(*lockFooter, "txtNoTrafficDistance", "", ui::Place::Fill(Vec4(90, 0, 20, 0)),
                         ui::Style::bodySize, ui::TextAnchor::MiddleCenter, true);

    const ModeCard check = MakeCard(*cards, "btnCheckpoint", "CHECKPOINT", 540,
                                    FrontPictures::ModeCard(FrontPictures::Mode::Checkpoint, false),
                                    ui::ButtonStyle::Secondary);
    menu->btnCheckpoint = check.button;
    menu->txtCheckpointDistance =
        ui::Build::Label(*check.footer, "txtCheckpointDistance", "", ui::Place::Fill(Vec4(20, 0, 20, 0)),
                         ui::Style::bodySize, ui::TextAnchor::MiddleCenter, true);

    // The collection counters along the bottom.
    menu->txtCarCollected = front::StatCard(*content, "carsCard", "txtCarCollected", "CARS COLLECTED", "garage",
                                            ui::Place::Bottom({-230, 24}, {420, 110}));
    // Two counters 420 wide with centres at -230 and 230 stand 40 apart around the middle.
    menu->txtChallengesComplete = front::StatCard(*content, "challengesCard", "txtChallengesComplete",
                                                  "CHALLENGES", "star", ui::Place::Bottom({230, 24}, {420, 110}));
    // Only the panel is switched off; the menu component sits on the container and is not disabled
    // with it.
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
