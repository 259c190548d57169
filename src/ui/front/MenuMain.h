#pragma once
// The home screen over the garage view: the collection counters, a free-coins advert, the daily
// reward entry (while a reward is due), the way to the garage and the way into play.
#include <string>

#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class MenuMain : public IMenu {
public:
    platform::ui::Button* btnFreeVid = nullptr;          ///< the free-coins advert
    platform::SceneObject* btnDailyReward = nullptr;     ///< the daily reward entry, shown while one is due
    platform::ui::Button* btnGarage = nullptr;
    platform::ui::Button* btnDrive = nullptr;
    platform::ui::Button* btnDailyRewards = nullptr;     ///< opens the daily rewards
    platform::ui::Text* txtCarsUnlocked = nullptr;
    platform::ui::Text* txtChallengesDone = nullptr;
    platform::ui::Text* txtVideoAmount = nullptr;
    /// Coins per unit of the money multiplier that the free-coins advert pays.
    float adRewardReturn = 1.25f;

    void Show(bool animate) override;
    /// Keeps the daily reward entry in step with the clock (a reward falls due at 00:00 UTC).
    void OnUpdate() override;
    std::string ClassName() const override { return "MenuMain"; }

    void FreeGoldOnClick();
    void GarageOnClick();
    void DriveOnClick();
    void OnDailyRewardsClick();
    void FreeGoldVideoWatched();
    void FreeGoldVideoFailed(bool error);
    /// The back key (Escape) on the main menu asks whether to quit the game: Yes quits, No stays.
    void OnBackButtonPressed() override;
    static constexpr const char* kQuitTitle = "Quit Torvalo?";
    static constexpr const char* kQuitMessage = "Your progress is saved.";

    /// What the free-coins advert pays: floor(adRewardReturn x the money multiplier), at least 1
    /// (any result below 2 pays 1).
    int FreeCoinsAmount() const;
    /// A daily reward is due: at least one whole day from the stored claim date to now (UTC).
    static bool IsDailyRewardDue();

    void Start() override;

    /// Makes the menu and its panel in the container (the canvas's "mainMenu" field).
    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    bool setUp_ = false;
};

}  // namespace torvalo
