/*
 * Turns the records of one map into a live scene and registers the four maps as loadable scenes.
 * Registration reads the map data and any baked lighting, then Build sorts the records by grid
 * cell into a shared Plan, sets sky and lights at once and queues the rest as load steps. The
 * steps run ground, cells, road network, wet roads, volumes, events and pickups. Cells of a wet
 * map add their road surfaces to the Plan for a later step to draw as one mesh, and lightmaps are
 * assigned last, once the renderers exist, so the queue order matters.
 */
#include "content/MapScene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MapLoadError.h"
#include "data/GameDataFault.h"
#include "content/MapLoader.h"
#include "content/MapSceneBreakable.h"
#include "content/MapSceneCell.h"
#include "content/MapSceneLayers.h"
#include "content/MapScenePalette.h"
#include "content/MapSceneShapes.h"
#include "content/MapSceneSpinner.h"
#include "content/MapSceneStunts.h"
#include "platform/assets/Assets.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"

namespace torvalo {
namespace {

using platform::Mat4;
using platform::MeshBuilder;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;
using Clock = std::chrono::steady_clock;

/// Sun, sky and fog of each map.
struct MapLook {
    MapId map;
    // The three sun fields are a fallback: BuildEnvironment reads them only when the map's own
    // lights hold no directional one.
    Vec3 sunEuler;
    Vec4 sunColour;
    float sunIntensity;
    Vec4 ambient;
    bool fog;
    Vec4 fogColour;
    // Linear fog distances. They are copied to the render settings even for a look whose fog flag
    // is off.
    float fogStart, fogEnd;
    Vec4 skyTop, skyHorizon, skyGround;
    bool wetRoads;  // puddles on the roads, with a mirror of the street above them
};

// The first row doubles as the default of LookOf, so moving another map to the front changes what
// an id without a row looks like, wet roads included.
constexpr MapLook kLooks[] = {
    {MapId::City, {42, 130, 0}, {1.0f, 0.95f, 0.86f, 1}, 1.05f, {0.50f, 0.55f, 0.63f, 1}, true,
     {0.74f, 0.82f, 0.90f, 1}, 180.0f, 1100.0f, {0.30f, 0.55f, 0.88f, 1}, {0.76f, 0.85f, 0.94f, 1}, {0.45f, 0.45f, 0.45f, 1}, true},
    {MapId::Offroad, {38, 215, 0}, {1.0f, 0.91f, 0.76f, 1}, 1.1f, {0.52f, 0.54f, 0.56f, 1}, true,
     {0.83f, 0.82f, 0.76f, 1}, 220.0f, 1300.0f, {0.34f, 0.58f, 0.86f, 1}, {0.86f, 0.86f, 0.80f, 1}, {0.40f, 0.38f, 0.32f, 1}, false},
    {MapId::Industrial, {48, 60, 0}, {1.0f, 0.93f, 0.82f, 1}, 1.0f, {0.52f, 0.54f, 0.58f, 1}, true,
     {0.78f, 0.80f, 0.83f, 1}, 260.0f, 1400.0f, {0.40f, 0.56f, 0.78f, 1}, {0.80f, 0.82f, 0.84f, 1}, {0.42f, 0.42f, 0.42f, 1}, false},
    {MapId::Garage, {50, 150, 0}, {1.0f, 0.95f, 0.88f, 1}, 0.6f, {0.78f, 0.78f, 0.82f, 1}, false,
     {0.2f, 0.2f, 0.22f, 1}, 50.0f, 200.0f, {0.25f, 0.28f, 0.34f, 1}, {0.50f, 0.52f, 0.56f, 1}, {0.30f, 0.30f, 0.32f, 1}, false},
};

// Searches the table by id rather than indexing it, so the rows need not follow the order of the
// MapId values. An id without a row gets the first one.
const MapLook& LookOf(MapId map) {
    for (const MapLook& l : kLooks) {
        if (l.map == map) return l;
    }
    return kLooks[0];
}

/// The scene-wide materials: scenery is vertex coloured, so one material serves every cell.
struct Materials {
    // One set is made with each Plan, and the renderers share its pointers. Changing a property on
    // one of these materials therefore changes everything in that map drawn with it.
    std::shared_ptr<platform::Material> scenery, ground, road, coin, gem, marker, lampGlow, windows, amberLamp;
    std::shared_ptr<platform::Mesh> amberLens;
    std::unordered_map<std::string, std::shared_ptr<platform::Material>> water;

    Materials() {
        scenery = platform::Material::Create("Standard");
        scenery->name = "Scenery";
        scenery->SetFloat("_Glossiness", 0.18f);
        ground = platform::Material::Create("Standard");
        ground->name = "Ground";
        ground->SetFloat("_Glossiness", 0.08f);
        // Wet roads: puddles where a soft noise runs high, one repeat every 18 m of street.
        road = platform::Material::Create("Standard");
        road->name = "Road";
        road->SetFloat("_Glossiness", 0.18f);
        road->EnableKeyword("_PUDDLES");
        // The mask is a function static: the noise is generated on first use and then shared by
        // the road material of each later build.
        static const auto puddles = [] {
            auto t = platform::ProceduralTextures::Noise(128, 0x70dd1e5u, 5, {0, 0, 0, 1}, {1, 1, 1, 1});
            t->filterMode = platform::FilterMode::Bilinear;
            return t;
        }();
        road->SetTexture("_PuddleMask", puddles);
        road->SetFloat("_PuddleScale", 18.0f);
        road->SetFloat("_Wetness", 0.42f);
        coin = platform::Material::Create("Standard");
        coin->name = "Coin";
        coin->SetFloat("_Metallic", 0.75f);
        coin->SetFloat("_Glossiness", 0.7f);
        coin->EnableKeyword("_EMISSION");
        coin->SetColor("_EmissionColor", {0.35f, 0.24f, 0.02f, 1});
        gem = platform::Material::Create("Standard");
        gem->name = "Gem";
        gem->SetColor({0.30f, 0.62f, 1.0f, 1});
        gem->SetFloat("_Metallic", 0.3f);
        gem->SetFloat("_Glossiness", 0.9f);
        gem->EnableKeyword("_EMISSION");
        gem->SetColor("_EmissionColor", {0.06f, 0.22f, 0.55f, 1});
        lampGlow = platform::Material::Create("Unlit");
        lampGlow->name = "Lamp glow";
        // Lit windows: invisible by day, fading in as "_Day_Night" rises toward night.
        windows = platform::Material::Create("Unlit");
        windows->name = "Lit windows";
        windows->EnableKeyword("_ALPHABLEND_ON");
        windows->EnableKeyword("_DAY_NIGHT_FADE");
        // Zero is the daytime end of the fade. BuildCell also starts the window renderers
        // disabled, so both have to change before lit windows show.
        windows->SetFloat("_Day_Night", 0.0f);
        amberLamp = platform::Material::Create("Standard");
        amberLamp->name = "AmberLamp";
        amberLamp->SetColor({1.0f, 0.62f, 0.08f, 1});
        amberLamp->EnableKeyword("_EMISSION");
        amberLamp->SetColor("_EmissionColor", {1.0f, 0.55f, 0.05f, 1});
        amberLens = MapSceneShapes::TrafficLightLens();
        marker = platform::Material::Create("Unlit");
        marker->name = "Marker";
        marker->EnableKeyword("_ALPHABLEND_ON");
    }

