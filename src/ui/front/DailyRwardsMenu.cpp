/*
 * Runs the daily reward overlay: Build makes its objects and leaves them hidden, Show repaints
 * them from the saved step, and both claim buttons end in one timed pay-out. Either kind of claim
 * passes BeginClaim, which sets payingOut_ and claimedAt_, and then runs IWaitToClose; the doubled
 * button gets there by way of the advert's success callback. Nothing is saved until that routine
 * calls PayOut, which hands the claim to StoreClaim. The saved step indexes both rewards and
 * rewardContainers, so the two must keep the same five-step order.
 */
#include "ui/front/DailyRwardsMenu.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/Utils.h"
#include "data/VehicleData.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "ui/front/DayRewardContainer.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/front/MenuMain.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/TopBar.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {

constexpr VehicleIds::Ids kRewardCar = VehicleIds::Ids::OldBuggatti;

// Looks the car up afresh on each call. The result is null when there is no catalogue yet, so
// callers test it before use.
VehicleData::Data* RewardCarRecord() {
    return VehicleData::Instance ? VehicleData::Instance->GetDataForId(kRewardCar) : nullptr;
}

}  // namespace

void DailyRwardsMenu::Start() { SetUp(); }

// Reached from both Start and Show, whichever comes first; setUp_ makes sure the buttons are wired
// only once.
void DailyRwardsMenu::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    menus::WireButton(btnClaim, this, &DailyRwardsMenu::ClaimReward);
    menus::WireButton(btnClaimx2, this, &DailyRwardsMenu::DoubleReward);
}

void DailyRwardsMenu::OnDisable() {
    // A pay-out cut short stores nothing, so the reward stays due and may be claimed again.
    payingOut_ = false;
    // IWaitToClose normally takes the cover down, but it may not reach its end once the overlay is
    // disabled, so the cover is dropped here as well.
    if (backgroundPanel) backgroundPanel->SetActive(false);
}

int DailyRwardsMenu::Step() { return SaveData::DailyRewards(); }

// A missing record counts as owned. That sends the last step down the coin branch everywhere, so
// it pays its 1000 coins instead of a car that cannot be given.
bool DailyRwardsMenu::CarOwned() {
    VehicleData::Data* car = RewardCarRecord();
    return !car || car->IsPurchased();
}

bool DailyRwardsMenu::TodayIsCar() const { return Step() == kCarStep && !CarOwned(); }

// Repaints everything that depends on the step or on owning the car, so Build can leave
// placeholder texts and pictures. Each widget is tested for null on its own, and a missing one
// does not stop the rest.
void DailyRwardsMenu::Show(bool animate) {
    (void)animate;
    SetUp();
    const int s = Step();
    const bool carOwned = CarOwned();
    // The index is the step number, so a null entry is skipped but still holds its place in the
    // schedule.
    for (std::size_t i = 0; i < rewardContainers.size(); ++i) {
        DayRewardContainer* c = rewardContainers[i];
        if (!c) continue;
        const bool today = int(i) == s;
        // Only the sprite changes. The image keeps the gold tint from Build, which gives a gold
        // outline on other days and a solid gold plate today.
        if (c->background) c->background->sprite = today ? sprDateBg : sprNormalBg;
        // Today's step is filled gold, so its amount turns dark to stay readable.
        if (c->txtAmount) c->txtAmount->color = today ? ui::Style::textDark : front::kGold;
        if (c->txtDay) c->txtDay->color = today ? ui::Style::textDark : ui::Style::text;
    }
    // The last step's own picture follows what it will pay.
    if (!rewardContainers.empty())
        if (DayRewardContainer* last = rewardContainers.back(); last && last->txtAmount)
            last->txtAmount->SetText(carOwned ? platform::Format("x{0}", rewards[kCarStep]) : std::string("x1"));
    // Steps count from 0, so step 0 (DAY 1) reads 4 more days, step 3 reads 1, and step 4 switches
    // to the claim text.
    if (txtDaysLeft)
        txtDaysLeft->SetText(s < kCarStep
                                 ? platform::Format("  Come back <color=#FDB336>{0}</color> \nmore days", kCarStep - s)
                                 : std::string("Claim Now!"));
    // The car step cannot be doubled, and this holds even when it pays coins; DoubleReward refuses
    // that step too.
    if (btnClaimx2) btnClaimx2->sceneObject().SetActive(s < kCarStep);
    // False only on step 4 with the car still to be won. In that one case the card shows the car
    // and "x1", and rewards is not read.
    const bool coins = s < kCarStep || carOwned;
    if (imgCardIcon) imgCardIcon->sprite = coins ? sprSingleGold : sprCar;
    if (txtRewardAmount) txtRewardAmount->SetText(coins ? platform::Format("x{0}", rewards[std::size_t(s)]) : "x1");
    // This icon belongs to the last step of the schedule and not to today's card, so it follows
    // ownership alone, whatever the current step is.
    if (imgRewardIcon) imgRewardIcon->sprite = carOwned ? sprGold : sprCar;
    if (backgroundPanel) backgroundPanel->SetActive(payingOut_);
    IMenu::Show(false);
}

