#pragma once
// Builds what a sprint shows in the world under its event object: the gates as lit arches with
// their triggers, the road blocks, the respawn triggers and the marker over the live gate.
namespace platform {
class SceneObject;
}

namespace torvalo {

class SprintEvent;

struct SprintScene {
    /// From the sprint's placement; the parts start hidden where the sprint hides them.
    static void Build(platform::SceneObject& event, SprintEvent& sprint);
};

}  // namespace torvalo
