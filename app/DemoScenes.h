#pragma once
// Showcase scenes that put the renderer, the interface toolkit and the audio on screen:
// `torvalo --demo render`. Until the game's own boot arrives, a windowed start opens it too.
#include <string>
#include <vector>

namespace torvalo {

/// Registers the demo scenes ("demo/render").
void RegisterDemoScenes();
/// The names `--demo` accepts.
std::vector<std::string> DemoNames();

}  // namespace torvalo
