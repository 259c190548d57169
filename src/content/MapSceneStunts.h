#pragma once
// The parts of the stunt events a map scene builds under each event object: a ramp jump's wedge
// (solid, drivable, hidden until the event loads it) and its target sign; a box smash's field of
// boxes under one holder (hidden until the event loads it), each box a trigger with its crate and
// a burst of splinters beside it. The events attach their behaviours to these objects by name.
#include <memory>
#include <string>

#include "content/MapData.h"

namespace platform {
class Material;
class SceneObject;
}  // namespace platform

namespace torvalo {

struct MapSceneStunts {
    /// Object names under the event object.
    static constexpr const char* kRamp = "ramp";
    static constexpr const char* kTargetSign = "TargetSign";
    static constexpr const char* kTargetFront = "txtTargetFront";
    static constexpr const char* kTargetBack = "txtTargetBack";
    static constexpr const char* kBoxHolder = "boxSmashHolder";
    /// Under the holder: "Box0", "Box1", ... each with its crate "box"; the bursts "hitExplostion0", ...
    static constexpr const char* kBoxPrefix = "Box";
    static constexpr const char* kBoxVisual = "box";
    static constexpr const char* kBurstPrefix = "hitExplostion";
    /// Em size of a sign's text (m) and how far it is read from.
    static constexpr float kSignTextHeight = 0.85f;
    static constexpr float kSignReadDistance = 220.0f;

    /// The ramp (inactive) and the target sign of a ramp jump.
    static void BuildRampJump(platform::SceneObject& event, const MapRampJump& ramp,
                              const std::shared_ptr<platform::Material>& scenery);
    /// The holder (inactive) with one trigger box and one burst per box of the field.
    static void BuildBoxSmash(platform::SceneObject& event, const MapBoxSmash& field,
                              const std::shared_ptr<platform::Material>& scenery);
    /// A board on two posts at a placement, facing along its yaw, with one camera-facing label just
    /// in front of the board and one just behind it; the solid board hides the far one.
    static platform::SceneObject* BuildSign(platform::SceneObject& parent, const std::string& name,
                                            const MapTransform& at, const char* frontLabel, const char* backLabel,
                                            const std::shared_ptr<platform::Material>& scenery);
};

}  // namespace torvalo
