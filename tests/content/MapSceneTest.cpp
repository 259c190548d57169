// The map scenes: every map builds into a scene without error; what the player reaches (spawn
// points, coins, gems, event starts) stands on solid ground; every exit can be driven to; a bad
// file fails the load with its reason; the city stays inside its draw-call budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "content/MapSceneLayers.h"
#include "platform/assets/Assets.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Time.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderStats.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using platform::Physics;
using platform::RaycastHit;
using platform::Vec3;

/// Loads a map scene and runs frames until the load is over.
MapScene* LoadMap(platform::Runtime& runtime, MapId id, std::string* error = nullptr) {
    // Registering on each call lets a test run alone or in any order and still find its map by
    // address.
    content::RegisterMapScenes();
    auto op = platform::Scenes::LoadAdditive(MapScene::Address(id));
    // The load moves on only as frames run, so it is polled. 600 frames is the ceiling: a load
    // that never ends becomes a failure instead of a hung test run.
    for (int i = 0; i < 600 && !op->isDone(); ++i) runtime.Frame();
    if (!op->isDone() || !op->succeeded()) {
        if (error) *error = op->isDone() ? op->error() : "load did not finish";
        return nullptr;
    }
    // A load that succeeds but leaves no MapScene also gives nullptr, and error then keeps
    // whatever the caller put in it.
    const auto maps = runtime.FindObjectsOfType<MapScene>();
    return maps.empty() ? nullptr : maps.front();
}

/// Height of the solid surface under a point, when a ray straight down meets one within reach.
std::optional<RaycastHit> GroundBelow(const Vec3& from, float reach) {
    // A surface further down than reach counts the same as no surface at all: both give nullopt.
    RaycastHit hit;
    if (!Physics::Raycast(from, {0, -1, 0}, reach, hit, MapSceneLayers::kSolidMask)) return std::nullopt;
    return hit;
}

// Each TEST_P body below runs once per MapId named in the instantiation, with a fixture of its
// own, so no scene carries over from one map to the next.
class MapSceneTest : public RuntimeFixture, public ::testing::WithParamInterface<MapId> {};

