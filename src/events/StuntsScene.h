#pragma once
// Connects the ramp jumps and box smashes of a map to the parts the map scene built for them: the
// ramp and the target sign's labels, the box holder with a BoxSmashObject per box and its burst,
// the start marker and the scenery cleared while a box smash runs.
#include "content/MapData.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

class MapScene;
class UserEvents;

struct StuntsScene {
    /// Fills a ramp jump's or box smash's fields from the event object's parts (nothing for the
    /// other kinds).
    static void Attach(UserEvents& event, platform::SceneObject& object, const MapEvent& record, const MapScene& map);
    /// Points the hooks only the stunts use (resetting the car, the box sound) at the live objects.
    static void WireHooks();
};

}  // namespace torvalo
