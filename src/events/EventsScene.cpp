/*
 * Turns the event placements of a loaded driving map into live event components, and fills in the
 * callbacks through which events, menus, traffic and the player's car reach one another. Install
 * does the wiring first and then subscribes to scene loading; from then on a scene root named
 * "Map" that carries a MapScene goes to Attach, which hangs the components on objects the map
 * cells already hold. The hooks that need a controller fetch it when called instead of capturing
 * it, so one wiring serves map after map. If that controller is absent, they do nothing or return
 * a neutral value such as false or null.
 */
#include "events/EventsScene.h"

#include <optional>
#include <string>
#include <vector>

#include "content/MapData.h"
#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "data/EnumNames.h"
#include "data/VehicleIds.h"
#include "events/BoxSmashEvent.h"
#include "events/ChaseEvent.h"
#include "events/ChaseScene.h"
#include "events/EventHooks.h"
#include "events/JumpRampEvent.h"
#include "events/SpeedTrap.h"
#include "events/SprintEvent.h"
#include "events/SprintScene.h"
#include "events/StuntsScene.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "game/CoreMap.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "pickups/IndicatorUpdater.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"
#include "services/AudioController.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/NavigationCar.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"
#include "ui/front/MenuPause.h"
#include "ui/menus/EventMenus.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuChaseProposal.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/VehicleVisualEffects.h"

