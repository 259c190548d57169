#pragma once
// The garage's own screens on the menu canvas (the customisation menu and the new-car screen) and
// the names scripts read and call on the garage screens.
namespace torvalo::garage {

/// Registers the builders of the customisation menu and the new-car screen (before the canvas is built).
void InstallGarageMenus();
/// Customisation.pendingChanges, Garage.selected, Garage.car.* and MenuGarage.SetVehicleSelected.
void RegisterMenuScriptValues();

}  // namespace torvalo::garage
