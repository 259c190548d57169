/*
 * Takes a choice from preview to purchase or back to the saved look. OpenTab shows one holder and
 * calls its panel's OnShow; SetChangesPending then records a preview and its price. An owned
 * choice is applied at once, while an unowned one waits for coins or an advert, and both payments
 * end in ApplyShowingPanels. The state in showing_, anyShowing_, pendingChanges and cost ties
 * these steps together, so questions of price and ownership refer to the tab on show. SetUp has to
 * come before the first OpenTab, which is why Show calls it itself.
 */
#include "garage/MenuCustomisation.h"

#include <algorithm>

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/Utils.h"
#include "game/GlobalCallbacks.h"
#include "garage/GarageController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

using Tab = MenuCustomisation::Tab;
using Camera = GarageController::CameraPosition;

namespace {

/// Panels are applied and discarded in this order.
constexpr Tab kPanelOrder[] = {Tab::Paint, Tab::Rims, Tab::RimColor, Tab::Window, Tab::Smoke, Tab::Underglow, Tab::Skins};

// Paint and Skins share one view. The return after the switch covers a value outside the enum.
Camera CameraOf(Tab tab) {
    switch (tab) {
        case Tab::Paint:
        case Tab::Skins: return Camera::Paint;
        case Tab::Rims: return Camera::Rims;
        case Tab::RimColor: return Camera::RimColor;
        case Tab::Smoke: return Camera::Smoke;
        case Tab::Window: return Camera::WindowColor;
        case Tab::Underglow: return Camera::Underglow;
    }
    return Camera::Paint;
}

void SetShown(platform::ui::Button* b, bool on) {
    if (b) b->sceneObject().SetActive(on);
}

// Null when the catalogue does not exist yet or returns no record; Show handles that case.
VehicleData::Data* RecordOf(VehicleIds::Ids id) {
    return VehicleData::Instance ? VehicleData::Instance->GetDataForId(id) : nullptr;
}

// Null for a missing button or a target graphic that is not an Image; such a tab is skipped when
// looks are saved and restored.
platform::ui::Image* TabImage(platform::ui::Button* b) {
    return b ? dynamic_cast<platform::ui::Image*>(b->targetGraphic.Get()) : nullptr;
}

}  // namespace

MenuCustomisation::MenuCustomisation() = default;

// Clears Instance only while it still points here, so destroying an old menu does not unhook one
// that has since taken its place.
MenuCustomisation::~MenuCustomisation() {
    if (Instance == this) Instance = nullptr;
}

void MenuCustomisation::Awake() { Instance = this; }

void MenuCustomisation::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuCustomisation::Start() { SetUp(); }

CustomisationPanel& MenuCustomisation::PanelOf(Tab tab) {
    switch (tab) {
        case Tab::Paint: return paintPanel;
        case Tab::Rims: return rimsPanel;
        case Tab::RimColor: return rimColorPanel;
        case Tab::Smoke: return smokeColorPanel;
        case Tab::Window: return windowPanel;
        case Tab::Underglow: return glowColorPanel;
        case Tab::Skins: return skinPanel;
    }
    return paintPanel;
}

// The array follows the numbering of Tab, not the order of the fields in the class: Smoke is 3 and
// Window is 4. Renumbering Tab means reordering this array and the one in ButtonOf.
platform::SceneObject* MenuCustomisation::HolderOf(Tab tab) const {
    platform::SceneObject* const holders[] = {paintHolder,      rimsHolder,      rimColorHolder, smokeColorHolder,
                                              windowHolder,     glowColorHolder, skinHolder};
    return holders[int(tab)];
}

platform::ui::Button* MenuCustomisation::ButtonOf(Tab tab) const {
    platform::ui::Button* const buttons[] = {btnPaint,       btnRims,      btnRimColor, btnSmokeColor,
                                             btnWindowColor, btnGlowColor, btnSkins};
    return buttons[int(tab)];
}

