#pragma once
// Puts the garage's behaviours into a map scene as it loads: the controller, its cameras, smoke
// preview and drag surface into the garage map; the entrance triggers and the garage marker into
// the driving maps. Also registers the Garage.* script values.
namespace platform {
class SceneObject;
}

namespace torvalo {

struct MapData;
class GarageController;

struct GarageScene {
    /// Name of the full-screen drag surface that turns the turntable.
    static constexpr const char* kSwipeSurfaceName = "garageSwipeSurface";

    /// Wires the garage map's "Garage" content under mapRoot; null (with a log line) when the
    /// scene lacks it.
    static GarageController* AttachGarage(platform::SceneObject& mapRoot, const MapData& data);
    /// Adds the triggers to every "GarageEntrances/<id>" under mapRoot and, when there is at least
    /// one entrance, the garage marker.
    static void AttachEntrances(platform::SceneObject& mapRoot);
    /// Garage.camera (settable: switches the camera), Garage.turntable, Garage.spawnedVehicle and
    /// the action Garage.SpawnVehicle ID.
    static void RegisterScriptValues();
};

}  // namespace torvalo
