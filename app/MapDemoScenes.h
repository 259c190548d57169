#pragma once
// The map demos: `torvalo --demo city|offroad|industrial|garage` loads a map scene and flies a
// free camera slowly along its roads (WASD / arrow keys / Q E take over when the window has focus).
#include <string>
#include <vector>

namespace torvalo {

/// Registers "demo/city", "demo/offroad", "demo/industrial", "demo/garage" (and the map scenes).
void RegisterMapDemoScenes();
/// Their names, as `--demo` takes them.
std::vector<std::string> MapDemoNames();

}  // namespace torvalo