// The parsed map data serves as the expectation: the test walks its lists and looks for the
// matching object, tag or collider in the built scene.
TEST_P(MapSceneTest, BuildsAndEverythingThePlayerReachesStandsOnGround) {
    std::string error;
    MapScene* scene = LoadMap(runtime(), GetParam(), &error);
    ASSERT_NE(scene, nullptr) << error;
    ASSERT_TRUE(scene->built);
    const MapData& map = *scene->data;
    // This stands ahead of the first ray or overlap, so that the queries work on the positions the
    // build has just given the objects.
    Physics::SyncTransforms();

    // One parent per cell, found by its grid code, holding what the cell lists.
    const int cells = std::max(1, map.gridSize.x * map.gridSize.y);
    // A map without a grid still has one cell: 0 x 0 gives max(1, 0) = 1, while a 4 x 3 grid gives
    // 12.
    ASSERT_EQ(int(scene->cells.size()), cells);
    for (const MapCell& c : map.cells) {
        MapSceneCell* cell = scene->FindCell(c.spaceCode.x, c.spaceCode.y);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->sceneObject().tag, MapSceneTags::kCell);
        EXPECT_FLOAT_EQ(cell->worldSpace.x, c.worldSpace.x);
        // A cell lists its coins by id, but the scene object carries the guid as its name. The
        // pickup record links the two, so it is looked up first.
        for (const std::string& id : c.coins) {
            const MapPickup* coin = nullptr;
            for (const MapPickup& p : map.coins) coin = p.id == id ? &p : coin;
            ASSERT_NE(coin, nullptr);
            // The coins parent is required only for a cell that lists coins; an empty cell may do
            // without one.
            ASSERT_NE(cell->coins, nullptr);
            EXPECT_NE(cell->coins->transform().Find(coin->guid), nullptr) << id;
        }
    }
    ASSERT_EQ(scene->spawnPoints.size(), map.spawnPoints.size());

    // A label and a position are all the ground check needs, so four different record types can
    // share one loop and still name the culprit.
    struct Spot {
        std::string what;
        Vec3 at;
    };
    std::vector<Spot> spots;
    for (const MapSpawnPoint& s : map.spawnPoints) spots.push_back({"spawn point " + s.id, s.transform.position});
    for (const MapPickup& c : map.coins) spots.push_back({"coin " + c.id, c.position});
    for (const MapPickup& g : map.gems) spots.push_back({"gem " + g.id, g.position});
    for (const MapEvent& e : map.events) spots.push_back({"event " + e.id, e.spawnPosition.position});
    for (const Spot& s : spots) {
        // With a reach of 2, a spot at height 5 needs a solid surface between 3 and 5. Being an
        // EXPECT, it reports every floating spot of a map in one run.
        EXPECT_TRUE(GroundBelow(s.at, 2.0f).has_value()) << s.what << " at " << s.at.x << "," << s.at.y << "," << s.at.z;
    }

    // Every pickup is a visible trigger named by its guid.
    for (const auto* list : {&map.coins, &map.gems}) {
        for (const MapPickup& p : *list) {
            // The sphere spans 0.1 to 0.5 above the pickup's position. The shift turns the layer
            // number into a one-layer mask, so the ground beneath cannot be among the hits.
            auto hits = Physics::OverlapSphere(p.position + Vec3(0, 0.3f, 0), 0.2f, 1u << MapSceneLayers::kPickups, true);
            // Pickups close together can share the sphere, so the right one is picked by name and
            // not by its place in the list.
            const auto own = std::find_if(hits.begin(), hits.end(),
                                          [&](platform::Collider* c) { return c->sceneObject().name == p.guid; });
            // This has to be an ASSERT, because the next lines dereference the iterator.
            ASSERT_NE(own, hits.end()) << p.id;
            EXPECT_TRUE((*own)->isTrigger());
            EXPECT_NE((*own)->sceneObject().tag, "");
        }
    }
    // Borders, kill planes and water are triggers on their own layers.
    for (const MapBorder& b : map.borders) {
        auto hits = Physics::OverlapSphere(b.trigger.transform.position, 0.1f, 1u << MapSceneLayers::kBorder, true);
        // Exactly one hit is demanded: a missing border fails, and so do two borders overlapping
        // at this centre. It also guards the front() calls below.
        ASSERT_EQ(hits.size(), 1u) << b.id;
        EXPECT_EQ(hits.front()->sceneObject().name, b.id);
        EXPECT_EQ(hits.front()->sceneObject().tag, MapSceneTags::kBorder);
    }
    for (const MapWater& w : map.water) {
        auto hits = Physics::OverlapSphere(w.volume.transform.position, 0.1f, 1u << MapSceneLayers::kWater, true);
        ASSERT_EQ(hits.size(), 1u) << w.id;
        EXPECT_EQ(hits.front()->sceneObject().tag, MapSceneTags::kWater);
    }
}

