/*
 * Turns a chase's placement data into scene objects and hands them to the ChaseEvent. The
 * placement must be filled in before Build runs, and Build should run once per chase, because it
 * appends to the collider and route lists. Everything it creates hangs under the event object.
 */
#include "events/ChaseScene.h"

#include <string>

#include "content/MapData.h"
#include "content/MapScene.h"
#include "content/MapSceneLayers.h"
#include "events/ChaseEvent.h"
#include "events/EventsScene.h"
#include "pickups/IndicatorUpdater.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/WorldLabel.h"
#include "traffic/Road.h"

namespace torvalo {

void ChaseScene::Build(platform::SceneObject& event, ChaseEvent& chase, const MapScene& map) {
    const MapChase& placed = chase.placement;
    chase.eventDuration = placed.eventDuration;
    // Keeps the time left equal to the placed duration before the first load, when ILoad sets it
    // again.
    chase.SetCurrentTime(placed.eventDuration);

    platform::SceneObject* drop = platform::SceneObject::Create("CarDropPos", &event.transform());
    drop->transform().SetPositionAndRotation(placed.carDropPos.position, placed.carDropPos.Rotation());
    chase.carDropPos = &drop->transform();

    // The getaway car's marker: red, so it reads apart from the gold event markers.
    chase.chasedMarker = EventsScene::AddIndicator(event, placed.carDropPos.position);
    chase.chasedMarker->name = "ChasedCarIndicator";
    if (auto* indicator = chase.chasedMarker->GetComponent<IndicatorUpdater>(); indicator && indicator->label)
        indicator->label->color = platform::Vec4(1.0f, 0.30f, 0.25f, 1.0f);
    // Hidden until FollowChasedCar finds an active chased car to put it over.
    chase.chasedMarker->SetActive(false);

    platform::SceneObject* area = platform::SceneObject::Create("ChaseArea", &event.transform());
    for (std::size_t i = 0; i < placed.colliders.size(); ++i) {
        const MapVolume& v = placed.colliders[i];
        platform::SceneObject* o = platform::SceneObject::Create("Area" + std::to_string(i), &area->transform());
        o->transform().SetPositionAndRotation(v.transform.position, v.transform.Rotation());
        o->SetLayer(MapSceneLayers::kTriggers);
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->SetSize(v.size);
        box->SetTrigger(true);
        // Each box reports to the same chase, which then checks all boxes together through the
        // list filled below.
        o->AddComponent<ChaseAreaTrigger>()->chase = platform::Ref<ChaseEvent>(&chase);
        chase.colliders.emplace_back(box);
    }

    // Legs are appended in placement order, which is the order of the route given to the chased
    // car.
    for (const MapChaseRoad& leg : placed.roadPoints) {
        Zebrik::Traffic::Road* road = map.network.FindRoad(leg.roadPoint);
        if (!road) {
            // The loader checks every route road; a network built without one is a fault of the build.
            platform::Log::Error("Chase " + chase.guid + ": route road " + leg.roadPoint + " is not on the map");
            // A route is kept whole or not at all: if the third leg is unknown, the two already
            // added go as well. The drop point, marker and area built above stay.
            chase.roadPoints.clear();
            return;
        }
        chase.roadPoints.push_back({road, leg.isPossitive, leg.isFlipped});
    }
}

}  // namespace torvalo
