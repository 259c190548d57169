/*
 * Collects the pieces of one map in map_ for the generators. The add methods append an entry, give
 * it an id and return a reference, through which the caller can set what the arguments don't
 * cover. Random draws share one seeded generator and ids share one set of counters, so the order
 * of calls shapes both. FinishCells comes last on maps with a grid, because it sorts the pieces
 * present at that moment into cells by position. The free functions at the end build the
 * transforms, volumes and view rotations used throughout.
 */
#include "MapBuilder.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace torvalo::mapgen {

MapBuilder::MapBuilder(MapId id, std::string name, Vec2 boundsMin, Vec2 boundsSize, int cellSize, std::uint32_t seed)
    : rng_(seed), cellSize_(cellSize) {
    map_.map = id;
    map_.name = std::move(name);
    map_.boundsMin = boundsMin;
    map_.boundsSize = boundsSize;
    // The division drops any remainder, so the bounds should be whole multiples of the cell size;
    // a strip left over would belong to no cell and make FinishCells throw for pieces there.
    if (cellSize > 0) {
        map_.partitionSize = {cellSize, cellSize};
        map_.gridSize = {int(boundsSize.x) / cellSize, int(boundsSize.y) / cellSize};
    }
}

// Every draw advances the shared generator, so an added or removed draw changes the results of all
// later ones.
float MapBuilder::Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

int MapBuilder::UniformInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

// Numbers each prefix separately from 1, so the first "lamp" is lamp_0001 whatever else exists.
// Four digits is a minimum width, and the 10000th simply gets five. Inserting a piece shifts the
// numbers of later ones with its prefix.
std::string MapBuilder::Id(std::string_view prefix) {
    auto it = counters_.find(prefix);
    if (it == counters_.end()) it = counters_.emplace(std::string(prefix), 0).first;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", ++it->second);
    return std::string(prefix) + "_" + number;
}

MapPrimitive& MapBuilder::Box(std::string_view prefix, const Vec3& centre, const Vec3& size, std::string material,
                              std::string surface, bool collider, float yaw) {
    MapPrimitive& p = map_.geometry.emplace_back();
    p.id = Id(prefix);
    p.kind = PrimitiveKind::Box;
    p.transform = At(centre, yaw);
    p.size = size;
    p.material = std::move(material);
    p.surface = std::move(surface);
    p.collider = collider;
    return p;
}

MapPrimitive& MapBuilder::Ramp(std::string_view prefix, const Vec3& centre, const Vec3& size, float yaw,
                               std::string material, std::string surface) {
    // Box fills in the shared fields and the kind is replaced afterwards, as in the other shapes
    // built on it. The collider is fixed to true here.
    MapPrimitive& p = Box(prefix, centre, size, std::move(material), std::move(surface), true, yaw);
    p.kind = PrimitiveKind::Ramp;
    return p;
}

MapPrimitive& MapBuilder::Cylinder(std::string_view prefix, const Vec3& centre, float radius, float height,
                                   std::string material, bool collider) {
    MapPrimitive& p = map_.geometry.emplace_back();
    p.id = Id(prefix);
    p.kind = PrimitiveKind::Cylinder;
    p.transform = At(centre);
    p.radius = radius;
    p.height = height;
    p.material = std::move(material);
    p.collider = collider;
    return p;
}

MapPrimitive& MapBuilder::Building(float x, float z, float baseY, const Vec3& size, float yaw, std::string style,
                                   std::string material, std::string roof) {
    // baseY is the ground level, while the box wants its centre: a building 14 high on 0 is
    // centred at 7.
    MapPrimitive& p = Box("building", {x, baseY + size.y * 0.5f, z}, size, std::move(material), {}, true, yaw);
    p.kind = PrimitiveKind::Building;
    p.style = std::move(style);
    p.trimMaterial = std::move(roof);
    return p;
}

MapPrimitive& MapBuilder::Tree(const Vec3& foot, float height, float crown, std::string style) {
    MapPrimitive& p = map_.geometry.emplace_back();
    p.id = Id("tree");
    p.kind = PrimitiveKind::Tree;
    // The transform is at the foot, not the centre as for boxes. The yaw is random, so each tree
    // uses up one draw from the shared generator.
    p.transform = At(foot, Uniform(0.0f, 359.0f));
    p.height = height;
    p.radius = crown;
    // From here on the code must read p.style, since the argument has been moved from.
    p.style = std::move(style);
    p.material = p.style == "conifer" ? "foliage_pine" : (p.style == "bush" ? "foliage_bush" : "foliage_leaf");
    p.trimMaterial = "bark";
    p.group = p.style == "bush" ? SceneryGroup::Decoration : SceneryGroup::Tree;
    // Bushes can be driven through, and their Decoration group puts them in the cell lists. Other
    // styles are solid, and an unknown one gets the leaf foliage.
    p.collider = p.style != "bush";
    return p;
}

