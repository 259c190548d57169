/*
 * Builds a small scene for driving tests: a ground slab, a bare player object and a traffic
 * controller whose fields are filled in by hand. Tests lay their own roads and call Drive, which
 * loads a template, builds the car under the controller, readies it and puts it on the road. Each
 * car gets the same player object as the controller.
 */
#pragma once
// Traffic cars on hand-laid roads over a flat slab, owned by a controller that does not spawn.
#include <string>

#include "TrafficFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficCarPrefab.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"
#include "vehicle/CarTemplate.h"

namespace torvalo::test {

class TrafficCarFixture : public TrafficFixture {
protected:
    TrafficCarFixture() {
        Zebrik::Traffic::TrafficHooks::Reset();
        auto* ground = platform::SceneObject::Create("Ground");
        // The slab is 1 m thick, so centring it at -0.5 puts its top face at y = 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->SetSize({2000, 1, 2000});
        playerObject = platform::SceneObject::Create("PlayerCar");
        auto* owner = platform::SceneObject::Create("Traffic");
        controller = owner->AddComponent<Zebrik::Traffic::TrafficController>();
        // These tests place their own cars.
        controller->isInitalized = true;
        controller->player = playerObject;
        controller->UseTemplates(vehicle::CarTemplate::TrafficAddresses(), std::string(vehicle::CarTemplate::kChaseCarAddress));
    }

    /// A traffic car from a template, driving on the road from its entry.
    Zebrik::Traffic::TrafficAICar* Drive(Zebrik::Traffic::Road& road, bool direction = true, int lane = 0,
                                         const std::string& file = "cars/traffic/Saloon.json") {
        std::string error;
        const auto t = vehicle::CarTemplate::LoadFile(file, error);
        EXPECT_TRUE(t) << error;
        // EXPECT_TRUE only records the failure and carries on, so this return keeps the null
        // template from being dereferenced below. Callers then get null.
        if (!t) return nullptr;
        platform::InstantiateParams params;
        params.parent = &controller->transform();
        auto* car = Zebrik::Traffic::TrafficCarPrefab::Build(*t, false, params)->GetComponent<Zebrik::Traffic::TrafficAICar>();
        car->Init();
        car->player = playerObject;
        car->sceneObject().SetActive(true);
        car->SetUp(road, direction, lane);
        // This car did not come out of the pool, so it is entered in the active list by hand.
        controller->activeCarList.push_back(car);
        return car;
    }

    platform::SceneObject* playerObject = nullptr;
    Zebrik::Traffic::TrafficController* controller = nullptr;
};

}  // namespace torvalo::test
