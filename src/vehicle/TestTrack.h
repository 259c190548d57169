#pragma once
// The test track: a flat straight of 3 km along +Z from the origin, with a ramp, a wall and a 10%
// slope beside it (x >= 30 m), the current car at the origin facing +Z, a follow camera and a sun.
#include <functional>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleController;

struct TestTrack {
    /// Scene address.
    static constexpr std::string_view kAddress = "scenes/testtrack";
    /// Length of the straight along +Z from the origin (m).
    static constexpr float kStraightLength = 3000.0f;
    /// The ramp: lane centre x, start of its incline along z (m), length (m), angle (degrees).
    static constexpr float kRampX = 40.0f, kRampStartZ = 100.0f, kRampLength = 12.0f, kRampAngle = 14.0f;
    /// The wall across the lane at x = kWallX, its near face at z = kWallZ (m).
    static constexpr float kWallX = 70.0f, kWallZ = 300.0f;
    /// The 10% slope: lane centre x, foot at z (m), length along the incline (m).
    static constexpr float kSlopeX = 110.0f, kSlopeStartZ = 50.0f, kSlopeLength = 100.0f;
    static constexpr float kSlopeGrade = 0.1f;

    /// Builds the ground, ramp, wall, slope, sun and camera into a scene.
    static void BuildWorld(platform::Scene& scene);
    /// Spawns the current car (the starter car when it has no template) and the follow camera.
    static platform::SceneObject* SpawnPlayer(platform::Scene& scene, const platform::Vec3& position,
                                              const platform::Quat& rotation);
    /// Height of the slope's surface at a distance z along the track (m), 0 off the slope.
    static float SlopeHeightAt(float z);
    /// The car driving on the test track, or null.
    /// The game's player car when no test-track car drives (set by the world controller).
    static inline std::function<VehicleController*()> gamePlayer;
    static VehicleController* Player();
};

/// Registers the test track scene and the script values Player.speed (m/s), Player.speedKmh,
/// Player.position (x,y,z), Player.damage and Player.gear.
void RegisterTestTrack();

}  // namespace torvalo::vehicle
