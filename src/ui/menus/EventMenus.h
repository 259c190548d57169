#pragma once
// The screens around a challenge event: the start card, the reward, speed-camera and failed
// screens (their behaviour in MenuUserEvent, MenuUserEventReward, MenuSpeedTrap and
// MenuUserEventFailed).
namespace torvalo::menus {

/// Makes the event screens' fields of the menu canvas the built screens (call before the canvas
/// is built).
void InstallEventMenus();

}  // namespace torvalo::menus
