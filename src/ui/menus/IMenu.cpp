/*
 * Gives menus their default behaviour: Show sets the top bar, switches the panel on and fits the
 * content, Hide switches the panel off, and the back key pops a menu through MenuManager. A step
 * whose object is null is skipped.
 */
#include "ui/menus/IMenu.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/SceneObject.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/SharedFunction.h"
#include "ui/menus/TopBar.h"

namespace torvalo {

void IMenu::Show(bool animate) {
    (void)animate;
    if (TopBar* bar = GetTopBar()) bar->SetTopBar(showTopBar, menuName, topBarLeftButtonType);
    if (panel) panel->SetActive(true);
    UpdateSafeSpace();
}

void IMenu::Hide() {
    if (panel) panel->SetActive(false);
}

void IMenu::OnBackButtonPressed() {
    if (MenuManager* manager = MenuManager::Instance) manager->PopMenu(true, true);
}

TopBar* IMenu::GetTopBar() const {
    return MenuManager::Instance ? MenuManager::Instance->topBar : nullptr;
}

bool IMenu::IsPanelShowing() const {
    return panel && panel->activeSelf();
}

void IMenu::UpdateSafeSpace() {
    if (contentToAdjust && canvasParent)
        SharedFunction::AdjustSafeSpace(*canvasParent, *contentToAdjust, showBanner, false);
}

// typeid sees the run-time type, so a subclass without its own override is named too:
// torvalo::EventOverlay gives EventOverlay. If demangling fails, the raw name is used.
std::string IMenu::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace torvalo
