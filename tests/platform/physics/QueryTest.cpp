// Ray, sphere and overlap queries: what they hit, where, and what masks and triggers let through.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

using namespace platform;

namespace {

// Each test builds its own small scene in the headless runtime. The base fixture's destructor
// restores the global layer-collision settings, so a test may change them without undoing it.
class Queries : public torvalo::test::PhysicsFixture {
protected:
    // No Rigidbody is added, so a hit on such a box reports a null rigidbody. The position is the
    // box's centre: a unit box at z = 5 has its near face at z = 4.5.
    BoxCollider* StaticBox(const std::string& name, Vec3 at, Vec3 size = Vec3(1.0f), int layer = 0) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
};

TEST_F(Queries, RaycastReportsPointNormalDistanceAndCollider) {
    // The wall is 1 m thick around z = 10, so its faces lie at z = 9.5 and z = 10.5. The forward
    // ray must stop at the first and the linecast from z = 20 at the second, each with a normal
    // facing back toward its start.
    BoxCollider* wall = StaticBox("wall", {0, 1, 10}, {4, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, 100.0f, hit));  // direction need not be unit
    // The direction passed in has length 2, yet the distance is in metres: 9.5, not the 4.75 that
    // counting in direction lengths would give.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The reach of 9 m ends half a metre before the face at 9.5.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9.0f, hit));   // too short
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, 100.0f, hit));  // the other way
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, 100.0f, hit));   // no direction
    ASSERT_TRUE(Physics::Linecast({0, 1, 20}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
}

TEST_F(Queries, LayerMasksAndTriggersDecideWhatARaySees) {
    // Along the ray from the origin the order is volume (z = 2, a trigger), near (z = 5, layer 8),
    // far (z = 10, layer 0). Each case below removes some of these and expects the closest one
    // left.
    StaticBox("near", {0, 0, 5}, Vec3(1.0f), 8);
    BoxCollider* far = StaticBox("far", {0, 0, 10}, Vec3(1.0f), 0);
    BoxCollider* volume = StaticBox("volume", {0, 0, 2}, Vec3(1.0f), 0);
    volume->SetTrigger(true);
    struct Case {
        std::uint32_t mask;
        bool triggers;
        const char* expected;
    };
    // With layer 8 cleared from the mask and triggers off, near and volume both drop out and far
    // answers. The last case selects layer 3, where nothing lives, so even with triggers on the
    // ray finds nothing.
    const Case cases[] = {
        {Physics::kAllLayers, false, "near"},
        {Physics::kAllLayers, true, "volume"},
        {~(1u << 8), false, "far"},
        {1u << 8, false, "near"},
        {1u << 3, true, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, kForward, 50.0f, hit, c.mask, c.triggers);
        // A null name stands for an expected miss. The loop moves on here because there is no
        // collider to read a name from.
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(hit.collider->sceneObject().name, c.expected);
    }
    // The list must come back sorted by distance: volume at 1.5 m, near at 4.5 m, far at 9.5 m.
    // The trigger counts only because the last argument asks for it.
    const auto all = Physics::RaycastAll({0, 0, 0}, kForward, 50.0f, Physics::kAllLayers, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, volume);
    EXPECT_EQ(all[2].collider, far);
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(Queries, RayNamesThePartOfACompoundBodyItHit) {
    // The hull is 1 m high around y = 5, so its top is at 5.5. The roof is a ball centred at y = 6
    // on a child object, and its top at 6.5 follows from a default radius of 0.5.
    auto* car = SceneObject::Create("car");
    car->transform().SetPosition({0, 5, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* hull = car->AddComponent<BoxCollider>();
    hull->SetSize({2, 1, 4});
    auto* roofObj = SceneObject::Create("roof", &car->transform());
    roofObj->transform().SetLocalPosition({0, 1, 0});
    roofObj->SetLayer(5);
    auto* roof = roofObj->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, -kUp, 50.0f, hit));
    EXPECT_EQ(hit.collider, roof);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
    // The roof's layer is masked out: the ray goes on to the hull below it.
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, -kUp, 50.0f, hit, ~(1u << 5)));
    // Masks work on the layer of the part, not of the whole body: the roof's layer 5 is out while
    // the hull on the root's layer still answers.
    EXPECT_EQ(hit.collider, hull);
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    EXPECT_EQ(roof->attachedRigidbody(), rb);
}