/// A walk over a grid of ground samples from the first spawn point: a step is drivable when the
/// ground below both samples is ground (not a wall or building) and the rise is small.
TEST_P(MapSceneTest, EveryExitCanBeReachedOverTheGround) {
    MapScene* scene = LoadMap(runtime(), GetParam());
    ASSERT_NE(scene, nullptr);
    const MapData& map = *scene->data;
    // With no borders the final loop would check nothing and pass, so the map is reported as
    // skipped.
    if (map.borders.empty()) GTEST_SKIP() << "no exits";
    Physics::SyncTransforms();

    // Neighbouring samples lie 5 units apart and may differ by 2 in height, a slope of about 22
    // degrees. Rays start at height 300 and run 600 down, to -300.
    constexpr float kStep = 5.0f, kMaxRise = 2.0f, kTop = 300.0f;
    // The extra one counts both edges: a width of 100 gives 21 columns, 0 to 20, with the last on
    // the far edge. The bounds are flat, so their y is the world's z.
    const int nx = int(map.boundsSize.x / kStep) + 1, nz = int(map.boundsSize.y / kStep) + 1;
    auto pointOf = [&](int ix, int iz) { return Vec3(map.boundsMin.x + float(ix) * kStep, 0, map.boundsMin.y + float(iz) * kStep); };
    // Samples are stored row by row, index = iz * nx + ix; all three arrays of this test use that
    // layout.
    std::vector<float> height(std::size_t(nx * nz), NAN);
    std::vector<char> state(std::size_t(nx * nz), 0);  // 0 unknown, 1 blocked, 2 ground
    // Casts the ray for a sample on the first request only and then answers from state. It fills
    // height as a side effect, so height may be read only after sample has been called for that
    // spot.
    auto sample = [&](int ix, int iz) -> int {
        const std::size_t i = std::size_t(iz * nx + ix);
        if (state[i] == 0) {
            RaycastHit hit;
            const Vec3 p = pointOf(ix, iz);
            const bool found = Physics::Raycast(p + Vec3(0, kTop, 0), {0, -1, 0}, kTop * 2, hit, MapSceneLayers::kSolidMask);
            // The ray meets the topmost surface, so a roof over a road makes the spot blocked. A
            // normal.y above 0.6 admits ground tilted up to about 53 degrees.
            const bool ground = found && hit.collider->sceneObject().layer() == MapSceneLayers::kGround && hit.normal.y > 0.6f;
            state[i] = ground ? 2 : 1;
            height[i] = found ? hit.point.y : NAN;
        }
        return state[i];
    };

    const Vec3 start = map.spawnPoints.front().transform.position;
    // The spawn point is moved to the nearest sample: 12 units from the edge is 2.4 steps, so
    // column 2 at 10 units. The clamp keeps a start on or past the edge inside the arrays.
    const int sx = std::clamp(int(std::lround((start.x - map.boundsMin.x) / kStep)), 0, nx - 1);
    const int sz = std::clamp(int(std::lround((start.z - map.boundsMin.y) / kStep)), 0, nz - 1);
    // Besides checking the start, this call fills its height, which the search reads first.
    ASSERT_EQ(sample(sx, sz), 2) << "no ground at the first spawn point";
    std::vector<char> reached(std::size_t(nx * nz), 0);
    std::deque<std::pair<int, int>> open{{sx, sz}};
    // A sample is marked when it is queued, not when it is taken out, so it enters the queue at
    // most once.
    reached[std::size_t(sz * nx + sx)] = 1;
    while (!open.empty()) {
        const auto [x, z] = open.front();
        open.pop_front();
        const float h = height[std::size_t(z * nx + x)];
        // Only the four straight neighbours are tried, so the walk cannot slip diagonally between
        // two blocked samples.
        for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int ax = x + dx, az = z + dz;
            if (ax < 0 || az < 0 || ax >= nx || az >= nz || reached[std::size_t(az * nx + ax)]) continue;
            // The order matters: sample fills the height that the second half reads. It also turns
            // away spots with a NAN height, for which the comparison with kMaxRise would be false
            // and let them through.
            if (sample(ax, az) != 2 || std::abs(height[std::size_t(az * nx + ax)] - h) > kMaxRise) continue;
            reached[std::size_t(az * nx + ax)] = 1;
            open.emplace_back(ax, az);
        }
    }
    // An exit counts as reached when its trigger contains at least one reached sample, so its
    // footprint has to cover a grid point.
    for (const MapBorder& b : map.borders) {
        bool found = false;
        for (int iz = 0; iz < nz && !found; ++iz) {
            for (int ix = 0; ix < nx && !found; ++ix) {
                if (!reached[std::size_t(iz * nx + ix)]) continue;
                Vec3 p = pointOf(ix, iz);
                // The sample is lifted to the trigger's own height, so that only its place on the
                // plan decides.
                p.y = b.trigger.transform.position.y;
                found = b.trigger.Contains(p);
            }
        }
        EXPECT_TRUE(found) << "exit " << b.id << " cannot be reached from " << map.spawnPoints.front().id;
    }
}

