#pragma once
// A trackside view: the camera stands still at a spot beside the road ahead of the car and turns
// to watch it go by; once the car is far off it moves to a new spot ahead.
#include "vehicle/CameraMode.h"

namespace torvalo::vehicle {

class CameraLookAt : public CameraMode {
public:
    CameraLookAt() { hotKey = platform::Key::F4; }

    /// Where a new spot goes, in the car's axes at that moment (m): beside the road, ahead.
    platform::Vec3 spotOffset{4.0f, 1.6f, 14.0f};
    /// The spot moves on once the car is farther than this (m).
    float maxDistance = 45.0f;
    /// The lens aims this far above the followed point (m).
    float lookAtHeight = 0.6f;

    void Reset(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset) override;
    void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                float deltaTime) override;

    /// The spot the camera stands on (m, world).
    const platform::Vec3& spot() const { return spot_; }

private:
    void PlaceSpot(const platform::Transform& target, const platform::Vec3& targetOffset);

    platform::Vec3 spot_{0.0f};
    bool placed_ = false;
};

}  // namespace torvalo::vehicle