namespace torvalo {

namespace {

// Keeps the sceneLoaded subscription and doubles as the mark that Install has run. Clearing it
// would let a later Install wire and subscribe again.
std::optional<platform::EventToken> loadedToken;

// Reads just the placement member that belongs to the event's kind, so that member must be the one
// filled in for e.kind. The result points to the component now sitting on o, or is null for a kind
// without a case, which makes Attach pass over the event.
UserEvents* MakeKind(platform::SceneObject& o, const MapEvent& e) {
    switch (e.kind) {
        case MapEventKind::BoxSmash: {
            auto* k = o.AddComponent<BoxSmashEvent>();
            k->placement = e.boxSmash;
            return k;
        }
        case MapEventKind::RampJump: {
            auto* k = o.AddComponent<JumpRampEvent>();
            k->placement = e.rampJump;
            return k;
        }
        case MapEventKind::Sprint: {
            auto* k = o.AddComponent<SprintEvent>();
            k->placement = e.sprint;
            return k;
        }
        case MapEventKind::SpeedTrap: {
            auto* k = o.AddComponent<SpeedTrap>();
            k->placement = e.speedTrap;
            return k;
        }
        case MapEventKind::Chase: {
            auto* k = o.AddComponent<ChaseEvent>();
            k->placement = e.chase;
            return k;
        }
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // newly added kind. A value outside the listed cases ends up here.
    return nullptr;
}

/// A few spectators standing in two loose rows, facing the event.
platform::SceneObject* BuildCrowd(platform::SceneObject& root) {
    // Built on the first call and shared by the crowds of later maps. The figures take nothing
    // from the map, so there is no reason to build them again.
    static const std::shared_ptr<platform::Mesh> mesh = [] {
        platform::MeshBuilder b;
        const platform::Vec4 shirts[] = {{0.85f, 0.22f, 0.20f, 1}, {0.20f, 0.45f, 0.85f, 1}, {0.95f, 0.75f, 0.20f, 1},
                                         {0.25f, 0.65f, 0.35f, 1}, {0.75f, 0.75f, 0.78f, 1}, {0.55f, 0.30f, 0.70f, 1}};
        for (int i = 0; i < 12; ++i) {
            // Even figures form the front row at z -6, odd ones the back row at z -7.2, shifted
            // 0.3 along x so they show between the others. Figure 0 stands at x -7.5, figure 1 at
            // -5.85 and figure 11 at 7.65.
            const float x = -7.5f + 1.35f * float(i) + (i % 2 ? 0.3f : 0.0f);
            const float z = -6.0f - (i % 2) * 1.2f;
            const platform::Mat4 at = glm::translate(platform::Mat4(1.0f), platform::Vec3(x, 0.0f, z));
            // The parts are stacked by their centres: the lower box spans heights 0 to 0.9, the
            // shirt 0.9 to 1.6, and the head, radius 0.18 around 1.78, goes from 1.6 to 1.96.
            // Changing one size means moving the centres above it, or gaps and overlaps appear.
            b.SetTransform(glm::translate(at, platform::Vec3(0, 0.45f, 0)));
            b.SetColor({0.18f, 0.20f, 0.28f, 1});
            b.AddBox({0.38f, 0.9f, 0.26f});
            b.SetTransform(glm::translate(at, platform::Vec3(0, 1.25f, 0)));
            // Twelve figures share six colours, so figures 0 and 6 wear the same shirt.
            b.SetColor(shirts[i % 6]);
            b.AddBox({0.5f, 0.7f, 0.3f});
            b.SetTransform(glm::translate(at, platform::Vec3(0, 1.78f, 0)));
            b.SetColor({0.93f, 0.76f, 0.62f, 1});
            b.AddSphere(0.18f, 10, 8);
        }
        return b.Build("Crowd");
    }();
    platform::SceneObject* crowd = platform::SceneObject::Create("peopleHolder", &root.transform());
    auto material = platform::Material::Create("Standard");
    material->name = "Crowd";
    auto* r = crowd->AddComponent<platform::MeshRenderer>(mesh, material);
    r->castShadows = false;
    // The crowd starts hidden. Attach gives its transform to the controller as peopleHolder, and
    // the object has to be made active before anyone sees it.
    crowd->SetActive(false);
    return crowd;
}

/// The distance read-out floating over an event.
void AddMarker(platform::SceneObject& event, const MapEvent& e) {
    // Half the trigger's height plus 3 keeps the marker above the box however tall it is: a
    // trigger 4 high puts it 2 + 3 = 5 above the event's position.
    EventsScene::AddIndicator(event, event.transform().position() + platform::Vec3(0.0f, e.trigger.size.y * 0.5f + 3.0f, 0.0f));
}

// Null when there is no world or its vehicle reference is empty. A car that is returned may still
// lack its control, damage or effects part, so the hooks test those separately.
vehicle::VehicleManager* PlayerCar() {
    WorldController* world = WorldController::Instance;
    return world ? world->currentVehicle.Get() : nullptr;
}

UserEvents* Current() {
    UserEventController* c = UserEventController::Instance;
    return c ? c->CurrentEvent() : nullptr;
}

// False when no event is current, so callers need no null check of their own.
bool CurrentIs(EventStunt kind) {
    UserEvents* e = Current();
    return e && e->Event() == kind;
}

MenuManager* Menus() { return MenuManager::Instance; }


}  // namespace

platform::SceneObject* EventsScene::AddIndicator(platform::SceneObject& parent, const platform::Vec3& at) {
    platform::SceneObject* marker = platform::SceneObject::Create("Indicator", &parent.transform());
    // Set after the marker has its parent, and as a world position, so the marker lands on the
    // given point wherever the parent stands.
    marker->transform().SetPosition(at);
    auto* indicator = marker->AddComponent<IndicatorUpdater>();
    // The pairs read as distance and size: the marker goes from 1 at 40 units to 6 at 400, which
    // lies inside the label's limit of 450.
    indicator->scaleSize = {{40.0f, 1.0f}, {400.0f, 6.0f}};
    indicator->label = marker->AddComponent<platform::ui::WorldLabel>();
    indicator->label->height = 1.1f;
    indicator->label->maxDistance = 450.0f;
    indicator->label->color = platform::Vec4(1.0f, 0.80f, 0.25f, 1.0f);
    return marker;
}

void EventsScene::Attach(platform::SceneObject& root, const MapScene& map) {
    // A map that stops here gets no controller at all, which is the state the null checks in the
    // hooks allow for.
    if (!map.data || map.data->map == MapId::Garage || map.data->events.empty()) return;
    // The controller on the root is the sign that this map has been done. Without the check, a
    // second call would add a second component to every event object and list the events twice.
    if (root.GetComponent<UserEventController>()) return;
    // Added while the root is awake: the controller wakes after its events are listed.
    auto* controller = root.AddComponent<UserEventController>();
    for (const MapEvent& e : map.data->events) {
        platform::Transform* found = nullptr;
        // The event objects are spread over the map's cells, so the id is tried in one cell after
        // another and the first match ends the search. If none has it, found still holds null from
        // the last lookup and the event is skipped.
        for (MapSceneCell* cell : map.cells) {
            if (!cell || !cell->events) continue;
            if ((found = cell->events->transform().Find(e.id))) break;
        }
        if (!found) continue;
        platform::SceneObject& o = found->sceneObject();
        UserEvents* event = MakeKind(o, e);
        // Skipped before the event is listed, so this loop adds no null entries to allUserEvents.
        if (!event) continue;
        // Script values and actions find an event by this guid, so it has to be unique among the
        // map's events to reach the right one.
        event->guid = e.guid;
        // The spawn child is optional here and may leave a null behind. The alternative one is
        // stored under an if because its scene object is taken from the pointer, which needs a
        // child that exists.
        event->spawnPosition = found->Find("SpawnPosition");
        if (platform::Transform* alt = found->Find("AltSpawnPoint"))
            event->altSpawnPoint = platform::Ref<platform::SceneObject>(&alt->sceneObject());
        StuntsScene::Attach(*event, o, e, map);
        controller->allUserEvents.emplace_back(event);
        AddMarker(o, e);
        // The casts choose the extra scenery by the type MakeKind created. By now the guid, the
        // placement and the spawn points are set, so the builders can read them from the event.
        if (auto* sprint = dynamic_cast<SprintEvent*>(event)) SprintScene::Build(o, *sprint);
        if (auto* chase = dynamic_cast<ChaseEvent*>(event)) ChaseScene::Build(o, *chase, map);
        if (auto* trap = dynamic_cast<SpeedTrap*>(event)) BuildSpeedTrap(*trap, e);
    }
    // Stays behind the loop: the controller's event list is complete only at this point.
    AttachSpeedTraps(root, *controller);
    // One crowd hangs under the map root and not under an event, so the map's events share it.
    controller->peopleHolder = &BuildCrowd(root)->transform();
}

void EventsScene::Install() {
    if (loadedToken) return;
    menus::InstallEventOverlay();
    MenuChaseProposal::Install();
    menus::InstallEventMenus();
    WireHooks();
    WireEventMenus();
    WireSpeedTraps();
    RegisterScriptValues();
    // Subscribed last, so the hooks are in place before the first Attach. A scene that finished
    // loading before this call is not looked at again.
    loadedToken = platform::Scenes::sceneLoaded().Subscribe([](platform::Scene& scene) {
        for (platform::Transform* t : scene.roots()) {
            platform::SceneObject& root = t->sceneObject();
            // Both tests are needed: the name picks the root, and the MapScene on it supplies the
            // data and cells Attach works from. A root called "Map" without one is left alone.
            if (root.name != "Map") continue;
            if (auto* built = root.GetComponent<MapScene>()) Attach(root, *built);
        }
    });
}

void EventsScene::WireHooks() {
    // Control and damage are tested apart, so a car without a damage part is still stopped.
    EventHooks::stopAndRepairCar = [] {
        vehicle::VehicleManager* car = PlayerCar();
        if (!car) return;
        if (car->vehicleControl) car->vehicleControl->StopCar();
        if (car->vehicleDamage) car->vehicleDamage->RepairImmediate();
    };
    EventHooks::setCarDamage = [](bool enabled) {
        if (vehicle::VehicleManager* car = PlayerCar(); car && car->vehicleDamage) car->vehicleDamage->ToggleEnabled(enabled);
    };
    EventHooks::setCarInput = [](bool enabled) {
        vehicle::VehicleManager* car = PlayerCar();
        if (!car || !car->vehicleControl) return;
        enabled ? car->vehicleControl->EnableInput() : car->vehicleControl->DisableInput();
    };
    // The callback is handed on to the world controller. Without a world it is dropped uncalled,
    // so a caller must not count on arrived being run.
    EventHooks::swapToEventCar = [](std::function<void()> arrived) {
        if (WorldController* world = WorldController::Instance)
            world->SwapVehicleFor(VehicleIds::Ids::DadgeChallenger, std::move(arrived));
    };
    EventHooks::resetToOwnCar = [] {
        if (WorldController* world = WorldController::Instance) world->ResetCarToSelected();
    };
    EventHooks::garageHighlight = [](bool on) {
        if (WorldController* world = WorldController::Instance) world->ToggleGarageHighlight(on);
    };
    EventHooks::resetCamera = [] {
        if (auto* camera = vehicle::VehicleCameraController::Instance) camera->ResetAndUpdateCamera();
    };
    EventHooks::isCityMap = [] { return CoreMap::currentMap == SceneIds::Maps::City; };
    EventHooks::showTraffic = [](bool show) {
        if (auto* traffic = Zebrik::Traffic::TrafficController::Instance) show ? traffic->ShowTraffic() : traffic->HideTraffic();
    };
    EventHooks::toggleCollectables = [](bool visible) {
        if (Zebrik::Traffic::SpacialPartitioner* cells = Zebrik::Traffic::SpacialPartitioner::Instance)
            cells->ToggleCollectables(visible);
    };
    EventHooks::displayUserEventMenu = [](EventStunt kind, int reward, UserEvents* event) {
        if (MenuManager* m = Menus()) m->DisplayUserEventMenu(kind, reward, event);
    };
    EventHooks::hideUserEventMenu = [] {
        if (MenuManager* m = Menus()) m->HideUserEventMenu();
    };
    EventHooks::overlayEventPlayScreen = [](bool show, EventStunt kind, bool animate) {
        if (MenuManager* m = Menus()) m->OverlayEventPlayScreen(show, kind, animate);
    };
    EventHooks::reshowHud = [] {
        MenuManager* m = Menus();
        // Hidden first and then shown, so the HUD goes through a whole hide and show even when it
        // is already up.
        if (IMenu* hud = m ? m->GetHUD() : nullptr) {
            hud->Hide();
            hud->Show(true);
        }
    };
    EventHooks::displayRewardScreen = [](int reward, EventStunt kind) {
        // The event that just ended says whether its run beat the best.
        UserEventController* c = UserEventController::Instance;
        UserEvents* ended = c ? c->previousEvent.Get() : nullptr;
        // Passes -1 in place of a time when no previous event is held.
        if (MenuManager* m = Menus()) m->DisplayEventRewardScreen(reward, kind, ended ? ended->NewBestSeconds() : -1.0);
    };
    EventHooks::displayFailedScreen = [] {
        if (MenuManager* m = Menus()) m->DisplayEventFailedScreen();
    };
    EventHooks::cameraFlash = [] {
        if (MenuManager* m = Menus()) m->CameraFlash();
    };
    EventHooks::playCountdownSound = [] { AudioController::PlayCollectable(AudioController::Collectables::EventCountdown); };
    EventHooks::stopCountdownSound = [] { AudioController::StopEventCountdown(); };
    EventHooks::playEventCompleteSound = [] { AudioController::PlayEventComplete(); };
    EventHooks::playerCar = []() -> platform::Transform* {
        vehicle::VehicleManager* car = PlayerCar();
        return car && car->vehicleControl ? &car->vehicleControl->transform() : nullptr;
    };
    EventHooks::placeCar = [](const platform::Vec3& at, const platform::Quat& rotation) {
        vehicle::VehicleManager* car = PlayerCar();
        if (!car || !car->vehicleControl) return;
        vehicle::VehicleController* control = car->vehicleControl;
        // The order matters: the car is stopped, then the transform and the body get the same
        // pose, and the controller's own placing call comes last. Moving just one of transform and
        // body would leave them disagreeing in the meantime.
        control->StopCar();
        // Moved at once as well: a car swapped in this frame or the next takes the place the old
        // car stands at, not the one it was about to be put at.
        control->transform().SetPositionAndRotation(at, rotation);
        if (platform::Rigidbody* body = control->rigidbody()) {
            body->SetPosition(at);
            body->SetRotation(rotation);
        }
        control->StopCarAndSetPosition(at, rotation);
    };
    EventHooks::playEventSound = [] { AudioController::PlayCollectable(AudioController::Collectables::Event); };
    EventHooks::takeNavCar = []() -> Zebrik::Traffic::NavigationCar* {
        auto* traffic = Zebrik::Traffic::TrafficController::Instance;
        return traffic ? traffic->GetNavCar() : nullptr;
    };
    EventHooks::recycleNavCar = [](Zebrik::Traffic::NavigationCar& car) {
        if (auto* traffic = Zebrik::Traffic::TrafficController::Instance) traffic->RecycleTraffic(car);
    };
    EventHooks::chaseArrow = [](bool show) {
        if (vehicle::VehicleManager* car = PlayerCar(); car && car->visualEffects) car->visualEffects->ToggleChaseCarArrow(show);
    };
    EventHooks::chaseArrowHeading = [](float heading) {
        if (vehicle::VehicleManager* car = PlayerCar(); car && car->visualEffects) car->visualEffects->UpdateChaseCarArrow(heading);
    };
    EventHooks::chaseProposal = [](bool show, ChaseEvent* chase) {
        MenuManager* m = Menus();
        if (!m) return;
        // The chase is stored before the overlay opens, so the proposal already knows what it
        // offers. Hiding does not clear the pointer, which is why the start and decline callbacks
        // below check it again.
        if (show)
            if (auto* proposal = dynamic_cast<MenuChaseProposal*>(m->menuChaseProposal)) proposal->currentChaseEvent = chase;
        m->OverlayChaseProposal(show);
    };
    // The proposal keeps a plain pointer: only a chase of the loaded map is started or let go.
    const auto liveChase = [](UserEvents* offered) -> ChaseEvent* {
        UserEventController* c = UserEventController::Instance;
        if (!c || !offered) return nullptr;
        // The address is compared with the listed events before the pointer is followed, so one
        // left over from an unloaded map is turned away without being read. The cast then gives
        // null for a listed event that is no chase.
        for (auto& ref : c->allUserEvents)
            if (ref.Get() == offered) return dynamic_cast<ChaseEvent*>(offered);
        return nullptr;
    };
    // A non-null result from liveChase means the controller was found a moment ago, so Instance is
    // used here without another check.
    MenuChaseProposal::startChase = [liveChase](UserEvents* offered) {
        if (ChaseEvent* chase = liveChase(offered)) UserEventController::Instance->MarkEventAsActive(chase, true);
    };
    MenuChaseProposal::declineChase = [liveChase](UserEvents* offered) {
        if (ChaseEvent* chase = liveChase(offered)) chase->OnEventExit();
    };
    EventHooks::overlay = []() -> EventOverlay* {
        MenuManager* m = Menus();
        return m ? m->eventOverlay : nullptr;
    };
    StuntsScene::WireHooks();

    // What other parts have been waiting on; every one reads "no event" without a controller.
    GameController::isEventRunning = [] { return Current() != nullptr; };
    PickupHooks::isEventRunning = [] { return Current() != nullptr; };
    MenuPause::endCurrentEvent = [](bool isForceEnd) {
        if (UserEventController* c = UserEventController::Instance) c->EndEvent(isForceEnd);
    };
    // The start menu keeps a plain pointer: only an event of the loaded map is asked.
    MenuPause::isEventOffered = [](UserEvents* offered) {
        UserEventController* c = UserEventController::Instance;
        if (!c || !offered) return false;
        // As in liveChase, the pointer is matched by address first, and IsLoadedIn is called only
        // on an event found in the list.
        for (auto& ref : c->allUserEvents)
            if (ref.Get() == offered) return offered->IsLoadedIn();
        return false;
    };
    MenuHUD::eventHandlesReset = [] {
        UserEvents* e = Current();
        return e && e->HandlesReset();
    };
    MenuHUD::isSprintRunning = [] { return CurrentIs(EventStunt::Sprint); };
    // True in the stretch where an event is current but its play has not begun. There
    // eventIsCurrent is true as well; once IsPlaying turns true, eventIsCurrent alone remains.
    Zebrik::Traffic::TrafficHooks::eventWaitingToPlay = [] {
        UserEventController* c = UserEventController::Instance;
        return c && c->IsInEvent() && !c->IsPlaying();
    };
    Zebrik::Traffic::TrafficHooks::eventIsCurrent = [] {
        UserEventController* c = UserEventController::Instance;
        return c && c->IsInEvent();
    };
    Zebrik::Traffic::TrafficHooks::chaseIsCurrent = [] { return CurrentIs(EventStunt::Chase); };
    Zebrik::Traffic::TrafficHooks::chaseEasySlowDown = [] {
        // The cast gives null both for no event and for an event of another kind, so one test
        // covers the two.
        auto* chase = dynamic_cast<ChaseEvent*>(Current());
        return chase && chase->EasyModeSlowDown;
    };
}

}  // namespace torvalo