// The solids of a cell are split by the pavement block they stand on, so a car on the road stays
// clear of every solids collider's box. Split or merged, the same triangles answer every ray.
TEST_F(RuntimeFixture, TheCitysSolidsStandClearOfTheRoadsAndAnswerRaysAsOneMeshWould) {
    MapScene* scene = LoadMap(runtime(), MapId::City);
    ASSERT_NE(scene, nullptr);
    Physics::SyncTransforms();
    std::vector<platform::MeshCollider*> parts;
    for (MapSceneCell* cell : scene->cells)
        for (auto* c : cell->sceneObject().GetComponentsInChildren<platform::MeshCollider>(true))
            if (c->sceneObject().name.starts_with("Solids_")) parts.push_back(c);
    ASSERT_GT(parts.size(), scene->cells.size());

    // Where the traffic drives: a car's height over every road node.
    int covered = 0;
    for (const MapRoad& road : scene->data->roads)
        for (const MapRoadNode& node : road.nodes) {
            const Vec3 at = node.position + Vec3(0, 1.0f, 0);
            for (platform::MeshCollider* c : parts) {
                const platform::Bounds b = c->bounds();
                if (glm::all(glm::greaterThanEqual(at, b.min())) && glm::all(glm::lessThanEqual(at, b.max()))) {
                    ADD_FAILURE() << c->sceneObject().name << " covers a node of " << road.id;
                    ++covered;
                    break;
                }
            }
            if (covered > 5) return;
        }

    // The old form: every solid triangle in one mesh, alone on a layer of its own.
    constexpr int kReferenceLayer = 30;
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (platform::MeshCollider* c : parts) {
        const auto base = std::uint32_t(vertices.size());
        for (const Vec3& v : c->vertices()) vertices.push_back(c->transform().TransformPoint(v));
        for (std::uint32_t i : c->indices()) indices.push_back(base + i);
    }
    auto* merged = platform::SceneObject::Create("MergedSolids");
    merged->SetLayer(kReferenceLayer);
    merged->AddComponent<platform::MeshCollider>()->SetTriangles(std::move(vertices), std::move(indices));
    Physics::SyncTransforms();
    // Seeded rays over the middle of the city, down from above and level at car height.
    std::uint32_t seed = 12345u;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vec3 from(-600.0f + 1200.0f * next(), i % 2 ? 60.0f : 1.0f, -400.0f + 800.0f * next());
        const float angle = 6.2831853f * next();
        const Vec3 dir = i % 2 ? Vec3(0, -1, 0) : Vec3(std::sin(angle), 0, std::cos(angle));
        RaycastHit split, whole;
        const bool a = Physics::Raycast(from, dir, 80.0f, split, 1u << MapSceneLayers::kScenery);
        const bool b = Physics::Raycast(from, dir, 80.0f, whole, 1u << kReferenceLayer);
        // A hit on something else of the scenery layer than the solids is no part of this check.
        if (a && !split.collider->sceneObject().name.starts_with("Solids_")) continue;
        ASSERT_EQ(a, b) << "ray " << i;
        if (!a) continue;
        ++hits;
        EXPECT_NEAR(split.distance, whole.distance, 1e-3f) << "ray " << i;
    }
    EXPECT_GT(hits, 500);
}

/// Notes the triggers its body meets, with where the body stood.
struct TriggerLog : platform::Behaviour {
    std::vector<std::pair<std::string, Vec3>> entered;
    void OnTriggerEnter(platform::Collider& other) override {
        entered.emplace_back(other.sceneObject().name, transform().position());
    }
};