    // Water materials are made on first request and shared by name. The reference into the map is
    // to a null entry on first use, which is filled in place. An empty name is a valid key too; it
    // takes its colour from the pond entry of the palette.
    std::shared_ptr<platform::Material> Water(const std::string& name) {
        auto& m = water[name];
        if (!m) {
            m = platform::Material::Create("Standard");
            m->name = name;
            m->EnableKeyword("_ALPHABLEND_ON");
            m->SetColor(MapScenePalette::Colour(name.empty() ? "water_pond" : name));
            m->SetFloat("_Glossiness", 0.92f);
        }
        return m;
    }
};

SceneObject* Child(const std::string& name, SceneObject* parent) { return SceneObject::Create(name, &parent->transform()); }

// Position and rotation are set on an object that already has its parent, and the scale is set as
// a local one. Use this overload where the record's scale must act on the object's shape.
void Place(SceneObject* o, const MapTransform& t) {
    o->transform().SetPositionAndRotation(t.position, t.Rotation());
    o->transform().SetLocalScale(t.scale);
}

void Place(SceneObject* o, const MapVolume& v) {
    // Leaves the object's scale alone: a volume's extent goes into its collider or mesh as a size,
    // so scaling the object as well would apply it twice.
    o->transform().SetPositionAndRotation(v.transform.position, v.transform.Rotation());
}

void AddRenderer(SceneObject* o, const MeshBuilder& b, std::shared_ptr<platform::Material> material, bool shadows) {
    // The mesh takes the object's name, so name the object before calling this. Callers that may
    // have gathered nothing check the vertex count first, to avoid a renderer with an empty mesh.
    auto* r = o->AddComponent<platform::MeshRenderer>(b.Build(o->name), std::move(material));
    r->castShadows = shadows;
}

/// A trigger box over a volume, on an object placed at the volume.
platform::BoxCollider* Trigger(SceneObject* o, const MapVolume& v, int layer) {
    Place(o, v);
    o->SetLayer(layer);
    auto* c = o->AddComponent<platform::BoxCollider>();
    c->SetSize(v.size);
    c->SetTrigger(true);
    return c;
}

/// A flat translucent marker (event starts, garage doors) lying on a volume's top face.
void Marker(SceneObject* parent, const std::string& name, const MapVolume& v, const Vec4& colour, Materials& materials) {
    SceneObject* o = Child(name, parent);
    Place(o, v);
    // The mesh is built round the volume's centre, because Place has already moved the object
    // there. The fill lies 3 cm above the top face and the frame 4 cm, so neither is coplanar with
    // the face or with the other. For a volume 0.05 m high that is 0.055 and 0.065 m above its
    // centre.
    MeshBuilder b;
    b.SetColor(colour);
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(0, v.size.y / 2 + 0.03f, 0)));
    b.AddPlane(v.size.x, v.size.z);
    // A frame round the edge so the area reads from a distance.
    b.SetColor({colour.r, colour.g, colour.b, 1.0f});
    // Each pass lays one strip along x and one along z. The strips are 0.3 m wide and pulled in by
    // half of that, so their outer edge meets the volume's edge: with a size of 6 m the strip
    // centres are at 2.85 m and they cover 2.7 to 3.0 m.
    for (float side : {-1.0f, 1.0f}) {
        b.SetTransform(glm::translate(Mat4(1.0f), Vec3(side * (v.size.x / 2 - 0.15f), v.size.y / 2 + 0.04f, 0)));
        b.AddPlane(0.3f, v.size.z);
        b.SetTransform(glm::translate(Mat4(1.0f), Vec3(0, v.size.y / 2 + 0.04f, side * (v.size.z / 2 - 0.15f))));
        b.AddPlane(v.size.x, 0.3f);
    }
    AddRenderer(o, b, materials.marker, false);
}

/// How far road surfaces lie above the ground under them (m).
constexpr float kRoadLift = 0.02f;

/// Half the paved width of a road (m): its lanes and a margin to the kerb.
float HalfWidth(const MapRoad& road) { return road.offset + (road.isDoubleLane ? 4.25f : 0.0f) + 2.0f; }

// Indexed directly by the integer value of the event kind, so the rows must stay in the order of
// that enumeration and a new kind needs a row here. The alpha applies to the fill; Marker draws
// the frame opaque.
const Vec4 kEventColours[] = {
    {1.0f, 0.55f, 0.10f, 0.45f},  // box smash
    {0.20f, 0.80f, 1.0f, 0.45f},  // ramp jump
    {0.35f, 1.0f, 0.35f, 0.45f},  // sprint
    {1.0f, 0.25f, 0.25f, 0.45f},  // speed trap
    {0.85f, 0.35f, 1.0f, 0.45f},  // chase
};

/// What a map scene is built from: the records, grouped by the cell they fall in.
struct Plan {
    // Owns the records. The per-cell lists and the ground list below hold bare pointers into this
    // data, so it has to live unchanged until the last load step has run.
    std::shared_ptr<const MapData> map;
    MapScene* scene = nullptr;
    SceneObject* root = nullptr;
    Materials materials;
    // Both stay 1 for a map without a partition grid, which puts everything into a single cell.
    int cellsX = 1, cellsZ = 1;
    // The outer index is iz * cellsX + ix, the same as in MapScene::cells. Build fills these five
    // lists before it queues a step, and the cell steps only read them.
    std::vector<std::vector<const MapPrimitive*>> primitives;  // per cell
    std::vector<std::vector<const MapRoad*>> roads;
    std::vector<std::vector<const MapJunction*>> junctions;
    std::vector<std::vector<const MapBreakable*>> breakables;
    std::vector<std::vector<const MapTrafficLight*>> trafficLights;
    // A slab's position in this list is also the key under which BuildCell gathers solids, so the
    // order must not change between cells.
    std::vector<const MapPrimitive*> ground;
    /// The surface of every road and junction of a map with wet roads, in one mesh.
    MeshBuilder wetRoads;
    // Maps an id to its cell index. A listing takes precedence over the position, and if two cells
    // list the same id the later one wins.
    std::unordered_map<std::string, int> listedCell;  // ids the cells list
    /// Scenery that a box smash hides while it runs: built apart from its cell's merged meshes.
    std::unordered_set<std::string> hideable;
    // Covers the work done inside Build plus the time of each step, not the waiting between steps.
    // The last step logs it.
    double buildSeconds = 0.0;

    // Cells are open at their lower edge and closed at their upper one. With a minimum of 0 and
    // cells 100 m wide, x = 100 gives ceil(1) - 1 = 0 and x = 100.5 gives 1. The minimum itself
    // gives -1, which the clamp lifts to 0; points outside the map fall into the nearest border
    // cell. Without a grid the answer is 0 before the partition size is divided by.
    int CellIndex(const Vec3& p) const {
        if (map->gridSize.x <= 0 || map->gridSize.y <= 0) return 0;
        const float w = float(map->partitionSize.x), h = float(map->partitionSize.y);
        const int ix = std::clamp(int(std::ceil((p.x - map->boundsMin.x) / w)) - 1, 0, cellsX - 1);
        const int iz = std::clamp(int(std::ceil((p.z - map->boundsMin.y) / h)) - 1, 0, cellsZ - 1);
        return iz * cellsX + ix;
    }
    // Something placed near an edge may belong to a neighbouring cell on purpose, so the cell's
    // own listing is asked first and the position decides only for ids that no cell lists.
    int CellOf(const std::string& id, const Vec3& p) const {
        const auto it = listedCell.find(id);
        return it != listedCell.end() ? it->second : CellIndex(p);
    }
    MapSceneCell* Cell(int index) const { return scene->cells[std::size_t(index)]; }
    /// The scenery group of a point within its cell: the cell cut into kGroupsPerSide squares a side.
    int GroupOf(const MapSceneCell& cell, const Vec3& p) const {
        // Offsets are measured from the cell's low corner, worked out from its centre. In a 100 m
        // cell centred at x = 50, a point at x = 80 gives u = 0.8 and gx = int(1.6) = 1. The
        // clamps matter for pieces that a cell lists although they stand outside it: they join the
        // nearest group.
        const float w = float(map->partitionSize.x), h = float(map->partitionSize.y);
        const float u = (p.x - (cell.worldSpace.x - w * 0.5f)) / w, v = (p.z - (cell.worldSpace.z - h * 0.5f)) / h;
        const int gx = std::clamp(int(u * float(kGroupsPerSide)), 0, kGroupsPerSide - 1);
        const int gz = std::clamp(int(v * float(kGroupsPerSide)), 0, kGroupsPerSide - 1);
        return gz * kGroupsPerSide + gx;
    }
    static constexpr int kGroupsPerSide = 2;
};

/// Ground slabs and pavements: one merged mesh for the map, one collider per slab.
bool IsGroundSlab(const MapPrimitive& p) { return p.kind == PrimitiveKind::Box && p.collider && !p.surface.empty(); }

