// The navigation car drives its fixed route and stops for good at the last leg.
#include <gtest/gtest.h>

#include "TrafficCarFixture.h"
#include "traffic/NavigationCar.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::NavigationCar;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::RoadPoint;
using Zebrik::Traffic::StatusCar;

TEST_F(TrafficCarFixture, NavigationCarDrivesItsRouteAndStopsAtTheLastLeg) {
    // The first leg ends at z = 80 and the last one runs from z = 90 to z = 210, so the car has a
    // 10 m gap to cross on a curve between them.
    Road* first = MakeRoad("first", {0, 0, 0}, {{0, 0, 0}, {0, 0, 40}, {0, 0, 80}});
    Road* last = MakeRoad("last", {0, 0, 90}, {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}});
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile(std::string(vehicle::CarTemplate::kChaseCarAddress), error);
    ASSERT_TRUE(t) << error;
    platform::InstantiateParams params;
    params.parent = &controller->transform();
    params.position = first->GetStartLanePos(0, true);
    auto* car = Zebrik::Traffic::TrafficCarPrefab::Build(*t, true, params)->GetComponent<NavigationCar>();
    car->Init();
    car->SetNodePoints({RoadPoint{first, true, false}, RoadPoint{last, true, false}});
    EXPECT_TRUE(car->sceneObject().activeSelf());
    EXPECT_EQ(car->currentRoad.Get(), first);
    // MoveCar is called by hand before every frame, and the cap of 60 * 30 frames turns a car that
    // never arrives into a failed check below instead of an endless loop.
    for (int f = 0; f < 60 * 30 && car->currentRoadPoint == 0; ++f) {
        car->MoveCar();
        Frames(1);
    }
    // The route index and the occupancy lists switch as soon as the car leaves the first leg,
    // while it may still be on the curve; the next loop waits for the curve to end.
    ASSERT_EQ(car->currentRoadPoint, 1);
    EXPECT_EQ(car->currentRoad.Get(), last);
    EXPECT_TRUE(first->carsOnRoad.empty());
    EXPECT_EQ(last->carsOnRoad.size(), 1u);
    // Through the curve into the last leg, then braked to a standstill there.
    for (int f = 0; f < 60 * 30 && (car->isInJunction || car->GetSpeed() > 1.0f); ++f) {
        car->MoveCar();
        Frames(1);
    }
    EXPECT_FALSE(car->isInJunction);
    EXPECT_EQ(car->status, StatusCar::StoppedAtTrafficLights);
    EXPECT_LT(car->GetSpeed(), 2.0f);
    const float stoppedAt = car->transform().position().z;
    for (int f = 0; f < 60 * 5; ++f) {
        car->MoveCar();
        Frames(1);
    }
    EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.5f) << "set off again";
    // The last leg ends at z = 210, so a car still short of 160 has braked on the leg and not
    // merely run out of road.
    EXPECT_LT(car->transform().position().z, 160.0f);
}

TEST_F(TrafficCarFixture, GetNavCarMakesOneWhenThereIsNone) {
    ASSERT_TRUE(controller->navCars.empty());
    NavigationCar* car = controller->GetNavCar();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->sceneObject().activeSelf()) << "waits hidden for its route";
    EXPECT_EQ(controller->GetNavCar(), car);
    // After the destroyed car has had a frame to disappear, GetNavCar must notice that its
    // remembered car is gone and build another.
    platform::SceneObject::Destroy(&car->sceneObject());
    Frames(1);
    NavigationCar* again = controller->GetNavCar();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, car);
}

}  // namespace
}  // namespace torvalo::test
