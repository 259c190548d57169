/*
 * Turns the text of a map file into a MapData, or throws a MapLoadError naming the file, the
 * object and the reason. The work runs in two passes. ReadMap first walks the JSON through Obj
 * readers, which check types, ranges and unknown fields one object at a time. Validator then goes
 * over the finished MapData for rules that span objects, such as unique ids, roads that join and
 * cells that list what lies in them. References between objects therefore stay plain ids during
 * the first pass, and nothing is repaired: the first fault found ends the load.
 */
#include "content/MapLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "content/MapLoadError.h"
#include "platform/assets/Assets.h"
#include "vehicle/CarTemplate.h"

namespace torvalo {
namespace {

using json = nlohmann::json;
using platform::Vec2;
using platform::Vec3;

// ReadMap compares this with the root's "format" field before it reads anything else, so a JSON
// file of another sort fails on its format and not on some missing field.
constexpr std::string_view kFormat = "torvalo-map";

std::string Quoted(std::string_view kind, std::string_view id) { return std::string(kind) + " '" + std::string(id) + "'"; }

// The ranges map numbers are held to, so that no value can make a build step run for ever or
// build a world far beyond what a phone can hold (docs/maps.md, "Ranges").
struct Range {
    // Both ends belong to the range. A range that starts at 0 lets 0 itself through, so fields
    // that must be above 0 make a second test after reading.
    double lo, hi;
};
// Besides positions this bounds lengths, the heights of a heightfield and the partition size, so
// raising it loosens all of them together.
constexpr double kMaxCoordinate = 20000.0;  // m from the map's origin
constexpr Range kCoordinate{-kMaxCoordinate, kMaxCoordinate};
constexpr Range kLength{0.0, kMaxCoordinate};  // sizes, lengths and distances (m)
// One full turn either way. Angles are not wrapped: 370 is refused and not read as 10.
constexpr Range kAngle{-360.0, 360.0};        // degrees
// The lower end above 0 means that a scale can neither flatten nor mirror an object: 0 and -1 are
// both refused.
constexpr Range kScale{0.001, 1000.0};
constexpr Range kColour{0.0, 100.0};
// Counted in bytes, so a text with multi-byte characters reaches the limit with fewer characters.
// A text of exactly 256 bytes still passes.
constexpr std::size_t kMaxText = 256;         // bytes of an id, guid, name or material
// Counted for each array by itself; arrays nested inside the entries get a count of their own.
constexpr std::size_t kMaxListed = 100000;    // entries of any one list
constexpr std::size_t kMaxLinePoints = 10000;
constexpr std::size_t kMaxDashes = 100000;    // dashes of one painted line
// The file's 0.05 becomes a float slightly above the double 0.05, so a dash written as exactly
// 0.05 passes the test. With the shortest dash and gap one repeat takes 0.1 m, so kMaxDashes then
// allows a line of about 10000 m.
constexpr double kShortestDash = 0.05;        // m, dash and gap
// At this limit a heightfield holds 1025 x 1025 = 1050625 heights, as there is one more height
// than cells along each axis.
constexpr int kMaxHeightfieldCells = 1024;    // along x and z
// A gridSize may reach 64, while a spaceCode counts from 0 and so ends at 63.
constexpr int kMaxGrid = 64;                  // partition cells along x and z
// 64 shifted by 20 bits gives 67108864 bytes. LoadFile compares the file's size with it before
// opening the file.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Goes through a stream because std::to_string would write 0.001 as 0.001000 and 20000 as
// 20000.000000. The stream keeps six significant digits, so 1234567 appears as 1.23457e+06 in a
// message.
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Between(const Range& r) { return "must lie between " + Number(r.lo) + " and " + Number(r.hi); }

// One JSON object being read: typed fields with the object's name in every message, and a final
// check that it holds no field the format does not know.
class Obj {
public:
    // Borrows the JSON value and the file name, so an Obj must not outlive either; the readers
    // keep theirs on the stack while the parsed document is alive. Refusing everything but objects
    // here, JSON null included, lets the lookups below assume an object.
    Obj(const json& j, std::string label, const std::string& file) : j_(j), label_(std::move(label)), file_(file) {
        if (!j_.is_object()) Fail("expected an object");
    }

    // Being noreturn, this lets callers use a value straight after its check: once "if (!parsed)
    // o.FailField(...)" is passed, *parsed is known to hold something.
    [[noreturn]] void Fail(const std::string& reason) const { throw MapLoadError(file_, label_, reason); }
    [[noreturn]] void FailField(std::string_view key, const std::string& reason) const {
        Fail("field '" + std::string(key) + "': " + reason);
    }
    // Readers begin with a label made from the array index, as the id is not yet known, and change
    // it once the id is read. A bad id is thus reported against "roads[3]", and later faults
    // against "road 'r_12'".
    void Relabel(std::string label) { label_ = std::move(label); }
    const std::string& label() const { return label_; }
    const std::string& file() const { return file_; }

    // Records the key whether or not the field exists, which is how Done learns what the format
    // knows. Null means absent only: a field written as JSON null is found, and the typed readers
    // then refuse it for its type.
    const json* Find(std::string_view key) {
        seen_.push_back(key);
        const auto it = j_.find(std::string(key));
        return it == j_.end() ? nullptr : &*it;
    }
    const json& Need(std::string_view key) {
        const json* v = Find(key);
        if (!v) Fail("missing field '" + std::string(key) + "'");
        return *v;
    }
    // Does not record the key. A field found this way must still be read through one of the other
    // methods, or Done refuses it as unknown.
    bool Has(std::string_view key) const { return j_.contains(std::string(key)); }