// The pointer leads into the menu itself, so its value changes with the next OpenTab and it must
// not be kept longer than the menu.
const Tab* MenuCustomisation::ShowingTab() const { return anyShowing_ ? &showing_ : nullptr; }

// Reached from both Start and Show, whichever comes first. The flag keeps it to one run; a second
// would subscribe the handlers again and each tap would act twice.
void MenuCustomisation::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    if (Instance == nullptr) Instance = this;
    TempData::garageData = RecordOf(SaveData::CurrentVehicle());
    // Handlers hold a Ref and look it up on each click, so a click that arrives after the menu is
    // gone does nothing.
    platform::Ref<MenuCustomisation> self(this);
    const auto wire = [&](platform::ui::Button* b, void (MenuCustomisation::*handler)()) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuCustomisation* m = self.Get()) (m->*handler)();
            });
    };
    wire(btnApplyCash, &MenuCustomisation::ApplyChangesWithCash);
    wire(btnApply, &MenuCustomisation::ApplyChangesWithCash);
    wire(btnApplyVideo, &MenuCustomisation::ApplyChangesWithVideo);
    wire(btnPaint, &MenuCustomisation::ShowPaintPanel);
    wire(btnRims, &MenuCustomisation::ShowRimsPanel);
    wire(btnRimColor, &MenuCustomisation::ShowRimColorPanel);
    wire(btnWindowColor, &MenuCustomisation::ShowWindowColorPanel);
    wire(btnSmokeColor, &MenuCustomisation::ShowSmokeColorPanel);
    wire(btnGlowColor, &MenuCustomisation::ShowGlowColorPanel);
    wire(btnSkins, &MenuCustomisation::ShowSkinPanel);
    // Looks are saved before a tab is first highlighted, or the selected look would be stored as a
    // button's own. A button without an image still gets an entry, which keeps positions equal to
    // tab numbers.
    tabLooks_.clear();
    for (int i = 0; i < kTabCount; ++i) {
        platform::ui::Image* image = TabImage(ButtonOf(Tab(i)));
        tabLooks_.push_back(image ? TabLook{image->sprite, image->color} : TabLook{});
    }
    for (ICustomisationPanel* panel : std::initializer_list<ICustomisationPanel*>{
             &paintPanel, &rimsPanel, &windowPanel, &rimColorPanel, &smokeColorPanel, &glowColorPanel, &skinPanel})
        panel->OnStart();
}

void MenuCustomisation::SetPayButtons(bool shown) {
    SetShown(btnApplyCash, shown);
    SetShown(btnApplyVideo, shown);
}

// Clears what the last visit left, then opens the first tab that suits the car: Skins for a
// skin-only car, Paint for the others.
void MenuCustomisation::Show(bool animate) {
    (void)animate;
    SetUp();
    currentVehicle = RecordOf(SaveData::CurrentVehicle());
    SetPayButtons(false);
    SetShown(btnApply, false);
    // Cleared before a tab opens, so OpenTab finds nothing to discard.
    pendingChanges = false;
    if (!currentVehicle) {
        platform::Log::Error("No catalogue record for car " + EnumText(SaveData::CurrentVehicle()) +
                             "; there is nothing to customise");
        // Without a record no tab counts as showing, so HasPurchasedItem answers false and
        // ShowingTab gives null. The menu itself still opens, with its panels hidden.
        anyShowing_ = false;
        for (int i = 0; i < kTabCount; ++i)
            if (platform::SceneObject* holder = HolderOf(Tab(i))) holder->SetActive(false);
        IMenu::Show(false);
        return;
    }
    const bool skinOnly = currentVehicle->isSkinOnly;
    SetShown(btnPaint, !skinOnly);
    SetShown(btnSkins, skinOnly);
    anyShowing_ = false;  // the tab opens afresh, whatever was showing when the menu was left
    if (skinOnly)
        ShowSkinPanel();
    else
        ShowPaintPanel();
    IMenu::Show(false);
}

