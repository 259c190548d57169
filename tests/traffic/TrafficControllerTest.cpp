// The controller's pool and spawning: which roads qualify, when passes run, hide and show.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "TrafficFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficController.h"
#include "traffic/StatusCar.h"
#include "traffic/TrafficHooks.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::TrafficAICar;
using Zebrik::Traffic::SpacialPartitioner;
using Zebrik::Traffic::TrafficController;
using Zebrik::Traffic::TrafficHooks;

// Bare cars (no body): the controller only moves them between its lists and the roads.
class TrafficControllerTest : public TrafficFixture {
protected:
    TrafficControllerTest() {
        TrafficHooks::Reset();
        TrafficController::RegisterScriptValues();
        player = platform::SceneObject::Create("PlayerCar");
        controller = platform::SceneObject::Create("Traffic")->AddComponent<TrafficController>();
        controller->isInitalized = true;
        for (int i = 0; i < 25; ++i) {
            auto* car = platform::SceneObject::Create("car" + std::to_string(i))->AddComponent<TrafficAICar>();
            controller->AdoptCar(*car);  // no player yet: every car waits in the pool
        }
        controller->player = player;
        // One cell round the player, already evaluated.
        cells = platform::SceneObject::Create("Cells")->AddComponent<SpacialPartitioner>();
        cells->partitions.emplace_back();
        cells->currentPartition = {0, 0};
    }
    // The hooks are static, so a chaseIsCurrent set by one test would otherwise still be in force
    // in the next.
    ~TrafficControllerTest() override { TrafficHooks::Reset(); }

    /// A 40 m road whose object lies `distance` from the player, heading away from it.
    Road* RoadAt(float distance, float bearing = 0.0f, bool doubleLane = false) {
        // Bearing 0 points along +z and 90 along +x: a distance of 100 at 90 degrees gives (100,
        // 0, 0). The road is turned by the same bearing, so its nodes run outwards, here from 100
        // m to 140 m.
        const float a = glm::radians(bearing);
        const Vec3 at(std::sin(a) * distance, 0, std::cos(a) * distance);
        Road* road = MakeRoad("road" + std::to_string(roads_++), at, {{0, 0, 0}, {0, 0, 40}}, bearing, doubleLane);
        road->length = 40.0f;
        cells->partitions.front().roads.emplace_back(road);
        return road;
    }
    /// Roads all round the player.
    void Ring(int count, bool doubleLane = false) {
        // Bearings split the circle evenly, so 40 roads stand 9 degrees apart, each starting 100 m
        // out.
        for (int i = 0; i < count; ++i) RoadAt(100.0f, 360.0f * float(i) / float(count), doubleLane);
    }

    platform::SceneObject* player = nullptr;
    TrafficController* controller = nullptr;
    SpacialPartitioner* cells = nullptr;

private:
    int roads_ = 0;
};

TEST_F(TrafficControllerTest, SpawnRoadIsDrawnFromThePlayersCellOnly) {
    struct Case {
        const char* what;
        std::vector<float> distances;  // road objects from the player (m)
        int expected;                  // index of the only road ever offered, -1 none
    };
    const Case cases[] = {
        {"one road", {100}, 0},
        {"two roads: never the last", {100, 100}, 0},
        {"too near", {40}, -1},
        {"too far", {160}, -1},
        {"near one left out", {40, 100, 120}, 1},
    };
    for (const Case& c : cases) {
        cells->partitions.front().roads.clear();
        std::vector<Road*> roads;
        // The size is read before the push, so the roads stand at 0, 90 and 180 degrees in the
        // order of their distances. That order matters, because the last road of several is not
        // drawn.
        for (float d : c.distances) roads.push_back(RoadAt(d, float(roads.size()) * 90.0f));
        std::set<Road*> offered;
        // The draw is random, so forty tries in alternating directions give a wrongly accepted
        // road many chances to show up. The set folds the repeats together.
        for (int i = 0; i < 40; ++i) offered.insert(controller->GetRandomRoadTile(i % 2 == 0));
        if (c.expected < 0) {
            EXPECT_EQ(offered, std::set<Road*>{nullptr}) << c.what;
        } else {
            // A draw may come back empty even when a road qualifies, so null is not counted as an
            // offer here.
            offered.erase(nullptr);
            EXPECT_EQ(offered, std::set<Road*>{roads[std::size_t(c.expected)]}) << c.what;
        }
    }
    // Off the grid there are no roads at all.
    cells->partitions.front().worldSpace = {1000, 0, 0};
    // The cell now lies 1000 m from the player. The current partition was set by hand in the
    // constructor, so it has to be evaluated again for the move to count.
    cells->EvaluateActivePartitions();
    EXPECT_TRUE(controller->GetRoadsWithinRange().empty());
    EXPECT_EQ(controller->GetRandomRoadTile(true), nullptr);
}

