#pragma once
// Puts the front screens (home, game mode, pause, garage, settings, daily rewards) on the menu
// canvas in place of their empty panels.

namespace torvalo::front {

/// Sets the menu canvas's builders of the front screens. Call
/// before the core scene builds its canvas.
void InstallFrontMenus();

}  // namespace torvalo::front
