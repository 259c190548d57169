#pragma once
// Gives each built map scene its map behaviour and its border triggers their switch behaviour,
// as the scene finishes loading.
#include "platform/core/Event.h"

namespace platform {
class Scene;
}

namespace torvalo {

struct MapSceneBehaviours {
    /// Starts attaching to every map scene that loads from now on (idempotent).
    static void Install();
    /// Stops attaching.
    static void Uninstall();
    /// Adds the map behaviour to the scene's "Map" root and a SwapMapCollider to each border;
    /// false when the scene has no built map root.
    static bool Attach(platform::Scene& scene);
};

}  // namespace torvalo
