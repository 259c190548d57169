#pragma once
// The car showroom: `torvalo --demo cars` puts every car of the catalogue (then the chased car and
// the traffic cars) on its own turntable in a row; the camera circles one car after another and
// a label names it. Left / Right step through them; the script value Showroom.car (a car's id or
// template name) picks one.
#include <string>
#include <vector>

namespace torvalo {

/// Registers "demo/cars".
void RegisterCarDemoScenes();
/// Their names, as `--demo` takes them.
std::vector<std::string> CarDemoNames();

}  // namespace torvalo
