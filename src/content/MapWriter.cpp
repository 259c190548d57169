/*
 * Turns map data into JSON text and saves it. ToText writes the outer object by hand and lets
 * small converter functions build each record as JSON, which Section then puts on a line of its
 * own. The converters use an insertion-ordered JSON type, so the order of assignments in them is
 * the order of fields in the file. WriteFile takes the finished text, writes it beside the target
 * and then renames it into place.
 */
#include "content/MapWriter.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace torvalo {
namespace {

using json = nlohmann::ordered_json;
using platform::Vec3;

// Rounds to a step of 1/scale, halves going away from zero. The work is done in double so that the
// float's own error disappears from the text: 0.1f widens to about 0.10000000149, becomes 100
// after scaling and rounding, and is written as 0.1. With the default scale 1.23456 gives 1.235.
double Round(float v, double scale = 1000.0) {
    const double r = std::round(double(v) * scale) / scale;
    // A small negative such as -0.0004 rounds to -0.0, which compares equal to zero and is
    // replaced here by plain 0.0.
    return r == 0.0 ? 0.0 : r;  // never "-0"
}

json V3(const Vec3& v) { return json::array({Round(v.x), Round(v.y), Round(v.z)}); }

void PutTransform(json& j, const MapTransform& t) {
    j["position"] = V3(t.position);
    // The comparison uses the unrounded value, so a rotation of 0.0001 is still written, as three
    // zeros. A missing rotation stands for zero and a missing scale for one.
    if (t.rotation != Vec3(0.0f)) j["rotation"] = V3(t.rotation);
    if (t.scale != Vec3(1.0f)) j["scale"] = V3(t.scale);
}

json TransformJson(const MapTransform& t) {
    json j = json::object();
    PutTransform(j, t);
    return j;
}

// A volume's extent is written as size. The scale inside its transform isn't written, so
// PutTransform can't be used in its place.
void PutVolume(json& j, const MapVolume& v) {
    j["position"] = V3(v.transform.position);
    if (v.transform.rotation != Vec3(0.0f)) j["rotation"] = V3(v.transform.rotation);
    j["size"] = V3(v.size);
}

json VolumeJson(const MapVolume& v) {
    json j = json::object();
    PutVolume(j, v);
    return j;
}

json Volumes(const std::vector<MapVolume>& vs) {
    json a = json::array();
    for (const MapVolume& v : vs) a.push_back(VolumeJson(v));
    return a;
}

// Writes the fields common to all kinds first, then only those that the kind uses. A value set on
// a field of another kind, such as a radius on a box, doesn't reach the file.
json PrimitiveJson(const MapPrimitive& p) {
    json j;
    j["id"] = p.id;
    j["kind"] = PrimitiveKindName(p.kind);
    PutTransform(j, p.transform);
    j["material"] = p.material;
    if (!p.trimMaterial.empty()) j["trimMaterial"] = p.trimMaterial;
    if (!p.style.empty()) j["style"] = p.style;
    if (p.collider) j["collider"] = true;
    if (!p.surface.empty()) j["surface"] = p.surface;
    if (p.group != SceneryGroup::Static) j["group"] = SceneryGroupName(p.group);
    switch (p.kind) {
        case PrimitiveKind::Box:
        case PrimitiveKind::Ramp:
        case PrimitiveKind::Building:
        case PrimitiveKind::Rock:
        case PrimitiveKind::Container:
        case PrimitiveKind::Crane:
            j["size"] = V3(p.size);
            break;
        case PrimitiveKind::Cylinder:
        case PrimitiveKind::Tree:
        case PrimitiveKind::Lamp:
            j["radius"] = Round(p.radius);
            j["height"] = Round(p.height);
            break;
        case PrimitiveKind::Heightfield: {
            j["cellsX"] = p.heightfield.cellsX;
            j["cellsZ"] = p.heightfield.cellsZ;
            j["cellSize"] = Round(p.heightfield.cellSize);
            json h = json::array();
            // Heights keep two decimals rather than three, so 1.2345 becomes 1.23 and long height
            // lists stay shorter. Their order is kept as it is.
            for (float v : p.heightfield.heights) h.push_back(Round(v, 100.0));
            j["heights"] = std::move(h);
            break;
        }
        case PrimitiveKind::Marking:
        case PrimitiveKind::Path: {
            json pts = json::array();
            for (const Vec3& v : p.points) pts.push_back(V3(v));
            j["points"] = std::move(pts);
            j["width"] = Round(p.width);
            // Dash and gap go together: a marking with a gap of 0 writes neither, even when dash
            // is set, and a path writes neither whatever its gap.
            if (p.kind == PrimitiveKind::Marking && p.gap > 0.0f) {
                j["dash"] = Round(p.dash);
                j["gap"] = Round(p.gap);
            }
            break;
        }
    }
    return j;
}

json RoadJson(const MapRoad& r) {
    json j;
    j["id"] = r.id;
    PutTransform(j, r.transform);
    json nodes = json::array();
    for (const MapRoadNode& n : r.nodes) {
        json node;
        node["position"] = V3(n.position);
        if (n.rotation != Vec3(0.0f)) node["rotation"] = V3(n.rotation);
        nodes.push_back(std::move(node));
    }
    j["nodes"] = std::move(nodes);
    // These four flags are written only when true, so a missing flag means false.
    if (r.isDisabled) j["isDisabled"] = true;
    if (r.isDoubleLane) j["isDoubleLane"] = true;
    if (r.disablePossitiveConnection) j["disablePossitiveConnection"] = true;
    if (r.disableNegativeConnection) j["disableNegativeConnection"] = true;
    // A missing offset stands for 2, so this number has to agree with what a reader assumes when
    // the field is absent.
    if (r.offset != 2.0f) j["offset"] = Round(r.offset);
    j["length"] = Round(r.length);
    if (!r.possitiveConnection.empty()) j["possitiveConnection"] = r.possitiveConnection;
    if (!r.negativeConnection.empty()) j["negativeConnection"] = r.negativeConnection;
    if (!r.junctionController.empty()) j["junctionController"] = r.junctionController;
    return j;
}

json JunctionJson(const MapJunction& jn) {
    json j;
    j["id"] = jn.id;
    PutTransform(j, jn.transform);
    json entries = json::array();
    for (const MapJunctionConnection& e : jn.intersection) {
        json entry;
        entry["thisRoad"] = e.thisRoad;
        // The travel direction is written whether true or false, unlike flip, whose absence means
        // false.
        entry["isRoadTravellingPositive"] = e.isRoadTravellingPositive;
        if (e.flip) entry["flip"] = true;
        json cs = json::array();
        // Each inner pair begins with text, which makes the JSON library build one object with
        // four fields rather than an array of pairs.
        for (const MapConnection& c : e.connections)
            cs.push_back({{"road", c.road}, {"fromLane", c.fromLane}, {"toLane", c.toLane},
                          {"isTravellingPossitive", c.isTravellingPossitive}});
        entry["connections"] = std::move(cs);
        entries.push_back(std::move(entry));
    }
    j["intersection"] = std::move(entries);
    return j;
}

json CellJson(const MapCell& c) {
    json j;
    j["spaceCode"] = json::array({c.spaceCode.x, c.spaceCode.y});
    j["worldSpace"] = V3(c.worldSpace);
    // Leaves out an empty list altogether, so a cell with nothing in it has only its spaceCode and
    // worldSpace.
    auto put = [&](const char* key, const std::vector<std::string>& ids) {
        if (!ids.empty()) j[key] = ids;
    };
    put("trafficLights", c.trafficLights);
    put("coins", c.coins);
    put("gems", c.gems);
    put("roads", c.roads);
    put("decorations", c.decorations);
    put("highImpactDecorations", c.highImpactDecorations);
    put("events", c.events);
    return j;
}

// The common part comes first and the fields of the event's kind follow at the same level, not in
// a nested object, so a kind's field names must not repeat the common ones.
json EventJson(const MapEvent& e) {
    json j;
    j["id"] = e.id;
    j["guid"] = e.guid;
    j["kind"] = MapEventKindName(e.kind);
    j["trigger"] = VolumeJson(e.trigger);
    j["spawnPosition"] = TransformJson(e.spawnPosition);
    // The two optional places are written only when set; their absence from the file is what
    // records that there is none.
    if (e.altSpawnPoint) j["altSpawnPoint"] = TransformJson(*e.altSpawnPoint);
    if (e.highlightArea) j["highlightArea"] = VolumeJson(*e.highlightArea);
    switch (e.kind) {
        case MapEventKind::BoxSmash: {
            j["desiredScore"] = e.boxSmash.desiredScore;
            json boxes = json::array();
            for (const MapSmashBox& b : e.boxSmash.boxes) {
                json box{{"position", V3(b.position)}, {"size", V3(b.size)}, {"score", b.score}};
                // Boxes count as good unless marked otherwise, so only the exceptions carry the
                // flag.
                if (!b.isGood) box["isGood"] = false;
                boxes.push_back(std::move(box));
            }
            j["boxes"] = std::move(boxes);
            if (!e.boxSmash.objectsToHide.empty()) j["objectsToHide"] = e.boxSmash.objectsToHide;
            break;
        }
        case MapEventKind::RampJump:
            j["desiredDistance"] = Round(e.rampJump.desiredDistance);
            j["ramp"] = VolumeJson(e.rampJump.ramp);
            j["sign"] = TransformJson(e.rampJump.sign);
            break;
        case MapEventKind::Sprint: {
            json gates = json::array();
            for (const MapGate& g : e.sprint.gates) {
                json gate = TransformJson(g.transform);
                // This must follow TransformJson. If the gate's transform has a scale other than
                // one, that call has already stored a three-number scale under the same key, and
                // this line replaces it with the gate's single number. The field is written even
                // when it is 1.
                gate["scale"] = Round(g.scale);
                if (g.carSpawnPos) gate["carSpawnPos"] = TransformJson(*g.carSpawnPos);
                gates.push_back(std::move(gate));
            }
            j["gates"] = std::move(gates);
            j["blockers"] = Volumes(e.sprint.blockers);
            j["respawnTriggers"] = Volumes(e.sprint.respawnTriggers);
            j["canRespawn"] = e.sprint.canRespawn;
            break;
        }
        case MapEventKind::Chase: {
            j["eventDuration"] = Round(e.chase.eventDuration);
            j["carDropPos"] = TransformJson(e.chase.carDropPos);
            json route = json::array();
            for (const MapChaseRoad& r : e.chase.roadPoints) {
                json entry{{"roadPoint", r.roadPoint}, {"isPossitive", r.isPossitive}};
                // The direction is stored for each road of the route, while isFlipped appears only
                // when true. The route's order is kept.
                if (r.isFlipped) entry["isFlipped"] = true;
                route.push_back(std::move(entry));
            }
            j["roadPoints"] = std::move(route);
            j["colliders"] = Volumes(e.chase.colliders);
            break;
        }
        case MapEventKind::SpeedTrap:
            j["targetSpeed"] = e.speedTrap.targetSpeed;
            j["cameraIndex"] = e.speedTrap.cameraIndex;
            j["sign"] = TransformJson(e.speedTrap.sign);
            break;
    }
    return j;
}

// Writes `"key": [` then one element per line.
template <class T, class F>
void Section(std::string& out, const char* key, const std::vector<T>& items, F&& toJson) {
    // An empty list adds nothing, not even its comma. Each section puts the comma before itself,
    // which works because the bounds entry precedes them all, so whichever sections are left out,
    // no comma is doubled or left hanging.
    if (items.empty()) return;
    out += ",\n  \"";
    out += key;
    out += "\": [\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += "    ";
        // dump without an indent gives one line however deeply the record is nested.
        out += toJson(items[i]).dump();
        // For three items the first two lines end with a comma and the third doesn't.
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    out += "  ]";
}

}  // namespace

