#pragma once
// The game's own rating menu, used once the store's review sheet has failed in this run: five
// stars, Yes (opens the store page) and No. Either answer stops further prompts and returns to
// the new-car screen. Play is paused while it shows.
#include <array>
#include <string>

#include "platform/ui/Sprite.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class MenuRateMe : public IMenu {
public:
    platform::ui::Sprite sprStar, sprStarOutline;
    std::array<platform::ui::Image*, 5> imgStars{};
    platform::ui::Button* btnYes = nullptr;
    platform::ui::Button* btnNo = nullptr;

    /// Pauses play and shows the menu.
    void Show(bool animate) override;
    /// Hides the menu and lets play go on.
    void Hide() override;
    std::string ClassName() const override { return "MenuRateMe"; }

    /// Yes: no more prompts, the store page opens, back to the new-car screen.
    void SubmitRating();
    /// No: no more prompts, back to the new-car screen.
    void CancelRating();

    void Start() override;

    /// Makes the menu in the container (the canvas's "rateMeMenu" field).
    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);
    /// Puts this menu on the menu canvas in place of its empty panel (before the canvas is built).
    static void Install();

private:
    void SetUp();
    bool setUp_ = false;
};

}  // namespace torvalo
