#pragma once
// A traffic car: drives itself along the road network on four wheel colliders, keeps to its
// speed limit, brakes for what is ahead and hands itself back to the controller when it has no
// more business on the road.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "traffic/CarSetting.h"
#include "traffic/CarWheelsTransform.h"
#include "traffic/StatusCar.h"

namespace platform {
struct Collision;
class Material;
class Rigidbody;
class SceneObject;
class Transform;
class WheelCollider;
}  // namespace platform

namespace torvalo::vehicle {
struct CarTemplate;
}

namespace Zebrik::Traffic {

class Road;
class TrafficController;

class TrafficAICar : public platform::Behaviour {
public:
    /// Every layer but layer 3.
    static constexpr std::uint32_t kRaycastMask = ~(1u << 3);
    /// Below this (km/h) the car counts as standing.
    static constexpr float kStandingSpeed = 2.0f;
    /// Standing longer than this (s) hands the car back.
    static constexpr float kStuckSeconds = 40.0f;
    /// Farther than this (m) and out of sight, the car is on its way back to the pool.
    static constexpr float kFarDistance = 150.0f;
    /// Consecutive far-and-unseen checks that hand the car back.
    static constexpr int kFarChecks = 5;

    StatusCar status = StatusCar::TransitingNormally;
    /// Brake lamp, indicator lamps and head lamps (any may be null).
    platform::SceneObject* BreakLight = nullptr;
    platform::SceneObject* LightLeft = nullptr;
    platform::SceneObject* LightRight = nullptr;
    platform::SceneObject* frontLights = nullptr;
    /// Left and right ray origins at the car's front.
    platform::Transform* mRayC1 = nullptr;
    platform::Transform* mRayC2 = nullptr;
    /// The player's car.
    platform::Ref<platform::SceneObject> player;
    /// Point ahead of the car centre (made by Init).
    platform::Transform* myReference = nullptr;
    /// The car detected ahead.
    platform::Ref<platform::SceneObject> behind;
    /// FR, FL, BR, BL wheel meshes.
    std::array<platform::Transform*, 4> wheel{};
    /// Nodes of the current road.
    std::vector<platform::Transform*> nodes;
    /// The junction turn curve being driven (empty outside junctions).
    std::vector<platform::Vec3> nextMovePoints;
    platform::Rigidbody* myRigidbody = nullptr;
    /// FR, FL, BR, BL.
    std::array<platform::WheelCollider*, 4> wCollider{};
    CarWheelsTransform wheelsTransforms;
    platform::Ref<TrafficController> tSystem;
    CarSetting carSetting;
    /// Base local angles of the steering wheel (degrees).
    platform::Vec3 steerCurAngle{0.0f};
    /// The steering target in the car's space.
    platform::Vec3 relativeVector{0.0f};
    /// Centre-of-mass offset (m, car space).
    platform::Vec3 shiftCentre{0.0f, -0.05f, 0.0f};
    /// Consecutive far-and-unseen checks.
    std::int32_t countC = 0;
    /// Both indicator lamps exist.
    bool lightDirection = false;
    /// Indicator blink phase and left/right requests.
    bool toSignal = false;
    bool toSignalLeft = false;
    bool toSignalRight = false;
    bool initialised = false;
    bool isInJunction = false;
    /// Distance to the current target point (m).
    float distanceToNode = 0.0f;
    /// Time (s since start) the car last moved at kStandingSpeed or faster.
    float timeStoped = 0.0f;
    /// Steering angle (degrees).
    float steer = 0.0f;
    /// km/h
    float speed = 0.0f;
    /// N m
    float motorTorque = 0.0f;
    /// Step counter of the slow checks.
    float iRC = 0.0f;
    /// Secondary brake command (cleared by the slow checks).
    float brake2 = 0.0f;
    /// Indicator blink counter (steps).
    float countTimeToSignal = 0.0f;
    /// Countdown to the next obstacle probe (s).
    float delay = 0.0f;
    /// Brake command; each wheel brakes with brake x brakePower (N m).
    float brake = 0.0f;
    /// Last object hit by the obstacle probe.
    platform::Ref<platform::SceneObject> lastHitRaycast;
    std::int32_t lane = 0;
    /// The node (or curve point in a junction) being driven to.
    std::int32_t currentNodeIndex = 0;
    /// true: from the road's start node toward its end node.
    bool direction = true;
    platform::Ref<Road> currentRoad;

    /// The body's paint (this copy's own material) and the livery it always wears, if any.
    std::shared_ptr<platform::Material> bodyPaint;
    std::optional<platform::Vec4> livery;

    /// A paint colour of the streets for a draw u in [0, 1): white, black and greys most often,
    /// bright colours seldom.
    static platform::Vec4 TrafficColour(float u);
    /// Paints the body: its livery, else a fresh draw from the street palette.
    void DrawPaint();

