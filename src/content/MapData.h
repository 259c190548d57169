#pragma once
// The plain records of one map file (assets/maps/*.json): geometry, roads and junctions,
// partition cells and every placement the game reads. The format is described in docs/maps.md;
// MapLoader reads and validates it, MapWriter writes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/MathTypes.h"

namespace torvalo {

/// The maps a border can lead to, by the names the scene switch uses.
enum class MapId { City, Offroad, Industrial, Garage };

std::string_view MapIdName(MapId id);
std::optional<MapId> ParseMapId(std::string_view name);

/// Position (m), Euler rotation (degrees, applied roll Z, pitch X, yaw Y) and scale.
struct MapTransform {
    platform::Vec3 position{0.0f};
    platform::Vec3 rotation{0.0f};
    platform::Vec3 scale{1.0f};

    platform::Quat Rotation() const { return platform::EulerToQuat(rotation); }
};

/// A box volume centred on its transform, with its full size (m) along the local axes.
struct MapVolume {
    MapTransform transform;
    platform::Vec3 size{1.0f};

    /// True when the world point lies inside (scale is ignored).
    bool Contains(const platform::Vec3& point) const;
};

enum class PrimitiveKind { Box, Ramp, Cylinder, Heightfield, Building, Tree, Lamp, Rock, Container, Crane, Marking, Path };

std::string_view PrimitiveKindName(PrimitiveKind kind);
std::optional<PrimitiveKind> ParsePrimitiveKind(std::string_view name);

/// Which switchable set a scenery object belongs to.
enum class SceneryGroup {
    Static,      ///< always shown
    Decoration,  ///< shown while its cell is loaded
    HighImpact,  ///< as Decoration, switched first and dropped first
    Tree,        ///< under the map's tree holder, hidden on weak devices
};

std::string_view SceneryGroupName(SceneryGroup group);
std::optional<SceneryGroup> ParseSceneryGroup(std::string_view name);

/// A height grid whose first sample sits at the primitive's position; heights (m) are relative to
/// that position, row by row along +x, rows following each other along +z.
struct MapHeightfield {
    int cellsX = 0;
    int cellsZ = 0;
    /// Distance between samples (m).
    float cellSize = 0.0f;
    /// (cellsX + 1) x (cellsZ + 1) samples.
    std::vector<float> heights;

    float Sample(int ix, int iz) const { return heights[std::size_t(iz) * std::size_t(cellsX + 1) + std::size_t(ix)]; }
    /// Height (m, relative) at a local point, interpolated over the two triangles of its cell
    /// (split along the diagonal from the cell's lower corner to its upper corner); the edge
    /// height outside the grid.
    float HeightAt(float localX, float localZ) const;
};

/// One piece of ground or scenery. Which shape fields a kind reads is listed in docs/maps.md.
struct MapPrimitive {
    std::string id;
    PrimitiveKind kind = PrimitiveKind::Box;
    MapTransform transform;
    /// Main material name.
    std::string material;
    /// Second material (roof, trunk, pole, frame), when the kind has one.
    std::string trimMaterial;
    /// Building, tree, lamp, rock or crane style.
    std::string style;
    /// A solid collider of the same shape.
    bool collider = false;
    /// The kind of drivable ground ("asphalt", "concrete", "dirt", "grass", ...); empty: not ground.
    std::string surface;
    SceneryGroup group = SceneryGroup::Static;
    /// Box, ramp, building, container, crane, rock: full size (m).
    platform::Vec3 size{1.0f};
    /// Cylinder, tree crown, lamp arm (m).
    float radius = 0.0f;
    /// Cylinder, tree, lamp (m).
    float height = 0.0f;
    /// Marking, path: points local to the transform (m).
    std::vector<platform::Vec3> points;
    /// Marking, path: width (m).
    float width = 0.0f;
    /// Marking: painted and blank lengths of a dashed line (m); 0 gap draws it solid.
    float dash = 0.0f;
    float gap = 0.0f;
    MapHeightfield heightfield;
};

struct MapLight {
    std::string id;
    /// "point", "spot" or "directional".
    std::string type;
    MapTransform transform;
    platform::Vec3 colour{1.0f};
    float intensity = 1.0f;
    /// Reach of point and spot lights (m).
    float range = 10.0f;
    /// Cone of a spot light (degrees).
    float spotAngle = 30.0f;
};

/// An invisible solid box (map edges, blocked ways).
struct MapCollider {
    std::string id;
    MapVolume volume;
};

/// A road node, relative to its road's object.
struct MapRoadNode {
    platform::Vec3 position{0.0f};
    platform::Vec3 rotation{0.0f};
};

struct MapRoad {
    std::string id;
    MapTransform transform;
    std::vector<MapRoadNode> nodes;
    bool isDisabled = false;
    bool isDoubleLane = false;
    bool disablePossitiveConnection = false;
    bool disableNegativeConnection = false;
    float offset = 2.0f;
    /// Authored length (m).
    float length = 0.0f;
    /// Road ids; empty for none.
    std::string possitiveConnection;
    std::string negativeConnection;
    /// Junction id; empty for none.
    std::string junctionController;