    std::string String(std::string_view key) { return AsString(key, Need(key)); }
    // The fallback stands in for an absent field only. An empty text in the file stays empty, and
    // a value of the wrong type fails instead of falling back.
    std::string StringOr(std::string_view key, std::string fallback) {
        const json* v = Find(key);
        return v ? AsString(key, *v) : fallback;
    }
    float Float(std::string_view key, Range range) { return AsFloat(key, Need(key), range); }
    // The fallback is returned as it is, without the range check, so callers must pass one that
    // fits the range themselves.
    float FloatOr(std::string_view key, float fallback, Range range) {
        const json* v = Find(key);
        return v ? AsFloat(key, *v, range) : fallback;
    }
    int Int(std::string_view key, int lo, int hi) { return AsInt(key, Need(key), lo, hi); }
    int IntOr(std::string_view key, int fallback, int lo, int hi) {
        const json* v = Find(key);
        return v ? AsInt(key, *v, lo, hi) : fallback;
    }
    // Only JSON true and false are taken; 0, 1 and "true" are refused.
    bool BoolOr(std::string_view key, bool fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_boolean()) FailField(key, "expected true or false");
        return v->get<bool>();
    }
    Vec3 Vector3(std::string_view key, Range range = kCoordinate) { return AsVec3(key, Need(key), range); }
    Vec3 Vector3Or(std::string_view key, Vec3 fallback, Range range) {
        const json* v = Find(key);
        return v ? AsVec3(key, *v, range) : fallback;
    }
    Vec2 Vector2(std::string_view key, Range range) {
        const json& v = Need(key);
        if (!v.is_array() || v.size() != 2) FailField(key, "expected an array of 2 numbers");
        return {NumberAt(key, v, 0, range), NumberAt(key, v, 1, range)};
    }
    // Both elements are tested for being whole numbers before either is read, so a pair such as
    // [1, 2.5] gets the message about the pair. AsInt then applies the range to each.
    glm::ivec2 IntPair(std::string_view key, int lo, int hi) {
        const json& v = Need(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
            FailField(key, "expected an array of 2 whole numbers");
        return {AsInt(key, v[0], lo, hi), AsInt(key, v[1], lo, hi)};
    }
    // An absent list reads the same as an empty one. Callers that need at least one entry check
    // for that themselves, as ReadTraffic does with its cars.
    std::vector<std::string> Strings(std::string_view key) {
        const json* v = Find(key);
        std::vector<std::string> out;
        if (!v) return out;
        if (!v->is_array()) FailField(key, "expected an array of texts");
        // Comes before the reserve, so an overlong list is refused before memory is set aside for
        // it.
        CheckCount(key, *v, kMaxListed);
        out.reserve(v->size());
        for (const json& item : *v) out.push_back(AsString(key, item));
        return out;
    }
    // Required, and held to kMaxLinePoints instead of kMaxListed. The least number of points is
    // left to the caller.
    std::vector<Vec3> Points(std::string_view key) {
        const json& v = Need(key);
        if (!v.is_array()) FailField(key, "expected an array of points");
        CheckCount(key, v, kMaxLinePoints);
        std::vector<Vec3> out;
        out.reserve(v.size());
        for (const json& item : v) out.push_back(AsVec3(key, item, kCoordinate));
        return out;
    }
    /// An optional array of objects; each is handed to read with its index.
    template <class F>
    void Array(std::string_view key, F&& read) {
        const json* v = Find(key);
        // With no array, read is not called and the owner's vector stays empty. A section that has
        // to be there needs its own test, as "nodes" has in ReadRoad.
        if (!v) return;
        if (!v->is_array()) FailField(key, "expected an array");
        CheckCount(key, *v, kMaxListed);
        for (std::size_t i = 0; i < v->size(); ++i) read((*v)[i], i);
    }
    // Hands back a pointer into the parsed document, or null when the field is absent. The caller
    // wraps it in an Obj of its own, with its own Done.
    const json* Object(std::string_view key) {
        const json* v = Find(key);
        if (v && !v->is_object()) FailField(key, "expected an object");
        return v;
    }

    /// Fails on any field that was never asked for.
    void Done() const {
        // Whatever has not been looked up by now counts as unknown, so each reader calls this
        // last. It also refuses fields that exist in the format but do not belong here: a box with
        // a "radius" fails, because only the cylinder, tree and lamp kinds ask for that key.
        for (const auto& item : j_.items())
            if (std::find(seen_.begin(), seen_.end(), item.key()) == seen_.end())
                Fail("unknown field '" + Cut(item.key()) + "'");
    }

    /// At most kMaxText bytes of a text, for messages.
    static std::string Cut(const std::string& text) {
        // Field names come from the file without a length check, so a name of 300 bytes is shown
        // as its first 256 and three dots.
        return text.size() <= kMaxText ? text : text.substr(0, kMaxText) + "...";
    }

private:
    void CheckCount(std::string_view key, const json& v, std::size_t most) const {
        if (v.size() > most) FailField(key, "holds " + std::to_string(v.size()) + " entries, at most " + std::to_string(most));
    }
    std::string AsString(std::string_view key, const json& v) const {
        if (!v.is_string()) FailField(key, "expected a text");
        // A reference into the document, so that an overlong text is measured and refused without
        // first being copied.
        const std::string& text = v.get_ref<const std::string&>();
        if (text.size() > kMaxText) FailField(key, "a text of " + std::to_string(text.size()) + " bytes, at most " + std::to_string(kMaxText));
        return text;
    }
    float Checked(std::string_view key, double d, Range range) const {
        // NaN is neither below lo nor above hi and would slip through the range test alone, so
        // finiteness is tested first.
        if (!std::isfinite(d)) FailField(key, "number out of range");
        // Compares the double as written in the file; the narrowing to float comes only after the
        // value is known to lie in the range.
        if (d < range.lo || d > range.hi) FailField(key, Number(d) + " " + Between(range));
        return float(d);
    }
    float AsFloat(std::string_view key, const json& v, Range range) const {
        // Whole numbers count as numbers too, so 5 and 5.0 read alike here.
        if (!v.is_number()) FailField(key, "expected a number");
        return Checked(key, v.get<double>(), range);
    }
    int AsInt(std::string_view key, const json& v, int lo, int hi) const {
        // The library stores 2.0 as a floating-point number, so it is refused here although its
        // value is whole.
        if (!v.is_number_integer()) FailField(key, "expected a whole number");
        // The library keeps very large whole numbers as unsigned, and reading one as signed would
        // wrap it: 18446744073709551615 would come out as -1, which some ranges accept. Holding
        // such a value at INT64_MAX makes it fail the range test below, since hi is an int.
        const auto i = v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX) ? INT64_MAX
                                                                                                    : v.get<std::int64_t>();
        if (i < lo || i > hi) FailField(key, std::to_string(i) + " " + Between({double(lo), double(hi)}));
        // The cast loses nothing, because the value now lies between two ints.
        return int(i);
    }
    // Expects the caller to have checked that v is an array with an element i, as indexing a const
    // JSON value does not check this itself.
    float NumberAt(std::string_view key, const json& v, std::size_t i, Range range) const {
        if (!v[i].is_number()) FailField(key, "expected numbers");
        return Checked(key, v[i].get<double>(), range);
    }
    Vec3 AsVec3(std::string_view key, const json& v, Range range) const {
        if (!v.is_array() || v.size() != 3) FailField(key, "expected an array of 3 numbers");
        return {NumberAt(key, v, 0, range), NumberAt(key, v, 1, range), NumberAt(key, v, 2, range)};
    }