TEST_F(Queries, ShapesFollowScaleAndRotation) {
    auto* o = SceneObject::Create("slab");
    o->transform().SetPosition({0, 0, 0});
    // Scale applies in local axes before the turn. The unit box becomes 2 x 3 x 1 and its centre
    // offset of 1 becomes 2; after the turn it spans z from -3 to -1, with its top at y = 1.5.
    o->transform().SetLocalScale({2, 3, 1});
    o->transform().SetEulerAngles({0, 90, 0});  // local +X now points along -Z
    auto* box = o->AddComponent<BoxCollider>();
    box->SetCenter({1, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, -2}, -kUp, 50.0f, hit));  // centre scaled to 2 m along -Z
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.min().z, -3.0f, 1e-3f);
    EXPECT_NEAR(b.max().z, -1.0f, 1e-3f);
    EXPECT_NEAR(b.max().y, 1.5f, 1e-3f);
    // Moving a static collider carries it along at the next step.
    o->transform().SetPosition({100, 0, 0});
    // Two frames at 60 per second last about 33 ms, long enough to hold at least one 20 ms physics
    // step, which is when the move takes effect.
    Frames(2);
    EXPECT_FALSE(Physics::Raycast({0, 10, -2}, -kUp, 50.0f, hit));
    EXPECT_TRUE(Physics::Raycast({100, 10, -2}, -kUp, 50.0f, hit));
}

TEST_F(Queries, SphereCastAndOverlapsFindWhatIsNear) {
    StaticBox("a", {0, 0, 10});
    StaticBox("b", {3, 0, 0});
    auto* capsuleObj = SceneObject::Create("c");
    capsuleObj->transform().SetPosition({-3, 0, 0});
    auto* capsule = capsuleObj->AddComponent<CapsuleCollider>();
    capsule->SetHeight(4);
    capsule->SetRadius(0.5f);
    RaycastHit hit;
    // A thin ray passes beside the box; a ball of radius 0.8 clips its edge.
    EXPECT_FALSE(Physics::Raycast({1.2f, 0, 0}, kForward, 20.0f, hit, Physics::kAllLayers));
    // Box a reaches x = 0.5, so the path at x = 1.2 passes 0.7 m beside it. A ball of radius 0.8
    // touches the front edge when its centre is sqrt(0.64 - 0.49) = 0.39 m short of z = 9.5, so it
    // travels about 9.11 m.
    ASSERT_TRUE(Physics::SphereCast({1.2f, 0, 0}, 0.8f, kForward, 20.0f, hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "a");
    EXPECT_GT(hit.distance, 8.5f);
    EXPECT_LT(hit.distance, 9.5f);

    // The vectors of names are compared element by element, so the order of the overlap results
    // matters as well as their content: b has to come before c.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->sceneObject().name);
        return out;
    };
    // The box's near face is at x = 2.5 and the capsule's side at x = -2.5, so a radius of 2.6
    // reaches both and 2.0 reaches neither. Box a starts at z = 9.5, far outside.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f)), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), std::vector<std::string>{});
    // The second argument holds half extents. The box spans x from -3 to 3 and y from 1.8 to 2.0,
    // and so meets the capsule, whose top is at y = 2. Read as full sizes it would end at x = -1.5
    // and touch nothing.
    EXPECT_TRUE(Physics::CheckBox({0, 1.9f, 0}, {3.0f, 0.1f, 0.1f}));   // reaches the capsule's top
    EXPECT_FALSE(Physics::CheckBox({0, 2.6f, 0}, {3.0f, 0.1f, 0.1f}));  // above everything
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 9}, 0.6f));
    // The capsule's nearest point to a point beside its middle is on its side.
    const Vec3 p = capsule->ClosestPoint({-1, 0.3f, 0});
    // The capsule's straight part runs from y = -1.5 to 1.5, so at y = 0.3 the nearest point keeps
    // its height and lies one radius from the axis: -3 + 0.5.
    EXPECT_NEAR(p.x, -2.5f, 1e-3f);
    EXPECT_NEAR(p.y, 0.3f, 1e-3f);
}