// Discards before the base class hides the menu. Stopping the routines also ends a fade of the pay
// buttons that is still running.
void MenuCustomisation::Hide() {
    if (pendingChanges) DiscardChanges();
    if (GarageController* garage = GarageController::Instance; garage && garage->psSmoke) garage->psSmoke->Stop();
    StopAllRoutines();
    IMenu::Hide();
}

void MenuCustomisation::OpenTab(Tab tab) {
    platform::SceneObject* holder = HolderOf(tab);
    // Tapping the tab already on show does not discard its preview; moving from Paint to Rims with
    // an unpaid colour does.
    const bool alreadyOn = anyShowing_ && showing_ == tab && holder && holder->activeSelf();
    if (!alreadyOn && pendingChanges) DiscardChanges();
    SetOverrideButtonSprite(int(tab));
    // The panel's own price holds until SetChangesPending replaces it with that of the chosen
    // item.
    cost = PanelOf(tab).CostToApply();
    for (int i = 0; i < kTabCount; ++i)
        if (platform::SceneObject* h = HolderOf(Tab(i))) h->SetActive(Tab(i) == tab);
    // Set before OnShow, so that a call back into the menu from there is judged against the new
    // tab.
    showing_ = tab;
    anyShowing_ = true;
    if (currentVehicle) PanelOf(tab).OnShow(*currentVehicle);
    GlobalCallbacks::Instance()->SwitchGarageCam(std::int32_t(CameraOf(tab)));
    UISound::Play(UISound::Positive);
}

void MenuCustomisation::ShowPaintPanel() { OpenTab(Tab::Paint); }
void MenuCustomisation::ShowRimsPanel() { OpenTab(Tab::Rims); }
void MenuCustomisation::ShowRimColorPanel() { OpenTab(Tab::RimColor); }
void MenuCustomisation::ShowSmokeColorPanel() { OpenTab(Tab::Smoke); }
void MenuCustomisation::ShowWindowColorPanel() { OpenTab(Tab::Window); }
void MenuCustomisation::ShowGlowColorPanel() { OpenTab(Tab::Underglow); }
void MenuCustomisation::ShowSkinPanel() { OpenTab(Tab::Skins); }

// Rewrites the look of every tab image, so the previously selected one returns to its own. An
// index outside 0 to 6 selects none, and without a valid sprSelected the tint is not used either.
void MenuCustomisation::SetOverrideButtonSprite(int index) {
    for (int i = 0; i < kTabCount; ++i) {
        platform::ui::Image* image = TabImage(ButtonOf(Tab(i)));
        if (!image || std::size_t(i) >= tabLooks_.size()) continue;
        const bool selected = i == index && sprSelected.valid();
        image->sprite = selected ? sprSelected : tabLooks_[std::size_t(i)].sprite;
        image->color = selected ? selectedTint : tabLooks_[std::size_t(i)].color;
    }
}

// Handles a new preview. The flag is raised first and ApplyChanges lowers it again for an owned
// item; for an unowned one it stays up until payment or discard.
void MenuCustomisation::SetChangesPending(int price) {
    pendingChanges = true;
    // What the player is asked to pay is what is taken.
    cost = price;
    const bool owned = HasPurchasedItem();
    if (!owned && txtApplyCash) txtApplyCash->SetText(std::to_string(price));
    SetPayButtons(!owned);
    if (animationHolder) animationHolder->anchoredPosition = platform::Vec2(0.0f);
    if (animationFade) animationFade->alpha = 0.0f;
    // Ends the fade of an earlier preview; otherwise two routines would write the same position
    // and alpha.
    StopAllRoutines();
    if (owned) {
        ApplyChanges(false, false);
        return;
    }
    StartRoutine(IShowPayButtons());
}

