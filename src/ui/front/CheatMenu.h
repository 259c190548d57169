#pragma once
// The developer menu of the studio's own builds: distance, coins and gems to test progression,
// every car with every customisation, and the frame-rate display. In any other build the menu
// removes itself and the settings screen hides its entry.
#include <string>

#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class CheatMenu : public IMenu {
public:
    /// How far the next distance car is left short by btnAddDistanceToNextCar (km).
    static constexpr float kShortOfNextCar = 0.2f;

    platform::ui::Button* btnAddSmallDistance = nullptr;
    platform::ui::Button* btnAddLargeDistance = nullptr;
    platform::ui::Button* btnAddDistanceToNextCar = nullptr;
    platform::ui::Button* btnAdd10Coins = nullptr;
    platform::ui::Button* btnAdd100Coins = nullptr;
    platform::ui::Button* btnAdd10Gems = nullptr;
    platform::ui::Button* btnAdd100Gems = nullptr;
    platform::ui::Button* btnBack = nullptr;
    platform::ui::Button* btnUnlockAllCars = nullptr;
    platform::ui::Button* btnToggleFPS = nullptr;
    /// The frame-rate display's object (null until the core scene hands it over; the toggle is
    /// hidden while there is none).
    platform::SceneObject* fpsChecker = nullptr;

    void Show(bool animate) override;
    std::string ClassName() const override { return "CheatMenu"; }

    /// Adds to the distance driven (km).
    static void AddDistance(float km);
    /// Leaves the next car to earn by distance kShortOfNextCar km away; never takes distance away.
    static void AddDistanceToNextCar();
    static void AddCoins(int coins);
    static void AddGems(int gems);
    /// Every catalogue car bought, with every rim, rim colour, smoke, underglow and window tint;
    /// paint swatches and skins stay as they are.
    static void UnlockAllCars();
    /// Shows the frame-rate display if it is hidden, hides it if it shows.
    void ToggleFPS();

    void Awake() override;
    void Start() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    bool setUp_ = false;
};

}  // namespace torvalo
