// Cost of one physics step in a driving scene: the player's car and thirty traffic cars (four
// ray-cast wheels each) on a ground slab among a few hundred static boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace platform;

struct BenchCar {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

BenchCar MakeCar(Vec3 at, float mass, float wheelMass, float travel, JointSpring spring) {
    BenchCar car;
    auto* o = SceneObject::Create("car");
    o->transform().SetPosition(at);
    car.body = o->AddComponent<Rigidbody>();
    car.body->SetMass(mass);
    car.body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    o->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
    car.body->SetCenterOfMass({0, -0.1f, 0});
    for (int k = 0; k < 4; ++k) {
        auto* w = SceneObject::Create("wheel", &o->transform());
        w->transform().SetLocalPosition({k % 2 ? 0.8f : -0.8f, -0.35f, k < 2 ? 1.3f : -1.3f});
        auto* wheel = w->AddComponent<WheelCollider>();
        wheel->SetRadius(0.35f);
        wheel->SetMass(wheelMass);
        wheel->SetSuspensionDistance(travel);
        wheel->SetSuspensionSpring(spring);
        car.wheels.push_back(wheel);
    }
    return car;
}

struct Scene {
    HeadlessBackend backend;
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(backend);
    std::vector<BenchCar> cars;

    explicit Scene(int staticBoxes) {
        auto* ground = SceneObject::Create("ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
        // Buildings and kerbs in rings around the middle, where the cars circle.
        for (int i = 0; i < staticBoxes; ++i) {
            const float angle = float(i) * 0.61803f * 6.2831853f;
            const float radius = 60.0f + float(i % 40) * 4.0f;
            auto* o = SceneObject::Create("building");
            o->transform().SetPosition({std::cos(angle) * radius, 2.0f, std::sin(angle) * radius});
            o->transform().SetEulerAngles({0, float(i * 37 % 360), 0});
            o->AddComponent<BoxCollider>()->SetSize({4.0f + float(i % 5), 4.0f, 3.0f + float(i % 7)});
        }
        cars.push_back(MakeCar({0, 0.8f, 0}, 1500, 20, 0.2f, {35000, 4500, 0.5f}));
        for (int i = 0; i < 30; ++i) {
            const float angle = float(i) / 30.0f * 6.2831853f;
            cars.push_back(MakeCar({std::cos(angle) * 30.0f, 0.75f, std::sin(angle) * 30.0f}, 4000, 2000, 0.05f,
                                   {25000, 1500, 0.5f}));
        }
        for (int i = 0; i < 60; ++i) runtime->Frame();  // settle
    }

    /// What the drivers do each step: traffic eases toward 30 km/h, everyone turns gently.
    void Drive() {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            BenchCar& car = cars[i];
            const float kmh = glm::length(car.body->velocity()) * 3.6f;
            const bool player = i == 0;
            const float torque = player ? 250.0f : 3600.0f * (1.0f - std::min(kmh / 30.0f, 1.0f));
            for (int k = 0; k < 4; ++k) {
                if (player || k < 2) car.wheels[std::size_t(k)]->SetMotorTorque(torque);
                if (k < 2) car.wheels[std::size_t(k)]->SetSteerAngle(player ? 6.0f : 10.0f);
            }
        }
    }
};

/// One physics step (wheels, Bullet, callbacks) with the whole scene moving.
void BM_PhysicsStep(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.Drive();
        Physics::Simulate(0.02f);
    }
    state.counters["cars"] = double(scene.cars.size());
    state.counters["wheels"] = double(scene.cars.size() * 4);
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Unit(benchmark::kMicrosecond);

/// One whole frame at 60 fps over 50 Hz physics (so 5 steps every 6 frames) with interpolation.
void BM_PhysicsFrame(benchmark::State& state) {
    Scene scene(300);
    for (auto _ : state) {
        scene.Drive();
        scene.runtime->Frame();
    }
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);

/// One wheel-style ray against the scene.
void BM_Raycast(benchmark::State& state) {
    Scene scene(300);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 100 ? -100 : x + 0.37f;
        benchmark::DoNotOptimize(Physics::Raycast({x, 1.0f, 10.0f}, -kUp, 2.0f, hit));
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kNanosecond);

}  // namespace