// After the pause, t grows by 5 a second, so the fade lasts about 0.2 s. At t = 0.5 the buttons
// have risen 7.5 units at half alpha. The end test follows the writes, so the clamped last step
// lands exactly on 15 units and full alpha.
platform::Routine MenuCustomisation::IShowPayButtons() {
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    float t = 0.0f;
    while (true) {
        const float k = std::clamp(t, 0.0f, 1.0f);
        if (animationHolder) animationHolder->anchoredPosition = platform::Vec2(0.0f, kPayRise * k);
        if (animationFade) animationFade->alpha = k;
        if (t >= 1.0f) co_return;
        t += TempData::deltaTime * 5.0f;
        co_await platform::NextFrame();
    }
}

// Asks about the pending choice of the showing tab, for this car alone. Window colour and
// transparency are asked about as a pair. With no tab or no car the answer is false.
bool MenuCustomisation::HasPurchasedItem() {
    if (!anyShowing_ || !currentVehicle) return false;
    SaveData::ZBCarCustomisationData& owned = SaveData::GetDataForCar(currentVehicle->vehicleId);
    switch (showing_) {
        case Tab::Paint: return owned.HasPaintColor(paintPanel.pendingIndex);
        case Tab::Rims: return CarOwnsRim(*currentVehicle, rimsPanel.pendingRimChange);
        case Tab::RimColor: return owned.HasRimColor(rimColorPanel.PendingRimColor);
        case Tab::Window:
            return owned.HasWindowColor(windowPanel.pendingWindowColor, windowPanel.pendingWindowTransparency);
        case Tab::Smoke: return owned.HasSmokeColor(smokeColorPanel.pendingSmokeColor);
        case Tab::Underglow: return owned.HasGlowColor(glowColorPanel.pendingGlowColor);
        case Tab::Skins: return owned.HasTexture(skinPanel.pendingSkin);
    }
    return false;
}

// Reads the pending fields after ApplyPendingChanges has run, so a panel must keep them through
// its apply. Skin 3 gives "skin.3".
std::string MenuCustomisation::SpendItemName(Tab tab) const {
    switch (tab) {
        case Tab::Paint: return "paint." + EnumText(paintPanel.pendingPaintColour);
        case Tab::Rims: return "rim." + EnumText(rimsPanel.pendingRimChange);
        case Tab::RimColor: return "rimColor." + EnumText(rimColorPanel.PendingRimColor);
        case Tab::Window:
            return "window." + EnumText(windowPanel.pendingWindowColor) + "." + EnumText(windowPanel.pendingWindowTransparency);
        case Tab::Smoke: return "smoke." + EnumText(smokeColorPanel.pendingSmokeColor);
        case Tab::Underglow: return "underglow." + EnumText(glowColorPanel.pendingGlowColor);
        case Tab::Skins: return "skin." + std::to_string(skinPanel.pendingSkin);
    }
    return {};
}

// Goes by which holders are active, not by showing_. OpenTab leaves at most one active, so
// normally one item comes back.
std::vector<std::string> MenuCustomisation::ApplyShowingPanels() {
    std::vector<std::string> items;
    for (Tab tab : kPanelOrder) {
        platform::SceneObject* holder = HolderOf(tab);
        if (!holder || !holder->activeSelf()) continue;
        PanelOf(tab).ApplyPendingChanges();
        items.push_back(SpendItemName(tab));
    }
    return items;
}

// Called once the store has the change, so a spend is not reported ahead of it. Each item is
// reported at the full cost, and a null currency reports nothing.
void MenuCustomisation::FinishApply(const char* currency, const std::vector<std::string>& items) {
    if (currency)
        for (const std::string& item : items) platform::AnalyticsService::LogSpendCurrency(currency, cost, item);
    pendingChanges = false;
    SetPayButtons(false);
}

// Takes no payment itself; the flags just pick the currency name, and wasPurchased wins if both
// are set.
void MenuCustomisation::ApplyChanges(bool wasPurchased, bool wasVideo) {
    const char* currency = wasPurchased ? "coin" : wasVideo ? "video" : nullptr;
    std::vector<std::string> items;
    {
        // The choice and its owned flag reach the store together.
        platform::Prefs::Batch batch;
        items = ApplyShowingPanels();
        batch.Commit();
    }
    FinishApply(currency, items);
}

