#pragma once
// Builds the interface canvas of the core scene: every menu the manager refers to, the top bar,
// the message box, the camera flash and the advert blocker, all wired to the menu manager.
#include <functional>
#include <memory>
#include <string>

#include "ui/menus/ZBMsgBox.h"

namespace platform {
class Scene;
class SceneObject;
namespace ui {
class Canvas;
}
}  // namespace platform

namespace torvalo {
class IMenu;
class MenuManager;
class TopBar;
}  // namespace torvalo

namespace torvalo::menus {

/// What BuildMenuCanvas made.
struct MenuCanvas {
    platform::ui::Canvas* canvas = nullptr;
    MenuManager* manager = nullptr;
    TopBar* topBar = nullptr;
    /// The message box, wired to its panel; the game controller takes it over and calls OnAwake
    /// (it becomes Instance), OnStart and OnUpdate.
    std::unique_ptr<ZBMsgBox> msgBox;
};

/// Builds a menu's own content into its container (an object named after the manager's field,
/// stretched over the canvas): adds the menu component, makes its panel and returns the menu.
using MenuBuilder =
    std::function<IMenu*(platform::SceneObject& container, const platform::ui::Canvas& canvas)>;

/// Replaces the empty panel of a manager field ("mainMenu", "hudMenu", ...) with a real menu.
/// Call before BuildMenuCanvas. False for an unknown field name.
bool SetMenuBuilder(const std::string& field, MenuBuilder builder);
/// Forgets every builder set.
void ClearMenuBuilders();

/// Builds the menu canvas (object "canvasParent") into scene. The manager is enabled last, so
/// it opens on the main menu.
MenuCanvas BuildMenuCanvas(platform::Scene& scene);

}  // namespace torvalo::menus
