#pragma once
// The new-car screen: shown over the garage once a car has been bought or unlocked, with the car
// on the turntable behind it. Both of its buttons lead into customising the new car.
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

class MenuCinematicGarageUnlock : public IMenu {
public:
    platform::ui::Button* btnCustomize = nullptr;
    platform::ui::Button* btnOkay = nullptr;
    /// The new car's name.
    platform::ui::Text* txtCarName = nullptr;

    void Show(bool animate) override;
    std::string ClassName() const override { return "MenuCinematicGarageUnlock"; }

    /// Leaves this screen, without showing the garage menu beneath, for the customisation menu.
    void ContinueOnClick();

    void Start() override;

    /// Makes the screen in the container (the canvas's "menuCinematicUnlock" field).
    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    bool setUp_ = false;
};

}  // namespace torvalo