// The gate for both kinds of claim. It returns true only after marking the pay-out as running, so
// a second press during the wait is turned away; a caller that then fails to start the routine has
// to clear payingOut_ itself.
bool DailyRwardsMenu::BeginClaim() {
    // The entry to this overlay may still be up while a claim pays out, or from before midnight.
    if (payingOut_ || !MenuMain::IsDailyRewardDue()) return false;
    payingOut_ = true;
    // The moment of the press is kept because the claim is stored about four seconds later. A
    // press at 23:59:58 UTC is therefore saved with that day's date, although the pay-out itself
    // runs after midnight.
    claimedAt_ = platform::Clock::UtcNow();
    if (TopBar* bar = GetTopBar()) bar->SetTopBar(true, "", TopBarLeftType::None);
    if (backgroundPanel) backgroundPanel->SetActive(true);
    return true;
}

void DailyRwardsMenu::ClaimReward() {
    if (!BeginClaim()) return;
    // If the routine does not start, nothing would ever reset the flag, and BeginClaim would
    // refuse later claims.
    if (!StartRoutine(IWaitToClose(false))) payingOut_ = false;
}

void DailyRwardsMenu::DoubleReward() {
    // Checked before the advert, so that nobody watches one for a reward that is not due or cannot
    // be doubled. BeginClaim checks the due date again afterwards, since time passes while the
    // advert plays.
    if (payingOut_ || !MenuMain::IsDailyRewardDue() || Step() >= kCarStep) return;
    if (MenuManager* manager = MenuManager::Instance) manager->PopMenu(true, true);
    // The advert answers later, when this menu may be gone. The callbacks hold a Ref instead of a
    // bare this and do nothing when Get returns null.
    platform::Ref<DailyRwardsMenu> self(this);
    platform::AdvertService::Show(
        [self] {
            if (DailyRwardsMenu* m = self.Get()) m->ClaimDoubleReward();
        },
        [self](bool error) {
            if (DailyRwardsMenu* m = self.Get()) m->VideoFailed(error);
        });
}

// Does not test the step itself; DoubleReward has already kept the car step out before showing the
// advert.
void DailyRwardsMenu::ClaimDoubleReward() {
    if (!BeginClaim()) return;
    if (!StartRoutine(IWaitToClose(true))) payingOut_ = false;
}

// There is nothing to undo here: BeginClaim has not run yet at this point, so neither payingOut_
// nor the saved data was touched.
void DailyRwardsMenu::VideoFailed(bool error) {
    (void)error;  // closed early or failed: either way nothing is claimed
    ZBMsgBox::Show("An Error Ocurred", "Something went wrong when showing the advert. Please try again later.");
}

// Waits 2 + 2 seconds, pays, and waits one more second before lifting the cover and closing. The
// reward is stored at the fifth line of the sequence and not at the press, so a routine stopped
// during the first four seconds leaves the save as it was.
platform::Routine DailyRwardsMenu::IWaitToClose(bool isDouble) {
    co_await platform::Wait(TempData::waitTwoSeconds);
    co_await platform::Wait(TempData::waitTwoSeconds);
    PayOut(isDouble);
    co_await platform::Wait(TempData::waitOneSecond);
    if (backgroundPanel) backgroundPanel->SetActive(false);
    payingOut_ = false;
    if (MenuManager* manager = MenuManager::Instance) manager->PopMenu(true, true);
}

