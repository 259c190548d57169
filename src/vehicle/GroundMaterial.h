#pragma once
// What one kind of ground does to the car's tyres.
#include "platform/physics/PhysicMaterial.h"
#include "vehicle/SurfaceType.h"

namespace torvalo::vehicle {

struct GroundMaterial {
    /// The physics material of the surface; grounds are matched by its name.
    platform::PhysicMaterial physicMaterial;
    /// Tyre grip multiplier on this ground.
    float grip = 1.0f;
    /// Rolling drag on this ground (share of the car's speed lost per second).
    float drag = 0.1f;
    SurfaceType surfaceType = SurfaceType::Hard;
};

}  // namespace torvalo::vehicle