// Grass and dirt get the lower friction. Any other name, known or not, is treated as a hard
// surface at 0.7.
platform::PhysicMaterial SurfaceMaterial(const std::string& surface) {
    platform::PhysicMaterial m;
    m.name = surface;
    m.friction = surface == "grass" || surface == "dirt" ? 0.5f : 0.7f;
    return m;
}

// Called directly by Build rather than queued, so sky, fog and sun are set before the first load
// step runs.
void BuildEnvironment(Plan& plan) {
    const MapData& map = *plan.map;
    const MapLook& look = LookOf(map.map);
    SceneObject* env = Child("Environment", plan.root);

    // These settings are static and outlive the scene, so each one is written for each map, fog
    // distances included. Skipping one would leave the value of the map visited before.
    platform::RenderSettings::ambientLight = look.ambient;
    platform::RenderSettings::fog = look.fog;
    platform::RenderSettings::fogColor = look.fogColour;
    platform::RenderSettings::fogMode = platform::FogMode::Linear;
    platform::RenderSettings::fogStartDistance = look.fogStart;
    platform::RenderSettings::fogEndDistance = look.fogEnd;
    auto sky = platform::Material::Create("Sky");
    sky->name = "Sky " + map.name;
    sky->SetColor("_DayTopColor", look.skyTop);
    sky->SetColor("_DayHorizonColor", look.skyHorizon);
    sky->SetColor("_GroundColor", look.skyGround);
    platform::RenderSettings::skybox = sky;

    platform::Light* sun = nullptr;
    for (const MapLight& l : map.lights) {
        SceneObject* o = Child(l.id, env);
        Place(o, l.transform);
        // A type that is neither point nor spot counts as directional, which also makes it a
        // candidate for the sun and a caster of shadows.
        const platform::LightType type = l.type == "point" ? platform::LightType::Point
                                         : l.type == "spot" ? platform::LightType::Spot
                                                            : platform::LightType::Directional;
        auto* light = o->AddComponent<platform::Light>(type);
        light->color = Vec4(l.colour, 1.0f);
        light->intensity = l.intensity;
        light->range = l.range;
        light->spotAngle = l.spotAngle;
        light->shadows = type == platform::LightType::Directional;
        // The strongest directional light becomes the sun. The comparison is strict, so of two
        // equally strong lights the one listed first keeps the role.
        if (type == platform::LightType::Directional && (!sun || l.intensity > sun->intensity)) sun = light;
    }
    // A map that lists no directional light still needs a sun for the render settings, so one is
    // made from the look table.
    if (!sun) {
        SceneObject* o = Child("Sun", env);
        o->transform().SetEulerAngles(look.sunEuler);
        sun = o->AddComponent<platform::Light>(platform::LightType::Directional);
        sun->color = look.sunColour;
        sun->intensity = look.sunIntensity;
    }
    platform::RenderSettings::sun = platform::Ref<platform::Light>(sun);
}