bool DailyRwardsMenu::StoreClaim(const std::array<int, 5>& rewards, bool isDouble, platform::DateTime claimedAt,
                                 int& coinsPaid) {
    // The step is used unchecked as an index into rewards, so the saved value has to lie in 0..4;
    // the wrap at the end of this function keeps it there.
    const int s = Step();
    VehicleData::Data* car = s == kCarStep ? RewardCarRecord() : nullptr;
    // Decided before the save starts, because SetIsPurchased would change the answer.
    const bool givesCar = car && !car->IsPurchased();
    // Step 1 pays 300 coins, or 600 when doubled. On step 4 it is 0 if the car is given and 1000
    // if the car is already owned.
    const int coins = givesCar ? 0 : rewards[std::size_t(s)] * (isDouble ? 2 : 1);
    coinsPaid = 0;
    // Date, prize and next step go in together. Saved separately, a failure between them could pay
    // a reward that still counts as due, or use up a day without paying.
    const bool saved = Utils::SaveTogether([&] {
        SaveData::SetLastDateOpened(claimedAt);
        if (givesCar)
            car->SetIsPurchased(true);
        else
            SaveData::AddCoins(coins);
        // Step 3 moves on to 4, and step 4 gives 5, which is past the car step and wraps to 0,
        // starting the schedule again.
        SaveData::SetDailyRewards(s + 1 > kCarStep ? 0 : s + 1);
    });
    // Coins are reported only after a successful save, so the caller never logs an earning that
    // was not stored.
    if (saved) coinsPaid = coins;
    return saved;
}

void DailyRwardsMenu::PayOut(bool isDouble) {
    int coins = 0;
    if (!StoreClaim(rewards, isDouble, claimedAt_, coins)) {
        platform::Log::Error("Daily reward: the claim could not be saved; it stays due");
        return;
    }
    // A car claim comes back with 0 coins and is not logged as earned currency.
    if (coins > 0) platform::AnalyticsService::LogEarnCurrency("Coin", coins);
}

// ---- layout ----

namespace {

// A picture that keeps its proportions and ignores raycasts, so it does not take presses meant for
// what lies around it.
ui::Image* Glyph(ui::Build::Parent parent, const std::string& name, const ui::Place& place, const ui::Sprite& sprite,
                 Vec4 tint = Vec4(1.0f)) {
    ui::Image* image = ui::Build::Image(parent, name, place, sprite, tint);
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

}  // namespace

IMenu* DailyRwardsMenu::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<DailyRwardsMenu>();
    menu->showTopBar = true;
    menu->topBarLeftButtonType = TopBarLeftType::None;
    menu->sprDateBg = ui::Sprites::RoundedRect(ui::Style::panelRadius);
    menu->sprNormalBg = front::OutlineSprite();
    menu->sprGold = ui::Icons::Get("coin", 256);
    menu->sprSingleGold = ui::Icons::Get("coin", 256);
    // The catalogue may be absent while the menu is built, so a fixed address stands in for the
    // record's own.
    const std::string carAddress =
        RewardCarRecord() ? RewardCarRecord()->unlockSprite : std::string("cars/OldBuggatti");
    menu->sprCar = FrontPictures::Car(carAddress, ui::Style::Hex(0x2F6BD8FF));

    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::Build::Image(*panel, "dim", ui::Place::Fill(), {}, ui::Style::dim);
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    ui::RectTransform* board =
        ui::Build::Panel(*content, "board", ui::Place::Centre({1640, 820}, {0, -50}), ui::Style::panel);
    ui::Build::Label(*board, "title", "DAILY REWARD", ui::Place::Top({0, 30}, {1200, 90}), ui::Style::titleSize - 8.0f,
                     ui::TextAnchor::MiddleCenter, true, front::kGold);

