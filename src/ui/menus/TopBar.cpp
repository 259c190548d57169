/*
 * Keeps the bar's labels in step with the save data and turns its buttons into menu navigation.
 * OnEnable subscribes to the buttons and the save data events, and later coin or distance changes
 * arrive through those. Menus call SetTopBar to choose the title and left button, while clicks go
 * to whichever MenuManager is current at that moment.
 */
#include "ui/menus/TopBar.h"

#include "data/SaveData.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/SharedFunction.h"
#include "ui/menus/UISound.h"

namespace torvalo {

void TopBar::OnEnable() {
    // Enabling can happen repeatedly; a second round of subscriptions would make one click act
    // twice.
    if (wired_) return;
    wired_ = true;
    if (backButton) backButton->onClick.Subscribe([this] { BackOnClick(); });
    if (homeButton) homeButton->onClick.Subscribe([this] { HomeOnClick(); });
    if (settingsButton) settingsButton->onClick.Subscribe([this] { SettingsOnClick(); });
    if (btnGarage) btnGarage->onClick.Subscribe([this] { OnGaragePressed(); });
    currencyToken_ = SaveData::currencyUpdated.Subscribe([this] { UpdateCurrency(); });
    distanceToken_ = SaveData::onDistanceUpdate.Subscribe([this](float km) { UpdateDistance(km); });
    // The events report only later changes, so both labels are filled once by hand.
    UpdateCurrency();
    UpdateDistance(SaveData::DistanceTravelled());
}

void TopBar::OnDestroy() {
    // Without a completed OnEnable the tokens were never issued, so there is nothing to
    // unsubscribe.
    if (!wired_) return;
    SaveData::currencyUpdated.Unsubscribe(currencyToken_);
    SaveData::onDistanceUpdate.Unsubscribe(distanceToken_);
}

void TopBar::SetTopBar(bool show, const std::string& title, TopBarLeftType leftButtonType) {
    // Hiding leaves title and buttons untouched, so callers may pass an empty title and None.
    if (!show) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (menuTitleText) menuTitleText->SetText(title);
    // One table from the left-button kind to its button; None shows none of them.
    const struct {
        TopBarLeftType type;
        platform::ui::Button* button;
    } buttons[] = {{TopBarLeftType::Back, backButton},
                   {TopBarLeftType::Settings, settingsButton},
                   {TopBarLeftType::Home, homeButton},
                   {TopBarLeftType::Garage, btnGarage}};
    // Each button is switched on or off in turn, so the previous menu's button goes away: Back
    // turns on backButton and turns off the other three. Unset buttons are skipped.
    for (const auto& b : buttons)
        if (b.button) b.button->sceneObject().SetActive(b.type == leftButtonType);
    // Fitted before the panel is activated, so the bar does not appear at its old position. No
    // banner space is reserved.
    if (parentCanvas && content) SharedFunction::AdjustSafeSpace(*parentCanvas, *content, false, false);
    if (panel) panel->SetActive(true);
}

void TopBar::UpdateCurrency() {
    if (coinAmountText) coinAmountText->SetText(platform::Format("{0:N0}", SaveData::Coins()));
}

void TopBar::UpdateDistance(float value) {
    if (txtDistance) txtDistance->SetText(platform::Format("{0:N0} KM", double(value)));
}

void TopBar::BackOnClick() {
    MenuManager* manager = MenuManager::Instance;
    // Checked before the sound, so a press with no open menu stays silent.
    if (!manager || manager->MenuStack.empty()) return;
    UISound::Play(UISound::Negative);
    // The menu on top decides what going back means; the bar does not pop the stack itself.
    manager->MenuStack.back()->OnBackButtonPressed();
}

void TopBar::HomeOnClick() {
    UISound::Play(UISound::Negative);
    // Drops the whole stack, whereas the settings and garage buttons push on top of it.
    if (MenuManager* manager = MenuManager::Instance) manager->ClearToMainMenu(true);
}

void TopBar::SettingsOnClick() {
    UISound::Play(UISound::Positive);
    if (MenuManager* manager = MenuManager::Instance) manager->DisplaySettingsMenu();
}

void TopBar::OnGaragePressed() {
    UISound::Play(UISound::Positive);
    if (MenuManager* manager = MenuManager::Instance) manager->DisplayGarageMenu();
}

}  // namespace torvalo
