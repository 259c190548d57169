/*
 * Finds the named parts of a ramp jump or box smash below its event object and copies the record's
 * settings into the event beside them. Attach picks the filler by the event's real type, and the
 * fillers look parts up by the names in MapSceneStunts, so that naming is the contract with
 * whatever built the scene. A part that is not found is left unset or skipped, and the rest is
 * still attached. WireHooks is separate from this and sets a global hook that looks up the
 * player's car each time it is called.
 */
#include "events/StuntsScene.h"

#include <string>

#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "content/MapSceneLayers.h"
#include "content/MapSceneStunts.h"
#include "events/BoxSmashEvent.h"
#include "events/BoxSmashObject.h"
#include "events/EventHooks.h"
#include "events/JumpRampEvent.h"
#include "game/WorldController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/WorldLabel.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

using platform::SceneObject;
using platform::Transform;

/// A scenery object of the map by id: a breakable or a piece of ground with an object of its own.
SceneObject* FindScenery(const MapScene& map, std::string_view id) {
    // Cells are searched in map order and the first match wins; within a cell the breakables come
    // before the pieces under "Colliders".
    for (MapSceneCell* cell : map.cells) {
        if (!cell) continue;
        if (cell->breakables)
            if (Transform* t = cell->breakables->transform().Find(id)) return &t->sceneObject();
        if (Transform* colliders = cell->transform().Find("Colliders"))
            if (Transform* t = colliders->Find(id)) return &t->sceneObject();
    }
    return nullptr;
}

// Accepts a null sign and gives null for a missing sign, child or label component, so callers can
// chain it without checks.
platform::ui::WorldLabel* LabelAt(Transform* sign, const char* name) {
    Transform* t = sign ? sign->Find(name) : nullptr;
    return t ? t->sceneObject().GetComponent<platform::ui::WorldLabel>() : nullptr;
}

void AttachRamp(JumpRampEvent& event, SceneObject& object, const MapRampJump& record) {
    event.desiredDistance = record.desiredDistance;
    // The mask holds one bit per layer, so it is the layer number shifted, not the number itself:
    // layer 3 would give 8.
    event.goundHitMask = 1u << MapSceneLayers::kGround;
    if (Transform* ramp = object.transform().Find(MapSceneStunts::kRamp)) event.ramp = &ramp->sceneObject();
    Transform* sign = object.transform().Find(MapSceneStunts::kTargetSign);
    event.txtTargetFront = LabelAt(sign, MapSceneStunts::kTargetFront);
    event.txtTargetBack = LabelAt(sign, MapSceneStunts::kTargetBack);
}

void AttachBoxes(BoxSmashEvent& event, SceneObject& object, const MapEvent& record, const MapScene& map) {
    const MapBoxSmash& field = record.boxSmash;
    event.desiredScore = field.desiredScore;
    if (Transform* area = object.transform().Find("HighlightArea")) event.hightlightArea = &area->sceneObject();
    Transform* holder = object.transform().Find(MapSceneStunts::kBoxHolder);
    if (holder) event.boxSmashHolder = &holder->sceneObject();
    // The holder test sits in the loop condition, so without a holder no box is attached but the
    // objects to hide below are still collected.
    for (std::size_t i = 0; holder && i < field.boxes.size(); ++i) {
        Transform* t = holder->Find(MapSceneStunts::kBoxPrefix + std::to_string(i));
        // A missing box is skipped without shifting the others, because score, kind and burst are
        // all looked up by the record's index i. event.boxes can therefore be shorter than the
        // record, and its positions need not match i.
        if (!t) continue;
        auto* box = t->sceneObject().AddComponent<BoxSmashObject>();
        box->score = field.boxes[i].score;
        box->isGood = field.boxes[i].isGood;
        box->box = t->Find(MapSceneStunts::kBoxVisual);
        // The burst is a child of the holder and not of its box, so it is searched for there; a
        // box without one keeps its hit effect unset.
        if (Transform* burst = holder->Find(MapSceneStunts::kBurstPrefix + std::to_string(i)))
            box->hitExplostion = burst->sceneObject().GetComponent<platform::ParticleSystem>();
        event.boxes.emplace_back(box);
    }
    for (const std::string& id : field.objectsToHide) {
        if (SceneObject* o = FindScenery(map, id))
            event.objectsToHide.emplace_back(o);
        else
            // The map builds every named piece apart; only a scene built otherwise gets here.
            platform::Log::Warning("Box smash " + record.id + ": objectsToHide names '" + id +
                                   "', which is drawn with its cell and cannot be hidden on its own");
    }
}

// Walks from the world to its current car on each call and gives null when there is no world or no
// car.
vehicle::VehicleController* PlayerControl() {
    WorldController* world = WorldController::Instance;
    vehicle::VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    return car ? car->vehicleControl : nullptr;
}

}  // namespace

void StuntsScene::Attach(UserEvents& event, SceneObject& object, const MapEvent& record, const MapScene& map) {
    // A failed dynamic_cast gives null, so an event of another kind passes both tests and is left
    // untouched.
    if (auto* ramp = dynamic_cast<JumpRampEvent*>(&event)) AttachRamp(*ramp, object, record.rampJump);
    if (auto* smash = dynamic_cast<BoxSmashEvent*>(&event)) AttachBoxes(*smash, object, record, map);
}

void StuntsScene::WireHooks() {
    // The lambda captures nothing and asks for the car when it runs, so it follows a swap to the
    // event car and back; without a car the reset does nothing.
    EventHooks::resetCar = [] {
        if (vehicle::VehicleController* car = PlayerControl()) car->ResetVehicle();
    };
}

}  // namespace torvalo