    int NumOfLanes() const { return isDoubleLane ? 2 : 1; }
};

struct MapConnection {
    std::string road;
    int fromLane = 0;
    int toLane = 0;
    bool isTravellingPossitive = true;
};

struct MapJunctionConnection {
    std::string thisRoad;
    bool isRoadTravellingPositive = true;
    bool flip = false;
    std::vector<MapConnection> connections;
};

struct MapJunction {
    std::string id;
    MapTransform transform;
    std::vector<MapJunctionConnection> intersection;
};

/// One partition cell and the ids of the objects it switches.
struct MapCell {
    glm::ivec2 spaceCode{0};
    /// Centre of the cell (m).
    platform::Vec3 worldSpace{0.0f};
    std::vector<std::string> trafficLights;
    std::vector<std::string> coins;
    std::vector<std::string> gems;
    std::vector<std::string> roads;
    std::vector<std::string> decorations;
    std::vector<std::string> highImpactDecorations;
    std::vector<std::string> events;
};

struct MapSpawnPoint {
    std::string id;
    MapTransform transform;
};

struct MapGarageEntrance {
    std::string id;
    /// Where a stopped car is taken into the garage.
    MapVolume trigger;
    /// Where the world car is parked when the player goes in.
    MapTransform respawnPoint;
    /// Where the spinning garage marker is first shown.
    MapVolume navTrigger;
    /// The highlighted area drawn on the ground.
    MapVolume highlight;
    /// Location indicator pointing the player here (m).
    platform::Vec3 indicator{0.0f};
};

/// A map exit.
struct MapBorder {
    std::string id;
    MapId mapToSwitchTo = MapId::City;
    MapVolume trigger;
    /// Location indicator marking the exit (m).
    platform::Vec3 indicator{0.0f};
};

struct MapKillPlane {
    std::string id;
    MapVolume trigger;
    MapTransform spawnPos;
};

struct MapWater {
    std::string id;
    /// The water body; its top face is the surface.
    MapVolume volume;
    std::string material;
    /// Where a car that drove in is put back (the nearest wins).
    std::vector<MapTransform> points;
};

/// A coin or a gem.
struct MapPickup {
    std::string id;
    /// Identity in the save keys.
    std::string guid;
    platform::Vec3 position{0.0f};
};

struct MapTrafficLight {
    std::string id;
    MapTransform transform;
};

struct MapBreakable {
    std::string id;
    /// "cone", "barrier", "bin", "bench", "hydrant", "sign", "crate".
    std::string style;
    MapTransform transform;
    platform::Vec3 size{1.0f};
    std::string material;
    /// Mass once knocked loose (kg).
    float mass = 20.0f;
    float forceMultiplier = 0.22f;
    bool playHitEffect = true;
    bool canRestart = false;
};

enum class MapEventKind { BoxSmash, RampJump, Sprint, SpeedTrap, Chase };

std::string_view MapEventKindName(MapEventKind kind);
std::optional<MapEventKind> ParseMapEventKind(std::string_view name);

struct MapSmashBox {
    platform::Vec3 position{0.0f};
    platform::Vec3 size{1.0f};
    int score = 1;
    bool isGood = true;
};

struct MapBoxSmash {
    int desiredScore = 0;
    std::vector<MapSmashBox> boxes;
    /// Scenery or breakable ids hidden while the event runs.
    std::vector<std::string> objectsToHide;
};

struct MapRampJump {
    /// Target length (m).
    float desiredDistance = 0.0f;
    /// The ramp shown while the event runs: a wedge rising along its local +z.
    MapVolume ramp;
    /// The sign carrying the target labels.
    MapTransform sign;
};

struct MapGate {
    MapTransform transform;
    /// Full width (local x scale) of the open gate.
    float scale = 1.0f;
    std::optional<MapTransform> carSpawnPos;
};

struct MapSprint {
    std::vector<MapGate> gates;
    std::vector<MapVolume> blockers;
    std::vector<MapVolume> respawnTriggers;
    bool canRespawn = true;
};

struct MapChaseRoad {
    std::string roadPoint;
    bool isPossitive = true;
    bool isFlipped = false;
};

struct MapChase {
    /// How long the player must keep up (s).
    float eventDuration = 60.0f;
    MapTransform carDropPos;
    std::vector<MapChaseRoad> roadPoints;
    /// The chase area.
    std::vector<MapVolume> colliders;
};

struct MapSpeedTrap {
    /// In the units of the speed read-out.
    int targetSpeed = 30;
    int cameraIndex = 0;
    MapTransform sign;
};

/// A challenge event; only the record of its kind is filled.
struct MapEvent {
    std::string id;
    std::string guid;
    MapEventKind kind = MapEventKind::BoxSmash;
    MapVolume trigger;
    MapTransform spawnPosition;
    std::optional<MapTransform> altSpawnPoint;
    std::optional<MapVolume> highlightArea;
    MapBoxSmash boxSmash;
    MapRampJump rampJump;
    MapSprint sprint;
    MapChase chase;
    MapSpeedTrap speedTrap;
};

/// A fixed camera placement of the garage.
struct MapCamera {
    std::string name;
    MapTransform transform;
    /// Vertical field of view (degrees).
    float fieldOfView = 50.0f;
};

struct MapGarage {
    MapTransform turntable;
    float turntableRadius = 3.0f;
    /// Holder of the shown car, tilted about its x axis by dragTilt (degrees).
    MapTransform carHolder;
    float dragTilt = 0.0f;
    std::vector<MapCamera> cameras;
};

/// The names of the garage's thirteen camera placements, in their declared order.
inline constexpr std::string_view kGarageCameraNames[] = {
    "normalCamera",  "vehicleSelectCamera", "paintCamera", "tuningCamera",  "rimsCamera",
    "rimsColorCamera", "windowColorCamera", "spinCamera",  "glowCamera",    "smokeCamera",
    "rimSUVCamera",  "windowSUVCamera",     "painSUVCamera"};

/// The cars a map's traffic is made of: template addresses in the asset folder.
struct MapTraffic {
    /// Traffic car templates ("cars/traffic/Van.json"), drawn from uniformly for each car.
    std::vector<std::string> cars;
    /// The chased car's template ("cars/ChaseCar.json").
    std::string chaseCar;
};

struct MapData {
    /// Format version this program reads and writes.
    static constexpr int kVersion = 1;