TEST_F(TrafficControllerTest, OccupiedRoadOrNeighbourIsNotOfferedInThatDirection) {
    Road* road = RoadAt(100);
    Road* next = RoadAt(40, 180);  // too near to be offered itself
    road->possitiveConnection = next;
    RoadAt(100, 90);  // the cell's last road, never drawn
    // Only the neighbour is occupied, and only in the true direction. Since road links to it
    // through possitiveConnection, road itself must be refused that way while staying open the
    // other way.
    next->AssignCarToRoad(Car(0), 0, true);
    EXPECT_EQ(controller->GetRandomRoadTile(true), nullptr);
    // One draw is enough: next is too near and the third road is last in the cell, which leaves
    // road as the sole candidate.
    EXPECT_EQ(controller->GetRandomRoadTile(false), road);
}

TEST_F(TrafficControllerTest, SpawnPassesRunOnlyBelowFifteenActiveCars) {
    Ring(40);
    // Fifteen cars standing by the player (not on roads, never far away).
    std::vector<TrafficAICar*> parked(controller->pooledCars.begin(), controller->pooledCars.begin() + 15);
    // The cars were copied out first. Taking them off the pool keeps each car in one list only,
    // which the total of 25 at the end depends on.
    controller->pooledCars.erase(controller->pooledCars.begin(), controller->pooledCars.begin() + 15);
    for (TrafficAICar* car : parked) {
        car->player = player;
        car->sceneObject().SetActive(true);
        controller->activeCarList.push_back(car);
    }
    RunFor(2.6);
    EXPECT_EQ(controller->activeCars(), 15u);
    EXPECT_EQ(platform::Values::Get("Traffic.activeCars").value_or(""), "15");

    // Handing one car back brings the count from 15 to 14, just under the limit, so passes may add
    // cars again.
    controller->RecycleTraffic(*parked.back());
    EXPECT_EQ(controller->activeCars(), 14u);
    RunFor(2.5);
    EXPECT_GT(controller->activeCars(), 14u);
    // The limit decides whether a pass runs, not where it stops: starting from 14, the count may
    // go past fifteen, by up to ten new cars.
    EXPECT_LE(controller->activeCars(), 24u);
    for (TrafficAICar* car : controller->activeCarList) {
        EXPECT_TRUE(car->sceneObject().activeSelf());
        // The parked cars stand right beside the player and have no road, so the 75 m clearance is
        // checked only for cars that were spawned.
        if (car->currentRoad.Get()) {
            EXPECT_GE(glm::distance(car->transform().position(), Vec3(0.0f)), 75.0f);
        }
    }
    EXPECT_EQ(controller->activeCars() + controller->pooledCars.size(), 25u);
}

TEST_F(TrafficControllerTest, HideReturnsEveryCarAtOnceAndShowWaitsForTheNextPass) {
    Ring(30);
    RunFor(2.6);
    ASSERT_GT(controller->activeCars(), 0u);
    std::vector<Road*> roads;
    for (const auto& r : cells->partitions.front().roads) roads.push_back(r.Get());

    controller->HideTraffic();
    EXPECT_TRUE(controller->activeCarList.empty());
    EXPECT_EQ(controller->pooledCars.size(), 25u);
    for (TrafficAICar* car : controller->pooledCars) EXPECT_FALSE(car->sceneObject().activeSelf());
    // Hiding has to release the roads as well as the cars. An assignment left behind would keep
    // its road from being offered later.
    for (Road* road : roads) EXPECT_EQ(road->NumberOfAssignedCars(), 0u);
    // This is longer than the 2.6 s that produced cars above, so a pass that ignored the hidden
    // state would be noticed.
    RunFor(3);
    EXPECT_EQ(controller->activeCars(), 0u) << "spawned while hidden";

    controller->ShowTraffic();
    // Showing only lifts the block. Cars come back with a later pass, not inside the call.
    EXPECT_EQ(controller->activeCars(), 0u);
    RunFor(2.6);
    EXPECT_GT(controller->activeCars(), 0u);
}