void MenuCustomisation::ApplyChangesWithCash() {
    if (HasPurchasedItem()) {
        // Already the car's: kept for free, and no spend to report.
        ApplyChanges(false, false);
        return;
    }
    // Filled by reference from inside the purchase, so the callback must have run before
    // AttemptToPurchase returns. If the purchase fails, the preview stays pending and the pay
    // buttons stay up.
    std::vector<std::string> items;
    // The coins, the owned flag and the saved choice reach the store in one transaction.
    if (!Utils::AttemptToPurchase(cost, true, [&] { items = ApplyShowingPanels(); })) return;
    FinishApply("coin", items);
}

void MenuCustomisation::ApplyChangesWithVideo() {
    UISound::Play(UISound::Positive);
    platform::Ref<MenuCustomisation> self(this);
    // Nothing is applied here; the outcome arrives through one of the callbacks, by which time the
    // menu may be gone.
    platform::AdvertService::Show(
        [self] {
            if (MenuCustomisation* m = self.Get()) m->ApplyChangesVideoWatched();
        },
        [self](bool error) {
            if (MenuCustomisation* m = self.Get()) m->ApplyChangesVideoFailed(error);
        });
}

void MenuCustomisation::ApplyChangesVideoWatched() {
    // The preview may have been discarded while the advert ran, for instance by leaving the
    // screen.
    if (!pendingChanges) {
        platform::Log::Warning("An advert paid for a customisation that is no longer on screen; nothing applied");
        return;
    }
    std::vector<std::string> items;
    int watched = 0;
    {
        platform::Prefs::Batch batch;
        items = ApplyShowingPanels();
        // Stored in the same batch as the choice, and the same number is reported: 4 becomes 5 in
        // both places.
        watched = SaveData::RewardedVideosWatched() + 1;
        SaveData::SetRewardedVideosWatched(watched);
        batch.Commit();
    }
    FinishApply("video", items);
    platform::AnalyticsService::LogEvent("RewardedVideo", {platform::AnalyticsParameter("value", "MainMenuFreeCoins"),
                                                           platform::AnalyticsParameter("count", (long long)watched)});
}

// Leaves pendingChanges alone, so the preview can still be paid for.
void MenuCustomisation::ApplyChangesVideoFailed(bool error) {
    (void)error;
    ZBMsgBox::Show("An Error Occurred", "Something went wrong with the advert. Please try again later.");
}

// Goes through all the panels, whichever tab is showing, and then takes the pay buttons away.
void MenuCustomisation::DiscardChanges() {
    for (Tab tab : kPanelOrder) PanelOf(tab).DiscardPendingChanges();
    pendingChanges = false;
    SetPayButtons(false);
    SetShown(btnApply, false);
}

void MenuCustomisation::OnBackButtonPressed() { OnTryHide(); }

// With nothing pending it leaves at once; otherwise an answer other than Yes keeps the preview and
// the screen as they are.
void MenuCustomisation::OnTryHide() {
    if (!pendingChanges) {
        UISound::Play(UISound::Negative);
        IMenu::OnBackButtonPressed();
        return;
    }
    platform::Ref<MenuCustomisation> self(this);
    ZBMsgBox::Show("Customization", "Leave without purchasing customization options?", ZBMsgBoxType::YesNo,
                   [self](ZBMsgBoxResponse answer) {
                       MenuCustomisation* m = self.Get();
                       if (!m || answer != ZBMsgBoxResponse::Yes) return;
                       m->DiscardChanges();
                       UISound::Play(UISound::Negative);
                       // Names the base class on purpose: the virtual call would come back through
                       // OnTryHide and play the sound a second time.
                       m->IMenu::OnBackButtonPressed();
                   });
}

}  // namespace torvalo
