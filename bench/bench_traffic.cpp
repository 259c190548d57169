// Cost of one physics step with a full set of traffic cars driving: the controller's driving
// step for every car (steering, ray probes, wheel torques) and the world step, on a flat slab.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "traffic/Road.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficCarPrefab.h"
#include "traffic/TrafficController.h"
#include "vehicle/CarTemplate.h"

namespace {

using namespace platform;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::TrafficAICar;
using Zebrik::Traffic::TrafficController;

// Taken from the controller's own constant, so the benchmark follows whatever full set of cars the
// controller declares.
constexpr int kCars = TrafficController::kTrafficCars;
constexpr float kRoadLength = 3000.0f;

struct World {
    HeadlessBackend backend;
    // The runtime is built on the backend, so backend must stay declared first: members are
    // destroyed in reverse order, and the runtime goes before it.
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(backend);
    TrafficController* controller = nullptr;

    World() {
        // Step calls Simulate itself, so automatic stepping is off for the life of this World and
        // the destructor turns it back on.
        Physics::autoSimulation = false;
        SceneObject* ground = SceneObject::Create("Ground");
        // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0; along z it
        // reaches from -100 to 3100, 100 m past both ends of the roads.
        ground->transform().SetPosition({0, -0.5f, kRoadLength * 0.5f});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, kRoadLength + 200});
        SceneObject* player = SceneObject::Create("PlayerCar");
        controller = SceneObject::Create("Traffic")->AddComponent<TrafficController>();
        controller->isInitalized = true;
        controller->player = player;
        const auto& files = torvalo::vehicle::CarTemplate::TrafficAddresses();
        for (int k = 0; k < kCars; ++k) {
            // Side by side roads, one car each, every template in turn.
            SceneObject* roadObject = SceneObject::Create("road" + std::to_string(k));
            roadObject->transform().SetPosition({-150.0f + 15.0f * float(k), 0, 0});
            auto* road = roadObject->AddComponent<Road>();
            // Multiples of 50 are exact in a float, so the loop does reach 3000 and gives 61
            // nodes. They are children with local positions, so each inherits its road's x offset.
            for (float z = 0.0f; z <= kRoadLength; z += 50.0f) {
                SceneObject* node = SceneObject::Create("n", &roadObject->transform());
                node->transform().SetLocalPosition({0, 0, z});
                road->nodePoints.push_back(&node->transform());
            }
            std::string error;
            // The index wraps around the template list: with 5 files, car 7 would use file 2.
            const auto t = torvalo::vehicle::CarTemplate::LoadFile(files[std::size_t(k) % files.size()], error);
            if (!t) throw std::runtime_error(error);
            InstantiateParams params;
            params.parent = &controller->transform();
            auto* car = Zebrik::Traffic::TrafficCarPrefab::Build(*t, false, params)->GetComponent<TrafficAICar>();
            car->Init();
            car->player = player;
            car->sceneObject().SetActive(true);
            car->SetUp(*road, true, 0);
            controller->activeCarList.push_back(car);
        }
        // 250 steps of 0.02 s are 5 s of simulated driving, done here so that the acceleration
        // from rest stays out of the timing.
        for (int i = 0; i < 250; ++i) Step();  // up to speed
    }
    ~World() { Physics::autoSimulation = true; }
    // The controller goes first so that the driving it works out is used by the world step that
    // follows. Runtime::Frame is not called, so no frame work enters the measurement.
    void Step() {
        controller->FixedUpdate();
        Physics::Simulate(0.02f);
    }
};

void BM_TrafficStep(benchmark::State& state) {
    // Set-up and warm-up happen before the timed loop. The library may call this function several
    // times to choose an iteration count, and each call gets a new World.
    World world;
    for (auto _ : state) world.Step();
    state.counters["cars"] = double(world.controller->activeCars());
    // Mean speed at the end: the cars really drive while measured.
    float kmh = 0.0f;
    // The divisor is the full set of cars, not the list's length, so a car missing from the list
    // counts as standing still: half the cars at 40 would show as 20.
    for (TrafficAICar* c : world.controller->activeCarList) kmh += c->GetSpeed() / float(kCars);
    state.counters["kmh"] = kmh;
}

}  // namespace

BENCHMARK(BM_TrafficStep)->Unit(benchmark::kMicrosecond);