// Only a pickup's drawn look turns and bobs; its trigger rests where the pickup stands and a car
// body passing through still meets it as it comes within reach.
TEST_F(RuntimeFixture, APickupsTriggerStaysPutWhileItsLookTurns) {
    MapScene* scene = LoadMap(runtime(), MapId::City);
    ASSERT_NE(scene, nullptr);
    const MapPickup& coin = scene->data->coins.front();
    platform::SceneObject* pickup = nullptr;
    for (MapSceneCell* cell : scene->cells)
        if (cell->coins)
            if (platform::Transform* t = cell->coins->transform().Find(coin.guid)) pickup = &t->sceneObject();
    ASSERT_NE(pickup, nullptr);
    pickup->SetActive(true);  // shown as a loaded cell shows it
    platform::Transform* look = pickup->transform().Find("Look");
    ASSERT_NE(look, nullptr);
    auto* trigger = pickup->GetComponent<platform::Collider>();
    ASSERT_NE(trigger, nullptr);
    Frames(2);
    const Vec3 rest = pickup->transform().position();
    const platform::Quat turned = look->rotation();
    const std::uint64_t version = pickup->transform().version();
    Frames(30);
    EXPECT_EQ(pickup->transform().version(), version) << "the trigger's object never moves";
    EXPECT_NE(look->rotation(), turned) << "the look turns";
    EXPECT_NEAR(trigger->bounds().center.y, rest.y, 1e-4f);

    // A body driven level through the pickup at 10 m/s meets it within a step of its reach.
    auto* car = platform::SceneObject::Create("Car");
    car->transform().SetPosition(rest + Vec3(-8.0f, 0.0f, 0.0f));
    car->AddComponent<platform::BoxCollider>()->SetSize({2.0f, 1.4f, 2.0f});
    auto* body = car->AddComponent<platform::Rigidbody>();
    body->SetIsKinematic(true);
    auto* log = car->AddComponent<TriggerLog>();
    for (int i = 0; i < 120; ++i) {
        body->MovePosition(car->transform().position() + Vec3(10.0f * platform::Time::deltaTime(), 0.0f, 0.0f));
        Frames(1);
    }
    const auto met = std::find_if(log->entered.begin(), log->entered.end(),
                                  [&](const auto& e) { return e.first == coin.guid; });
    ASSERT_NE(met, log->entered.end());
    const float reach = 1.2f + 1.0f;  // the trigger's radius and half the body
    EXPECT_NEAR(rest.x - met->second.x, reach, 10.0f * 0.02f + 0.05f);
}

// The maps are listed by hand: a new MapId is tested only once it is added here. The names become
// part of the test names, which must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(AllMaps, MapSceneTest,
                         ::testing::Values(MapId::City, MapId::Offroad, MapId::Industrial, MapId::Garage),
                         [](const ::testing::TestParamInfo<MapId>& p) { return std::string(MapIdName(p.param)); });

