#pragma once
// The names scenario scripts read the menus and the message box by.

namespace torvalo::menus {

/// Registers MenuManager.CurrentMenu, MenuManager.StackSize, MenuManager.Stack,
/// ZBMsgBox.showing, ZBMsgBox.title and ZBMsgBox.message (read-only; "none" without the object).
void RegisterScriptValues();

}  // namespace torvalo::menus
