// Fuzz target: map files. Any text must be either refused with a MapLoadError or read whole; a map
// that reads must build every primitive's mesh and solid shape in bounded time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "content/MapLoadError.h"
#include "content/MapLoader.h"
#include "content/MapSceneShapes.h"
#include "platform/render/MeshBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvalo::fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    torvalo::MapData map;
    try {
        map = torvalo::MapLoader::Parse(text, "fuzz.json");
    } catch (const torvalo::MapLoadError& e) {
        torvalo::fuzz::Require(e.file() == "fuzz.json", "a refusal that does not name its file");
        return 0;
    }
    platform::MeshBuilder visuals;
    torvalo::TriangleSoup solids;
    for (const torvalo::MapPrimitive& p : map.geometry) {
        torvalo::MapSceneShapes::AddVisual(visuals, p);
        torvalo::MapSceneShapes::AddSolid(solids, p);
    }
    for (const torvalo::MapBreakable& b : map.breakables) torvalo::MapSceneShapes::AddBreakable(visuals, b);
    for (const torvalo::MapTrafficLight& l : map.trafficLights) torvalo::MapSceneShapes::AddTrafficLight(visuals, l);
    return 0;
}