/// The shipped city, edited, as the assets the map loads from (the car templates it names
/// come along) until the end of the scope.
class EditedCity {
public:
    explicit EditedCity(const std::function<void(std::string&)>& edit) : savedRoot_(platform::Assets::Root()) {
        std::filesystem::create_directories(dir_.Path() / "maps");
        std::filesystem::copy(savedRoot_ / "cars", dir_.Path() / "cars", std::filesystem::copy_options::recursive);
        std::ifstream in(savedRoot_ / "maps" / "city.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        edit(text);
        std::ofstream(dir_.Path() / "maps" / "city.json") << text;
        platform::Assets::SetRoot(dir_.Path());
    }
    ~EditedCity() { platform::Assets::SetRoot(savedRoot_); }

private:
    TempDir dir_;
    std::filesystem::path savedRoot_;
};

TEST(MapSceneLoadTest, ABadMapFileFailsTheLoadNamingFileObjectAndReason) {
    // A good city file with one coin's guid blanked out.
    EditedCity city([](std::string& text) {
        const std::size_t at = text.find("\"guid\":\"", text.find("\n  \"coins\": ["));
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = text.find('"', at + 8);
        text.erase(at + 8, end - (at + 8));
    });
    platform::HeadlessBackend backend;
    platform::Runtime runtime(backend);
    platform::LogCapture log;
    std::string error;
    EXPECT_EQ(LoadMap(runtime, MapId::City, &error), nullptr);
    EXPECT_NE(error.find("city.json"), std::string::npos) << error;
    EXPECT_NE(error.find("coin"), std::string::npos) << error;
    EXPECT_NE(error.find("guid"), std::string::npos) << error;
    EXPECT_TRUE(runtime.FindObjectsOfType<MapScene>(true).empty()) << "a failed load leaves nothing behind";
}

// The city visited again is built from what its first visit read (no second read in the frame
// that starts the load), until its file changes; the other maps are read at every visit.
TEST(MapSceneLoadTest, TheCityVisitedAgainIsBuiltFromItsFirstReadUntilItsFileChanges) {
    TempDir dir;
    const auto savedRoot = platform::Assets::Root();
    std::filesystem::create_directories(dir.Path() / "maps");
    // The city names its traffic's car templates: they come along.
    std::filesystem::copy(savedRoot / "cars", dir.Path() / "cars", std::filesystem::copy_options::recursive);
    for (const char* file : {"city.json", "garage.json"})
        std::filesystem::copy(savedRoot / "maps" / file, dir.Path() / "maps" / file);
    platform::Assets::SetRoot(dir.Path());
    const auto visit = [](MapId id) {
        platform::HeadlessBackend backend;
        platform::Runtime runtime(backend);
        std::string error;
        MapScene* scene = LoadMap(runtime, id, &error);
        EXPECT_NE(scene, nullptr) << error;
        return scene ? scene->data : nullptr;
    };
    const std::shared_ptr<const MapData> garage = visit(MapId::Garage);
    ASSERT_NE(garage, nullptr);
    EXPECT_NE(visit(MapId::Garage), garage);
    const std::shared_ptr<const MapData> first = visit(MapId::City);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(visit(MapId::City), first);
    std::ofstream(dir.Path() / "maps" / "city.json", std::ios::app) << "\n";
    const std::shared_ptr<const MapData> changed = visit(MapId::City);
    ASSERT_NE(changed, nullptr);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->name, first->name);
    EXPECT_EQ(changed->spawnPoints.size(), first->spawnPoints.size());
    platform::Assets::SetRoot(savedRoot);
}

// Scenery a box smash names is built apart, look and solid together, so the event can hide it.
TEST(MapSceneLoadTest, SceneryABoxSmashHidesStandsApartFromItsCellsMergedMeshes) {
    EditedCity city([](std::string& text) {
        const std::string cones = R"("objectsToHide":["cone_0001","cone_0002"])";
        const std::size_t at = text.find(cones);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, cones.size(), R"("objectsToHide":["cone_0001","bench_0001","lamp_0001"])");
    });
    {
        platform::HeadlessBackend backend;
        platform::Runtime runtime(backend);
        MapScene* map = LoadMap(runtime, MapId::City);
        ASSERT_NE(map, nullptr);
        const auto find = [map](const char* id) -> platform::SceneObject* {
            for (MapSceneCell* cell : map->cells)
                if (platform::Transform* colliders = cell ? cell->transform().Find("Colliders") : nullptr)
                    if (platform::Transform* t = colliders->Find(id)) return &t->sceneObject();
            return nullptr;
        };
        for (const auto& [id, solid] : {std::pair{"bench_0001", false}, {"lamp_0001", true}}) {
            SCOPED_TRACE(id);
            platform::SceneObject* o = find(id);
            ASSERT_NE(o, nullptr);
            EXPECT_NE(o->GetComponent<platform::MeshRenderer>(), nullptr);
            auto* collider = o->GetComponent<platform::Collider>();
            EXPECT_EQ(collider != nullptr, solid);
            // The lamp's post stands where the merged solids no longer have it.
            if (solid) {
                RaycastHit hit;
                const Vec3 post(-975.75f, 3.0f, -494.75f);
                ASSERT_TRUE(Physics::Raycast(post + Vec3(0, 0, -3), {0, 0, 1}, 6.0f, hit, MapSceneLayers::kSolidMask));
                EXPECT_EQ(hit.collider, collider);
                o->SetActive(false);
                runtime.Frame();
                EXPECT_FALSE(Physics::Raycast(post + Vec3(0, 0, -3), {0, 0, 1}, 6.0f, hit, MapSceneLayers::kSolidMask) &&
                             hit.distance < 3.5f) << "hidden, nothing of it stops a car";
            }
        }
        EXPECT_EQ(find("bench_0002"), nullptr) << "the rest stays merged";
    }
}