    const json& j_;
    // Owned, unlike the JSON and the file name, because Relabel replaces it while the object is
    // being read.
    std::string label_;
    const std::string& file_;
    // Views, not copies, so a key given to Find must live as long as the Obj. The callers pass
    // literals, directly or through a key parameter. The same key may appear twice without effect.
    std::vector<std::string_view> seen_;
};

// ---- Shared pieces ---------------------------------------------------------------------------

MapTransform ReadTransform(Obj& o) {
    // Reads the fields from o itself and does not call Done, so that an object can carry its
    // transform beside its other fields. Only the position is required; rotation defaults to no
    // turn and scale to 1 on each axis.
    MapTransform t;
    t.position = o.Vector3("position");
    t.rotation = o.Vector3Or("rotation", Vec3(0.0f), kAngle);
    t.scale = o.Vector3Or("scale", Vec3(1.0f), kScale);
    return t;
}

// For a transform held in a nested object, which gets its own Obj and its own check for unknown
// fields. The label is the parent's followed by the key, as in "event 'jump' spawnPosition".
MapTransform ReadTransformAt(Obj& parent, std::string_view key) {
    const json& v = parent.Need(key);
    Obj o(v, parent.label() + " " + std::string(key), parent.file());
    MapTransform t = ReadTransform(o);
    o.Done();
    return t;
}

// Only absence gives nullopt. A field that is present must be a complete transform: null fails as
// no object, and {} fails for its missing position.
std::optional<MapTransform> ReadOptionalTransformAt(Obj& parent, std::string_view key) {
    if (!parent.Has(key)) {
        parent.Find(key);
        return std::nullopt;
    }
    return ReadTransformAt(parent, key);
}

/// A box's full extent: every part above 0 and at most the longest length.
Vec3 ReadSize(Obj& o, std::string_view key = "size") {
    const Vec3 size = o.Vector3(key, kLength);
    // kLength admits 0, so the strict test is made here. It looks at the floats, so a tiny size
    // such as 1e-50, which turns into 0 when narrowed, is refused as well.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) o.FailField(key, "every size must be above 0");
    return size;
}

// The fallback covers an absent size only; a size that is written must pass the same test as a
// required one.
Vec3 ReadSizeOr(Obj& o, std::string_view key, Vec3 fallback) {
    if (o.Has(key)) return ReadSize(o, key);
    o.Find(key);
    return fallback;
}

// Asks for no scale, because a volume's extent is its size alone. A "scale" written in a volume is
// therefore refused by the caller's Done.
MapVolume ReadVolume(Obj& o) {
    MapVolume v;
    v.transform.position = o.Vector3("position");
    v.transform.rotation = o.Vector3Or("rotation", Vec3(0.0f), kAngle);
    v.size = ReadSize(o);
    return v;
}

MapVolume ReadVolumeJson(const json& j, const std::string& label, const std::string& file) {
    Obj o(j, label, file);
    MapVolume v = ReadVolume(o);
    o.Done();
    return v;
}

MapVolume ReadVolumeAt(Obj& parent, std::string_view key) {
    return ReadVolumeJson(parent.Need(key), parent.label() + " " + std::string(key), parent.file());
}

// Keeps the file's order and puts the index in the label, so a fault reads like "event 'run'
// blockers[2]".
std::vector<MapVolume> ReadVolumes(Obj& parent, std::string_view key) {
    std::vector<MapVolume> out;
    parent.Array(key, [&](const json& j, std::size_t i) {
        out.push_back(ReadVolumeJson(j, parent.label() + " " + std::string(key) + "[" + std::to_string(i) + "]",
                                     parent.file()));
    });
    return out;
}

// ---- Geometry --------------------------------------------------------------------------------

void ReadPrimitiveShape(Obj& o, MapPrimitive& p) {
    // Kept apart from length because a marking's or path's width has a narrower range than kLength
    // but must be above 0 too.
    auto positive = [&](std::string_view key, float value) {
        if (!(value > 0.0f)) o.FailField(key, "must be above 0");
    };
    auto length = [&](std::string_view key) {
        const float value = o.Float(key, kLength);
        positive(key, value);
        return value;
    };
    // ReadPrimitive must have filled in p.kind, p.transform and p.material already, since the
    // cases below look at them. Each case asks only for the fields of its own kinds, which leaves
    // fields of other kinds to be refused by Done.
    switch (p.kind) {
        case PrimitiveKind::Box:
        case PrimitiveKind::Ramp:
        case PrimitiveKind::Building:
        case PrimitiveKind::Rock:
        case PrimitiveKind::Container:
        case PrimitiveKind::Crane:
            p.size = ReadSize(o);
            break;
        case PrimitiveKind::Cylinder:
        case PrimitiveKind::Tree:
        case PrimitiveKind::Lamp:
            p.radius = length("radius");
            p.height = length("height");
            // The lit head is drawn by night from the lamp's own material.
            if (p.kind == PrimitiveKind::Lamp && p.material.empty())
                o.FailField("material", "a lamp needs the material of its lit head");
            break;
        case PrimitiveKind::Heightfield: {
            // Exact comparison is enough: the defaults are exactly 0 and 1, and a file that writes
            // those values out gives the same floats.
            if (p.transform.rotation != Vec3(0.0f) || p.transform.scale != Vec3(1.0f))
                o.Fail("a heightfield can be neither rotated nor scaled");
            MapHeightfield& h = p.heightfield;
            h.cellsX = o.Int("cellsX", 1, kMaxHeightfieldCells);
            h.cellsZ = o.Int("cellsZ", 1, kMaxHeightfieldCells);
            h.cellSize = length("cellSize");
            // Each factor can be in range while their product is not, so the longer side is tested
            // as a whole: 1024 cells of 20 m would reach 20480 m and are refused, 1024 cells of 19
            // m reach 19456 m and pass.
            if (double(std::max(h.cellsX, h.cellsZ)) * h.cellSize > kLength.hi)
                o.FailField("cellSize", "the grid reaches beyond " + Number(kLength.hi) + " m");
            const json& heights = o.Need("heights");
            // Heights stand at the corners of the cells, so a grid of 2 x 3 cells needs 3 x 4 = 12
            // of them. The exact count is required before any height is read.
            const std::size_t expected = std::size_t(h.cellsX + 1) * std::size_t(h.cellsZ + 1);
            if (!heights.is_array() || heights.size() != expected)
                o.FailField("heights", "expected " + std::to_string(expected) + " numbers, (cellsX + 1) x (cellsZ + 1)");
            h.heights.reserve(expected);
            for (const json& v : heights) {
                if (!v.is_number()) o.FailField("heights", "expected numbers");
                const double f = v.get<double>();
                // Written as "not inside" and not as "outside", so that NaN fails too and no
                // separate test for it is needed.
                if (!(f >= kCoordinate.lo && f <= kCoordinate.hi)) o.FailField("heights", Number(f) + " " + Between(kCoordinate));
                h.heights.push_back(float(f));
            }
            break;
        }
        case PrimitiveKind::Marking:
        case PrimitiveKind::Path:
            p.points = o.Points("points");
            // Two points make the first segment; a line with fewer would have no length to build
            // from.
            if (p.points.size() < 2) o.FailField("points", "needs at least 2 points");
            p.width = o.Float("width", {0.0, 100.0});
            positive("width", p.width);
            if (p.kind == PrimitiveKind::Marking) {
                p.dash = o.FloatOr("dash", 0.0f, {0.0, 1000.0});
                p.gap = o.FloatOr("gap", 0.0f, {0.0, 1000.0});
                // A gap above 0 is what makes a line dashed for these checks. A dash given without
                // a gap passes and skips the limits below.
                if (p.gap > 0.0f && p.dash <= 0.0f) o.FailField("dash", "a dashed line needs a dash above 0");
                if (p.gap > 0.0f) {
                    // Every dash is a piece of mesh: a line of dust-fine dashes would never finish building.
                    if (p.dash < kShortestDash || p.gap < kShortestDash)
                        o.Fail("dash and gap of a dashed line must each be at least " + Number(kShortestDash) + " m");
                    // Adds up the segments in double, between the points as the file gives them,
                    // before the object's own scale is applied.
                    double total = 0.0;
                    for (std::size_t i = 0; i + 1 < p.points.size(); ++i) total += glm::length(p.points[i + 1] - p.points[i]);
                    // One dash and one gap make a repeat: a line of 1000 m with a dash of 2 m and
                    // a gap of 3 m has 1000 / 5 = 200 of them. The two lengths are above 0 by now,
                    // so the division is sound.
                    if (total / (double(p.dash) + double(p.gap)) > double(kMaxDashes))
                        o.Fail("the line would need more than " + std::to_string(kMaxDashes) + " dashes");
                }
            }
            break;
    }
}

// The label follows what is known so far: first "geometry[4]", then "object 'wall'" once the id is
// read, then "box 'wall'" once the kind is known to be valid. Reading the id and the kind first
// therefore gives every later message its best name.
MapPrimitive ReadPrimitive(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "geometry[" + std::to_string(index) + "]", file);
    MapPrimitive p;
    p.id = o.String("id");
    o.Relabel(Quoted("object", p.id));
    const std::string kind = o.String("kind");
    const auto parsed = ParsePrimitiveKind(kind);
    if (!parsed) o.FailField("kind", "unknown kind '" + kind + "'");
    p.kind = *parsed;
    o.Relabel(Quoted(kind, p.id));
    p.transform = ReadTransform(o);
    p.material = o.StringOr("material", "");
    // Covers both an absent and an empty material, because StringOr gives an empty text for each.
    if (p.material.empty()) o.FailField("material", "every visible object needs a material");
    p.trimMaterial = o.StringOr("trimMaterial", "");
    p.style = o.StringOr("style", "");
    p.collider = o.BoolOr("collider", false);
    p.surface = o.StringOr("surface", "");
    // The group decides whether a cell has to list the object later: CheckCells demands it of
    // Decoration and HighImpact, and refuses any other group in the cells' decoration lists.
    const std::string group = o.StringOr("group", "static");
    const auto g = ParseSceneryGroup(group);
    if (!g) o.FailField("group", "unknown group '" + group + "'");
    p.group = *g;
    // Comes after the transform and the material, which the shape checks use, and before Done,
    // because it reads further fields of the same object.
    ReadPrimitiveShape(o, p);
    o.Done();
    return p;
}

MapLight ReadLight(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "lights[" + std::to_string(index) + "]", file);
    MapLight l;
    l.id = o.String("id");
    o.Relabel(Quoted("light", l.id));
    l.type = o.String("type");
    // The type stays a text in MapLight, so this test is what limits it to the three known values.
    if (l.type != "point" && l.type != "spot" && l.type != "directional")
        o.FailField("type", "expected \"point\", \"spot\" or \"directional\"");
    l.transform = ReadTransform(o);
    l.colour = o.Vector3Or("colour", Vec3(1.0f), kColour);
    l.intensity = o.FloatOr("intensity", 1.0f, {0.0, 100.0});
    l.range = o.FloatOr("range", 10.0f, {0.0, 1000.0});
    l.spotAngle = o.FloatOr("spotAngle", 30.0f, {1.0, 179.0});
    // Tested for every type, so a directional light that writes a range of 0 is refused as well;
    // leaving the field out gives 10.
    if (!(l.range > 0.0f)) o.FailField("range", "must be above 0");
    o.Done();
    return l;
}

// ---- Roads -----------------------------------------------------------------------------------

MapRoad ReadRoad(const json& j, std::size_t index, const std::string& file) {
    // The connections and the junction controller are kept as ids only, since they may name roads
    // or junctions that stand later in the file. Validator resolves them when everything has been
    // read.
    Obj o(j, "roads[" + std::to_string(index) + "]", file);
    MapRoad r;
    r.id = o.String("id");
    o.Relabel(Quoted("road", r.id));
    r.transform = ReadTransform(o);
    // Positions stay in the road's own frame, as written. NodeWorld applies the road's transform
    // when world positions are compared.
    o.Array("nodes", [&](const json& n, std::size_t i) {
        Obj node(n, o.label() + " node " + std::to_string(i), file);
        MapRoadNode rn;
        rn.position = node.Vector3("position");
        rn.rotation = node.Vector3Or("rotation", Vec3(0.0f), kAngle);
        node.Done();
        r.nodes.push_back(rn);
    });
    // Array treats an absent list as empty, so the missing field is caught here. A list that is
    // present but too short gets past this point and fails in CheckRoads.
    if (!o.Has("nodes")) o.Fail("missing field 'nodes'");
    r.isDisabled = o.BoolOr("isDisabled", false);
    r.isDoubleLane = o.BoolOr("isDoubleLane", false);
    // The spelling "possitive" is the one the file must use: the key with a single s would count
    // as unknown and be refused by Done.
    r.disablePossitiveConnection = o.BoolOr("disablePossitiveConnection", false);
    r.disableNegativeConnection = o.BoolOr("disableNegativeConnection", false);
    // A negative offset passes this range and is refused by CheckRoads, which says plainly that it
    // must not be negative.
    r.offset = o.FloatOr("offset", 2.0f, {-50.0, 50.0});
    r.length = o.FloatOr("length", 0.0f, kLength);
    r.possitiveConnection = o.StringOr("possitiveConnection", "");
    r.negativeConnection = o.StringOr("negativeConnection", "");
    r.junctionController = o.StringOr("junctionController", "");
    o.Done();
    return r;
}

