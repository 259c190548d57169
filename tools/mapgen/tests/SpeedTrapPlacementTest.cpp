// Every speed camera of the generated city can be passed by the starter car: it stands on a
// straight stretch of road with room before it to reach its target from a standstill, its
// trigger spans every lane, nothing solid stands in the run-up, and its sign stands beside the
// road facing the car that comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Generators.h"
#include "content/MapData.h"

namespace torvalo::test {
namespace {

using platform::Vec3;

const MapData& City() {
    static const MapData city = mapgen::GenerateCity();
    return city;
}

/// Metres the starter car (DadgeChallenger) needs from a standstill at full throttle on a flat
/// road to reach a speed the camera measures (mph), as driven in the city; the speed-camera
/// scenario drives every run-up for real.
double RunUpNeeded(int target) {
    constexpr std::array<std::array<double, 2>, 6> kDriven{
        {{0, 0}, {40, 9}, {60, 21}, {80, 42}, {100, 74}, {120, 130}}};
    for (std::size_t k = 1; k < kDriven.size(); ++k)
        if (target <= kDriven[k][0]) {
            const auto& a = kDriven[k - 1];
            const auto& b = kDriven[k];
            return a[1] + (b[1] - a[1]) * (target - a[0]) / (b[0] - a[0]);
        }
    return 1e9;  // beyond what the starter car was driven to: not playable
}
/// Room for a player who comes in slower than from a standstill or meets traffic.
constexpr double kMargin = 1.5;

Vec3 Forward(float yawDegrees) {
    const float a = glm::radians(yawDegrees);
    return {std::sin(a), 0.0f, std::cos(a)};
}

struct Segment {
    const MapRoad* road;
    Vec3 start, end;
    Vec3 Dir() const { return glm::normalize(end - start); }
    float Length() const { return glm::distance(start, end); }
};

Segment SegmentOf(const MapRoad& r) {
    return {&r, r.transform.position + r.nodes.front().position, r.transform.position + r.nodes.back().position};
}

const MapRoad* FindRoad(const std::string& id) {
    for (const MapRoad& r : City().roads)
        if (r.id == id) return &r;
    return nullptr;
}

/// The road whose centre line runs through the point, along the heading.
std::optional<Segment> RoadUnder(const Vec3& at, const Vec3& forward) {
    for (const MapRoad& r : City().roads) {
        const Segment s = SegmentOf(r);
        if (s.Length() < 1.0f || std::fabs(glm::dot(s.Dir(), forward)) < 0.999f) continue;
        const Vec3 flat(at.x, s.start.y, at.z);
        const float along = glm::dot(flat - s.start, s.Dir());
        const Vec3 off = flat - (s.start + s.Dir() * along);
        if (glm::length(off) < 1.0f && along >= -0.01f && along <= s.Length() + 0.01f) return s;
    }
    return std::nullopt;
}

/// The straight stretch the car drives up before reaching `at`: back along the road and the
/// roads it continues from directly (no junction between them), in metres.
double StraightBehind(const Segment& under, const Vec3& at, const Vec3& forward) {
    const bool positive = glm::dot(under.Dir(), forward) > 0.0f;
    const Vec3 flat(at.x, under.start.y, at.z);
    double run = positive ? glm::dot(flat - under.start, under.Dir()) : glm::dot(under.end - flat, under.Dir());
    const MapRoad* r = under.road;
    for (int guard = 0; guard < 16; ++guard) {
        const MapRoad* back = FindRoad(positive ? r->negativeConnection : r->possitiveConnection);
        if (!back || std::fabs(glm::dot(SegmentOf(*back).Dir(), forward)) < 0.999f) break;
        run += SegmentOf(*back).Length();
        r = back;
    }
    return run;
}

class SpeedTrapPlacementTest : public ::testing::TestWithParam<const char*> {
protected:
    const MapEvent& Trap() const {
        for (const MapEvent& e : City().events)
            if (e.id == GetParam()) return e;
        throw std::runtime_error(std::string("no speed camera ") + GetParam());
    }
};

TEST(SpeedTrapPlacements, EveryCameraOfTheCityIsChecked) {
    std::vector<std::string> traps;
    for (const MapEvent& e : City().events)
        if (e.kind == MapEventKind::SpeedTrap) traps.push_back(e.id);
    EXPECT_EQ(traps, (std::vector<std::string>{"speedtrap_boulevard", "speedtrap_avenue"}));
}

TEST_P(SpeedTrapPlacementTest, TheStarterCarReachesTheTargetOnAStraightBeforeIt) {
    const MapEvent& e = Trap();
    const MapVolume& trigger = e.trigger;
    const Vec3 forward = Forward(trigger.transform.rotation.y);
    const std::optional<Segment> road = RoadUnder(trigger.transform.position, forward);
    ASSERT_TRUE(road) << "the camera stands on no straight road";
    const double runUp = StraightBehind(*road, trigger.transform.position, forward) - trigger.size.z * 0.5;
    const int target = e.speedTrap.targetSpeed;
    EXPECT_GE(runUp, kMargin * RunUpNeeded(target)) << "a run-up of " << runUp << " m for " << target << " mph";

    // Every lane, both ways, drives through the trigger, from the road up to the car's roof.
    const float lanes = road->road->offset + (road->road->isDoubleLane ? 4.25f : 0.0f);
    EXPECT_GE(trigger.size.x * 0.5f, lanes + 1.5f);
    EXPECT_LE(trigger.transform.position.y - trigger.size.y * 0.5f, road->start.y + 0.2f);
    EXPECT_GE(trigger.transform.position.y + trigger.size.y * 0.5f, road->start.y + 2.0f);

    // Nothing solid and no other event stands in the lanes of the run-up.
    const Vec3 side(forward.z, 0.0f, -forward.x);
    const auto inRunUp = [&](const Vec3& p) {
        const Vec3 d = p - trigger.transform.position;
        const double back = -glm::dot(d, forward);
        return back > 0.0 && back < runUp && std::fabs(glm::dot(d, side)) < lanes + 1.5f;
    };
    for (const MapBreakable& b : City().breakables) EXPECT_FALSE(inRunUp(b.transform.position)) << b.id;
    for (const MapEvent& other : City().events)
        if (&other != &e) {
            EXPECT_FALSE(inRunUp(other.trigger.transform.position)) << other.id;
        }
}

TEST_P(SpeedTrapPlacementTest, TheSignStandsBesideTheRoadFacingTheCarThatComes) {
    const MapEvent& e = Trap();
    const Vec3 forward = Forward(e.trigger.transform.rotation.y);
    const std::optional<Segment> road = RoadUnder(e.trigger.transform.position, forward);
    ASSERT_TRUE(road);
    const Vec3 right(forward.z, 0.0f, -forward.x);
    const Vec3 d = e.speedTrap.sign.position - e.trigger.transform.position;
    const float paved = road->road->offset + (road->road->isDoubleLane ? 4.25f : 0.0f) + 2.0f;
    EXPECT_GT(glm::dot(d, right), paved) << "on the right, off the paved road";
    EXPECT_LT(std::fabs(glm::dot(d, forward)), 1.0f) << "level with the trigger";
    EXPECT_LT(glm::dot(Forward(e.speedTrap.sign.rotation.y), forward), -0.99f) << "its face turned to the car";
}

INSTANTIATE_TEST_SUITE_P(City, SpeedTrapPlacementTest, ::testing::Values("speedtrap_boulevard", "speedtrap_avenue"),
                         [](const auto& trap) { return std::string(trap.param).substr(10); });

}  // namespace
}  // namespace torvalo::test
