#pragma once
// Surface properties of a collider: how it grips and how it bounces.
#include <string>

namespace platform {

struct PhysicMaterial {
    /// Friction coefficient (0 ice .. 1 rubber on asphalt); a contact uses the mean of both sides.
    float friction = 0.6f;
    /// Restitution 0..1 (0 no bounce); a contact uses the mean of both sides.
    float bounciness = 0.0f;
    /// Names the ground kind for wheels ("Asphalt", "Grass"): their grip table is keyed by it.
    std::string name;
};

}  // namespace platform
