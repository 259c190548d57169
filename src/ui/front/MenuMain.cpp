/*
 * Assembles the home screen in code and answers its buttons. Build creates the widgets and keeps
 * plain pointers to them, and SetUp later ties clicks to handlers. Show refills the texts from the
 * save data, and OnUpdate rechecks the daily reward each frame. Handlers pass navigation to
 * MenuManager, while the free-coins button goes through AdvertService and pays in the success
 * callback. The menu keeps little state of its own: counters, onboarding flags and coins live in
 * SaveData, and the pause and respawn flags in TempData.
 */
#include "ui/front/MenuMain.h"

#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/GlobalCallbacks.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/front/AnchoredMove.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/front/SpriteSwitcher.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {
/// The garage camera placement the home screen stands over.
constexpr std::int32_t kGarageCameraNormal = 0;
}  // namespace

void MenuMain::Start() { SetUp(); }

// Both Start and Show call this, so the order in which they arrive doesn't matter. The flag lets
// the first call through alone; a second pass would subscribe every handler again and one click
// would, for example, start two adverts.
void MenuMain::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    platform::Ref<MenuMain> self(this);
    // A button that was never built is skipped. The lambda holds a Ref rather than a bare this,
    // and looks the menu up at click time, so a click that finds no menu does nothing.
    const auto wire = [&](ui::Button* b, void (MenuMain::*handler)()) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuMain* m = self.Get()) (m->*handler)();
            });
    };
    wire(btnFreeVid, &MenuMain::FreeGoldOnClick);
    wire(btnGarage, &MenuMain::GarageOnClick);
    wire(btnDrive, &MenuMain::DriveOnClick);
    wire(btnDailyRewards, &MenuMain::OnDailyRewardsClick);
}

// With adRewardReturn at 1.25, a multiplier of 1 gives floor(1.25) = 1, 2 gives floor(2.5) = 2 and
// 4 gives 5. The test against 2 also lifts zero and negative products to 1.
int MenuMain::FreeCoinsAmount() const {
    const double n = std::floor(double(adRewardReturn) * double(ZBRemoteConfigData::MoneyMultipler()));
    return n < 2.0 ? 1 : int(n);
}

bool MenuMain::IsDailyRewardDue() {
    // This measures elapsed time, not a change of calendar date: a span of 23 h 59 min is not due,
    // exactly 24 h is. A stored date ahead of the clock gives a negative span, which is not due
    // either.
    const platform::TimeSpan since = platform::Clock::UtcNow() - SaveData::LastDateOpened();
    return since.Ticks() >= platform::TimeSpan::TicksPerDay;
}

void MenuMain::OnBackButtonPressed() {
    UISound::Play(UISound::Negative);
    // The answer arrives in a callback that captures nothing, so it doesn't depend on this menu
    // still existing. Any answer other than Yes leaves the game running.
    ZBMsgBox::Show(kQuitTitle, kQuitMessage, ZBMsgBoxType::YesNo, [](ZBMsgBoxResponse answer) {
        if (answer != ZBMsgBoxResponse::Yes) return;
        platform::Log::Info("Quitting from the main menu");
        platform::Application::Quit();
    });
}

void MenuMain::Show(bool animate) {
    // Wiring has to be in place before the panel becomes usable, and Show may run before Start.
    SetUp();
    if (platform::ConsentService::ShouldShowConsentForm()) platform::ConsentService::ShowConsentForm();
    // Clears a pause flag that may be left over from play, since the home screen is never a paused
    // game.
    TempData::gamePaused = false;
    if (txtCarsUnlocked) txtCarsUnlocked->SetText(front::CarsCollectedText());
    // The total of 9 is written into the format string here and again in MenuPause::Show; change
    // both together.
    if (txtChallengesDone) txtChallengesDone->SetText(platform::Format("{0}/9", SaveData::EventsCompleted()));
    IMenu::Show(animate);
    platform::AnalyticsService::LogPageView("MainMenu");
    GlobalCallbacks::Instance()->SwitchGarageCam(kGarageCameraNormal);
    // Sets the entry at once instead of waiting for the next OnUpdate, so it doesn't appear for a
    // frame in its old state.
    if (btnDailyReward) btnDailyReward->SetActive(IsDailyRewardDue());
    // Shows the same FreeCoinsAmount that the reward later pays, so the label follows the
    // multiplier as it stood when the menu was shown.
    if (txtVideoAmount) txtVideoAmount->SetText(platform::Format("x{0}", FreeCoinsAmount()));
}

