#pragma once
// The strip across the top of the menus: the menu's title, one navigation button on the left
// chosen by the menu in front, the coin balance and the total distance driven.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "ui/menus/TopBarLeftType.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class TopBar : public platform::Behaviour {
public:
    platform::SceneObject* panel = nullptr;
    platform::ui::Button* backButton = nullptr;
    platform::ui::Button* settingsButton = nullptr;
    platform::ui::Button* homeButton = nullptr;
    platform::ui::Button* btnGarage = nullptr;
    platform::ui::Text* menuTitleText = nullptr;
    platform::ui::Text* coinAmountText = nullptr;
    platform::ui::Text* txtDistance = nullptr;
    platform::ui::RectTransform* content = nullptr;  ///< fitted to the safe area
    const platform::ui::Canvas* parentCanvas = nullptr;

    /// Hides the bar, or shows it with the title and the one left button (none for None).
    void SetTopBar(bool show, const std::string& title, TopBarLeftType leftButtonType);
    /// Shows the coin balance ("{0:N0}").
    void UpdateCurrency();
    /// Shows a distance in km ("{0:N0} KM").
    void UpdateDistance(float value);

    void BackOnClick();
    void HomeOnClick();
    void SettingsOnClick();
    void OnGaragePressed();

    void OnEnable() override;
    void OnDestroy() override;

private:
    bool wired_ = false;
    platform::EventToken currencyToken_{}, distanceToken_{};
};

}  // namespace torvalo
