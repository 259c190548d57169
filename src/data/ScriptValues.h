#pragma once
// The names scenario scripts use to read and write the game data.

namespace torvalo::data {

/// Registers SaveData.X (every property of the progress record), TempData.X (every per-run value),
/// Car.<VehicleId>.X (a catalogue record's persisted choices), Custom.<VehicleId>.X (a customisation
/// list as its stored text) and the actions SaveData.DeleteAll, SaveData.WriteToPrefs and
/// SaveData.Save. Call once at start-up; calling again replaces the same names.
void RegisterScriptValues();

}  // namespace torvalo::data