void MenuMain::OnUpdate() {
    if (btnDailyReward) {
        const bool due = IsDailyRewardDue();
        // SetActive is called just when the state changes, not on each frame. This covers a reward
        // falling due, or being claimed, while the screen stays open.
        if (btnDailyReward->activeSelf() != due) btnDailyReward->SetActive(due);
    }
}

void MenuMain::FreeGoldOnClick() {
    UISound::Play(UISound::Positive);
    platform::Ref<MenuMain> self(this);
    // The advert reports back later through one of two callbacks. Each looks the menu up through
    // the Ref again, because the menu may have gone while the advert was playing.
    platform::AdvertService::Show(
        [self] {
            if (MenuMain* m = self.Get()) m->FreeGoldVideoWatched();
        },
        [self](bool error) {
            if (MenuMain* m = self.Get()) m->FreeGoldVideoFailed(error);
        });
}

void MenuMain::FreeGoldVideoWatched() {
    // Worked out once and reused for the coins, the analytics and the message, so the three agree
    // even if the multiplier were to change in between.
    const int n = FreeCoinsAmount();
    // Declared outside the block because the analytics event below still needs the count after the
    // batch has closed.
    int watched = 0;
    {
        // The reward and the count of adverts watched are saved together.
        platform::Prefs::Batch reward;
        SaveData::AddCoins(n);
        watched = SaveData::Saturated(SaveData::RewardedVideosWatched(), 1);
        SaveData::SetRewardedVideosWatched(watched);
    }
    platform::AnalyticsService::LogEarnCurrency("Coin", n);
    ZBMsgBox::Show("Coin Reward", platform::Format("You earned {0} coins!", n));
    platform::AnalyticsService::LogEvent(
        "RewardedVideo", {platform::AnalyticsParameter("value", "MainMenuFreeCoins"),
                          platform::AnalyticsParameter("count", watched)});
}

void MenuMain::FreeGoldVideoFailed(bool error) {
    (void)error;  // closed early or failed: either way nothing is paid
    ZBMsgBox::Show("An Error Ocurred", "Something went wrong when showing the advert. Please try again later.");
}

void MenuMain::GarageOnClick() {
    // The saved flag makes this event fire on the first garage visit and not again. It is separate
    // from the flag in DriveOnClick, so each step is recorded once on its own.
    if (!SaveData::OnboardingGarage()) {
        SaveData::SetOnboardingGarage(true);
        platform::AnalyticsService::LogEvent("onboarding", "onboarding", "garage");
    }
    // Without a MenuManager the click still plays its sound but opens nothing.
    if (MenuManager* m = MenuManager::Instance) m->DisplayGarageMenu();
    UISound::Play(UISound::Positive);
}

void MenuMain::DriveOnClick() {
    // Copied from the remote config on every press, before the mode menu opens, so the next run
    // starts with the current setting.
    TempData::coinsRespawnable = ZBRemoteConfigData::ShouldCoinsRespawn();
    if (!SaveData::OnboardingGameModes()) {
        SaveData::SetOnboardingGameModes(true);
        platform::AnalyticsService::LogEvent("onboarding", "onboarding", "gamemode");
    }
    if (MenuManager* m = MenuManager::Instance) m->DisplayGameModeSelectMenu();
    UISound::Play(UISound::Positive);
}

void MenuMain::OnDailyRewardsClick() {
    if (MenuManager* m = MenuManager::Instance) m->OverlayDailyRewards();
}