void BuildGround(Plan& plan) {
    const MapData& map = *plan.map;
    SceneObject* groundRoot = Child("Ground", plan.root);
    MeshBuilder b;
    const Vec4 kerb = MapScenePalette::Colour("kerb");
    // Each slab adds its look to the shared builder and then gets an object carrying only a box
    // collider. The collider stays separate because friction depends on the slab's own surface.
    for (const MapPrimitive* p : plan.ground) {
        MapSceneShapes::AddVisual(b, *p);
        if (p->material == "pavement" && p->size.y < 0.5f) {
            // Kerbs: a light rim round every pavement block so the street edge reads.
            const Mat4 base = MapSceneShapes::Placement(p->transform);
            b.SetColor(kerb);
            for (float side : {-1.0f, 1.0f}) {
                // The rim boxes are 1 cm taller than the slab and raised by half of that, so their
                // foot is level with the slab's and their top stands 1 cm proud. On a slab 0.2 m
                // high the top lies at 0.005 + 0.105 = 0.11 m above the centre instead of 0.10.
                // The rim is only drawn: the collider keeps the plain slab size, so wheels feel no
                // ridge.
                b.SetTransform(base * glm::translate(Mat4(1.0f), Vec3(side * (p->size.x / 2 - 0.15f), 0.005f, 0)));
                b.AddBox({0.3f, p->size.y + 0.01f, p->size.z});
                b.SetTransform(base * glm::translate(Mat4(1.0f), Vec3(0, 0.005f, side * (p->size.z / 2 - 0.15f))));
                b.AddBox({p->size.x, p->size.y + 0.01f, 0.3f});
            }
        }
        SceneObject* o = Child(p->id, groundRoot);
        Place(o, p->transform);
        o->SetLayer(MapSceneLayers::kGround);
        auto* c = o->AddComponent<platform::BoxCollider>();
        c->SetSize(p->size);
        c->SetMaterial(SurfaceMaterial(p->surface));
    }
    if (b.vertexCount() > 0) {
        auto* r = groundRoot->AddComponent<platform::MeshRenderer>(b.Build("Ground"), plan.materials.ground);
        r->castShadows = false;
    }

    // Heightfields are taken from the full geometry list, because Build leaves them out of both
    // the ground list and the cells.
    for (const MapPrimitive& p : map.geometry) {
        if (p.kind != PrimitiveKind::Heightfield) continue;
        const MapHeightfield& hf = p.heightfield;
        // Heights sit at the corners of the cells, so there is one more sample than cells along
        // each side: 64 cells need 65 samples.
        const int cols = hf.cellsX + 1, rows = hf.cellsZ + 1;
        SceneObject* terrain = Child(p.id, groundRoot);
        // Only the position is used for terrain. Collider and mesh both start at this corner and
        // extend by cell size, so rotation or scale in the record has no effect.
        terrain->transform().SetPosition(p.transform.position);
        terrain->SetLayer(MapSceneLayers::kGround);
        if (p.collider) {
            auto* tc = terrain->AddComponent<platform::TerrainCollider>();
            tc->SetHeights(cols, rows, hf.heights, {hf.cellSize, hf.cellSize});
            tc->SetMaterial(SurfaceMaterial(p.surface));
        }
        // Grass on gentle ground, rock on steep slopes and high tops; flat low-poly facets.
        const Vec4 grass = MapScenePalette::Colour(p.material), rock = MapScenePalette::Colour(p.trimMaterial);
        // The lowest and highest samples are needed before colouring, since the rock on high
        // ground depends on a facet's place between them.
        float top = -1e9f, low = 1e9f;
        for (float h : hf.heights) {
            top = std::max(top, h);
            low = std::min(low, h);
        }
        MeshBuilder t;
        auto at = [&](int ix, int iz) { return Vec3(float(ix) * hf.cellSize, hf.Sample(ix, iz), float(iz) * hf.cellSize); };
        for (int iz = 0; iz < hf.cellsZ; ++iz) {
            for (int ix = 0; ix < hf.cellsX; ++ix) {
                const Vec3 a = at(ix, iz), c = at(ix + 1, iz), d = at(ix + 1, iz + 1), e = at(ix, iz + 1);
                // The two triangles of the cell, split from its lower corner to its upper corner.
                for (const auto& tri : {std::array<Vec3, 3>{a, d, c}, std::array<Vec3, 3>{a, e, d}}) {
                    // Each triangle gets its own three vertices with the face normal; sharing them
                    // with neighbours would smooth the facets away. The normal is turned upward
                    // whatever the corner order, and AddTriangleFacing is given that same normal
                    // to face the triangle by.
                    Vec3 n = glm::normalize(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
                    if (n.y < 0) n = -n;
                    const float height = (tri[0].y + tri[1].y + tri[2].y) / 3.0f;
                    // Rock starts where the normal's y drops below 0.93, a slope of about 22
                    // degrees, and is complete near 0.763, about 40 degrees. A 30 degree slope has
                    // y = 0.866 and gives 0.064 * 6 = 0.38.
                    const float steep = std::clamp((0.93f - n.y) * 6.0f, 0.0f, 1.0f);
                    // Height adds no rock in the lower 56 percent of the range and reaches 0.7 at
                    // the very top. The factor 0.7 below cuts that to 0.49, so a flat summit stays
                    // just over half grass. Level terrain has no range to divide by and takes 0.
                    const float high = top > low ? std::clamp((height - low) / (top - low) * 1.6f - 0.9f, 0.0f, 1.0f) : 0.0f;
                    // A brightness shift between -3 and +3 percent taken from the cell's indices,
                    // so it is the same on each load. Cell (1, 0) gives 73 % 17 = 5 and 5 / 16 *
                    // 0.06 - 0.03 = -0.011. Both triangles of a cell share it.
                    const float wobble = float((ix * 73 + iz * 151) % 17) / 16.0f * 0.06f - 0.03f;
                    Vec4 col = glm::mix(grass, rock, std::max(steep, high * 0.7f));
                    col = Vec4(glm::clamp(Vec3(col) * (1.0f + wobble), 0.0f, 1.0f), 1.0f);
                    t.SetColor(col);
                    const auto i0 = t.AddVertex(tri[0], n, {tri[0].x, tri[0].z});
                    const auto i1 = t.AddVertex(tri[1], n, {tri[1].x, tri[1].z});
                    const auto i2 = t.AddVertex(tri[2], n, {tri[2].x, tri[2].z});
                    t.AddTriangleFacing(i0, i1, i2, n);
                }
            }
        }
        auto* r = terrain->AddComponent<platform::MeshRenderer>(t.Build("Terrain"), plan.materials.ground);
        r->castShadows = false;
    }
}

/// A piece of scenery an event hides: its look and its solid on an object of its own under the
/// cell's "Colliders", named by its id, so switching that object off takes both away.
void BuildHideable(Plan& plan, const MapPrimitive& p, SceneObject* cellObject, SceneObject*& colliders) {
    // The holder is passed by reference because BuildCell creates it too: whichever needs it first
    // makes it, and a cell ends up with only one.
    if (!colliders) colliders = Child("Colliders", cellObject);
    SceneObject* o = Child(p.id, colliders);
    // The object is not placed at the primitive's transform, since its mesh and solid are already
    // built in map coordinates. Moving it there would apply the transform twice. A piece with a
    // surface name counts as ground, others as scenery.
    o->SetLayer(p.surface.empty() ? MapSceneLayers::kScenery : MapSceneLayers::kGround);
    MeshBuilder look;
    MapSceneShapes::AddVisual(look, p);
    if (look.vertexCount() > 0) AddRenderer(o, look, plan.materials.scenery, true);
    if (!p.collider) return;
    TriangleSoup solid;
    MapSceneShapes::AddSolid(solid, p);
    if (solid.indices.empty()) return;
    auto* c = o->AddComponent<platform::MeshCollider>();
    c->SetTriangles(std::move(solid.vertices), std::move(solid.indices));
    if (!p.surface.empty()) c->SetMaterial(SurfaceMaterial(p.surface));
}

/// Where a cell's solids are gathered: the smallest ground slab under each (a pavement block with its
/// buildings, lamps and trees), else a square of this side (m). A car on the road then stands
/// clear of every solids collider's box, so neither its body nor its wheel rays and probes are
/// tested against the triangles of the blocks around it.
constexpr float kSolidsSquare = 32.0f;

/// Index in `plan.ground` of the smallest slab whose footprint holds the point, or -1.
int SlabUnder(const Plan& plan, const Vec3& at) {
    // Scans all slabs and ignores height, so a lamp or roof far above a pavement still belongs to
    // it. Where slabs overlap the smallest wins: a pavement 20 m square (10 * 10 = 100) beats a
    // base 500 m square under it (250 * 250 = 62500). Equal areas keep the lower index.
    int best = -1;
    float bestArea = 0.0f;
    for (std::size_t i = 0; i < plan.ground.size(); ++i) {
        const MapPrimitive& g = *plan.ground[i];
        // The point is brought into the slab's own axes, so turned slabs are tested correctly.
        // Scale is put into the half size instead, with abs so that a negative scale still gives a
        // usable extent.
        const Vec3 local = glm::inverse(g.transform.Rotation()) * (at - g.transform.position);
        const Vec3 half = glm::abs(g.size * g.transform.scale) * 0.5f;
        if (std::fabs(local.x) > half.x || std::fabs(local.z) > half.z) continue;
        const float area = half.x * half.z;
        if (best < 0 || area < bestArea) {
            best = int(i);
            bestArea = area;
        }
    }
    return best;
}

/// One cell: its scenery merged into one mesh per switchable set, its solids into one collider per
/// slab or square.
void BuildCell(Plan& plan, int index) {
    // Collects first and creates renderers later: the builders fill up over primitives, roads,
    // junctions and traffic lights, and only then become meshes. Anything to be merged must be
    // added before the matching AddRenderer call further down.
    MapSceneCell* cell = plan.Cell(index);
    SceneObject* cellObject = &cell->sceneObject();
    MeshBuilder statics, trees, lampGlow, windows, roofDetails;
    // Decorations are switched a few groups a frame: each set is cut into squares of the cell.
    constexpr int kGroups = Plan::kGroupsPerSide * Plan::kGroupsPerSide;
    std::array<MeshBuilder, kGroups> decorations, highImpact;
    std::map<std::tuple<int, int, int>, TriangleSoup> solids;  // by slab or square, in a fixed order
    SceneObject* colliders = nullptr;

    for (const MapPrimitive* p : plan.primitives[std::size_t(index)]) {
        // Its glow, lit windows and roof details stay with the cell's (switched by time of day
        // and quality, not by events).
        if (p->kind == PrimitiveKind::Lamp) MapSceneShapes::AddLampGlow(lampGlow, *p);
        MapSceneShapes::AddLitWindows(windows, *p);
        MapSceneShapes::AddRoofDetails(roofDetails, *p);
        if (plan.hideable.contains(p->id)) {
            BuildHideable(plan, *p, cellObject, colliders);
            continue;
        }
        // Groups are chosen from the piece's origin alone, so a large decoration is switched whole
        // with the square its origin lies in. Trees and statics are not divided.
        const int group = plan.GroupOf(*cell, p->transform.position);
        MeshBuilder& target = p->group == SceneryGroup::Decoration   ? decorations[std::size_t(group)]
                              : p->group == SceneryGroup::HighImpact ? highImpact[std::size_t(group)]
                              : p->group == SceneryGroup::Tree       ? trees
                                                                     : statics;
        MapSceneShapes::AddVisual(target, *p);
        if (!p->collider) continue;
        // Solids are merged without a surface material, so a piece with a surface name needs its
        // own collider to keep its friction and the ground layer.
        const bool ownCollider = !p->surface.empty() &&
                                 (p->kind == PrimitiveKind::Ramp || p->kind == PrimitiveKind::Container ||
                                  p->kind == PrimitiveKind::Box || p->kind == PrimitiveKind::Cylinder);
        if (!ownCollider) {
            const Vec3& at = p->transform.position;
            const int slab = SlabUnder(plan, at);
            // The leading 0 or 1 keeps slab keys and square keys apart. Slab 3 gives (0, 3, 0); a
            // point at x = 40, z = -5 on no slab gives (1, 1, -1). The floor matters: a plain cast
            // would round -5 / 32 to 0 and join the squares on both sides of the axis.
            const auto key = slab >= 0 ? std::tuple(0, slab, 0)
                                       : std::tuple(1, int(std::floor(at.x / kSolidsSquare)), int(std::floor(at.z / kSolidsSquare)));
            MapSceneShapes::AddSolid(solids[key], *p);
            continue;
        }
        // Drivable pieces get exact shapes of their own, so wheels and ray casts meet them cleanly.
        if (!colliders) colliders = Child("Colliders", cellObject);
        SceneObject* o = Child(p->id, colliders);
        // From here the shapes are local to the object, which carries the full transform, unlike
        // the merged solids that stay in map coordinates.
        Place(o, p->transform);
        o->SetLayer(MapSceneLayers::kGround);
        platform::Collider* c = nullptr;
        if (p->kind == PrimitiveKind::Ramp) {
            auto* mc = o->AddComponent<platform::MeshCollider>();
            mc->SetConvexPoints(MapSceneShapes::WedgePoints(p->size));
            c = mc;
        } else if (p->kind == PrimitiveKind::Cylinder) {
            std::vector<Vec3> points;
            // The cylinder becomes a convex prism with a corner each 15 degrees, 48 points in all.
            // Its flat sides lie slightly inside the true radius: about 3 cm at a radius of 4 m.
            for (int i = 0; i < 24; ++i) {
                const float a = float(i) * 6.2831853f / 24.0f;
                for (float y : {-p->height / 2, p->height / 2}) points.push_back({std::sin(a) * p->radius, y, std::cos(a) * p->radius});
            }
            auto* mc = o->AddComponent<platform::MeshCollider>();
            mc->SetConvexPoints(std::move(points));
            c = mc;
        } else {
            auto* bc = o->AddComponent<platform::BoxCollider>();
            bc->SetSize(p->size);
            c = bc;
        }
        c->SetMaterial(SurfaceMaterial(p->surface));
    }

    const Vec4 road = MapScenePalette::Colour("asphalt_road");
    // On a wet map the cells all append to one builder in the plan, so BuildWetRoads may run only
    // after the last cell. On other maps the roads join this cell's static mesh.
    MeshBuilder& roads = LookOf(plan.map->map).wetRoads ? plan.wetRoads : statics;
    for (const MapRoad* r : plan.roads[std::size_t(index)]) {
        const Mat4 base = MapSceneShapes::Placement(r->transform);
        std::vector<Vec3> points;
        // Nodes are local to the road. The lift is added after the transform, so it points
        // straight up even on a tilted road.
        for (const MapRoadNode& n : r->nodes) points.push_back(Vec3(base * Vec4(n.position, 1.0f)) + Vec3(0, kRoadLift, 0));
        roads.SetTransform(Mat4(1.0f));
        roads.SetColor(road);
        roads.AddRibbon(points, HalfWidth(*r) * 2.0f);
    }
    for (const MapJunction* j : plan.junctions[std::size_t(index)]) {
        // A junction is as wide as the widest road meeting there, and at least 4 m to a side from
        // its centre. Connections naming an unknown road are passed over. With a half width of
        // 8.25 m the plane measures 17.5 m; with no usable connection, 9 m.
        float half = 4.0f;
        for (const MapJunctionConnection& entry : j->intersection) {
            if (const MapRoad* r = plan.map->FindRoad(entry.thisRoad)) half = std::max(half, HalfWidth(*r));
        }
        roads.SetTransform(glm::translate(Mat4(1.0f), j->transform.position + Vec3(0, kRoadLift, 0)));
        roads.SetColor(road);
        roads.AddPlane(half * 2.0f + 1.0f, half * 2.0f + 1.0f);
    }
    // Breakables are objects of their own (each flies off on its own when hit), kinematic and a
    // trigger until then, on the trigger layer so the cars' wheels never stand on them; standing,
    // they are drawn merged by the cell's group.
    MapSceneBreakableGroup* group = nullptr;
    for (const MapBreakable* k : plan.breakables[std::size_t(index)]) {
        // The holder and its group component are made at the first breakable, so a cell without
        // any keeps a null pointer and gets no group.
        if (!group) {
            cell->breakables = Child("Breakables", cellObject);
            group = cell->breakables->AddComponent<MapSceneBreakableGroup>();
        }
        SceneObject* o = Child(k->id, cell->breakables);
        Place(o, k->transform);
        o->SetLayer(MapSceneLayers::kTriggers);
        // The shape is built from a copy with a neutral transform, because the object itself
        // already stands at the breakable's place. Using the original record would move it twice.
        MapBreakable local = *k;
        local.transform = MapTransform{};
        MeshBuilder shape;
        MapSceneShapes::AddBreakable(shape, local);
        AddRenderer(o, shape, plan.materials.scenery, true);
        // While standing, the piece is drawn by the group's merged mesh; leaving its own renderer
        // on would draw it twice.
        o->GetComponent<platform::MeshRenderer>()->SetEnabled(false);
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->SetSize(k->size);
        box->SetTrigger(true);
        auto* body = o->AddComponent<platform::Rigidbody>();
        body->SetMass(k->mass);
        body->SetIsKinematic(true);
        o->AddComponent<MapSceneBreakable>()->record = *k;
        group->members.emplace_back(o);
    }
    if (group) {
        // The renderer starts without a mesh. Rebuild is called after it has been added and the
        // member list is complete, not once per breakable.
        auto* merged = cell->breakables->AddComponent<platform::MeshRenderer>(std::shared_ptr<platform::Mesh>(), plan.materials.scenery);
        merged->castShadows = true;
        group->Rebuild();
    }
    SceneObject* lights = nullptr;
    for (const MapTrafficLight* l : plan.trafficLights[std::size_t(index)]) {
        // The post and its dark lenses go into the cell's static mesh, so this loop has to stay
        // ahead of the Static renderer below. The object made here marks the place and carries the
        // amber lens.
        MapSceneShapes::AddTrafficLight(statics, *l);
        if (!lights) lights = Child("TrafficLights", cellObject);
        SceneObject* o = Child(l->id, lights);
        o->tag = MapSceneTags::kTrafficLight;
        Place(o, l->transform);
        // The lit amber lens over the dark one, switched by the light's behaviour.
        SceneObject* amber = Child("Amber", o);
        amber->AddComponent<platform::MeshRenderer>(plan.materials.amberLens, plan.materials.amberLamp)->castShadows = false;
        amber->SetActive(false);
    }

    if (statics.vertexCount() > 0) AddRenderer(Child("Static", cellObject), statics, plan.materials.scenery, true);
    // Makes one renderer per group that holds anything, and returns null when all are empty. Names
    // keep the group number, so a set filled only in groups 0 and 3 has children ending in _0 and
    // _3.
    auto groups = [&](const char* name, std::array<MeshBuilder, kGroups>& sets) -> SceneObject* {
        SceneObject* holder = nullptr;
        for (int g = 0; g < kGroups; ++g) {
            if (sets[std::size_t(g)].vertexCount() == 0) continue;
            if (!holder) holder = Child(name, cellObject);
            AddRenderer(Child(platform::Format("{0}_{1}", name, g), holder), sets[std::size_t(g)], plan.materials.scenery, true);
        }
        return holder;
    };
    cell->decorations = groups("Decorations", decorations);
    cell->highImpactDecorations = groups("HighImpactDecorations", highImpact);
    if (trees.vertexCount() > 0) {
        // Every cell's trees under one holder, so weak devices drop them all at once.
        if (!plan.scene->treeHolder) plan.scene->treeHolder = Child("TreeHolder", plan.root);
        cell->trees = Child(cellObject->name + "_Trees", plan.scene->treeHolder);
        AddRenderer(cell->trees, trees, plan.materials.scenery, true);
    }
    if (lampGlow.vertexCount() > 0) {
        cell->lampGlow = Child("LampGlow", cellObject);
        AddRenderer(cell->lampGlow, lampGlow, plan.materials.lampGlow, false);
        // Only the renderer is switched off; the object stays active. Roof details below are
        // switched off as whole objects instead, so code that turns these sets on must use the
        // matching switch.
        cell->lampGlow->GetComponent<platform::MeshRenderer>()->SetEnabled(false);  // daylight
    }
    if (roofDetails.vertexCount() > 0) {
        cell->roofDetails = Child("RoofDetails", cellObject);
        AddRenderer(cell->roofDetails, roofDetails, plan.materials.scenery, true);
        cell->roofDetails->SetActive(false);  // until the quality asks for them
    }
    if (windows.vertexCount() > 0) {
        cell->windows = Child("Windows", cellObject);
        AddRenderer(cell->windows, windows, plan.materials.windows, false);
        cell->windows->GetComponent<platform::MeshRenderer>()->SetEnabled(false);  // daylight
    }
    SceneObject* solidsHolder = nullptr;
    int square = 0;
    // Slabs come first and squares after them, by the order of the keys, so the numbered names
    // come out the same on each load. A soup without triangles makes no collider and uses up no
    // number. The vectors are moved out, so the solids cannot be read after this loop.
    for (auto& [at, soup] : solids) {
        if (soup.indices.empty()) continue;
        if (!solidsHolder) {
            solidsHolder = Child("Solids", cellObject);
            solidsHolder->SetLayer(MapSceneLayers::kScenery);
        }
        SceneObject* o = Child(platform::Format("Solids_{0}", square++), solidsHolder);
        o->SetLayer(MapSceneLayers::kScenery);
        o->AddComponent<platform::MeshCollider>()->SetTriangles(std::move(soup.vertices), std::move(soup.indices));
    }
}

/// The wet roads in one renderer (one draw call for the map, never in their own mirror), and the
/// mirror at their height that the puddles show.
void BuildWetRoads(Plan& plan) {
    // Dry maps leave this builder empty, because their roads went into the cells; they get neither
    // the road renderer nor a mirror.
    if (plan.wetRoads.vertexCount() == 0) return;
    SceneObject* roads = Child("Roads", plan.root);
    // The ground layer is what keeps the roads out of the reflection, since the mirror's mask
    // below leaves that layer out.
    roads->SetLayer(MapSceneLayers::kGround);
    AddRenderer(roads, plan.wetRoads, plan.materials.road, false);
    const MapRoad& first = plan.map->roads.front();
    // A planar mirror has a single height. It is taken from the first node of the first road, in
    // map coordinates and with the same lift as the ribbon, so it coincides with the drawn surface
    // there.
    const float height = (MapSceneShapes::Placement(first.transform) * Vec4(first.nodes.front().position, 1.0f)).y + kRoadLift;
    SceneObject* o = Child("PuddleReflector", plan.root);
    o->transform().SetPosition({0, height, 0});
    auto* mirror = o->AddComponent<platform::PlanarReflection>();
    // The street's buildings, trees, cars and lamps; not the ground, the triggers or the pickups.
    mirror->cullingMask = ~((1u << MapSceneLayers::kGround) | (1u << MapSceneLayers::kTriggers) |
                            (1u << MapSceneLayers::kPickups) | (1u << MapSceneLayers::kWater));
    plan.scene->puddleReflector = mirror;
}

void BuildVolumes(Plan& plan) {
    const MapData& map = *plan.map;
    // Each kind of volume gets a holder only if the map has some, so code that looks a holder up
    // by name must accept that it may be absent.
    if (!map.colliders.empty()) {
        SceneObject* root = Child("Colliders", plan.root);
        for (const MapCollider& c : map.colliders) {
            SceneObject* o = Child(c.id, root);
            Place(o, c.volume);
            o->SetLayer(MapSceneLayers::kScenery);
            // Solid boxes, not triggers: these block, and nothing is drawn for them.
            o->AddComponent<platform::BoxCollider>()->SetSize(c.volume.size);
        }
    }
    if (!map.water.empty()) {
        SceneObject* root = Child("Water", plan.root);
        for (const MapWater& w : map.water) {
            SceneObject* o = Child(w.id, root);
            o->tag = MapSceneTags::kWater;
            Trigger(o, w.volume, MapSceneLayers::kWater);
            SceneObject* surface = Child("Surface", o);
            // The trigger object sits at the volume's centre, so half the height puts the visible
            // surface on its top face.
            surface->transform().SetLocalPosition({0, w.volume.size.y / 2, 0});
            MeshBuilder b;
            b.AddPlane(w.volume.size.x, w.volume.size.z, 4, 4);
            AddRenderer(surface, b, plan.materials.Water(w.material), false);
            // Numbered in the order of the record. They are children of the water object, so a
            // trigger hit leads straight to its own respawn points.
            for (std::size_t i = 0; i < w.points.size(); ++i) Place(Child(platform::Format("RespawnPoint_{0}", i), o), w.points[i]);
        }
    }
    if (!map.killPlanes.empty()) {
        SceneObject* root = Child("KillPlanes", plan.root);
        for (const MapKillPlane& k : map.killPlanes) {
            SceneObject* o = Child(k.id, root);
            o->tag = MapSceneTags::kKillPlane;
            Trigger(o, k.trigger, MapSceneLayers::kKillPlane);
            Place(Child("SpawnPos", o), k.spawnPos);
        }
    }
    if (!map.borders.empty()) {
        SceneObject* root = Child("Borders", plan.root);
        for (const MapBorder& border : map.borders) {
            SceneObject* o = Child(border.id, root);
            o->tag = MapSceneTags::kBorder;
            Trigger(o, border.trigger, MapSceneLayers::kBorder);
            Child("Indicator", o)->transform().SetPosition(border.indicator);
        }
    }
    if (!map.garageEntrances.empty()) {
        SceneObject* root = Child("GarageEntrances", plan.root);
        for (const MapGarageEntrance& g : map.garageEntrances) {
            SceneObject* o = Child(g.id, root);
            o->tag = MapSceneTags::kGarageEntrance;
            Trigger(o, g.trigger, MapSceneLayers::kTriggers);
            // The navigation trigger is a separate child: it has a volume of its own, and the
            // collider on the entrance object must stay the entry trigger.
            Trigger(Child("NavTrigger", o), g.navTrigger, MapSceneLayers::kTriggers);
            Place(Child("RespawnPoint", o), g.respawnPoint);
            Child("Indicator", o)->transform().SetPosition(g.indicator);
            Marker(o, "Highlight", g.highlight, {1.0f, 0.78f, 0.15f, 0.5f}, plan.materials);
        }
    }
    if (!map.spawnPoints.empty()) {
        SceneObject* root = Child("SpawnPoints", plan.root);
        for (const MapSpawnPoint& s : map.spawnPoints) {
            SceneObject* o = Child(s.id, root);
            o->tag = MapSceneTags::kSpawnPoint;
            Place(o, s.transform);
            // Kept in the map's order, so an index into this list matches an index into the map's
            // spawn points.
            plan.scene->spawnPoints.push_back(o);
        }
    }
    if (map.garage) {
        SceneObject* root = Child("Garage", plan.root);
        Place(Child("Turntable", root), map.garage->turntable);
        Place(Child("CarHolder", root), map.garage->carHolder);
        SceneObject* cameras = Child("Cameras", root);
        for (const MapCamera& c : map.garage->cameras) Place(Child(c.name, cameras), c.transform);
    }
}

void BuildEvents(Plan& plan) {
    for (const MapEvent& e : plan.map->events) {
        MapSceneCell* cell = plan.Cell(plan.CellOf(e.id, e.trigger.transform.position));
        if (!cell->events) cell->events = Child("Events", &cell->sceneObject());
        SceneObject* o = Child(e.id, cell->events);
        o->tag = MapSceneTags::kEvent;
        Trigger(o, e.trigger, MapSceneLayers::kTriggers);
        Place(Child("SpawnPosition", o), e.spawnPosition);
        if (e.altSpawnPoint) Place(Child("AltSpawnPoint", o), *e.altSpawnPoint);
        // Without an area of its own an event is marked on the trigger's footprint, flattened to 5
        // cm and set 0.45 m below the spawn position. With a spawn at y = 1.0 the centre is at
        // 0.55, and Marker lays the fill at 0.605. Using the trigger unchanged would put the
        // marker on top of its full height.
        MapVolume area = e.highlightArea.value_or(e.trigger);
        if (!e.highlightArea) {
            area.transform.position.y = e.spawnPosition.position.y - 0.45f;
            area.size.y = 0.05f;
        }
        Marker(o, "HighlightArea", area, kEventColours[int(e.kind)], plan.materials);
        // Only these two kinds bring structures of their own; the others consist of trigger,
        // positions and marker. They are built under the event's object, so switching that off
        // takes them along.
        if (e.kind == MapEventKind::RampJump) MapSceneStunts::BuildRampJump(*o, e.rampJump, plan.materials.scenery);
        if (e.kind == MapEventKind::BoxSmash) MapSceneStunts::BuildBoxSmash(*o, e.boxSmash, plan.materials.scenery);
    }
}

/// A gold bar: an ingot narrower at the top than at its foot, flat faced so the light picks out
/// every face, with a brighter top. About 1 m long at the scale an available coin lies at.
std::shared_ptr<platform::Mesh> CoinMesh() {
    MeshBuilder b;
    const Vec3 foot(0.50f, 0.0f, 0.24f), top(0.40f, 0.26f, 0.16f);
    const Vec3 p[8] = {{-foot.x, -0.13f, -foot.z}, {foot.x, -0.13f, -foot.z}, {foot.x, -0.13f, foot.z},
                       {-foot.x, -0.13f, foot.z},  {-top.x, 0.13f, -top.z},   {top.x, 0.13f, -top.z},
                       {top.x, 0.13f, top.z},      {-top.x, 0.13f, top.z}};
    const struct {
        int a, b, c, d;
        Vec4 colour;
    } faces[] = {{4, 5, 6, 7, {1.0f, 0.86f, 0.32f, 1}},  {0, 3, 2, 1, {0.80f, 0.55f, 0.08f, 1}},
                 {0, 1, 5, 4, {0.95f, 0.70f, 0.16f, 1}}, {2, 3, 7, 6, {0.95f, 0.70f, 0.16f, 1}},
                 {1, 2, 6, 5, {0.88f, 0.62f, 0.12f, 1}}, {3, 0, 4, 7, {0.88f, 0.62f, 0.12f, 1}}};
    // Each face gets four vertices of its own, 24 in all. The eight corners cannot be shared,
    // because the three faces meeting at a corner differ in colour.
    for (const auto& f : faces) {
        const Vec3 n = glm::normalize(glm::cross(p[f.b] - p[f.a], p[f.d] - p[f.a]));
        b.SetColor(f.colour);
        const std::uint32_t a = b.AddVertex(p[f.a], n, {0, 0}), bb = b.AddVertex(p[f.b], n, {1, 0}),
                            c = b.AddVertex(p[f.c], n, {1, 1}), d = b.AddVertex(p[f.d], n, {0, 1});
        b.AddTriangleFacing(a, bb, c, n);
        b.AddTriangleFacing(a, c, d, n);
    }
    return b.Build("GoldBar");
}

std::shared_ptr<platform::Mesh> GemMesh() {
    MeshBuilder b;
    MapSceneShapes::AddGem(b, 0.42f, 1.0f);
    return b.Build("Gem");
}

void BuildPickups(Plan& plan) {
    // The two meshes do not depend on the map, so they are built once and kept for the run. The
    // materials come from the plan and are new with each build.
    static const auto coinMesh = CoinMesh();
    static const auto gemMesh = GemMesh();
    struct Kind {
        // A reference into the map data, which the plan keeps alive while this step runs.
        const std::vector<MapPickup>& list;
        const char* tag;
        std::shared_ptr<platform::Mesh> mesh;
        std::shared_ptr<platform::Material> material;
        bool gem;
    };
    const Kind kinds[] = {{plan.map->coins, MapSceneTags::kCoin, coinMesh, plan.materials.coin, false},
                          {plan.map->gems, MapSceneTags::kGem, gemMesh, plan.materials.gem, true}};
    for (const Kind& kind : kinds) {
        for (const MapPickup& p : kind.list) {
            MapSceneCell* cell = plan.Cell(plan.CellOf(p.id, p.position));
            // A reference to the cell's own pointer, so creating the holder for the first pickup
            // also records it in the cell. A cell without coins or gems keeps null there.
            SceneObject*& holder = kind.gem ? cell->gems : cell->coins;
            if (!holder) holder = Child(kind.gem ? "Gems" : "Coins", &cell->sceneObject());
            // The object is named by the guid, while the cell was looked up by the id. Searching
            // the scene for a pickup's id will not find it.
            SceneObject* o = Child(p.guid, holder);
            o->tag = kind.tag;
            o->SetLayer(MapSceneLayers::kPickups);
            o->transform().SetPosition(p.position + Vec3(0, kind.gem ? 0.4f : 0.3f, 0));
            auto* c = o->AddComponent<platform::SphereCollider>();
            // The radius is fixed and much larger than the drawn piece, so driving close by is
            // enough to touch it.
            c->SetRadius(1.2f);
            c->SetTrigger(true);
            // Only the drawn pickup turns and bobs: the trigger stays where the pickup rests, so
            // the physics world never has to follow it.
            SceneObject* look = Child("Look", o);
            // The layer is set on the child as well, because the child carries the renderer and
            // the puddle mirror leaves pickups out by layer.
            look->SetLayer(MapSceneLayers::kPickups);
            auto* r = look->AddComponent<platform::MeshRenderer>(kind.mesh, kind.material);
            r->castShadows = false;
            auto* spin = look->AddComponent<MapSceneSpinner>();
            spin->degreesPerSecond = kind.gem ? 70.0f : 140.0f;
        }
    }
}

/// Runs a load step and adds its time to the build total.
void Timed(const std::shared_ptr<Plan>& plan, platform::SceneLoadSteps& steps, std::function<void(Plan&)> step) {
    // The queued step holds a share of the plan, which keeps the plan, its builders and the map
    // data alive until the queue lets go of its last step.
    steps.Add([plan, step = std::move(step)] {
        const auto start = Clock::now();
        try {
            step(*plan);
        } catch (const std::exception& e) {
            // A map that passed the loader but cannot be built is as damaged as one that did not.
            GameDataFault::Stop(plan->map->source + ": " + e.what());
            // Rethrown after the report, so the caller learns of the failure and the time of the
            // failed step is not added.
            throw;
        }
        plan->buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    });
}

}  // namespace