TEST(MapSceneRenderTest, TheCityFromAboveStaysInsideTheDrawCallBudgetAtMedium) {
    platform::SdlOptions options;
    options.offscreen = true;
    options.width = 960;
    options.height = 540;
    std::string reason;
    // A machine that cannot make an offscreen context skips the test, as there is nothing to
    // measure there.
    auto backend = platform::SdlBackend::Create(options, reason);
    if (!backend) GTEST_SKIP() << "no offscreen GL here: " << reason;
    platform::Runtime runtime(*backend);
    // The level is chosen by index and then checked by name, so reordering the levels fails here
    // instead of measuring another quality.
    platform::QualitySettings::SetQualityLevel(2);
    ASSERT_EQ(platform::QualitySettings::current().name, "Medium");
    ASSERT_NE(LoadMap(runtime, MapId::City), nullptr);

    // High over the south edge, looking across the whole city.
    platform::SceneObject* cam = platform::SceneObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<platform::Camera>();
    // The camera stands about 1177 units from the origin, so this far plane leaves over 1800 units
    // beyond the centre in view.
    camera->farClipPlane = 3000.0f;
    cam->transform().SetPosition({0, 420, -1100});
    cam->transform().LookAt({0, 0, 0});
    for (int i = 0; i < 3; ++i) runtime.Frame();
    const platform::RenderStats stats = platform::RenderStats::LastFrame();
    std::cout << "[ city draw calls at Medium from above: " << stats.drawCalls << " (shadow " << stats.shadowDrawCalls
              << "), triangles " << stats.triangles << " ]\n";
    // Without this lower limit, a frame that drew nothing would pass the budget.
    EXPECT_GT(stats.drawCalls, 0);
    EXPECT_LE(stats.drawCalls, 300);
    std::error_code ec;
    // The error code keeps a folder failure from throwing; the screenshot check below is what has
    // to succeed.
    std::filesystem::create_directories(TORVALO_PICTURE_DIR, ec);
    const std::string picture = std::string(TORVALO_PICTURE_DIR) + "/map-city-above.png";
    const char* why = "";
    EXPECT_TRUE(backend->SaveScreenshot(picture.c_str(), &why)) << why;

    // At street level the shadow map is drawn too.
    cam->transform().SetPosition({2, 3, -200});
    cam->transform().LookAt({2, 2, 0});
    // New frames must run after the move, because LastFrame would otherwise still describe the
    // view from above.
    for (int i = 0; i < 2; ++i) runtime.Frame();
    const platform::RenderStats street = platform::RenderStats::LastFrame();
    std::cout << "[ city draw calls at Medium at street level: " << street.drawCalls << " (shadow "
              << street.shadowDrawCalls << ") ]\n";
    EXPECT_LE(street.drawCalls, 300);
}

}  // namespace
}  // namespace torvalo::test
