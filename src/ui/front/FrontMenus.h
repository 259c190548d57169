#pragma once
// Puts the home, game-mode and pause screens on the menu canvas in place of their empty panels.

namespace torvalo::front {

/// Sets the menu canvas's builders for "mainMenu", "gameModeSelectMenu" and "pauseMenu". Call
/// before the core scene builds its canvas.
void InstallFrontMenus();

}  // namespace torvalo::front