// Makes the object tree and fills the pointers that SetUp and Show rely on. No click is wired
// here, and counters stay blank until Show. Child order matters, as each element is placed
// relative to its parent.
IMenu* MenuMain::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuMain>();
    menu->showTopBar = true;
    menu->topBarLeftButtonType = TopBarLeftType::Settings;
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    // The garage car stands in the middle; the menu keeps to the edges, clear of the top bar.
    ui::Image* shade = ui::Build::Image(*panel, "bottomShade", ui::Place::BottomBand(420), FrontPictures::BottomFade(front::kBottomShade));
    // The shade is decoration and must not catch touches meant for what lies beneath it.
    shade->raycastTarget = false;
    // The shade hangs on the panel and the controls on this child, so adjusting the content leaves
    // the shade at full width.
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    // Left: the collection counters.
    ui::RectTransform* stats =
        ui::Build::Element(*content, "stats", ui::Place::TopLeft({40, 180}, {400, 250}));
    menu->txtCarsUnlocked = front::StatCard(*stats, "carsCard", "txtCarsUnlocked", "CARS", "garage",
                                            ui::Place::Top({0, 0}, {400, 115}));
    // 135 is the first card's height of 115 plus a gap of 20, and 135 + 115 fills the 250 of the
    // stats block.
    menu->txtChallengesDone = front::StatCard(*stats, "challengesCard", "txtChallengesDone", "CHALLENGES",
                                              "star", ui::Place::Top({0, 135}, {400, 115}));

    // Left, lower: the daily reward entry, bobbing to be seen, and the free coins.
    ui::RectTransform* daily =
        ui::Build::Element(*content, "btnDailyReward", ui::Place::BottomLeft({40, 230}, {400, 150}));
    // Two names differ by one letter: btnDailyReward is this outer object, which Show and OnUpdate
    // switch on and off, while btnDailyRewards is the clickable button inside it.
    menu->btnDailyReward = &daily->sceneObject();
    // The movement is applied to this inner element, so the outer one keeps its layout position
    // and hiding it hides the button and badge too.
    ui::RectTransform* bob = ui::Build::Element(*daily, "bob", ui::Place::Fill());
    auto* move = bob->sceneObject().AddComponent<AnchoredMove>();
    move->endAnchorPos = Vec2(0, 16);
    move->movementTime = 0.45f;
    move->delayBetweenMovement = 0.15f;
    menu->btnDailyRewards =
        front::IconTextButton(*bob, "btnDailyRewards", "star", "DAILY REWARD", ui::Place::Centre({400, 150}),
                              ui::ButtonStyle::Success);
    front::Badge(*menu->btnDailyRewards, "!");

    // The caption is empty because the button gets its own icon and two text lines below.
    menu->btnFreeVid = ui::Build::Button(*content, "btnFreeVid", "", ui::Place::BottomLeft({40, 50}, {400, 150}),
                                         ui::ButtonStyle::Secondary);
    ui::Image* vid = ui::Build::Image(*menu->btnFreeVid, "icon", ui::Place::Left({22, 0}, {96, 96}),
                                      ui::Icons::Get("video", 96));
    vid->raycastTarget = false;
    vid->preserveAspect = true;
    // The icon flips between the advert and the coin it pays.
    auto* flip = vid->sceneObject().AddComponent<SpriteSwitcher>();
    // The switcher works on the icon image made above, so both sprites share its size and aspect
    // setting.
    flip->imgSwitcher = vid;
    flip->sprites = {ui::Icons::Get("video", 96), ui::Icons::Get("coin", 96)};
    // The inset of 130 clears the icon, which ends at 22 + 96 = 118.
    ui::Text* free = ui::Build::Label(*menu->btnFreeVid, "txtFree", "FREE COINS", ui::Place::Fill({130, 16, 20, 70}),
                                      ui::Style::smallSize, ui::TextAnchor::MiddleLeft, true, ui::Style::text);
    // Lets the caption shrink to size 20 rather than spill out of the narrow space beside the
    // icon.
    free->autoSize = true;
    free->fontSizeMin = 20.0f;
    free->fontSizeMax = ui::Style::smallSize;
    menu->txtVideoAmount = ui::Build::Label(*menu->btnFreeVid, "txtVideoAmount", "", ui::Place::Fill({130, 62, 20, 14}),
                                            ui::Style::headingSize, ui::TextAnchor::MiddleLeft, true, front::kGold);

    // Right, lower: the garage and, biggest of all, Drive.
    menu->btnGarage = front::IconTextButton(*content, "btnGarage", "garage", "GARAGE",
                                            ui::Place::BottomRight({40, 230}, {460, 150}), ui::ButtonStyle::Secondary);
    // Drive reaches from 50 up to 210 and the garage button starts at 230, leaving 20 between
    // them; a taller Drive needs the other moved.
    menu->btnDrive = front::IconTextButton(*content, "btnDrive", "play", "DRIVE",
                                           ui::Place::BottomRight({40, 50}, {460, 160}), ui::ButtonStyle::Primary);
    // Starts hidden, so nothing is seen before Show has filled in the texts.
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