MapPrimitive& MapBuilder::Lamp(const Vec3& foot, float yaw, float height) {
    MapPrimitive& p = map_.geometry.emplace_back();
    p.id = Id("lamp");
    p.kind = PrimitiveKind::Lamp;
    p.transform = At(foot, yaw);
    p.height = height;
    p.radius = 1.6f;
    p.style = "street";
    p.material = "lamp_glow";
    p.trimMaterial = "metal_dark";
    p.collider = true;
    return p;
}

MapPrimitive& MapBuilder::Rock(const Vec3& centre, const Vec3& size, float yaw) {
    MapPrimitive& p = Box("rock", centre, size, "rock_granite", {}, true, yaw);
    p.kind = PrimitiveKind::Rock;
    p.style = "boulder";
    return p;
}

MapPrimitive& MapBuilder::Container(const Vec3& centre, float yaw, std::string material) {
    MapPrimitive& p = Box("container", centre, {2.44f, 2.6f, 12.2f}, std::move(material), "metal", true, yaw);
    p.kind = PrimitiveKind::Container;
    return p;
}

MapPrimitive& MapBuilder::Crane(const Vec3& centre, const Vec3& size, float yaw, std::string style) {
    // Added without a collider, so a generator that wants solid posts must add its own colliders.
    MapPrimitive& p = Box("crane", centre, size, "crane_yellow", {}, false, yaw);
    p.kind = PrimitiveKind::Crane;
    p.style = std::move(style);
    p.trimMaterial = "metal_dark";
    return p;
}

MapPrimitive& MapBuilder::Marking(const std::vector<Vec3>& points, float width, std::string material, float dash,
                                  float gap) {
    MapPrimitive& p = map_.geometry.emplace_back();
    p.id = Id("marking");
    p.kind = PrimitiveKind::Marking;
    p.transform = At(points.front());
    // Points are stored relative to the first, which becomes the transform's position and the zero
    // offset. The list must not be empty. A line from (-700, 0.01, -230) to (700, 0.01, -230)
    // stores (0, 0, 0) and (1400, 0, 0).
    for (const Vec3& v : points) p.points.push_back(v - points.front());
    p.width = width;
    p.material = std::move(material);
    p.dash = dash;
    p.gap = gap;
    return p;
}

MapPrimitive& MapBuilder::Path(const std::vector<Vec3>& points, float width, std::string material) {
    MapPrimitive& p = Marking(points, width, std::move(material));
    // Replaces the id Marking has just given, so each path also uses up one marking number.
    p.id = Id("path");
    p.kind = PrimitiveKind::Path;
    return p;
}

MapPickup& MapBuilder::Coin(std::string id, const Vec3& position) {
    MapPickup& c = map_.coins.emplace_back();
    c.id = std::move(id);
    c.position = position;
    return c;
}

MapPickup& MapBuilder::Gem(std::string id, const Vec3& position) {
    MapPickup& g = map_.gems.emplace_back();
    g.id = std::move(id);
    g.position = position;
    return g;
}

MapBreakable& MapBuilder::Breakable(std::string style, const Vec3& centre, const Vec3& size, float yaw,
                                    std::string material, float mass, bool canRestart) {
    MapBreakable& b = map_.breakables.emplace_back();
    // The id must be made before the next line moves style away.
    b.id = Id(style);
    b.style = std::move(style);
    b.transform = At(centre, yaw);
    b.size = size;
    b.material = std::move(material);
    b.mass = mass;
    b.canRestart = canRestart;
    return b;
}

MapLight& MapBuilder::Light(std::string type, const Vec3& position, const Vec3& rotation, const Vec3& colour,
                            float intensity, float range, float spotAngle) {
    MapLight& l = map_.lights.emplace_back();
    l.id = Id("light");
    l.type = std::move(type);
    l.transform.position = position;
    l.transform.rotation = rotation;
    l.colour = colour;
    l.intensity = intensity;
    l.range = range;
    l.spotAngle = spotAngle;
    return l;
}