TEST_F(TrafficControllerTest, ChaseKeepsNewCarsOffSingleLaneRoads) {
    struct Case {
        bool doubleLane;
        bool spawns;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // Hiding sends the cars of the previous case back to the pool and showing lifts the block
        // again, so both cases start with a full pool.
        controller->HideTraffic();
        controller->ShowTraffic();
        cells->partitions.front().roads.clear();
        Ring(20, c.doubleLane);
        TrafficHooks::chaseIsCurrent = [] { return true; };
        // Called directly, so the result does not hang on the timing of the passes. Just whether
        // any car was placed is compared, not how many.
        EXPECT_EQ(controller->TryActivateCars(10) > 0, c.spawns) << "double lane " << c.doubleLane;
    }
}

TEST_F(TrafficControllerTest, NoPlayerNoTraffic) {
    Ring(30);
    // The ring offers plenty of suitable roads, so the missing player is the one thing holding
    // spawning back.
    controller->player = nullptr;
    RunFor(3);
    EXPECT_EQ(controller->activeCars(), 0u);
    EXPECT_EQ(controller->pooledCars.size(), 25u);
}

TEST_F(TrafficControllerTest, EveryActiveCarStepsOnceWhenOneIsHandedBackMidStep) {
    std::vector<TrafficAICar*> cars(controller->pooledCars.begin(), controller->pooledCars.begin() + 4);
    controller->pooledCars.erase(controller->pooledCars.begin(), controller->pooledCars.begin() + 4);
    for (TrafficAICar* car : cars) {
        car->sceneObject().SetActive(true);
        controller->activeCarList.push_back(car);
    }
    // This car leaves the active list while the controller is still working through it. In a plain
    // index loop cars[2] would slide into the freed slot and miss its step.
    cars[1]->status = Zebrik::Traffic::StatusCar::Undefined;  // hands itself back in its step
    controller->FixedUpdate();
    EXPECT_EQ(controller->activeCars(), 3u);
    // A count of exactly 1 rules out both a skipped car and one stepped twice.
    for (TrafficAICar* car : {cars[0], cars[2], cars[3]}) EXPECT_EQ(car->iRC, 1.0f) << car->sceneObject().name;
}

TEST_F(TrafficControllerTest, SpawnClearanceIsMeasuredWhereTheCarIsPlaced) {
    // A road from 100 m out to 60 m out: its start node is clear of the player, its end is not.
    Road* road = MakeRoad("toward", {0, 0, 100}, {{0, 0, 0}, {0, 0, -40}});
    road->length = 40.0f;
    struct Case {
        bool direction;  // true enters at the start node, false at the end node
        int spawned;
    };
    // Entering at the end node would place the car 60 m from the player, inside the 75 m
    // clearance, while the start node is 100 m away. The refused case comes first, so the road is
    // still empty for the second.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        EXPECT_EQ(controller->RecursivelyCheckRoad(c.direction, *road, 0, 1), c.spawned) << c.direction;
        for (TrafficAICar* car : controller->activeCarList)
            EXPECT_GE(glm::distance(car->transform().position(), Vec3(0.0f)), 75.0f);
    }
    // Lane 0 lies 2 m right of the road's line.
    EXPECT_NEAR(std::stof(platform::Values::Get("Traffic.closestSpawn").value_or("0")), std::hypot(100.0f, 2.0f), 0.01f);
}

TEST_F(TrafficControllerTest, ValuesReadNoneWithoutAController) {
    platform::SceneObject::Destroy(&controller->sceneObject());
    Frames(1);
    // The names stay registered and answer "none". The fallback "unknown" would show up only if a
    // name gave no value at all.
    for (const char* name : {"Traffic.activeCars", "Traffic.pooledCars", "Traffic.IsDisabled", "Traffic.createdCars",
                             "Traffic.roadRecords", "Traffic.longestStop", "Traffic.closestSpawn", "Traffic.maxOverLimit",
                             "Traffic.maxSpeedKmh", "Traffic.headlightsOn", "Traffic.brakeLightsOn", "Traffic.indicatorsOn"})
        EXPECT_EQ(platform::Values::Get(name).value_or("unknown"), "none") << name;
}

}  // namespace
}  // namespace torvalo::test