// Builds the whole text in memory in a fixed order, so the same map gives the same bytes each
// time.
std::string MapWriter::ToText(const MapData& m) {
    std::string out = "{\n";
    out += "  \"format\": \"torvalo-map\",\n";
    out += "  \"version\": " + std::to_string(MapData::kVersion) + ",\n";
    out += "  \"map\": " + json(MapIdName(m.map)).dump() + ",\n";
    // Going through json adds the quotes and escapes characters such as a quote or backslash in
    // the name. dump throws on text that isn't valid UTF-8, so this function can throw.
    out += "  \"name\": " + json(m.name).dump() + ",\n";
    out += "  \"bounds\": " +
           json{{"min", {Round(m.boundsMin.x), Round(m.boundsMin.y)}}, {"size", {Round(m.boundsSize.x), Round(m.boundsSize.y)}}}.dump();
    // The partition sizes are written only along with cells, which give them their use.
    if (!m.cells.empty())
        out += ",\n  \"partition\": " + json{{"partitionSize", {m.partitionSize.x, m.partitionSize.y}},
                                             {"gridSize", {m.gridSize.x, m.gridSize.y}}}
                                            .dump();
    if (m.traffic) out += ",\n  \"traffic\": " + json{{"cars", m.traffic->cars}, {"chaseCar", m.traffic->chaseCar}}.dump();
    Section(out, "geometry", m.geometry, PrimitiveJson);
    Section(out, "lights", m.lights, [](const MapLight& l) {
        json j{{"id", l.id}, {"type", l.type}};
        PutTransform(j, l.transform);
        j["colour"] = V3(l.colour);
        j["intensity"] = Round(l.intensity);
        // Only the fields that apply to the type are kept: a directional light has neither range
        // nor angle, a spot has both, and other types have the range alone.
        if (l.type != "directional") j["range"] = Round(l.range);
        if (l.type == "spot") j["spotAngle"] = Round(l.spotAngle);
        return j;
    });
    Section(out, "colliders", m.colliders, [](const MapCollider& c) {
        // The id is set before the volume is added, which keeps it first on the line.
        json j{{"id", c.id}};
        PutVolume(j, c.volume);
        return j;
    });
    Section(out, "roads", m.roads, RoadJson);
    Section(out, "junctions", m.junctions, JunctionJson);
    Section(out, "cells", m.cells, CellJson);
    Section(out, "spawnPoints", m.spawnPoints, [](const MapSpawnPoint& s) {
        json j{{"id", s.id}};
        PutTransform(j, s.transform);
        return j;
    });
    Section(out, "garageEntrances", m.garageEntrances, [](const MapGarageEntrance& g) {
        return json{{"id", g.id},
                    {"trigger", VolumeJson(g.trigger)},
                    {"respawnPoint", TransformJson(g.respawnPoint)},
                    {"navTrigger", VolumeJson(g.navTrigger)},
                    {"highlight", VolumeJson(g.highlight)},
                    {"indicator", V3(g.indicator)}};
    });
    Section(out, "borders", m.borders, [](const MapBorder& b) {
        return json{{"id", b.id},
                    {"mapToSwitchTo", MapIdName(b.mapToSwitchTo)},
                    {"trigger", VolumeJson(b.trigger)},
                    {"indicator", V3(b.indicator)}};
    });
    Section(out, "killPlanes", m.killPlanes, [](const MapKillPlane& k) {
        return json{{"id", k.id}, {"trigger", VolumeJson(k.trigger)}, {"spawnPos", TransformJson(k.spawnPos)}};
    });
    Section(out, "water", m.water, [](const MapWater& w) {
        json points = json::array();
        for (const MapTransform& t : w.points) points.push_back(TransformJson(t));
        return json{{"id", w.id}, {"volume", VolumeJson(w.volume)}, {"material", w.material}, {"points", points}};
    });
    // Coins and gems share this converter, so a change to it alters both sections.
    auto pickup = [](const MapPickup& p) { return json{{"id", p.id}, {"guid", p.guid}, {"position", V3(p.position)}}; };
    Section(out, "coins", m.coins, pickup);
    Section(out, "gems", m.gems, pickup);
    Section(out, "trafficLights", m.trafficLights, [](const MapTrafficLight& t) {
        json j{{"id", t.id}};
        PutTransform(j, t.transform);
        return j;
    });
    Section(out, "breakables", m.breakables, [](const MapBreakable& b) {
        json j{{"id", b.id}, {"style", b.style}};
        PutTransform(j, b.transform);
        j["size"] = V3(b.size);
        j["material"] = b.material;
        j["mass"] = Round(b.mass);
        // As with a road's offset, absence stands for this exact value. Below, the two flags have
        // opposite defaults: a missing playHitEffect means true and a missing canRestart means
        // false.
        if (b.forceMultiplier != 0.22f) j["forceMultiplier"] = Round(b.forceMultiplier);
        if (!b.playHitEffect) j["playHitEffect"] = false;
        if (b.canRestart) j["canRestart"] = true;
        return j;
    });
    Section(out, "events", m.events, EventJson);
    // The garage is a single object rather than a list, so it is laid out by hand instead of
    // through Section. It spreads over several lines, with one camera on each, and stays last
    // before the closing brace.
    if (m.garage) {
        const MapGarage& g = *m.garage;
        json cams = json::array();
        for (const MapCamera& c : g.cameras) {
            json cam{{"name", c.name}};
            PutTransform(cam, c.transform);
            cam["fieldOfView"] = Round(c.fieldOfView);
            cams.push_back(std::move(cam));
        }
        out += ",\n  \"garage\": {\n";
        out += "    \"turntable\": " + TransformJson(g.turntable).dump() + ",\n";
        out += "    \"turntableRadius\": " + json(Round(g.turntableRadius)).dump() + ",\n";
        out += "    \"carHolder\": " + TransformJson(g.carHolder).dump() + ",\n";
        out += "    \"dragTilt\": " + json(Round(g.dragTilt)).dump() + ",\n";
        out += "    \"cameras\": [\n";
        for (std::size_t i = 0; i < cams.size(); ++i)
            out += "      " + cams[i].dump() + (i + 1 < cams.size() ? ",\n" : "\n");
        out += "    ]\n  }";
    }
    out += "\n}\n";
    return out;
}

bool MapWriter::WriteFile(const MapData& map, const std::filesystem::path& path, std::string* reason) {
    // The text is made before a file is touched, so if ToText throws, the old map and the folder
    // are left as they were.
    const std::string text = ToText(map);
    std::filesystem::path temp = path;
    // The suffix is added after the whole name, as in harbour.json to harbour.json.tmp. That keeps
    // the temporary file in the target's folder, and so normally on the same file system, where a
    // rename can replace the target without copying.
    temp += ".tmp";
    {
        // Binary mode keeps line ends as single newlines on Windows too. The stream lives in a
        // block of its own so that it is closed before the rename, which Windows may refuse for an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (reason) *reason = "cannot create " + temp.string();
            return false;
        }
        out.write(text.data(), std::streamsize(text.size()));
        // Pushes out the buffered bytes so that a full disk shows up in the test below. Left to
        // the destructor, such a failure would go unnoticed and a cut-off file would replace the
        // good one.
        out.flush();
        if (!out) {
            if (reason) *reason = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message has to be built first, because the removal below reuses ec and overwrites
        // the cause.
        if (reason) *reason = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace torvalo
