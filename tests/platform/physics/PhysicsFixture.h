#pragma once
// A headless runtime with helpers that build small physics scenes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {

/// How a test car is put together.
struct CarSetup {
    float mass = 1500.0f;
    float wheelMass = 20.0f;
    float radius = 0.35f;
    float travel = 0.2f;
    platform::JointSpring spring{35000.0f, 4500.0f, 0.5f};
    platform::Vec3 body{1.8f, 0.5f, 4.2f};
    float halfTrack = 0.8f;
    float halfBase = 1.3f;
    /// Height of the wheel mounts below the body's origin (m).
    float mountDrop = 0.35f;
    platform::Vec3 centerOfMassShift{0.0f, -0.2f, 0.0f};
};

struct Car {
    platform::Rigidbody* body = nullptr;
    platform::WheelCollider* wheels[4] = {};  ///< FL, FR, RL, RR

    void Drive(float torque) const {
        for (auto* w : wheels) w->SetMotorTorque(torque);
    }
    void Brake(float torque) const {
        for (auto* w : wheels) w->SetBrakeTorque(torque);
    }
    void Steer(float degrees) const {
        wheels[0]->SetSteerAngle(degrees);
        wheels[1]->SetSteerAngle(degrees);
    }
    float ForwardSpeed() const { return glm::dot(body->velocity(), body->rotation() * platform::kForward); }
};


class PhysicsFixture : public RuntimeFixture {
protected:
    ~PhysicsFixture() override {
        platform::Physics::ResetLayerCollisions();
        platform::Physics::autoSimulation = true;
    }

    /// A static slab whose top face is at y = top.
    platform::BoxCollider* Ground(float top = 0.0f, float size = 400.0f) {
        auto* o = platform::SceneObject::Create("Ground");
        o->transform().SetPosition({0, top - 0.5f, 0});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->SetSize({size, 1.0f, size});
        return box;
    }

    /// A dynamic box of the given size and mass at a position.
    platform::Rigidbody* Box(const std::string& name, platform::Vec3 at, platform::Vec3 size = platform::Vec3(1.0f),
                             float mass = 1.0f) {
        auto* o = platform::SceneObject::Create(name);
        o->transform().SetPosition(at);
        auto* rb = o->AddComponent<platform::Rigidbody>();
        rb->SetMass(mass);
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
        return rb;
    }

    /// A box body on four wheel colliders, each on its own child, standing at `at` (wheels up to
    /// the mounts; it drops onto whatever is below).
    Car MakeCar(const std::string& name, platform::Vec3 at, const CarSetup& setup = {}) {
        Car car;
        auto* o = platform::SceneObject::Create(name);
        o->tag = "Car";
        o->transform().SetPosition(at);
        car.body = o->AddComponent<platform::Rigidbody>();
        car.body->SetMass(setup.mass);
        car.body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
        o->AddComponent<platform::BoxCollider>()->SetSize(setup.body);
        car.body->SetCenterOfMass(setup.centerOfMassShift);
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        const float xs[4] = {-setup.halfTrack, setup.halfTrack, -setup.halfTrack, setup.halfTrack};
        const float zs[4] = {setup.halfBase, setup.halfBase, -setup.halfBase, -setup.halfBase};
        for (int i = 0; i < 4; ++i) {
            auto* w = platform::SceneObject::Create(names[i], &o->transform());
            w->transform().SetLocalPosition({xs[i], -setup.mountDrop, zs[i]});
            auto* wheel = w->AddComponent<platform::WheelCollider>();
            wheel->SetRadius(setup.radius);
            wheel->SetMass(setup.wheelMass);
            wheel->SetSuspensionDistance(setup.travel);
            wheel->SetSuspensionSpring(setup.spring);
            car.wheels[i] = wheel;
        }
        return car;
    }

    /// The traffic set-up: heavy body, soft springs, almost no travel, very heavy wheels.
    static CarSetup TrafficSetup() {
        CarSetup s;
        s.mass = 4000.0f;
        s.wheelMass = 2000.0f;
        s.travel = 0.05f;
        s.spring = {25000.0f, 1500.0f, 0.5f};
        s.centerOfMassShift = {0.0f, -0.05f, 0.0f};
        return s;
    }

    /// Height of the body's origin when a car of this setup rests on flat ground at y = 0.
    static float RideHeight(const CarSetup& s) {
        return s.radius + s.travel * (1.0f - s.spring.targetPosition) + s.mountDrop;
    }
};

}  // namespace torvalo::test