MapJunction ReadJunction(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "junctions[" + std::to_string(index) + "]", file);
    MapJunction jn;
    jn.id = o.String("id");
    o.Relabel(Quoted("junction", jn.id));
    jn.transform = ReadTransform(o);
    // Labels nest as the reading goes deeper, so a fault in an inner entry reads like "junction
    // 'j1' entry 0 connection 2".
    o.Array("intersection", [&](const json& e, std::size_t i) {
        Obj entry(e, o.label() + " entry " + std::to_string(i), file);
        MapJunctionConnection jc;
        jc.thisRoad = entry.String("thisRoad");
        jc.isRoadTravellingPositive = entry.BoolOr("isRoadTravellingPositive", true);
        jc.flip = entry.BoolOr("flip", false);
        entry.Array("connections", [&](const json& c, std::size_t k) {
            Obj conn(c, entry.label() + " connection " + std::to_string(k), file);
            MapConnection mc;
            mc.road = conn.String("road");
            // This range only bounds the number. Whether the lane exists depends on the road's
            // lane count, which CheckJunctions looks up once all roads are read.
            mc.fromLane = conn.Int("fromLane", -1000, 1000);
            mc.toLane = conn.Int("toLane", -1000, 1000);
            mc.isTravellingPossitive = conn.BoolOr("isTravellingPossitive", true);
            conn.Done();
            jc.connections.push_back(std::move(mc));
        });
        entry.Done();
        jn.intersection.push_back(std::move(jc));
    });
    o.Done();
    return jn;
}

// ---- Traffic --------------------------------------------------------------------------------

/// A template address the map may name: a JSON file under cars/, with no way out of the asset folder.
bool IsTemplateAddress(const std::string& address) {
    // All three conditions must hold: "maps/a.json" fails on its folder and "cars/a.txt" on its
    // ending before the address itself is examined.
    return address.starts_with("cars/") && address.ends_with(".json") && platform::Assets::IsSafeAddress(address);
}

/// The template must be readable and carry its road driving numbers.
void CheckTemplate(Obj& o, const std::string& field, const std::string& address) {
    // The address is checked before the load, so a map cannot make this step open a file that is
    // no car template address.
    if (!IsTemplateAddress(address)) o.FailField(field, "'" + address + "' is not a car template address (cars/NAME.json)");
    // The template is loaded only to prove that it can be read and used. It is dropped at the end
    // of the function, and the map keeps just the address.
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile(address, error);
    if (!t) o.FailField(field, error);
    if (!t->traffic) o.FailField(field, "car template " + address + " has no traffic section");
}

MapTraffic ReadTraffic(const json& j, const std::string& file) {
    Obj o(j, "traffic", file);
    MapTraffic t;
    t.cars = o.Strings("cars");
    // An absent list and an empty one both end here, because Strings returns an empty vector for
    // either.
    if (t.cars.empty()) o.FailField("cars", "name at least one traffic car template");
    for (std::size_t i = 0; i < t.cars.size(); ++i) CheckTemplate(o, "cars[" + std::to_string(i) + "]", t.cars[i]);
    t.chaseCar = o.String("chaseCar");
    CheckTemplate(o, "chaseCar", t.chaseCar);
    o.Done();
    return t;
}

// ---- Cells and placements --------------------------------------------------------------------

MapCell ReadCell(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "cells[" + std::to_string(index) + "]", file);
    MapCell c;
    c.spaceCode = o.IntPair("spaceCode", 0, kMaxGrid - 1);
    // The coordinates serve as the cell's name, since a cell has no id. CheckCells builds the same
    // label, so both passes name a cell alike.
    o.Relabel("cell (" + std::to_string(c.spaceCode.x) + ", " + std::to_string(c.spaceCode.y) + ")");
    c.worldSpace = o.Vector3("worldSpace");
    // These lists hold bare ids, and an absent list is empty. CheckCells later tests that each id
    // exists, has the right kind and lies in this cell.
    c.trafficLights = o.Strings("trafficLights");
    c.coins = o.Strings("coins");
    c.gems = o.Strings("gems");
    c.roads = o.Strings("roads");
    c.decorations = o.Strings("decorations");
    c.highImpactDecorations = o.Strings("highImpactDecorations");
    c.events = o.Strings("events");
    o.Done();
    return c;
}

MapPickup ReadPickup(const json& j, std::string_view kind, std::size_t index, const std::string& file) {
    // One reader serves coins and gems. The section name is the kind with an s added, so a coin is
    // "coins[3]" at first and "coin 'c_7'" once its id is known.
    Obj o(j, std::string(kind) + "s[" + std::to_string(index) + "]", file);
    MapPickup p;
    p.id = o.String("id");
    o.Relabel(Quoted(kind, p.id));
    // May be absent at this stage, but CheckGuids refuses an empty guid, so in effect every pickup
    // needs one.
    p.guid = o.StringOr("guid", "");
    p.position = o.Vector3("position");
    o.Done();
    return p;
}

MapBreakable ReadBreakable(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "breakables[" + std::to_string(index) + "]", file);
    MapBreakable b;
    b.id = o.String("id");
    o.Relabel(Quoted("breakable", b.id));
    b.style = o.String("style");
    b.transform = ReadTransform(o);
    b.size = ReadSize(o);
    b.material = o.String("material");
    b.mass = o.FloatOr("mass", 20.0f, {0.0, 100000.0});
    // The range lets 0 through, so the strict test follows. The fallback of 20 passes it.
    if (!(b.mass > 0.0f)) o.FailField("mass", "must be above 0");
    b.forceMultiplier = o.FloatOr("forceMultiplier", 0.22f, {0.0, 100.0});
    b.playHitEffect = o.BoolOr("playHitEffect", true);
    b.canRestart = o.BoolOr("canRestart", false);
    o.Done();
    return b;
}

void ReadEventKind(Obj& o, MapEvent& e) {
    const std::string& file = o.file();
    // Reads the fields of one kind from the same JSON object that holds the event's common fields.
    // Those of the other kinds are not asked for, so an event that carries them fails in
    // ReadEvent's Done.
    switch (e.kind) {
        case MapEventKind::BoxSmash: {
            MapBoxSmash& b = e.boxSmash;
            // The wide range lets 0 and negative scores through to CheckEvents, which refuses them
            // there and also compares the score with what the boxes give.
            b.desiredScore = o.Int("desiredScore", -1000000, 1000000);
            o.Array("boxes", [&](const json& j, std::size_t i) {
                Obj box(j, o.label() + " box " + std::to_string(i), file);
                MapSmashBox sb;
                sb.position = box.Vector3("position");
                sb.size = ReadSizeOr(box, "size", Vec3(1.0f));
                sb.score = box.IntOr("score", 1, -1000, 1000);
                // With at least 1 for each box the total grows with every box, which CheckEvents
                // relies on when it compares the total with the desired score.
                if (sb.score < 1) box.FailField("score", "must be at least 1");
                sb.isGood = box.BoolOr("isGood", true);
                box.Done();
                b.boxes.push_back(sb);
            });
            b.objectsToHide = o.Strings("objectsToHide");
            break;
        }
        case MapEventKind::RampJump:
            e.rampJump.desiredDistance = o.Float("desiredDistance", {-kLength.hi, kLength.hi});
            e.rampJump.ramp = ReadVolumeAt(o, "ramp");
            e.rampJump.sign = ReadTransformAt(o, "sign");
            break;
        case MapEventKind::Sprint:
            o.Array("gates", [&](const json& j, std::size_t i) {
                Obj gate(j, o.label() + " gate " + std::to_string(i), file);
                MapGate g;
                // A gate's "scale" is its uniform scale, so it takes no scale vector.
                g.transform.position = gate.Vector3("position");
                g.transform.rotation = gate.Vector3Or("rotation", Vec3(0.0f), kAngle);
                g.scale = gate.Float("scale", {-kScale.hi, kScale.hi});
                // The range above reaches below 0 so that a negative scale gets this message and
                // not one about a range.
                if (!(g.scale > 0.0f)) gate.FailField("scale", "must be above 0");
                g.carSpawnPos = ReadOptionalTransformAt(gate, "carSpawnPos");
                gate.Done();
                e.sprint.gates.push_back(std::move(g));
            });
            e.sprint.blockers = ReadVolumes(o, "blockers");
            e.sprint.respawnTriggers = ReadVolumes(o, "respawnTriggers");
            e.sprint.canRespawn = o.BoolOr("canRespawn", true);
            break;
        case MapEventKind::Chase:
            e.chase.eventDuration = o.Float("eventDuration", {-86400.0, 86400.0});
            e.chase.carDropPos = ReadTransformAt(o, "carDropPos");
            // The order in the file is the route: CheckEvents requires each road to follow on from
            // the one before it.
            o.Array("roadPoints", [&](const json& j, std::size_t i) {
                Obj rp(j, o.label() + " roadPoints[" + std::to_string(i) + "]", file);
                MapChaseRoad r;
                r.roadPoint = rp.String("roadPoint");
                r.isPossitive = rp.BoolOr("isPossitive", true);
                r.isFlipped = rp.BoolOr("isFlipped", false);
                rp.Done();
                e.chase.roadPoints.push_back(std::move(r));
            });
            e.chase.colliders = ReadVolumes(o, "colliders");
            break;
        case MapEventKind::SpeedTrap:
            e.speedTrap.targetSpeed = o.Int("targetSpeed", -1000, 1000);
            e.speedTrap.cameraIndex = o.IntOr("cameraIndex", 0, 0, 16);
            e.speedTrap.sign = ReadTransformAt(o, "sign");
            break;
    }
}