    /// Where it was read from (for messages).
    std::string source;
    MapId map = MapId::City;
    std::string name;
    /// The map's extent on the ground: lowest x and z corner and size (m).
    platform::Vec2 boundsMin{0.0f};
    platform::Vec2 boundsSize{0.0f};
    /// Cell size (m) along x and z, and the cell count along each.
    glm::ivec2 partitionSize{500, 500};
    glm::ivec2 gridSize{0, 0};

    std::vector<MapPrimitive> geometry;
    std::vector<MapLight> lights;
    std::vector<MapCollider> colliders;
    std::vector<MapRoad> roads;
    std::vector<MapJunction> junctions;
    std::vector<MapCell> cells;
    std::vector<MapSpawnPoint> spawnPoints;
    std::vector<MapGarageEntrance> garageEntrances;
    std::vector<MapBorder> borders;
    std::vector<MapKillPlane> killPlanes;
    std::vector<MapWater> water;
    std::vector<MapPickup> coins;
    std::vector<MapPickup> gems;
    std::vector<MapTrafficLight> trafficLights;
    std::vector<MapBreakable> breakables;
    std::vector<MapEvent> events;
    std::optional<MapGarage> garage;
    /// Present on maps with traffic.
    std::optional<MapTraffic> traffic;

    const MapRoad* FindRoad(std::string_view id) const;
    const MapJunction* FindJunction(std::string_view id) const;
    const MapEvent* FindEvent(std::string_view id) const;
};

}  // namespace torvalo
