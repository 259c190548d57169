/*
 * Publishes the state of the menu stack and the message box as named text values. Each getter
 * looks up the current Instance when it runs, so it keeps no pointer to a manager or box that may
 * since have gone.
 */
#include "ui/menus/MenuScriptValues.h"

#include <string>

#include "platform/core/Values.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo::menus {

namespace {
const std::string kNone = "none";

// Joins class names from bottom to top with commas, so two menus read "bottom,top". An empty stack
// gives empty text, which differs from the "none" given without a manager.
std::string StackText(const MenuManager& m) {
    std::string out;
    for (const IMenu* menu : m.MenuStack) {
        if (!out.empty()) out += ',';
        out += menu->ClassName();
    }
    return out;
}
}  // namespace

void RegisterScriptValues() {
    using platform::Values;
    Values::Register("MenuManager.CurrentMenu", [] {
        const MenuManager* m = MenuManager::Instance;
        // With an empty stack this names the main menu, although StackSize reads 0 at that moment.
        const IMenu* menu = m ? m->CurrentMenu() : nullptr;
        return menu ? menu->ClassName() : kNone;
    });
    Values::Register("MenuManager.StackSize", [] {
        const MenuManager* m = MenuManager::Instance;
        return m ? Values::Text(int(m->MenuStack.size())) : kNone;
    });
    Values::Register("MenuManager.Stack", [] {
        const MenuManager* m = MenuManager::Instance;
        return m ? StackText(*m) : kNone;
    });
    Values::Register("ZBMsgBox.showing", [] { return Values::Text(ZBMsgBox::IsShowingDialog()); });
    Values::Register("ZBMsgBox.title", [] {
        // IsShowingDialog covers both the box and its current message, so the dereferences are
        // valid only behind it. The title reads in upper case, as it was queued.
        return ZBMsgBox::IsShowingDialog() ? ZBMsgBox::Instance->currentMessage->title : kNone;
    });
    Values::Register("ZBMsgBox.message", [] {
        return ZBMsgBox::IsShowingDialog() ? ZBMsgBox::Instance->currentMessage->message : kNone;
    });
}

}  // namespace torvalo::menus