MapEvent ReadEvent(const json& j, std::size_t index, const std::string& file) {
    Obj o(j, "events[" + std::to_string(index) + "]", file);
    MapEvent e;
    e.id = o.String("id");
    o.Relabel(Quoted("event", e.id));
    e.guid = o.StringOr("guid", "");
    const std::string kind = o.String("kind");
    const auto parsed = ParseMapEventKind(kind);
    if (!parsed) o.FailField("kind", "unknown kind '" + kind + "'");
    // Must be set before ReadEventKind, which picks the fields to read by it.
    e.kind = *parsed;
    e.trigger = ReadVolumeAt(o, "trigger");
    e.spawnPosition = ReadTransformAt(o, "spawnPosition");
    e.altSpawnPoint = ReadOptionalTransformAt(o, "altSpawnPoint");
    if (o.Has("highlightArea")) e.highlightArea = ReadVolumeAt(o, "highlightArea");
    else o.Find("highlightArea");
    ReadEventKind(o, e);
    o.Done();
    return e;
}

MapGarage ReadGarage(const json& j, const std::string& file) {
    Obj o(j, "garage", file);
    MapGarage g;
    g.turntable = ReadTransformAt(o, "turntable");
    g.turntableRadius = o.Float("turntableRadius", {-100.0, 100.0});
    if (!(g.turntableRadius > 0.0f)) o.FailField("turntableRadius", "must be above 0");
    g.carHolder = ReadTransformAt(o, "carHolder");
    g.dragTilt = o.FloatOr("dragTilt", 0.0f, {-90.0, 90.0});
    // Any name is accepted here. CheckMapLevel later compares the names with the fixed list of
    // garage cameras.
    o.Array("cameras", [&](const json& c, std::size_t i) {
        Obj cam(c, "garage camera " + std::to_string(i), file);
        MapCamera mc;
        mc.name = cam.String("name");
        cam.Relabel(Quoted("garage camera", mc.name));
        mc.transform = ReadTransform(cam);
        mc.fieldOfView = cam.FloatOr("fieldOfView", 50.0f, {-360.0, 360.0});
        // Both limits are excluded, so 1 and 179 themselves fail. The wider range used for reading
        // lets most bad values reach this clearer message.
        if (!(mc.fieldOfView > 1.0f && mc.fieldOfView < 179.0f))
            cam.FailField("fieldOfView", "must lie between 1 and 179 degrees");
        cam.Done();
        g.cameras.push_back(std::move(mc));
    });
    o.Done();
    return g;
}

// Appends in file order, so an object's place in the vector equals its place in the file's array.
// The index Validator stores for each id refers to that same place.
template <class T, class F>
void ReadSection(Obj& root, std::string_view key, std::vector<T>& out, F&& read) {
    root.Array(key, [&](const json& j, std::size_t i) { out.push_back(read(j, i)); });
}

MapData ReadMap(const json& j, const std::string& file) {
    Obj root(j, "map", file);
    const std::string format = root.String("format");
    if (format != kFormat) root.FailField("format", "expected \"" + std::string(kFormat) + "\"");
    // The wide range lets odd version numbers get as far as the comparison below, which names both
    // versions instead of complaining about a range.
    const int version = root.Int("version", -1000000000, 1000000000);
    if (version != MapData::kVersion)
        root.FailField("version", "this program reads version " + std::to_string(MapData::kVersion) +
                                      ", the file is version " + std::to_string(version));
    MapData m;
    m.source = file;
    const std::string mapName = root.String("map");
    const auto id = ParseMapId(mapName);
    if (!id) root.FailField("map", "unknown map '" + mapName + "'");
    m.map = *id;
    // The display name falls back to the map's own identifier text from the file.
    m.name = root.StringOr("name", mapName);
    {
        Obj bounds(root.Need("bounds"), "bounds", file);
        // These pairs lie on the ground plane: the first number is along world x and the second
        // along world z, which is how CheckCells compares them with the cells' centres.
        m.boundsMin = bounds.Vector2("min", kCoordinate);
        m.boundsSize = bounds.Vector2("size", kLength);
        if (!(m.boundsSize.x > 0.0f && m.boundsSize.y > 0.0f)) bounds.FailField("size", "must be above 0");
        bounds.Done();
    }
    // Optional, because a map without cells needs no grid. CheckCells looks at the two sizes only
    // when the map has cells.
    if (const json* partition = root.Object("partition")) {
        Obj p(*partition, "partition", file);
        m.partitionSize = p.IntPair("partitionSize", 1, int(kMaxCoordinate));
        // A size of 0 passes here; CheckCells asks for at least 1 x 1 once there are cells to
        // place.
        m.gridSize = p.IntPair("gridSize", 0, kMaxGrid);
        p.Done();
    }
    if (const json* traffic = root.Object("traffic")) m.traffic = ReadTraffic(*traffic, file);
    // The sections do not look at one another while being read, so their order only decides which
    // fault is reported first. Links between them wait for Validator.
    ReadSection(root, "geometry", m.geometry, [&](const json& e, std::size_t i) { return ReadPrimitive(e, i, file); });
    ReadSection(root, "lights", m.lights, [&](const json& e, std::size_t i) { return ReadLight(e, i, file); });
    ReadSection(root, "colliders", m.colliders, [&](const json& e, std::size_t i) {
        Obj o(e, "colliders[" + std::to_string(i) + "]", file);
        MapCollider c;
        c.id = o.String("id");
        o.Relabel(Quoted("collider", c.id));
        // A collider carries position, rotation and size in the object itself, while the sections
        // below keep their volumes in a nested object such as "trigger".
        c.volume = ReadVolume(o);
        o.Done();
        return c;
    });
    ReadSection(root, "roads", m.roads, [&](const json& e, std::size_t i) { return ReadRoad(e, i, file); });
    ReadSection(root, "junctions", m.junctions, [&](const json& e, std::size_t i) { return ReadJunction(e, i, file); });
    ReadSection(root, "cells", m.cells, [&](const json& e, std::size_t i) { return ReadCell(e, i, file); });
    ReadSection(root, "spawnPoints", m.spawnPoints, [&](const json& e, std::size_t i) {
        Obj o(e, "spawnPoints[" + std::to_string(i) + "]", file);
        MapSpawnPoint s;
        s.id = o.String("id");
        o.Relabel(Quoted("spawn point", s.id));
        s.transform = ReadTransform(o);
        o.Done();
        return s;
    });
    ReadSection(root, "garageEntrances", m.garageEntrances, [&](const json& e, std::size_t i) {
        Obj o(e, "garageEntrances[" + std::to_string(i) + "]", file);
        MapGarageEntrance g;
        g.id = o.String("id");
        o.Relabel(Quoted("garage entrance", g.id));
        g.trigger = ReadVolumeAt(o, "trigger");
        g.respawnPoint = ReadTransformAt(o, "respawnPoint");
        g.navTrigger = ReadVolumeAt(o, "navTrigger");
        g.highlight = ReadVolumeAt(o, "highlight");
        g.indicator = o.Vector3("indicator");
        o.Done();
        return g;
    });
    ReadSection(root, "borders", m.borders, [&](const json& e, std::size_t i) {
        Obj o(e, "borders[" + std::to_string(i) + "]", file);
        MapBorder b;
        b.id = o.String("id");
        o.Relabel(Quoted("border", b.id));
        const std::string to = o.String("mapToSwitchTo");
        const auto target = ParseMapId(to);
        if (!target) o.FailField("mapToSwitchTo", "unknown map '" + to + "'");
        b.mapToSwitchTo = *target;
        b.trigger = ReadVolumeAt(o, "trigger");
        b.indicator = o.Vector3("indicator");
        o.Done();
        return b;
    });
    ReadSection(root, "killPlanes", m.killPlanes, [&](const json& e, std::size_t i) {
        Obj o(e, "killPlanes[" + std::to_string(i) + "]", file);
        MapKillPlane k;
        k.id = o.String("id");
        o.Relabel(Quoted("kill plane", k.id));
        k.trigger = ReadVolumeAt(o, "trigger");
        k.spawnPos = ReadTransformAt(o, "spawnPos");
        o.Done();
        return k;
    });
    ReadSection(root, "water", m.water, [&](const json& e, std::size_t i) {
        Obj o(e, "water[" + std::to_string(i) + "]", file);
        MapWater w;
        w.id = o.String("id");
        o.Relabel(Quoted("water", w.id));
        w.volume = ReadVolumeAt(o, "volume");
        w.material = o.StringOr("material", "water");
        // The list may be absent as far as reading goes; CheckWater is what demands at least one
        // point.
        o.Array("points", [&](const json& p, std::size_t k) {
            Obj point(p, o.label() + " points[" + std::to_string(k) + "]", file);
            w.points.push_back(ReadTransform(point));
            point.Done();
        });
        o.Done();
        return w;
    });
    ReadSection(root, "coins", m.coins, [&](const json& e, std::size_t i) { return ReadPickup(e, "coin", i, file); });
    ReadSection(root, "gems", m.gems, [&](const json& e, std::size_t i) { return ReadPickup(e, "gem", i, file); });
    ReadSection(root, "trafficLights", m.trafficLights, [&](const json& e, std::size_t i) {
        Obj o(e, "trafficLights[" + std::to_string(i) + "]", file);
        MapTrafficLight t;
        t.id = o.String("id");
        o.Relabel(Quoted("traffic light", t.id));
        t.transform = ReadTransform(o);
        o.Done();
        return t;
    });
    ReadSection(root, "breakables", m.breakables, [&](const json& e, std::size_t i) { return ReadBreakable(e, i, file); });
    ReadSection(root, "events", m.events, [&](const json& e, std::size_t i) { return ReadEvent(e, i, file); });
    if (const json* garage = root.Object("garage")) m.garage = ReadGarage(*garage, file);
    // Comes after every section has been asked for; a new section must be read above this line, or
    // files that use it are refused for an unknown field.
    root.Done();
    return m;
}