TEST_F(Queries, TerrainRaysLandOnTheGridAsItIsSampled) {
    auto* o = SceneObject::Create("terrain");
    o->transform().SetPosition({-10, 0, -10});
    auto* terrain = o->AddComponent<TerrainCollider>();
    const int cols = 5, rows = 4;
    std::vector<float> heights;
    // Heights go in row by row with the column running fastest. The first cell has corners 0, 1,
    // 1.5 and 0, which are not in one plane, so its middle is at 0 or 1.25 depending on the
    // diagonal that splits it. Rays and SampleHeight agree only if both use the same diagonal.
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) heights.push_back(float((i * 7 + j * 3) % 5) * 0.5f);
    terrain->SetHeights(cols, rows, heights, {4.0f, 5.0f});
    // Sample points are measured from the terrain's corner, which sits at (-10, -10) in the world,
    // hence the offset in the ray. They must stay within the grid's 4 x 4 m by 3 x 5 m, that is 16
    // by 15 m.
    for (const Vec2 at : {Vec2(1.0f, 1.0f), Vec2(3.5f, 4.2f), Vec2(9.1f, 12.7f), Vec2(15.9f, 0.3f)}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({-10 + at.x, 50, -10 + at.y}, -kUp, 100.0f, hit)) << at.x;
        EXPECT_NEAR(hit.point.y, terrain->SampleHeight(at.x, at.y), 2e-3f) << at.x << "," << at.y;
        EXPECT_EQ(hit.collider, terrain);
    }
    LogCapture log;
    terrain->SetHeights(3, 3, {1, 2}, {1, 1});
    EXPECT_TRUE(log.Contains("Terrain collider on 'terrain': 2 heights do not fill a 3 x 3 grid"));
}

TEST_F(Queries, MeshCollidersUseHullsOrExactTriangles) {
    // A ramp of two triangles rising along +Z, and a pyramid hull.
    auto* rampObj = SceneObject::Create("ramp");
    auto* ramp = rampObj->AddComponent<MeshCollider>();
    // The ramp climbs 2 m over 4 m, so at z = 2 the surface is at y = 1. The index order makes
    // both triangles face up by the right-hand rule, toward the falling ray.
    ramp->SetTriangles({{-2, 0, 0}, {2, 0, 0}, {2, 2, 4}, {-2, 2, 4}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 2}, -kUp, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, ramp);
    auto* pyramidObj = SceneObject::Create("pyramid");
    pyramidObj->transform().SetPosition({10, 0, 0});
    auto* pyramid = pyramidObj->AddComponent<MeshCollider>();
    pyramid->SetConvexPoints({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}});
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, -kUp, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.06f);  // hulls carry a thin margin
    LogCapture log;
    // Index 2 is the third entry, whose value 1 is out of range for a single vertex. The whole
    // call has to be refused before the old triangles are replaced, as the ray below checks.
    ramp->SetTriangles({{0, 0, 0}}, {0, 0, 1});
    EXPECT_TRUE(log.Contains("index 2 points at vertex 1 of 1"));
    EXPECT_TRUE(Physics::Raycast({0, 10, 2}, -kUp, 20.0f, hit));  // the old mesh stays
}

TEST_F(Queries, IgnoredLayersPassThroughEachOther) {
    Ground();
    // The low box fills y from 0 to 1. A unit box therefore rests with its centre at 0.5 when it
    // passes through to the ground, and at 1.5 when it is held up; these two heights tell the
    // outcomes apart.
    auto* lowObj = SceneObject::Create("low");
    lowObj->SetLayer(9);
    lowObj->transform().SetPosition({0, 0.5f, 0});
    lowObj->AddComponent<BoxCollider>();
    Rigidbody* faller = Box("faller", {0, 3, 0});
    faller->sceneObject().SetLayer(10);
    Physics::IgnoreLayerCollision(9, 10);
    // The pair is asked for in reverse order because the setting must be symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
    RunFor(2.0);
    EXPECT_NEAR(faller->position().y, 0.5f, 0.05f);  // fell through the layer-9 box onto the ground
    // At this moment the faller still sits inside the low box. No step runs before the next line
    // lifts it out, so the two never have to be pushed apart.
    Physics::IgnoreLayerCollision(9, 10, false);
    faller->transform().SetPosition({0, 3, 0});
    RunFor(2.0);
    EXPECT_NEAR(faller->position().y, 1.5f, 0.05f);  // lands on it again
}

}  // namespace