// Compares grid codes instead of computing an index, so the caller may ask for coordinates outside
// the grid, such as the neighbours of a border cell, and gets null.
MapSceneCell* MapScene::FindCell(int ix, int iz) const {
    for (MapSceneCell* c : cells) {
        if (c->spaceCode.x == ix && c->spaceCode.y == iz) return c;
    }
    return nullptr;
}

std::string MapScene::Address(MapId map) {
    std::string name(MapIdName(map));
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "scenes/" + name;
}

// Drops the seven characters of the "scenes/" prefix and keeps the lower-case name: "scenes/city"
// becomes "maps/city.json". If the prefix in Address changes, the 7 has to change with it.
std::string MapScene::FileOf(MapId map) { return "maps/" + Address(map).substr(7) + ".json"; }

// Has to run after the other steps, since it visits only renderers that exist by then. Maps
// without baked areas return at once and keep their renderers as they are. A merged mesh gets one
// lightmap, chosen by its centre.
void MapScene::AssignLightmaps() {
    if (!lighting || lighting->areas.empty()) return;
    for (platform::MeshRenderer* r : sceneObject().GetComponentsInChildren<platform::MeshRenderer>(true)) {
        // Meshes are built in world space, so the bounds' centre says where the renderer stands.
        const Vec3 at = r->mesh() ? Vec3(r->bounds().center) : r->transform().position();
        const int index = lighting->LightmapAt(at.x, at.z);
        r->lightmapIndex = index;
        // A negative index means that no baked area covers the point. It is stored as it is, and
        // the scale and offset are left alone because there is no area to take them from.
        if (index >= 0) r->lightmapScaleOffset = lighting->areas[std::size_t(index)].ScaleOffset();
    }
}

