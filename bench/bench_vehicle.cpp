// Cost of one physics step with 24 player-style cars (four wheels each, driving, the car logic
// included) on a flat slab and on a triangle-mesh road.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/VehicleController.h"

namespace {

using namespace platform;
using torvalo::vehicle::CarBuilder;
using torvalo::vehicle::CarTemplate;
using torvalo::vehicle::VehicleController;

constexpr int kCars = 24;

struct World {
    HeadlessBackend backend;
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(backend);
    std::vector<VehicleController*> cars;

    explicit World(bool meshRoad) {
        // Automatic stepping would add world steps beyond those made in Step; the destructor
        // restores it for whatever runs next.
        Physics::autoSimulation = false;
        SceneObject* ground = SceneObject::Create("Ground");
        if (meshRoad) {
            // A gently rolling road 60 m wide and 1.2 km long, in 2 m cells.
            std::vector<Vec3> vertices;
            std::vector<std::uint32_t> indices;
            // One more sample than cells each way: 30 x 600 cells of 2 m give x from -30 to 30, z
            // from -100 to 1100, and 36000 triangles. The sine repeats about every 63 rows, or 126
            // m.
            const int cols = 31, rows = 601;
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i)
                    vertices.push_back({-30.0f + 2.0f * float(i), 0.2f * std::sin(float(j) * 0.1f), -100.0f + 2.0f * float(j)});
            for (int j = 0; j + 1 < rows; ++j)
                for (int i = 0; i + 1 < cols; ++i) {
                    // Vertices are stored row by row, so the next row is cols further on. For j =
                    // 1, i = 2 the corners are 33, 34, 64 and 65, giving triangles (33, 64, 34)
                    // and (34, 64, 65). Both are wound so that their normals point up; keep that
                    // order when changing the grid.
                    const std::uint32_t a = std::uint32_t(j * cols + i), b = a + 1, c = a + cols, d = c + 1;
                    indices.insert(indices.end(), {a, c, b, b, c, d});
                }
            ground->AddComponent<MeshCollider>()->SetTriangles(std::move(vertices), std::move(indices));
        } else {
            // The top lies at y = 0 and the slab spans z from -200 to 1200, so it extends beyond
            // the mesh road at both ends.
            ground->transform().SetPosition({0, -0.5f, 500});
            ground->AddComponent<BoxCollider>()->SetSize({200, 1, 1400});
        }
        const CarTemplate t = CarTemplate::LoadOrDefault(torvalo::VehicleIds::Ids::DadgeChallenger);
        Scene* scene = Scenes::GetActiveScene();
        for (int k = 0; k < kCars; ++k) {
            // Rows of six, using integer division for the row: car 13 is in column 1 of row 2, at
            // x = -16, z = 20. The 0.4 m of height is lost while the cars settle.
            const Vec3 at(-24.0f + 8.0f * float(k % 6), 0.4f, 10.0f * float(k / 6));
            SceneObject* car = CarBuilder::Build(t, *scene, at, Quat(1, 0, 0, 0));
            auto* c = car->GetComponent<VehicleController>();
            // The inputs are set once and not touched again here, so the cars keep driving under
            // the same throttle for the whole run.
            c->throttleInput = 0.6f;
            c->steerInput = 0.0f;
            cars.push_back(c);
        }
        for (int i = 0; i < 100; ++i) Step();  // settle and get rolling
    }
    ~World() { Physics::autoSimulation = true; }
    void Step() {
        // Every car's logic runs before the single world step, so all cars act on the same state
        // of the world.
        for (VehicleController* c : cars) c->OnFixedUpdate();
        Physics::Simulate(0.02f);
    }
};

// Both benchmarks share the cars, inputs and loop, so a difference between their times comes from
// the ground.
void StepCars(benchmark::State& state, bool meshRoad) {
    World world(meshRoad);
    std::size_t n = 0;
    for (auto _ : state) {
        world.Step();
        // Pausing the timer has a cost of its own, so this is done only every 256 steps, or 5.12 s
        // of simulated time. A car just short of 800 then has 300 m of mesh road left, enough up
        // to an average of about 58 m/s.
        if (++n % 256 == 0) {
            // Cars near the end of the road go back to its start, still rolling (not timed).
            state.PauseTiming();
            for (VehicleController* c : world.cars)
                if (c->rigidbody()->position().z > 800.0f) c->rigidbody()->SetPosition(c->rigidbody()->position() - Vec3(0, 0, 700));
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = kCars;
    state.counters["wheels"] = kCars * 4;
    // Mean speed at the end: the cars really drive while measured.
    float kmh = 0.0f;
    // Metres per second become km/h, and each car adds its share of the mean: 24 cars at 10 m/s
    // give 36.
    for (VehicleController* c : world.cars) kmh += c->speed() * 3.6f / float(kCars);
    state.counters["kmh"] = kmh;
}

void BM_VehicleStepFlat(benchmark::State& state) { StepCars(state, false); }
void BM_VehicleStepMeshRoad(benchmark::State& state) { StepCars(state, true); }

}  // namespace

BENCHMARK(BM_VehicleStepFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehicleStepMeshRoad)->Unit(benchmark::kMicrosecond);