namespace {

/// A seeded scatter of points and directions for comparing queries.
struct Scatter {
    std::uint32_t seed = 2024u;
    float Next() {
        // The multiplication wraps modulo 2^32, which unsigned arithmetic defines, so every run
        // draws the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and stays below 1.
        return float(seed >> 8) / float(1u << 24);
    }
    Vec3 Point(const Vec3& lo, const Vec3& hi) { return lo + (hi - lo) * Vec3(Next(), Next(), Next()); }
    // The small shift along x keeps a draw from the exact middle of the cube from being normalized
    // as a zero vector. Directions lean toward the cube's corners, which does no harm when two
    // queries are compared on the same rays.
    Vec3 Direction() { return glm::normalize(Point(Vec3(-1.0f), Vec3(1.0f)) + Vec3(1e-3f, 0, 0)); }
};

/// Boxes, balls, hulls, a triangle mesh and two moving car-like bodies packed into a few metres.
void Clutter(std::vector<Rigidbody*>& bodies) {
    Scatter s;
    // Twelve objects over four kinds give three each of box, ball, hull and triangle mesh.
    for (int i = 0; i < 12; ++i) {
        auto* o = SceneObject::Create("clutter");
        o->transform().SetPosition(s.Point({-6, 0, -6}, {6, 3, 6}));
        o->transform().SetEulerAngles(s.Point(Vec3(0.0f), Vec3(90.0f)));
        switch (i % 4) {
            case 0: o->AddComponent<BoxCollider>()->SetSize(s.Point(Vec3(0.3f), Vec3(2.0f))); break;
            case 1: o->AddComponent<SphereCollider>()->SetRadius(0.3f + s.Next()); break;
            case 2:
                o->AddComponent<MeshCollider>()->SetConvexPoints(
                    {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0.3f}, {0.2f, -0.4f, 0}});
                break;
            default:
                o->AddComponent<MeshCollider>()->SetTriangles({{-2, 0, -2}, {2, 0, -2}, {2, 1, 2}, {-2, 1, 2}},
                                                              {0, 2, 1, 0, 3, 2});
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto* o = SceneObject::Create("car");
        o->transform().SetPosition({-2.0f + 4.0f * float(i), 1.0f, 0.0f});
        auto* rb = o->AddComponent<Rigidbody>();
        // Without gravity the bodies stay at the height of the clutter and drift sideways, at 3
        // m/s along x and 1 m/s along z in opposite senses.
        rb->SetUseGravity(false);
        rb->SetVelocity({3.0f, 0.0f, 1.0f - 2.0f * float(i)});
        o->AddComponent<MeshCollider>()->SetConvexPoints(
            {{-0.9f, 0, -2.2f}, {0.9f, 0, -2.2f}, {0.9f, 0, 2.2f}, {-0.9f, 0, 2.2f}, {-0.8f, 1.3f, -1}, {0.8f, 1.3f, -1},
             {0.8f, 1.3f, 0.8f}, {-0.8f, 1.3f, 0.8f}});
        bodies.push_back(rb);
    }
}

}  // namespace

// The probes of a car ask for the first of several rays that hits, with one look-up round them all:
// the answer must be what separate rays in turn give, through bodies that have moved since the
// world last sorted them and with the caster's own body passed through.
TEST_F(Queries, TheFirstOfAGroupOfRaysIsWhatSeparateRaysFind) {
    std::vector<Rigidbody*> cars;
    Clutter(cars);
    Physics::Simulate(0.02f);
    Physics::Simulate(0.02f);
    Scatter s;
    int hits = 0, firstMissed = 0;
    for (int g = 0; g < 1500; ++g) {
        const Vec3 at = s.Point({-7, -0.5f, -7}, {7, 3.5f, 7});
        // The expressions in a braced list are evaluated from left to right, so the rays take
        // their draws in a fixed order. Every seventh group gets a 30 m third ray, which stretches
        // the region a shared look-up has to cover.
        const std::initializer_list<Physics::Ray> group = {
            {at, s.Direction(), 1.0f + 6.0f * s.Next()},
            {at + s.Point(Vec3(-1.0f), Vec3(1.0f)), s.Direction(), 1.0f + 4.0f * s.Next()},
            {at + s.Point(Vec3(-1.0f), Vec3(1.0f)), s.Direction(), g % 7 == 0 ? 30.0f : 5.0f}};
        // Every third group is cast on behalf of a car, and the cars take turns: group 0 uses car
        // 0, group 3 car 1, group 6 car 0.
        const Rigidbody* own = g % 3 == 0 ? cars[std::size_t(g % 2)] : nullptr;
        int expected = -1;
        RaycastHit one;
        int index = 0;
        for (const Physics::Ray& r : group) {
            const bool hit = own ? Physics::Raycast(r.origin, r.direction, r.length, one, Physics::kAllLayers, *own)
                                 : Physics::Raycast(r.origin, r.direction, r.length, one);
            if (hit) {
                // Leaving the loop at the first hit keeps that ray's result in one, which is what
                // the grouped query is compared with. If nothing hits, expected stays -1.
                expected = index;
                break;
            }
            ++index;
        }
        RaycastHit first;
        const int found = Physics::RaycastFirst(group, first, Physics::kAllLayers, own);
        ASSERT_EQ(found, expected) << "group " << g;
        if (found < 0) continue;
        ++hits;
        // Counts the groups whose first ray missed and a later one answered, the case that shows
        // the rays are tried in order.
        firstMissed += found > 0;
        EXPECT_EQ(first.collider, one.collider) << "group " << g;
        EXPECT_FLOAT_EQ(first.distance, one.distance) << "group " << g;
        EXPECT_EQ(first.point, one.point) << "group " << g;
    }
    // The two queries would also agree if every ray missed, so these floors make sure enough
    // groups really hit something.
    EXPECT_GT(hits, 300);
    EXPECT_GT(firstMissed, 50);
}