    // The schedule: five steps in a row, the last one the big prize.
    constexpr float kCard = 270.0f, kGap = 30.0f;
    for (int i = 0; i < 5; ++i) {
        // Centres the row on the middle card: x runs -600, -300, 0, 300, 600. The five cards span
        // 5 * 270 + 4 * 30 = 1470 units, which fits the 1640-wide board.
        const float x = (float(i) - 2.0f) * (kCard + kGap);
        ui::RectTransform* day = ui::Build::Element(*board, "DayRewardContainer" + std::to_string(i + 1),
                                                    ui::Place::Top({x, 150}, {kCard, 320}));
        auto* step = day->sceneObject().AddComponent<DayRewardContainer>();
        step->background = ui::Build::Image(*day, "background", ui::Place::Fill(), menu->sprNormalBg, front::kGold);
        step->background->type = ui::ImageType::Sliced;
        step->background->raycastTarget = false;
        step->txtDay = ui::Build::Label(*day, "txtDay", "DAY " + std::to_string(i + 1), ui::Place::Top({0, 18}, {kCard, 56}),
                         ui::Style::smallSize + 2.0f, ui::TextAnchor::MiddleCenter, true);
        const bool last = i == 4;
        step->imgIcon = last ? Glyph(*day, "imgRewardIcon", ui::Place::Centre({220, 150}, {0, 4}), menu->sprCar)
                             : Glyph(*day, "imgIcon", ui::Place::Centre({130, 130}, {0, 4}), menu->sprGold);
        // The same image is reachable as the step's imgIcon and as imgRewardIcon; Show uses the
        // latter to swap the car for gold.
        if (last) menu->imgRewardIcon = step->imgIcon;
        step->txtAmount = ui::Build::Label(*day, "txtAmount", platform::Format("x{0}", menu->rewards[std::size_t(i)]),
                                           ui::Place::Bottom({0, 18}, {kCard, 64}), ui::Style::bodySize, ui::TextAnchor::MiddleCenter,
                                           true, front::kGold);
        // Pushed in loop order, which is what lets Show compare a container's index with the saved
        // step.
        menu->rewardContainers.push_back(step);
    }

    // Today's reward card, the days to the big prize, and the two ways to claim.
    ui::RectTransform* card = ui::Build::Panel(*board, "rewardCard", ui::Place::BottomLeft({80, 60}, {560, 230}),
                                               ui::Style::panelLight, 36.0f);
    ui::Build::Label(*card, "txtToday", "TODAY", ui::Place::TopLeft({30, 16}, {300, 50}), ui::Style::smallSize,
                     ui::TextAnchor::MiddleLeft, true, ui::Style::textMuted);
    menu->imgCardIcon = Glyph(*card, "imgCardIcon", ui::Place::Left({30, -14}, {200, 140}), menu->sprSingleGold);
    menu->txtRewardAmount = ui::Build::Label(*card, "txtRewardAmount", "", ui::Place::Right({30, -14}, {300, 120}),
                                             ui::Style::titleSize, ui::TextAnchor::MiddleRight, true, front::kGold);
    menu->txtDaysLeft = ui::Build::Label(*board, "txtDaysLeft", "", ui::Place::Bottom({-10, 110}, {420, 140}),
                                         ui::Style::bodySize, ui::TextAnchor::MiddleCenter, true);
    menu->btnClaimx2 = front::IconTextButton(*board, "btnClaimx2", "video", "CLAIM x2",
                                             ui::Place::BottomRight({80, 190}, {480, 130}), ui::ButtonStyle::Success);
    menu->btnClaim = front::IconTextButton(*board, "btnClaim", "check", "CLAIM",
                                           ui::Place::BottomRight({80, 40}, {480, 130}), ui::ButtonStyle::Primary);

    // While a claim pays out the overlay takes no more presses.
    ui::Image* cover = ui::Build::Image(*panel, "backgroundPanel", ui::Place::Fill(), {}, ui::Style::Hex(0x070B1699));
    ui::RectTransform* toast = ui::Build::Panel(*cover, "collecting", ui::Place::Centre({760, 150}, {0, -190}),
                                                ui::Style::panelLight, 75.0f);
    ui::Build::Label(*toast, "txtCollecting", "COLLECTING...", ui::Place::Fill(), ui::Style::headingSize,
                     ui::TextAnchor::MiddleCenter, true, front::kGold);
    // The cover is a full-size sibling of the content and holds the "COLLECTING..." notice as its
    // child, so switching this one object shows or hides both.
    menu->backgroundPanel = &cover->sceneObject();
    menu->backgroundPanel->SetActive(false);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