// ---- Validation ------------------------------------------------------------------------------

enum class IdKind { Primitive, Light, Collider, Road, Junction, Spawn, Entrance, Border, KillPlane, Water,
                    Coin, Gem, TrafficLight, Breakable, Event };

// Indexed by the number of the IdKind, so the order must match the enum exactly: Spawn is number 5
// and finds "spawn point". A kind added to one has to be added at the same place in the other.
constexpr std::string_view kIdKindNames[] = {"object", "light", "collider", "road", "junction",
                                             "spawn point", "garage entrance", "border", "kill plane", "water",
                                             "coin", "gem", "traffic light", "breakable", "event"};

// Where an id leads: the kind tells which vector of MapData to use and the index tells the place
// in it. An index means nothing until the kind is known.
struct IdEntry {
    IdKind kind;
    std::size_t index;
};

// Checks the rules that need more than one object at hand and throws at the first breach. It
// changes nothing in the map and only borrows it, so the map must outlive it.
class Validator {
public:
    explicit Validator(const MapData& m) : m_(m) {}

    void Run() {
        // Has to run first: the checks after it resolve ids through the table it fills.
        IndexIds();
        CheckRoads();
        CheckJunctions();
        CheckGuids();
        CheckWater();
        CheckCells();
        CheckEvents();
        CheckMapLevel();
    }

private:
    [[noreturn]] void Fail(const std::string& object, const std::string& reason) const {
        throw MapLoadError(m_.source, object, reason);
    }