// Returns before the map is finished: on return the cell objects, the sky and the lights exist,
// and the rest follows as the steps run. Callers must wait for the built flag before relying on
// cell contents, spawn points or the network. The scene must outlive the queue, because one step
// holds a reference to it.
MapScene* MapScene::Build(std::shared_ptr<const MapData> map, platform::Scene& scene, platform::SceneLoadSteps& steps,
                          std::shared_ptr<const MapLighting> lighting) {
    const auto start = Clock::now();
    auto plan = std::make_shared<Plan>();
    plan->map = map;
    plan->root = SceneObject::Create("Map", scene);
    plan->scene = plan->root->AddComponent<MapScene>();
    plan->scene->data = map;
    plan->scene->lighting = std::move(lighting);
    const bool partitioned = map->gridSize.x > 0 && map->gridSize.y > 0;
    plan->cellsX = partitioned ? map->gridSize.x : 1;
    plan->cellsZ = partitioned ? map->gridSize.y : 1;
    const std::size_t count = std::size_t(plan->cellsX * plan->cellsZ);

    // Cell objects in grid order, whatever order the file lists them in.
    plan->scene->cells.resize(count);
    for (int iz = 0; iz < plan->cellsZ; ++iz) {
        for (int ix = 0; ix < plan->cellsX; ++ix) {
            SceneObject* o = Child(platform::Format("cell_{0}_{1}", ix, iz), plan->root);
            o->tag = MapSceneTags::kCell;
            auto* cell = o->AddComponent<MapSceneCell>();
            cell->spaceCode = {ix, iz};
            // Without a grid the single cell covers the map's whole bounds.
            const float w = partitioned ? float(map->partitionSize.x) : map->boundsSize.x;
            const float h = partitioned ? float(map->partitionSize.y) : map->boundsSize.y;
            // The centre of the cell, hence the half. With a minimum of -200 and cells 100 m wide,
            // column 1 is centred at -200 + 150 = -50.
            cell->worldSpace = {map->boundsMin.x + w * (float(ix) + 0.5f), 0, map->boundsMin.y + h * (float(iz) + 0.5f)};
            plan->scene->cells[std::size_t(iz * plan->cellsX + ix)] = cell;
        }
    }
    // Listed cells replace the computed centre with their own and claim their ids. The code must
    // lie within the grid, as the index goes straight into the cell array. This has to come before
    // the records are sorted, because CellOf reads the claims.
    for (const MapCell& c : map->cells) {
        const int index = c.spaceCode.y * plan->cellsX + c.spaceCode.x;
        plan->Cell(index)->worldSpace = c.worldSpace;
        for (const auto* list : {&c.coins, &c.gems, &c.roads, &c.decorations, &c.highImpactDecorations, &c.events, &c.trafficLights}) {
            for (const std::string& id : *list) plan->listedCell[id] = index;
        }
    }

    // Collected before the cell steps run: a piece already merged into a cell's mesh could not be
    // hidden by itself.
    for (const MapEvent& e : map->events)
        if (e.kind == MapEventKind::BoxSmash) plan->hideable.insert(e.boxSmash.objectsToHide.begin(), e.boxSmash.objectsToHide.end());

    plan->primitives.resize(count);
    plan->roads.resize(count);
    plan->junctions.resize(count);
    plan->breakables.resize(count);
    plan->trafficLights.resize(count);
    // Each primitive goes one way only: heightfields wait for BuildGround, slabs go to the ground
    // list, the rest to a cell. The ground list is complete before a cell is built, which
    // SlabUnder depends on. The stored addresses stay valid because the plan shares ownership of
    // the map.
    for (const MapPrimitive& p : map->geometry) {
        if (p.kind == PrimitiveKind::Heightfield) continue;
        if (IsGroundSlab(p)) {
            plan->ground.push_back(&p);
            continue;
        }
        plan->primitives[std::size_t(plan->CellOf(p.id, p.transform.position))].push_back(&p);
    }
    for (const MapRoad& r : map->roads) plan->roads[std::size_t(plan->CellOf(r.id, r.transform.position))].push_back(&r);
    // Junctions and breakables go by position alone, since the cells' lists do not name them.
    for (const MapJunction& j : map->junctions) plan->junctions[std::size_t(plan->CellIndex(j.transform.position))].push_back(&j);
    for (const MapBreakable& k : map->breakables) {
        plan->breakables[std::size_t(plan->CellIndex(k.transform.position))].push_back(&k);
    }
    for (const MapTrafficLight& l : map->trafficLights) {
        plan->trafficLights[std::size_t(plan->CellOf(l.id, l.transform.position))].push_back(&l);
    }
    BuildEnvironment(*plan);
    // Assigned, not added: this starts the total that Timed then adds to.
    plan->buildSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    Timed(plan, steps, BuildGround);
    // One step per cell, so the loader can spread the cells over several frames instead of
    // building the whole map in one go.
    for (std::size_t i = 0; i < count; ++i) {
        Timed(plan, steps, [i](Plan& p) { BuildCell(p, int(i)); });
    }
    Timed(plan, steps, [&scene](Plan& p) { p.scene->network = MapRoadNetwork::Build(*p.map, scene); });
    Timed(plan, steps, BuildWetRoads);
    Timed(plan, steps, BuildVolumes);
    Timed(plan, steps, BuildEvents);
    Timed(plan, steps, BuildPickups);
    // Stays last: lightmaps need the finished renderers, and the built flag tells others that
    // nothing is left to come.
    Timed(plan, steps, [](Plan& p) {
        p.scene->AssignLightmaps();
        p.scene->built = true;
        platform::Log::Info(platform::Format("Map '{0}' built in {1:F1} ms", p.map->name, p.buildSeconds * 1000.0));
    });
    return plan->scene;
}