void MapBuilder::EdgeWalls(float height) {
    const Vec2 lo = map_.boundsMin, size = map_.boundsSize, hi = lo + size;
    // Puts the bottom of the walls at -5 for any height: 40 gives a centre of 15 and a span from
    // -5 to 35.
    const float t = 2.0f, y = height * 0.5f - 5.0f;
    auto wall = [&](const Vec3& c, const Vec3& s) {
        MapCollider& w = map_.colliders.emplace_back();
        w.id = Id("wall");
        w.volume = Volume(c, s);
    };
    // The inner faces lie on the bounds and the thickness is outside. These two walls are longer
    // by t at each end to close the corners, which the other two leave open.
    wall({lo.x - t * 0.5f, y, lo.y + size.y * 0.5f}, {t, height, size.y + 2 * t});
    wall({hi.x + t * 0.5f, y, lo.y + size.y * 0.5f}, {t, height, size.y + 2 * t});
    wall({lo.x + size.x * 0.5f, y, lo.y - t * 0.5f}, {size.x, height, t});
    wall({lo.x + size.x * 0.5f, y, hi.y + t * 0.5f}, {size.x, height, t});
}

void MapBuilder::KillPlane(float depth, const MapTransform& spawn) {
    MapKillPlane& k = map_.killPlanes.emplace_back();
    k.id = Id("killplane");
    const Vec2 centre = map_.boundsMin + map_.boundsSize * 0.5f;
    // The trigger is 10 thick, centred on depth, and reaches 100 past the bounds on each side to
    // catch cars that leave the map's edge. The y of the 2D bounds is the world's z.
    k.trigger = Volume({centre.x, depth, centre.y}, {map_.boundsSize.x + 200.0f, 10.0f, map_.boundsSize.y + 200.0f});
    k.spawnPos = spawn;
}

namespace {

// The value a position has once written and read back (millimetres).
float Written(float v) { return float(std::round(double(v) * 1000.0) / 1000.0); }

}  // namespace

// Builds the cells afresh and lists the id of each piece in the cell that holds its position.
// Pieces added afterwards are not listed until it runs again. With no cell size it does nothing.
void MapBuilder::FinishCells() {
    if (cellSize_ <= 0) return;
    const glm::ivec2 g = map_.gridSize;
    map_.cells.clear();
    for (int ix = 0; ix < g.x; ++ix)
        for (int iz = 0; iz < g.y; ++iz) {
            MapCell& c = map_.cells.emplace_back();
            c.spaceCode = {ix, iz};
            // The centre of the cell: with a minimum of -750 and cells of 500, ix = 0 gives -500.
            c.worldSpace = {map_.boundsMin.x + (float(ix) + 0.5f) * float(cellSize_), 0.0f,
                            map_.boundsMin.y + (float(iz) + 0.5f) * float(cellSize_)};
        }
    auto cellOf = [&](const Vec3& p, const std::string& id) -> MapCell& {
        const float half = float(cellSize_) * 0.5f;
        const float x = Written(p.x), z = Written(p.z);
        for (MapCell& c : map_.cells)
            if (c.worldSpace.x - half < x && x <= c.worldSpace.x + half && c.worldSpace.z - half < z &&
                z <= c.worldSpace.z + half)
                return c;
        throw std::runtime_error("'" + id + "' lies in no cell");
    };
    for (const MapPickup& c : map_.coins) cellOf(c.position, c.id).coins.push_back(c.id);
    for (const MapPickup& gem : map_.gems) cellOf(gem.position, gem.id).gems.push_back(gem.id);
    for (const MapRoad& r : map_.roads) cellOf(r.transform.position, r.id).roads.push_back(r.id);
    for (const MapEvent& e : map_.events) cellOf(e.trigger.transform.position, e.id).events.push_back(e.id);
    for (const MapTrafficLight& t : map_.trafficLights) cellOf(t.transform.position, t.id).trafficLights.push_back(t.id);
    // Only these two groups are listed. The transform's position decides, so a long piece is in
    // one cell even where it reaches into others.
    for (const MapPrimitive& p : map_.geometry) {
        if (p.group == SceneryGroup::Decoration) cellOf(p.transform.position, p.id).decorations.push_back(p.id);
        if (p.group == SceneryGroup::HighImpact)
            cellOf(p.transform.position, p.id).highImpactDecorations.push_back(p.id);
    }
}

float YawOf(const Vec3& direction) { return platform::HeadingOf(direction); }

MapTransform At(const Vec3& position, float yaw) {
    MapTransform t;
    t.position = position;
    t.rotation = {0.0f, yaw, 0.0f};
    return t;
}

MapVolume Volume(const Vec3& centre, const Vec3& size, float yaw) {
    MapVolume v;
    v.transform = At(centre, yaw);
    v.size = size;
    return v;
}

// Gives the rotation that looks from eye to target. The points must differ, because equal ones
// leave no direction.
Vec3 LookAtEuler(const Vec3& eye, const Vec3& target) {
    return platform::QuatToEuler(platform::LookRotation(target - eye));
}

}  // namespace torvalo::mapgen