    template <class T>
    void Index(const std::vector<T>& items, IdKind kind) {
        // All kinds share one set of ids, so a coin and a road cannot use the same one. The lists
        // in cells and events name objects by bare id and would otherwise be ambiguous.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string& id = items[i].id;
            const std::string label = Quoted(kIdKindNames[int(kind)], id);
            // An empty id gives nothing to quote, so the object is named by its place, as in "coin
            // #3".
            if (id.empty()) Fail(std::string(kIdKindNames[int(kind)]) + " #" + std::to_string(i), "empty id");
            // emplace leaves an existing entry untouched, so on a clash the iterator points at the
            // first owner, which the message below names.
            const auto [it, added] = ids_.emplace(id, IdEntry{kind, i});
            if (!added) Fail(label, "id already used by " + Quoted(kIdKindNames[int(it->second.kind)], id));
        }
    }

    void IndexIds() {
        // Only a hint to avoid rehashing. Kinds left out of the sum share the extra 256, and the
        // table still grows if there are more.
        ids_.reserve(m_.geometry.size() + m_.roads.size() + m_.coins.size() + 256);
        Index(m_.geometry, IdKind::Primitive);
        Index(m_.lights, IdKind::Light);
        Index(m_.colliders, IdKind::Collider);
        Index(m_.roads, IdKind::Road);
        Index(m_.junctions, IdKind::Junction);
        Index(m_.spawnPoints, IdKind::Spawn);
        Index(m_.garageEntrances, IdKind::Entrance);
        Index(m_.borders, IdKind::Border);
        Index(m_.killPlanes, IdKind::KillPlane);
        Index(m_.water, IdKind::Water);
        Index(m_.coins, IdKind::Coin);
        Index(m_.gems, IdKind::Gem);
        Index(m_.trafficLights, IdKind::TrafficLight);
        Index(m_.breakables, IdKind::Breakable);
        Index(m_.events, IdKind::Event);
    }

    // The pointer goes into ids_, which is no longer changed once IndexIds is done, so it stays
    // valid through the later checks.
    const IdEntry* Lookup(const std::string& id) const {
        const auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : &it->second;
    }

    /// The road an id names, or a failure naming the referring object and field.
    const MapRoad& NeedRoad(const std::string& object, std::string_view field, const std::string& id) const {
        // An id that does not exist and an id of another kind get different messages, because the
        // first is usually a misspelling and the second a wrong reference.
        const IdEntry* e = Lookup(id);
        if (!e) Fail(object, std::string(field) + " '" + id + "' names no road");
        if (e->kind != IdKind::Road)
            Fail(object, std::string(field) + " '" + id + "' is a " + std::string(kIdKindNames[int(e->kind)]) + ", not a road");
        return m_.roads[e->index];
    }

    // Scales first, then turns, then moves: for an unturned road at (10, 0, 0) with scale 2, the
    // node (3, 0, 0) lands at (16, 0, 0). The index is not checked here, so callers make sure the
    // node exists.
    static Vec3 NodeWorld(const MapRoad& r, std::size_t i) {
        return r.transform.position + r.transform.Rotation() * (r.nodes[i].position * r.transform.scale);
    }

    void CheckRoads() const {
        constexpr float kJoinTolerance = 1.0f;  // m between a road's end and the next road's start
        for (const MapRoad& r : m_.roads) {
            const std::string label = Quoted("road", r.id);
            // Comes before the first use of NodeWorld, which needs a first and a last node to
            // exist.
            if (r.nodes.size() < 2) Fail(label, "needs at least 2 nodes");
            // Measured in world space after scaling, so a road whose two ends lie less than 1 cm
            // apart is refused even if it runs a long way in between.
            if (glm::distance(NodeWorld(r, 0), NodeWorld(r, r.nodes.size() - 1)) < 0.01f)
                Fail(label, "its start and end nodes coincide");
            if (!(r.offset >= 0.0f)) Fail(label, "offset must not be negative");
            if (!r.possitiveConnection.empty()) {
                const MapRoad& next = NeedRoad(label, "possitiveConnection", r.possitiveConnection);
                // Comparing addresses works because NeedRoad returns the element of the same
                // vector that this loop walks.
                if (&next == &r) Fail(label, "possitiveConnection names the road itself");
                if (next.NumOfLanes() != r.NumOfLanes())
                    Fail(label, "possitiveConnection '" + next.id + "' has a different number of lanes");
                // The next road may stand later in the list and not have been checked itself, so
                // its node count is tested before its nodes are touched. If it is too short, it
                // fails on its own turn.
                if (next.nodes.size() >= 2 &&
                    glm::distance(NodeWorld(r, r.nodes.size() - 1), NodeWorld(next, 0)) > kJoinTolerance)
                    Fail(label, "possitiveConnection '" + next.id + "' does not start where this road ends");
            }
            if (!r.negativeConnection.empty()) {
                const MapRoad& previous = NeedRoad(label, "negativeConnection", r.negativeConnection);
                if (&previous == &r) Fail(label, "negativeConnection names the road itself");
                if (previous.NumOfLanes() != r.NumOfLanes())
                    Fail(label, "negativeConnection '" + previous.id + "' has a different number of lanes");
                // The mirror of the test above: here this road's start must meet the previous
                // road's end.
                if (previous.nodes.size() >= 2 &&
                    glm::distance(NodeWorld(r, 0), NodeWorld(previous, previous.nodes.size() - 1)) > kJoinTolerance)
                    Fail(label, "negativeConnection '" + previous.id + "' does not end where this road starts");
            }
            if (!r.junctionController.empty()) {
                const IdEntry* e = Lookup(r.junctionController);
                if (!e || e->kind != IdKind::Junction)
                    Fail(label, "junctionController '" + r.junctionController + "' names no junction");
                // A junction is only reached from an end that does not lead straight into another
                // road, so at least one end has to be open.
                if (!r.possitiveConnection.empty() && !r.negativeConnection.empty())
                    Fail(label, "has a junctionController but continues into roads at both ends");
            }
        }
    }

    void CheckJunctions() const {
        for (const MapJunction& j : m_.junctions) {
            // Keyed by road and direction, so one road may enter the same junction from both of
            // its ends but not twice from the same one.
            std::set<std::pair<std::string, bool>> entered;
            for (std::size_t i = 0; i < j.intersection.size(); ++i) {
                const MapJunctionConnection& entry = j.intersection[i];
                const std::string label = Quoted("junction", j.id) + " entry " + std::to_string(i);
                const MapRoad& in = NeedRoad(label, "thisRoad", entry.thisRoad);
                if (!entered.emplace(entry.thisRoad, entry.isRoadTravellingPositive).second)
                    Fail(label, "road '" + in.id + "' enters this junction twice from the same end");
                if (in.junctionController != j.id)
                    Fail(label, "road '" + in.id + "' has junctionController '" + in.junctionController +
                                    "', so its cars never reach this junction");
                // The end a car leaves by depends on its direction: travelling positive it comes
                // out at the possitiveConnection end, otherwise at the negative one.
                const std::string& onward = entry.isRoadTravellingPositive ? in.possitiveConnection : in.negativeConnection;
                if (!onward.empty())
                    Fail(label, "road '" + in.id + "' continues into '" + onward + "' at that end, so its cars never reach this junction");
                for (std::size_t k = 0; k < entry.connections.size(); ++k) {
                    const MapConnection& c = entry.connections[k];
                    const std::string clabel = label + " connection " + std::to_string(k);
                    const MapRoad& out = NeedRoad(clabel, "road", c.road);
                    // Lanes count from 0 within one direction, so on a road with 2 lanes 0 and 1
                    // exist and 2 is refused. fromLane is held to the road entering the junction.
                    if (c.fromLane < 0 || c.fromLane >= in.NumOfLanes())
                        Fail(clabel, "fromLane " + std::to_string(c.fromLane) + " does not exist on road '" + in.id +
                                         "' (" + std::to_string(in.NumOfLanes()) + " lane per direction" +
                                         (in.NumOfLanes() > 1 ? "s)" : ")"));
                    // toLane is held to the road being entered, which may have a different number
                    // of lanes from the one left.
                    if (c.toLane < 0 || c.toLane >= out.NumOfLanes())
                        Fail(clabel, "toLane " + std::to_string(c.toLane) + " does not exist on road '" + out.id +
                                         "' (" + std::to_string(out.NumOfLanes()) + " lane per direction" +
                                         (out.NumOfLanes() > 1 ? "s)" : ")"));
                }
            }
        }
    }

    void CheckGuids() const {
        // One table for coins, gems and events together, so a guid must be unique across all
        // three. It maps each guid to its owner's label for the message.
        std::unordered_map<std::string, std::string> owners;
        auto check = [&](const std::string& label, const std::string& guid) {
            if (guid.empty()) Fail(label, "empty guid");
            const auto [it, added] = owners.emplace(guid, label);
            if (!added) Fail(label, "guid '" + guid + "' already used by " + it->second);
        };
        for (const MapPickup& c : m_.coins) check(Quoted("coin", c.id), c.guid);
        for (const MapPickup& g : m_.gems) check(Quoted("gem", g.id), g.guid);
        for (const MapEvent& e : m_.events) check(Quoted("event", e.id), e.guid);
    }

    void CheckWater() const {
        for (const MapWater& w : m_.water)
            if (w.points.empty()) Fail(Quoted("water", w.id), "has no respawn point");
    }

    // Cell membership of a point (the lower borders belong to the neighbouring cell).
    bool InCell(const MapCell& c, const Vec3& p) const {
        // A cell centred at x = 50 with a width of 100 holds 0 < x <= 100, so a point on a border
        // between two cells belongs to exactly one of them. Height plays no part.
        const float hw = float(m_.partitionSize.x) * 0.5f, hh = float(m_.partitionSize.y) * 0.5f;
        return c.worldSpace.x - hw < p.x && p.x <= c.worldSpace.x + hw && c.worldSpace.z - hh < p.z &&
               p.z <= c.worldSpace.z + hh;
    }

    Vec3 PositionOf(const IdEntry& e) const {
        switch (e.kind) {
            case IdKind::Primitive: return m_.geometry[e.index].transform.position;
            // A road counts as lying where its transform stands, whatever its nodes reach, and an
            // event, below, where its trigger stands.
            case IdKind::Road: return m_.roads[e.index].transform.position;
            case IdKind::Coin: return m_.coins[e.index].position;
            case IdKind::Gem: return m_.gems[e.index].position;
            case IdKind::TrafficLight: return m_.trafficLights[e.index].transform.position;
            case IdKind::Event: return m_.events[e.index].trigger.transform.position;
            // CheckCells asks only for the six kinds above, as its lists refuse every other kind
            // before a position is needed.
            default: return Vec3(0.0f);
        }
    }

    void CheckCells() const {
        const bool needsCells = !m_.coins.empty() || !m_.gems.empty() || !m_.roads.empty() ||
                                !m_.trafficLights.empty() ||
                                std::any_of(m_.geometry.begin(), m_.geometry.end(), [](const MapPrimitive& p) {
                                    return p.group == SceneryGroup::Decoration || p.group == SceneryGroup::HighImpact;
                                });
        // With no cells the map must hold nothing that cells switch, and the grid checks below are
        // skipped.
        if (m_.cells.empty()) {
            if (needsCells) Fail("cells", "the map has coins, gems, roads, traffic lights or decorations but no cells");
            return;
        }
        // The cells tile the map's bounds as a grid of gridSize cells of partitionSize.
        const glm::ivec2 g = m_.gridSize;
        // For example, a grid of 4 x 3 cells of 250 x 250 m covers 1000 x 750 m, which must match
        // the bounds to within 1 cm on each axis.
        const Vec2 covered(float(g.x * m_.partitionSize.x), float(g.y * m_.partitionSize.y));
        if (g.x < 1 || g.y < 1) Fail("partition", "gridSize must be at least 1 x 1 when the map has cells");
        if (std::abs(covered.x - m_.boundsSize.x) > 0.01f || std::abs(covered.y - m_.boundsSize.y) > 0.01f)
            Fail("partition", "gridSize x partitionSize does not cover the map's bounds");
        if (m_.cells.size() != std::size_t(g.x) * std::size_t(g.y))
            Fail("cells", std::to_string(m_.cells.size()) + " cells do not tile a " + std::to_string(g.x) + " x " +
                              std::to_string(g.y) + " grid");
        // The number of cells already equals the number of grid slots. With every code inside the
        // grid and none used twice, each slot is then filled exactly once.
        std::set<std::pair<int, int>> codes;
        for (const MapCell& c : m_.cells) {
            const std::string label = "cell (" + std::to_string(c.spaceCode.x) + ", " + std::to_string(c.spaceCode.y) + ")";
            if (c.spaceCode.x < 0 || c.spaceCode.x >= g.x || c.spaceCode.y < 0 || c.spaceCode.y >= g.y)
                Fail(label, "spaceCode lies outside the grid");
            if (!codes.emplace(c.spaceCode.x, c.spaceCode.y).second) Fail(label, "spaceCode used by two cells");
            // The half steps from the slot's corner to its middle: with a lowest x of -500 and
            // cells 250 m wide, code 1 gives -500 + 1.5 * 250 = -125.
            const Vec2 centre = m_.boundsMin + (Vec2(c.spaceCode) + 0.5f) * Vec2(m_.partitionSize);
            if (std::abs(c.worldSpace.x - centre.x) > 0.01f || std::abs(c.worldSpace.z - centre.y) > 0.01f)
                Fail(label, "worldSpace is not the centre of its grid slot (" + std::to_string(centre.x) + ", " +
                                std::to_string(centre.y) + ")");
        }

        // Every listed id is an object of the list's kind lying in the cell, and every object that
        // cells switch is listed exactly once.
        std::unordered_map<std::string, std::string> listedIn;
        for (const MapCell& c : m_.cells) {
            const std::string label = "cell (" + std::to_string(c.spaceCode.x) + ", " + std::to_string(c.spaceCode.y) + ")";
            auto list = [&](const std::vector<std::string>& ids, std::string_view field, IdKind kind,
                            std::optional<SceneryGroup> group) {
                for (const std::string& id : ids) {
                    const IdEntry* e = Lookup(id);
                    if (!e) Fail(label, std::string(field) + " names '" + id + "', which does not exist");
                    // The kind is compared first, and this order matters: the index may be used on
                    // the geometry only when the entry is a primitive. The lists that pass a group
                    // ask for primitives only.
                    if (e->kind != kind || (group && m_.geometry[e->index].group != *group))
                        Fail(label, std::string(field) + " names " + Quoted(kIdKindNames[int(e->kind)], id) +
                                        ", which does not belong in that list");
                    // Ids are unique across kinds, so one table serves all lists of all cells. An
                    // id repeated within a single list is caught as well.
                    const auto [it, added] = listedIn.emplace(id, label);
                    if (!added) Fail(label, "'" + id + "' is already listed by " + it->second);
                    if (!InCell(c, PositionOf(*e)))
                        Fail(label, std::string(field) + " names " + Quoted(kIdKindNames[int(e->kind)], id) +
                                        ", which lies outside the cell");
                }
            };
            list(c.trafficLights, "trafficLights", IdKind::TrafficLight, std::nullopt);
            list(c.coins, "coins", IdKind::Coin, std::nullopt);
            list(c.gems, "gems", IdKind::Gem, std::nullopt);
            list(c.roads, "roads", IdKind::Road, std::nullopt);
            list(c.decorations, "decorations", IdKind::Primitive, SceneryGroup::Decoration);
            list(c.highImpactDecorations, "highImpactDecorations", IdKind::Primitive, SceneryGroup::HighImpact);
            list(c.events, "events", IdKind::Event, std::nullopt);
        }
        // Closes the other half of the rule: the lists above refuse a second listing, and this
        // refuses none at all.
        auto mustBeListed = [&](const std::string& id, std::string_view kind) {
            if (!listedIn.count(id)) Fail(Quoted(kind, id), "is listed by no cell");
        };
        for (const MapPickup& c : m_.coins) mustBeListed(c.id, "coin");
        for (const MapPickup& gem : m_.gems) mustBeListed(gem.id, "gem");
        for (const MapRoad& r : m_.roads) mustBeListed(r.id, "road");
        for (const MapTrafficLight& t : m_.trafficLights) mustBeListed(t.id, "traffic light");
        for (const MapPrimitive& p : m_.geometry)
            if (p.group == SceneryGroup::Decoration || p.group == SceneryGroup::HighImpact)
                mustBeListed(p.id, PrimitiveKindName(p.kind));
    }

    /// True when a car on `from` travelling `direction` can go on to `to` travelling `next`.
    bool Leads(const MapRoad& from, bool direction, const MapRoad& to, bool next) const {
        const std::string& onward = direction ? from.possitiveConnection : from.negativeConnection;
        // A direct connection wins over a junction and keeps the direction of travel, so the
        // answer is final here: going positive, only the possitiveConnection road travelled
        // positive follows.
        if (!onward.empty()) return onward == to.id && next == direction;
        const MapJunction* j = m_.FindJunction(from.junctionController);
        if (!j) return false;
        for (const MapJunctionConnection& entry : j->intersection) {
            // Only the entry for the end at which the car arrives counts; the same road may have
            // another entry for its opposite end.
            if (entry.thisRoad != from.id || entry.isRoadTravellingPositive != direction) continue;
            for (const MapConnection& c : entry.connections)
                if (c.road == to.id && c.isTravellingPossitive == next) return true;
        }
        return false;
    }

    void CheckEvents() const {
        for (const MapEvent& e : m_.events) {
            const std::string label = Quoted("event", e.id);
            switch (e.kind) {
                case MapEventKind::BoxSmash: {
                    if (e.boxSmash.boxes.empty()) Fail(label, "a box smash needs at least one box");
                    // An int is wide enough for a map read from a file: at most 100000 boxes of at
                    // most 1000 points make 100000000.
                    int total = 0;
                    for (const MapSmashBox& b : e.boxSmash.boxes) total += b.score;
                    if (e.boxSmash.desiredScore < 1) Fail(label, "desiredScore must be at least 1");
                    // A score that cannot be reached would make the event impossible to win: boxes
                    // of 1, 1 and 2 give 4, so a desired score of 5 is refused and 4 passes.
                    if (e.boxSmash.desiredScore > total)
                        Fail(label, "desiredScore " + std::to_string(e.boxSmash.desiredScore) +
                                        " is more than all its boxes score (" + std::to_string(total) + ")");
                    for (const std::string& id : e.boxSmash.objectsToHide) {
                        // Only visible geometry and breakables may be hidden; an id of another
                        // kind gets the same message as one that does not exist.
                        const IdEntry* x = Lookup(id);
                        if (!x || (x->kind != IdKind::Primitive && x->kind != IdKind::Breakable))
                            Fail(label, "objectsToHide names '" + id + "', which is no scenery object");
                    }
                    break;
                }
                case MapEventKind::RampJump:
                    if (!(e.rampJump.desiredDistance > 0.0f)) Fail(label, "desiredDistance must be above 0");
                    break;
                case MapEventKind::Sprint:
                    if (e.sprint.gates.empty()) Fail(label, "a sprint needs at least one gate");
                    break;
                case MapEventKind::Chase: {
                    const MapChase& c = e.chase;
                    if (!(c.eventDuration > 0.0f)) Fail(label, "eventDuration must be above 0");
                    if (c.roadPoints.empty()) Fail(label, "a chase needs a route (roadPoints)");
                    if (c.colliders.empty()) Fail(label, "a chase needs a chase area (colliders)");
                    for (std::size_t i = 0; i < c.roadPoints.size(); ++i) {
                        const std::string field = "roadPoints[" + std::to_string(i) + "]";
                        const MapRoad& road = NeedRoad(label, field, c.roadPoints[i].roadPoint);
                        // The first road has nothing before it to follow on from, so it only has
                        // to exist.
                        if (i == 0) continue;
                        const MapChaseRoad& prev = c.roadPoints[i - 1];
                        // The id was resolved by NeedRoad in the previous pass of this loop, so a
                        // road with it is known to exist.
                        const MapRoad& prevRoad = *m_.FindRoad(prev.roadPoint);
                        if (!Leads(prevRoad, prev.isPossitive, road, c.roadPoints[i].isPossitive))
                            Fail(label, field + " '" + road.id + "' does not follow on from '" + prevRoad.id + "'");
                    }
                    break;
                }
                case MapEventKind::SpeedTrap:
                    if (e.speedTrap.targetSpeed < 1) Fail(label, "targetSpeed must be at least 1");
                    break;
            }
        }
    }

    void CheckMapLevel() const {
        const bool driving = m_.map != MapId::Garage;
        if (driving && m_.spawnPoints.empty()) Fail("spawnPoints", "a driving map needs at least one spawn point");
        for (const MapBorder& b : m_.borders)
            if (b.mapToSwitchTo == m_.map) Fail(Quoted("border", b.id), "leads to the map it stands in");
        if (m_.map == MapId::Garage) {
            if (!m_.garage) Fail("garage", "the garage map needs its garage section");
            // The keys are views of the camera names held by the map, which outlives this table.
            std::map<std::string_view, int> seen;
            for (const MapCamera& c : m_.garage->cameras) ++seen[c.name];
            for (std::string_view name : kGarageCameraNames) {
                const auto it = seen.find(name);
                if (it == seen.end()) Fail("garage", "camera '" + std::string(name) + "' is missing");
                if (it->second > 1) Fail("garage", "camera '" + std::string(name) + "' is placed twice");
            }
            // Every expected name has been found by now, so a different number of names means that
            // at least one camera carries a name outside the list. The loop then looks for it to
            // name it.
            if (seen.size() != std::size(kGarageCameraNames)) {
                for (const auto& [name, count] : seen)
                    if (std::find(std::begin(kGarageCameraNames), std::end(kGarageCameraNames), name) ==
                        std::end(kGarageCameraNames))
                        Fail("garage", "camera '" + std::string(name) + "' is not a camera of the garage");
            }
        } else if (m_.garage) {
            Fail("garage", "only the garage map has a garage section");
        }
    }

    // Borrowed for the length of one Run; MapLoader::Validate creates the Validator and runs it in
    // a single expression.
    const MapData& m_;
    std::unordered_map<std::string, IdEntry> ids_;
};

}  // namespace