    /// m/s to km/h.
    virtual float SpeedModifier() const { return 3.6f; }
    /// The controller's distance check: counts checks far from the player and out of sight, and
    /// hands the car back after kFarChecks of them.
    virtual void SelfDestructWhenAwayFromThePlayer();
    /// Moves to the next node once the current one is reached; at the road's end, on to the next
    /// road or into a junction, or back to the pool when there is no way on.
    virtual void CheckIfCouldAdvanceToNextNode();
    /// Follows the junction curve point by point.
    virtual void NavigateJunction();
    /// Within reach (m) of the turn's current point: on to the next, and off the turn after the last.
    void StepAlongTurn(float reach);
    /// Brakes hard for a car ahead travelling the same way.
    virtual void CheckAheadOfCar();
    /// A brake kept on whatever the probes find (a navigation car at its route's end).
    virtual float HeldBrake() const { return 0.0f; }

    /// A hit by the player's car closing faster than this (m/s) counts as a ram.
    static constexpr float kRamSpeed = 5.0f;
    /// A rammed car stands with its hazards on this long (s) before it drives on.
    static constexpr float kRammedSeconds = 3.0f;
    /// Share of the ram's closing speed the car is shoved along with.
    static constexpr float kRamShove = 0.25f;

    /// A traffic car's body weighs at least this (kg).
    static constexpr float kMinMass = 4000.0f;
    /// The template preparation: finds the wheel meshes by name, makes the body at least kMinMass
    /// heavy (scaling the drive, brake and suspension numbers with it), places the ray origins
    /// by probing the nose, sets the steering lock from the wheelbase, makes one wheel collider per
    /// wheel ("FR - WheelCollider", ...) and the centre-of-mass offset. `wheel` gives the wheels'
    /// radius, mass and travel. False (with a log line) without the four wheels.
    bool Configure(const torvalo::vehicle::CarTemplate& wheelShape);

    /// Readies the car (wheel list and reference point the first time; owner, lamps, timers
    /// every time).
    void Init();
    /// Clears every driving state before reuse.
    void ResetCar();
    /// Puts the car on a road in a direction and lane (the other lane of a double-lane road when
    /// that one is taken) and sends it off at 5 m/s.
    void SetUp(Road& road, bool newDirection, std::int32_t newLane);
    /// One driving step.
    void MoveCar();
    /// Leaves its road and its controller's lists.
    void OnDestroy() override;
    /// A car that never woke gets no OnDestroy: its night listener leaves with it all the same.
    ~TrafficAICar() override;
    /// Head lamps on at night.
    void ToggleLights(bool isDay);
    float GetSpeed() const { return speed; }
    /// An indicator is asked for (the car is turning at a junction).
    bool IndicatorRequested() const { return toSignalLeft || toSignalRight || IsRammed(); }
    /// Rammed by the player lately: standing, hazards blinking.
    bool IsRammed() const;
    /// A hard hit by the player's car: shoved, stopped with hazards and a horn for a while.
    void Rammed(const platform::Vec3& closingVelocity);
    void OnCollisionEnter(const platform::Collision& collision) override;
    /// Asks for the indicator of the side a turn curve bends to (none for a straight crossing).
    void SignalTurn(const std::vector<platform::Vec3>& curve);
    std::int32_t GetCurrentLane() const { return lane; }
    /// The other car faces within 60 degrees of this one.
    bool IsTravellimgSameDirection(const platform::Transform& other) const;
    /// A line from 1 m above source to 1 m above target first meets the target's car, within 200 m.
    static bool InTheFieldOfVision(const platform::Transform& source, const platform::Transform& target);
    /// The obstacle probe: the brake it asks for (0 when clear).
    float FixedRaycasts();
    /// The speed limit in force now (km/h).
    float SpeedLimit() const;
    /// The brake that speed over a limit asks for (0 when within it).
    static float OverspeedBrake(float speedKmh, float limitKmh);
    /// Speed-limit factor for the run's failed event attempts.
    static float FailedAttemptsFactor(int failedAttempts);

protected:
    /// Hands the car back to its controller (or parks it hidden when it has none).
    void Recycle();
    /// The point being steered for.
    platform::Vec3 Target() const;
    bool isNavigationCar_ = false;

private:
    /// Ray origins' midpoint and forward.
    platform::Vec3 RayMid() const;
    /// Casts the probes in order and stops at the first that hits (its hit in `hit`); false when
    /// none does.
    bool Probe(std::initializer_list<platform::Physics::Ray> probes, platform::RaycastHit& hit) const;
    void LeaveNightToggle();
    bool madeReference_ = false;
    /// Game time (s) until which the car stands rammed; negative when not rammed.
    float rammedUntil_ = -1.0f;
    /// The night toggle's listener (zero when not registered).
    platform::EventToken nightToken_;
};

}  // namespace Zebrik::Traffic
