#pragma once
// The base of every screen of the interface: one panel on the menu canvas that the menu manager
// shows and hides. A menu is "open" while on the manager's stack and "showing" while its panel
// is active.
#include <string>

#include "platform/core/Behaviour.h"
#include "ui/menus/TopBarLeftType.h"

namespace platform {
class SceneObject;
namespace ui {
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class TopBar;

class IMenu : public platform::Behaviour {
public:
    bool showBanner = false;  ///< leave room for a bottom banner advert
    bool showTopBar = false;  ///< the top bar shows while this menu is up
    TopBarLeftType topBarLeftButtonType = TopBarLeftType::None;
    platform::SceneObject* panel = nullptr;                  ///< the menu's root; showing = active
    platform::ui::RectTransform* contentToAdjust = nullptr;  ///< optional: fitted to the safe area
    const platform::ui::Canvas* canvasParent = nullptr;      ///< optional: the canvas for that fitting
    std::string menuName;                                    ///< the top bar's title

    /// Sets the top bar for this menu, shows the panel and fits the content to the safe area.
    /// The base ignores animate.
    virtual void Show(bool animate);
    /// Per frame while this menu is on top of the stack.
    virtual void OnUpdate() {}
    virtual void Hide();
    /// Pops this menu and shows the one beneath.
    virtual void OnBackButtonPressed();

    /// The menu manager's top bar (null without a manager).
    TopBar* GetTopBar() const;
    /// Whether the panel itself is active.
    bool IsPanelShowing() const;
    /// Fits contentToAdjust to the safe area again (with banner room when showBanner).
    void UpdateSafeSpace();

    /// The menu's class name as scripts see it (MenuHUD, MenuMain, ...).
    virtual std::string ClassName() const;
};

}  // namespace torvalo
