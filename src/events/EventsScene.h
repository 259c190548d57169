#pragma once
// Gives a driving map its event controller and every placed event its kind, the spectator crowd,
// and connects the events to the world car, the traffic, the collectables, the menus and the
// sounds; registers the Events.* names and the UserEventController.* actions for scripts.
#include "platform/core/MathTypes.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace torvalo {

class MapScene;
class SpeedTrap;
class UserEventController;
struct MapEvent;

struct EventsScene {
    /// Adds the controller to the map root and a kind to each event trigger, in map order
    /// (nothing for the garage, nothing twice).
    static void Attach(platform::SceneObject& root, const MapScene& map);
    /// Attaches the events to every driving map as it loads, wires the hooks and registers the
    /// script names; once per run.
    static void Install();
    /// Points the event hooks and the hooks other parts wait on at the live objects.
    static void WireHooks();
    /// Points the event screens at the map's event controller and the sounds.
    static void WireEventMenus();
    static void RegisterScriptValues();
    /// A distance marker ("Indicator") under parent at a world point: it faces the player's car,
    /// grows with the distance so it reads from afar, and reads the distance out.
    static platform::SceneObject* AddIndicator(platform::SceneObject& parent, const platform::Vec3& at);
    /// A speed camera's pole, housing, flash lamp and two-faced limit sign, and its figures.
    static void BuildSpeedTrap(SpeedTrap& trap, const MapEvent& e);
    /// The map's list of speed cameras, started with the map.
    static void AttachSpeedTraps(platform::SceneObject& root, UserEventController& events);
    /// Points the speed cameras at the player's car, the result screen, the HUD and the click.
    static void WireSpeedTraps();
};

}  // namespace torvalo
