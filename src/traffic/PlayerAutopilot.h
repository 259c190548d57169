#pragma once
// Drives the player's car along the roads through the same driving flags the on-screen pedals and
// steering set: for long unattended runs (soak tests, benchmarks) and demonstrations. It follows
// the lanes, takes random junction exits along their turn curves, slows for turns, stops for cars
// ahead and backs out when it is stuck.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace Zebrik::Traffic {

class Road;

class PlayerAutopilot : public platform::Behaviour {
public:
    /// Cruising and turning speeds (km/h).
    static constexpr float kCruiseKmh = 45.0f;
    static constexpr float kTurnKmh = 22.0f;
    /// A lane point or curve point counts as reached this close (m).
    static constexpr float kReach = 7.0f;
    /// Cars closer than this ahead (m) make it stop.
    static constexpr float kLookAhead = 14.0f;

    /// Whether the autopilot drives (kept across maps; each map with roads picks it up).
    static inline bool engaged = false;

    /// Turns the autopilot on or off; off hands the pedals and steering back.
    static void Engage(bool on);
    /// Registers the action Player.Autopilot on|off.
    static void RegisterScriptActions();

    /// The point being driven to (world).
    platform::Vec3 Target() const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    /// Takes the lane nearest the car that runs the way the car faces.
    bool PickRoad(const platform::Transform& car);
    /// On to the next node, into a junction turn, or on to the next road.
    void Advance();
    static void Release();

    platform::Ref<Road> road_;
    bool direction_ = true;
    std::int32_t lane_ = 0;
    int node_ = 0;
    std::vector<platform::Vec3> turn_;
    std::size_t turnIndex_ = 0;
    /// Seconds of asking for drive without moving, and of backing out.
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
};

}  // namespace Zebrik::Traffic