MapData MapLoader::Parse(std::string_view text, const std::string& source) {
    json j;
    try {
        // Syntax errors are caught ahead of their base class below, because only they carry the
        // byte position that goes into the message.
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        throw MapLoadError(source, "JSON", "not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const json::exception& e) {
        // A number too large for any type (1e999) and the like.
        throw MapLoadError(source, "JSON", std::string("not readable: ") + e.what());
    }
    // Stands outside the try block, so a MapLoadError from either pass reaches the caller
    // unchanged.
    MapData map = ReadMap(j, source);
    Validate(map);
    return map;
}

MapData MapLoader::LoadFile(const std::filesystem::path& path) {
    const std::string source = path.string();
    std::error_code ec;
    // On some platforms a folder can be opened as a stream and fails only on reading, so it is
    // caught here with a clear reason.
    if (std::filesystem::is_directory(path, ec)) throw MapLoadError(source, "file", "is a folder");
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    // If the size cannot be read, as for a missing file, ec is set and the limit is skipped; the
    // attempt to open the file then gives the reason.
    if (!ec && bytes > kMaxFileBytes)
        throw MapLoadError(source, "file", std::to_string(bytes) + " bytes, at most " + std::to_string(kMaxFileBytes));
    // Binary mode keeps the bytes as stored, so the byte position in a JSON error matches the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MapLoadError(source, "file", "cannot be opened");
    std::ostringstream text;
    // Copying an empty file inserts nothing and marks only text as failed, not in. The empty text
    // then goes on to Parse and is refused there as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) throw MapLoadError(source, "file", "cannot be read");
    return Parse(text.str(), source);
}

// Covers the rules between objects only. Most limits on single values are applied while the JSON
// is read and are not repeated here.
void MapLoader::Validate(const MapData& map) { Validator(map).Run(); }

}  // namespace torvalo