namespace content {

namespace {

/// The city's map data as read from its file, kept for the run: every trip to another map comes
/// back to the city, and its data is taken from here instead of being read again (tens of
/// milliseconds, in the frame that starts its load). Its baked lighting is decoded again at each
/// visit, so that its images do not stay while the player is away; the other maps are small to
/// read and are not kept. A file changed since is read anew.
struct ReadMap {
    // Time and size must both match before a kept map is used again.
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::shared_ptr<const MapData> map;
};

std::map<std::filesystem::path, ReadMap>& ReadMaps() {
    static std::map<std::filesystem::path, ReadMap> maps;
    return maps;
}

/// The file's stamp (time written, size); false when it cannot be read.
bool Stamp(const std::filesystem::path& path, ReadMap& into) {
    // The error_code overloads report a missing or unreadable file as a plain false instead of
    // throwing, so the loader gets to report the problem in its own way.
    std::error_code ec;
    into.written = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    into.size = std::filesystem::file_size(path, ec);
    return !ec;
}

/// The map of that id from its file, or the city as kept from an earlier read of the same file.
std::shared_ptr<const MapData> Read(MapId id) {
    const auto path = platform::Assets::PathOf(MapScene::FileOf(id));
    ReadMap stamp;
    const bool stamped = Stamp(path, stamp);
    // Without a stamp there is nothing to compare, so a kept map is not used then and the loader
    // runs.
    if (auto it = ReadMaps().find(path);
        stamped && it != ReadMaps().end() && it->second.written == stamp.written && it->second.size == stamp.size)
        return it->second.map;
    // An outdated entry goes before the new read. If loading throws, the old data is not left
    // behind, and this table does not hold two versions at once.
    ReadMaps().erase(path);
    const auto start = Clock::now();
    auto map = std::make_shared<MapData>(MapLoader::LoadFile(path));
    // The data names its own map. Checking it before the store below keeps a wrongly named file
    // from being kept as the city.
    if (map->map != id) {
        throw MapLoadError(path.string(), "map", "holds the " + std::string(MapIdName(map->map)) +
                                                     " map, not " + std::string(MapIdName(id)));
    }
    const double parsed = std::chrono::duration<double>(Clock::now() - start).count();
    platform::Log::Info(platform::Format("Map '{0}' read in {1:F1} ms", map->name, parsed * 1000.0));
    // The stamp was taken before the read. If the file changes in between, the kept stamp is the
    // older one and the next visit reads the file again.
    if (stamped && id == MapId::City) ReadMaps()[path] = ReadMap{stamp.written, stamp.size, map};
    return map;
}

}  // namespace

// Call this before one of these addresses is loaded. It only stores builders; no map is read until
// its scene is asked for.
void RegisterMapScenes() {
    for (MapId id : {MapId::City, MapId::Offroad, MapId::Industrial, MapId::Garage}) {
        // The id is captured by value, because the loop variable is gone by the time a scene is
        // loaded.
        platform::Scenes::RegisterBuilder(MapScene::Address(id), [id](platform::Scene& scene, platform::SceneLoadSteps& steps) {
            std::shared_ptr<const MapData> map;
            std::shared_ptr<const MapLighting> lighting;
            try {
                map = Read(id);
                // Baked lighting is optional. When there is none the pointer stays null, and
                // AssignLightmaps later returns without touching a renderer.
                if (auto baked = MapLighting::LoadIfPresent(MapLighting::AddressFor(MapScene::FileOf(id))))
                    lighting = std::make_shared<const MapLighting>(std::move(*baked));
            } catch (const MapLoadError& e) {
                // The game's own maps: without one the world cannot be played.
                GameDataFault::Stop(e.what());
                throw;
            }
            // Reached only with a map in hand, since a failed read has been reported and thrown
            // on. Errors during the later steps are caught by Timed instead.
            MapScene::Build(std::move(map), scene, steps, std::move(lighting));
        });
    }
}

}  // namespace content
}  // namespace torvalo