// A hull is met by rays on the flat of its faces where the faces pushed out by its margin lie: a
// cube's hull answers there as a box that much larger does (toward the edges it is rounded).
TEST_F(Queries, AHullMeetsRaysOnItsFacesGrownByItsMargin) {
    constexpr float kMargin = 0.04f;  // the physics library's margin for hulls
    const Vec3 turn(10, 25, 0);
    auto* cube = SceneObject::Create("cube");
    cube->transform().SetEulerAngles(turn);
    cube->AddComponent<MeshCollider>()->SetConvexPoints(
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
    auto* box = SceneObject::Create("box");
    // The box and the hull occupy the same space. Separate layers let each ray be cast at one of
    // them at a time.
    box->SetLayer(1);
    box->transform().SetEulerAngles(turn);
    box->AddComponent<BoxCollider>()->SetSize(Vec3(2.0f + 2.0f * kMargin));
    Physics::SyncTransforms();
    Scatter s;
    int onFaces = 0, misses = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec3 from = s.Point(Vec3(-4.0f), Vec3(4.0f));
        // Aiming at a point in a cube only slightly larger than the shapes gives many hits and
        // still some misses. Start and target are at most sqrt(3) x 5.5 = 9.5 m apart, so a reach
        // of 10 m always gets there.
        const Vec3 dir = glm::normalize(s.Point(Vec3(-1.5f), Vec3(1.5f)) - from);
        RaycastHit onHull, onBox;
        const bool a = Physics::Raycast(from, dir, 10.0f, onHull, 1u << 0);
        const bool b = Physics::Raycast(from, dir, 10.0f, onBox, 1u << 1);
        // The hull with its margin lies within the larger box, so a ray that misses the box must
        // miss the hull too.
        if (!b) {
            EXPECT_FALSE(a) << "ray " << i << " meets the hull outside the larger box";
            ++misses;
            continue;
        }
        // Undoing the rotation puts the hit point in the box's own axes. The axis of the face that
        // was hit reads about 1.04, so at most two can be below 0.96: (1.04, 0.5, -0.3) counts 2
        // and is kept, (1.04, 0.98, 0) counts 1 and is skipped as near an edge.
        const Vec3 local = glm::inverse(box->transform().rotation()) * onBox.point;
        const int flat = int(std::fabs(local.x) < 1.0f - kMargin) + int(std::fabs(local.y) < 1.0f - kMargin) +
                         int(std::fabs(local.z) < 1.0f - kMargin);
        if (flat < 2) continue;  // toward an edge, where the hull is rounded
        ++onFaces;
        ASSERT_TRUE(a) << "ray " << i;
        EXPECT_NEAR(onHull.distance, onBox.distance, 1e-4f) << "ray " << i;
        EXPECT_GT(glm::dot(onHull.normal, onBox.normal), 0.999f) << "ray " << i;
    }
    EXPECT_GT(onFaces, 800);
    EXPECT_GT(misses, 50);
}
