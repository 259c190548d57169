// Every ramp jump and box smash the generator places in the city can be played by a new player in
// the starter car: a ramp straight ahead of the start, tall enough that the jump is measured from
// its lip, with a clear run-up and landing and a target the car clears at full throttle; boxes
// whose straight line from the start scores the target, with nothing solid in the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Generators.h"
#include "content/MapData.h"

namespace torvalo::test {
namespace {

using platform::Vec3;

/// The game's jump rules: the take-off point is the last ground closer than this to a ray cast
/// from 0.25 m above the car.
constexpr float kTakeOffHeight = 3.5f, kLandingHeight = 0.5f, kRayLift = 0.25f;
/// Half the starter car's width (m), with a little room.
constexpr float kCarHalfWidth = 1.1f;
/// The starter car's full-throttle pull from a standstill, kept a little low: it reaches 85 km/h
/// in 95 m (2.9 m/s^2 on average).
constexpr float kAcceleration = 2.8f;
constexpr float kGravity = 9.81f;

/// A rectangle on the ground along a heading: from `from`, `length` ahead, `halfWidth` each side.
struct Corridor {
    Vec3 from, ahead, right;
    float length, halfWidth;

    static Corridor Along(const MapTransform& start, float length, float halfWidth) {
        const float yaw = glm::radians(start.rotation.y);
        const Vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
        return {start.position, ahead, Vec3(ahead.z, 0, -ahead.x), length, halfWidth};
    }
    float Along(const Vec3& p) const { return glm::dot(p - from, ahead); }
    float Across(const Vec3& p) const { return glm::dot(p - from, right); }
    /// Whether a footprint (centre, half extents along x and z before its yaw) overlaps the
    /// corridor. The city's headings are quarter turns, so footprints and corridors stay square to
    /// each other.
    bool Overlaps(const Vec3& centre, float halfX, float halfZ, float yaw) const {
        if (std::lround(yaw / 90.0f) % 2 != 0) std::swap(halfX, halfZ);
        const bool alongX = std::fabs(ahead.x) > 0.5f;
        const float halfAlong = alongX ? halfX : halfZ, halfAcross = alongX ? halfZ : halfX;
        const float a = Along(centre), c = Across(centre);
        return a + halfAlong > 0 && a - halfAlong < length && std::fabs(c) - halfAcross < halfWidth;
    }
};

/// The solid things standing in a corridor: scenery that is not ground, invisible walls and
/// breakables (except those the event clears while it runs).
std::vector<std::string> Obstacles(const MapData& map, const Corridor& c, const std::vector<std::string>& cleared = {}) {
    std::vector<std::string> out;
    for (const MapPrimitive& p : map.geometry) {
        if (!p.collider || !p.surface.empty()) continue;
        const float radius = p.radius * std::max(p.transform.scale.x, p.transform.scale.z);
        const float hx = std::max(p.size.x * p.transform.scale.x * 0.5f, radius);
        const float hz = std::max(p.size.z * p.transform.scale.z * 0.5f, radius);
        if (c.Overlaps(p.transform.position, hx, hz, p.transform.rotation.y)) out.push_back(p.id);
    }
    for (const MapCollider& w : map.colliders)
        if (c.Overlaps(w.volume.transform.position, w.volume.size.x * 0.5f, w.volume.size.z * 0.5f,
                       w.volume.transform.rotation.y))
            out.push_back(w.id);
    for (const MapBreakable& b : map.breakables)
        if (std::find(cleared.begin(), cleared.end(), b.id) == cleared.end() &&
            c.Overlaps(b.transform.position, b.size.x * 0.5f, b.size.z * 0.5f, b.transform.rotation.y))
            out.push_back(b.id);
    return out;
}

/// Length (m) of a jump off a ramp's lip at a speed (m/s): from the lip to the landing, where the
/// car's position comes within 0.25 m of the road.
float JumpLength(const Vec3& rampSize, float speed) {
    const float angle = std::atan2(rampSize.y, rampSize.z);
    const float vy = speed * std::sin(angle), vx = speed * std::cos(angle);
    // The car's position falls from the lip's height to within a ray's landing reach of the road.
    const float drop = rampSize.y - (kLandingHeight - kRayLift);
    const float t = (vy + std::sqrt(vy * vy + 2.0f * kGravity * drop)) / kGravity;
    const float ahead = vx * t;
    return std::sqrt(ahead * ahead + rampSize.y * rampSize.y);
}

class StuntPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { city_ = new MapData(mapgen::GenerateCity()); }
    static void TearDownTestSuite() {
        delete city_;
        city_ = nullptr;
    }
    static std::vector<const MapEvent*> Events(MapEventKind kind) {
        std::vector<const MapEvent*> out;
        for (const MapEvent& e : city_->events)
            if (e.kind == kind) out.push_back(&e);
        return out;
    }
    static inline MapData* city_ = nullptr;
};

TEST_F(StuntPlacementTest, EachRampIsClearedAtFullThrottleFromItsStart) {
    const auto ramps = Events(MapEventKind::RampJump);
    ASSERT_FALSE(ramps.empty());
    for (const MapEvent* e : ramps) {
        SCOPED_TRACE(e->id);
        const MapRampJump& r = e->rampJump;
        const Corridor lane = Corridor::Along(e->spawnPosition, 1.0f, kCarHalfWidth);
        // Straight ahead, rising away from the start.
        EXPECT_EQ(r.ramp.transform.rotation.y, e->spawnPosition.rotation.y);
        EXPECT_LT(std::fabs(lane.Across(r.ramp.transform.position)), r.ramp.size.x * 0.5f - kCarHalfWidth);
        // Taller than the take-off height above the car's ray, so the jump starts at the lip.
        EXPECT_GT(r.ramp.size.y, kTakeOffHeight - kRayLift + 0.2f);
        const float foot = lane.Along(r.ramp.transform.position) - r.ramp.size.z * 0.5f;
        ASSERT_GT(foot, 60.0f) << "a run-up to get up to speed";
        // Climbing the ramp costs the car some speed.
        const float speed = std::sqrt(2.0f * kAcceleration * foot) * 0.95f;
        EXPECT_GT(JumpLength(r.ramp.size, speed), r.desiredDistance * 1.1f)
            << "at " << speed * 3.6f << " km/h the jump falls short of " << r.desiredDistance << " m";
        // Nothing solid from the start to well past where the car comes down.
        const float past = lane.Along(r.ramp.transform.position) + r.ramp.size.z * 0.5f + r.desiredDistance * 2.0f;
        EXPECT_EQ(Obstacles(*city_, Corridor::Along(e->spawnPosition, past, r.ramp.size.x * 0.5f + 1.0f)),
                  std::vector<std::string>{});
        // The sign stands beside the run-up, off the lane, its front toward the driver.
        const float signAcross = std::fabs(lane.Across(r.sign.position));
        EXPECT_GT(signAcross, 4.0f);
        EXPECT_LT(signAcross, 15.0f);
        EXPECT_GT(lane.Along(r.sign.position), 0.0f);
        EXPECT_LT(lane.Along(r.sign.position), foot);
        EXPECT_EQ(std::fmod(r.sign.rotation.y - e->spawnPosition.rotation.y + 360.0f, 360.0f), 180.0f);
    }
}

TEST_F(StuntPlacementTest, EachBoxFieldIsWonOnTheStraightLineFromItsStart) {
    const auto fields = Events(MapEventKind::BoxSmash);
    ASSERT_FALSE(fields.empty());
    for (const MapEvent* e : fields) {
        SCOPED_TRACE(e->id);
        const MapBoxSmash& f = e->boxSmash;
        const Corridor lane = Corridor::Along(e->spawnPosition, 1.0f, kCarHalfWidth);
        int onTheLine = 0;
        float farthest = 0.0f;
        for (const MapSmashBox& b : f.boxes) {
            EXPECT_GT(lane.Along(b.position), 20.0f) << "every box ahead of the start, with room to speed up";
            EXPECT_NEAR(b.position.y, b.size.y * 0.5f, 0.1f) << "standing on the road";
            farthest = std::max(farthest, lane.Along(b.position));
            if (std::fabs(lane.Across(b.position)) < kCarHalfWidth + b.size.x * 0.5f) onTheLine += b.score;
        }
        EXPECT_GE(onTheLine, f.desiredScore);
        EXPECT_EQ(Obstacles(*city_, Corridor::Along(e->spawnPosition, farthest + 10.0f, 4.0f), f.objectsToHide),
                  std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace torvalo::test
