/*
 * Turns a car's JSON text into a checked CarTemplate, or refuses it with a message naming the
 * source, the field and the reason. Load and LoadFile fetch the text through Assets and hand it to
 * Parse, which walks the document section by section with a Reader for each object; ReadBody
 * handles the body. A bad value throws CarTemplateError from whatever depth found it, and the two
 * loaders turn that into nullopt plus an error string. Optional fields fall back to the defaults
 * of a fresh CarTemplate or, for the body's profile, to the style's row in kStyles. The reading
 * order matters, because some limits are worked out from fields read earlier.
 */
#include "vehicle/CarTemplate.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/EnumNames.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"

namespace torvalo::vehicle {

namespace {

using Json = nlohmann::json;

// The ranges a template is held to beyond each field's own (docs/cars.md).
constexpr float kLongestBody = 20.0f;        // m: each side of the body, the cabin, wheel mounts
constexpr float kCentreOfMassReach = 10.0f;  // m from the car's origin along each axis
constexpr float kCameraReach = 100.0f;       // m: camera offsets
constexpr std::size_t kMostCurvePoints = 64;
// 1 MiB (1,048,576 bytes); Parse compares the text's size with this before the JSON parser sees
// it.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Builds messages such as "Car template cars/X.json: body.size: missing"; an empty field drops the
// middle part, for faults of the whole document. It never returns, so callers can use the value
// they just tested without an else branch.
[[noreturn]] void Fail(const std::string& source, const std::string& field, const std::string& reason) {
    throw CarTemplateError("Car template " + source + ": " + (field.empty() ? "" : field + ": ") + reason);
}

/// Reads the fields of one JSON object, refusing missing, mistyped and out-of-range values.
class Reader {
public:
    // Keeps a reference to the JSON object, so the parsed document must outlive the Reader. The
    // path is the prefix for field names in messages and is empty for the document's root.
    Reader(const Json& obj, std::string source, std::string path)
        : obj_(obj), source_(std::move(source)), path_(std::move(path)) {
        // Uses the members, not the parameters, because both strings have already been moved from.
        if (!obj_.is_object()) Fail(source_, path_, "expected an object");
    }
    // Only an absent key counts as missing. A key set to null is found here and then refused by
    // the caller's type check. The reference returned points into the document.
    const Json& Need(const char* key) const {
        auto it = obj_.find(key);
        if (it == obj_.end()) Fail(source_, Field(key), "missing");
        return *it;
    }
    float Number(const char* key, float lo, float hi) const {
        const Json& v = Need(key);
        if (!v.is_number()) Fail(source_, Field(key), "expected a number");
        // The range is tested on the double, before narrowing, so a value too large for a float is
        // refused and never converted.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(source_, Field(key), "must be within " + Text(lo) + " .. " + Text(hi));
        return float(d);
    }
    // The fallback covers an absent key only: a field that is present but mistyped or out of range
    // still throws. The fallback itself is not held to lo .. hi, so a caller whose limits vary
    // must fit it first, as ReadBody does for wedge.
    float Number(const char* key, float lo, float hi, float fallback) const {
        return obj_.contains(key) ? Number(key, lo, hi) : fallback;
    }
    bool Bool(const char* key, bool fallback) const {
        if (!obj_.contains(key)) return fallback;
        const Json& v = Need(key);
        if (!v.is_boolean()) Fail(source_, Field(key), "expected true or false");
        return v.get<bool>();
    }
    /// Three numbers, each within lo .. hi.
    platform::Vec3 Vector(const char* key, float lo, float hi) const {
        const Json& v = Need(key);
        if (!v.is_array() || v.size() != 3) Fail(source_, Field(key), "expected [x, y, z]");
        platform::Vec3 out;
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) Fail(source_, Field(key), "expected [x, y, z]");
            const double d = v[i].get<double>();
            if (d < lo || d > hi) Fail(source_, Field(key), "each part must be within " + Text(lo) + " .. " + Text(hi));
            out[i] = float(d);
        }
        return out;
    }
    /// Refuses any field not in the list (a misspelt field never goes unnoticed).
    void Only(std::initializer_list<std::string_view> known) const {
        // The list passed in has to name each field the caller reads, optional ones too; a field
        // read but not listed would be refused as unknown as soon as a template used it.
        for (const auto& item : obj_.items())
            if (std::find(known.begin(), known.end(), item.key()) == known.end())
                Fail(source_, Field(Cut(item.key())), "unknown field");
    }
    bool Has(const char* key) const { return obj_.contains(key); }
    // Nested paths grow by one step per Reader: "position" under "wheels[2]" becomes
    // "wheels[2].position".
    std::string Field(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    const std::string& source() const { return source_; }

private:
    // Keeps a very long unknown key from flooding the error message; the dots show that it was
    // shortened.
    static std::string Cut(const std::string& key) { return key.size() <= 64 ? key : key.substr(0, 64) + "..."; }
    static std::string Text(float f) {
        // to_string writes six decimals, so there is a fraction to trim and whole numbers keep
        // their own zeros: 0.05 goes from "0.050000" to "0.05", and 20 from "20.000000" through
        // "20." to "20".
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // Not owned: it refers to a part of the document that Parse holds until it returns.
    const Json& obj_;
    std::string source_;
    std::string path_;
};

// One row ties a style to its spelling in templates and to its starting profile. Both name lookups
// and ReadBody scan these rows, so a new BodyStyle needs a row here before a template can use it.
struct StyleEntry {
    BodyStyle style;
    std::string_view name;
    CarBodyShape defaults;  ///< what a template leaves out
};

// Sets the style and the seven numbers that differ between styles. The rest keep CarBodyShape's
// own defaults: no bed, no spoiler and every switch off, so even a pickup's bedLength stays 0
// unless its template gives one.
CarBodyShape Shape(BodyStyle style, float roofLength, float roofShift, float roofTaper, float wedge, float noseSlope,
                   float tailSlope, float archFlare) {
    CarBodyShape s;
    s.style = style;
    s.roofLength = roofLength;
    s.roofShift = roofShift;
    s.roofTaper = roofTaper;
    s.wedge = wedge;
    s.noseSlope = noseSlope;
    s.tailSlope = tailSlope;
    s.archFlare = archFlare;
    return s;
}

//                                                         roof  shift  taper wedge nose  tail  arch
const StyleEntry kStyles[] = {
    {BodyStyle::Sedan, "sedan", Shape(BodyStyle::Sedan, 0.55f, -0.05f, 0.86f, 0.06f, 0.30f, 0.15f, 0.02f)},
    {BodyStyle::Coupe, "coupe", Shape(BodyStyle::Coupe, 0.45f, -0.15f, 0.84f, 0.08f, 0.35f, 0.20f, 0.03f)},
    {BodyStyle::Hatchback, "hatchback", Shape(BodyStyle::Hatchback, 0.65f, -0.10f, 0.86f, 0.06f, 0.30f, 0.08f, 0.02f)},
    {BodyStyle::Sports, "sports", Shape(BodyStyle::Sports, 0.40f, -0.25f, 0.80f, 0.14f, 0.45f, 0.25f, 0.05f)},
    {BodyStyle::Supercar, "supercar", Shape(BodyStyle::Supercar, 0.35f, -0.15f, 0.72f, 0.22f, 0.60f, 0.20f, 0.07f)},
    {BodyStyle::Muscle, "muscle", Shape(BodyStyle::Muscle, 0.50f, -0.12f, 0.88f, 0.04f, 0.20f, 0.12f, 0.03f)},
    {BodyStyle::Classic, "classic", Shape(BodyStyle::Classic, 0.55f, -0.05f, 0.90f, 0.10f, 0.35f, 0.45f, 0.00f)},
    {BodyStyle::Suv, "suv", Shape(BodyStyle::Suv, 0.80f, -0.05f, 0.90f, 0.05f, 0.25f, 0.08f, 0.04f)},
    {BodyStyle::Pickup, "pickup", Shape(BodyStyle::Pickup, 0.70f, -0.05f, 0.90f, 0.04f, 0.20f, 0.05f, 0.05f)},
    {BodyStyle::Truck, "truck", Shape(BodyStyle::Truck, 0.90f, -0.02f, 0.94f, 0.00f, 0.10f, 0.02f, 0.02f)},
    {BodyStyle::Monster, "monster", Shape(BodyStyle::Monster, 0.70f, -0.05f, 0.90f, 0.04f, 0.20f, 0.05f, 0.00f)},
    {BodyStyle::OpenWheel, "openwheel", Shape(BodyStyle::OpenWheel, 0.50f, 0.00f, 0.80f, 0.20f, 1.20f, 0.10f, 0.00f)},
};

/// The body section: the boxes every car has, then the style and the profile, each number
/// optional with the style's own value.
void ReadBody(const Json& j, const std::string& source, CarTemplate& t) {
    // Must stay in step with the fields read below: one that is read but not listed here would be
    // refused as unknown.
    static constexpr std::string_view kKnown[] = {
        "size", "height", "cabinSize", "cabinOffset", "style", "roofLength", "roofShift", "roofTaper", "wedge",
        "noseSlope", "tailSlope", "bedLength", "archFlare", "spoiler", "bullBar", "lightBar", "roofRack", "hoodScoop",
        "openCockpit", "roundLamps"};
    // Comes before the loop over the items because the constructor refuses anything that is not an
    // object.
    Reader b(j, source, "body");
    for (const auto& item : j.items())
        if (std::find(std::begin(kKnown), std::end(kKnown), item.key()) == std::end(kKnown))
            Fail(source, "body." + item.key().substr(0, 64), "unknown field");
    // Read first, since the limits of the wedge, the slopes and the bed, and the fit checks at the
    // end, are worked out from it.
    t.bodySize = b.Vector("size", -kLongestBody, kLongestBody);
    // The range above lets zero and negative sides through; this is the check that turns them
    // away, so length and height are positive from here on.
    if (glm::any(glm::lessThanEqual(t.bodySize, platform::Vec3(0.1f)))) Fail(source, "body.size", "every side must exceed 0.1 m");
    t.bodyHeight = b.Number("height", 0.0f, 2.0f);
    t.cabinSize = b.Vector("cabinSize", 0.0f, kLongestBody);
    t.cabinOffset = b.Number("cabinOffset", -5.0f, 5.0f, t.cabinOffset);

    const Json& style = b.Need("style");
    if (!style.is_string()) Fail(source, "body.style", "expected a style name");
    // The match is exact, including case: "sedan" is found, "Sedan" is not.
    const std::optional<BodyStyle> found = BodyStyleFromName(style.get<std::string>());
    if (!found) {
        std::string names;
        // Lists the names from the table itself, so the message follows any style added there.
        for (const StyleEntry& e : kStyles) names += (names.empty() ? "" : ", ") + std::string(e.name);
        Fail(source, "body.style", "unknown style \"" + style.get<std::string>() + "\" (known: " + names + ")");
    }
    // The search cannot come up empty, because the style found was itself taken from a row of
    // kStyles. The row's defaults are copied, so the changes below leave the table as it was.
    CarBodyShape s = std::find_if(std::begin(kStyles), std::end(kStyles), [&](const StyleEntry& e) { return e.style == *found; })->defaults;
    const float length = t.bodySize.z, height = t.bodySize.y;
    s.roofLength = b.Number("roofLength", 0.1f, 1.0f, s.roofLength);
    s.roofShift = b.Number("roofShift", -1.5f, 1.5f, s.roofShift);
    s.roofTaper = b.Number("roofTaper", 0.3f, 1.0f, s.roofTaper);
    // The style's own value is capped to this body, as Number does not check a fallback. A
    // supercar's wedge of 0.22 m on a body 0.2 m high becomes 0.16 m. The nose and tail slopes are
    // capped the same way at 40% of the length.
    s.wedge = b.Number("wedge", 0.0f, height * 0.8f, std::min(s.wedge, height * 0.8f));
    s.noseSlope = b.Number("noseSlope", 0.0f, length * 0.4f, std::min(s.noseSlope, length * 0.4f));
    s.tailSlope = b.Number("tailSlope", 0.0f, length * 0.4f, std::min(s.tailSlope, length * 0.4f));
    s.bedLength = b.Number("bedLength", 0.0f, length * 0.7f, s.bedLength);
    s.archFlare = b.Number("archFlare", 0.0f, 0.3f, s.archFlare);
    s.spoiler = b.Number("spoiler", 0.0f, 1.0f, s.spoiler);
    s.bullBar = b.Bool("bullBar", s.bullBar);
    s.lightBar = b.Bool("lightBar", s.lightBar);
    s.roofRack = b.Bool("roofRack", s.roofRack);
    s.hoodScoop = b.Bool("hoodScoop", s.hoodScoop);
    // This default and the one for roundLamps come from the style here, not from the table; a
    // template can still switch either one on or off.
    s.openCockpit = b.Bool("openCockpit", s.style == BodyStyle::OpenWheel);
    s.roundLamps = b.Bool("roundLamps", s.style == BodyStyle::Classic);
    // The cabin and any bed must fit on the body.
    const float cabinBack = t.cabinOffset - t.cabinSize.z * 0.5f, cabinFront = t.cabinOffset + t.cabinSize.z * 0.5f;
    // Allows 1 cm of overhang for rounding. With a 4.6 m body, a 2.2 m cabin and an offset of -0.2
    // m, the cabin spans -1.3 .. 0.9 m, well inside the limits of -2.31 and 2.31 m.
    if (cabinFront > length * 0.5f + 0.01f || cabinBack < -length * 0.5f - 0.01f)
        Fail(source, "body.cabinOffset", "the cabin must sit within the body's length");
    // The bed starts at the cabin's back edge. With that edge at -1.3 m on a 4.6 m body, a 1.0 m
    // bed ends at -2.3 m and fits, while a 1.1 m bed ends at -2.4 m and is refused.
    if (s.bedLength > 0.0f && cabinBack - s.bedLength < -length * 0.5f - 0.01f)
        Fail(source, "body.bedLength", "the bed must fit behind the cabin");
    t.bodyShape = s;
}

// Both offsets are required; only the field of view is taken from the fallback. The path is built
// from the parent's, so a fault reads like "cameras.close.lookAt".
CameraRig ReadRig(const Reader& parent, const char* key, CameraRig fallback) {
    const Json& j = parent.Need(key);
    Reader r(j, parent.source(), parent.Field(key));
    r.Only({"follow", "lookAt", "fieldOfView"});
    CameraRig rig;
    rig.followOffset = r.Vector("follow", -kCameraReach, kCameraReach);
    rig.lookAtOffset = r.Vector("lookAt", -kCameraReach, kCameraReach);
    rig.fieldOfView = r.Number("fieldOfView", 10.0f, 120.0f, fallback.fieldOfView);
    return rig;
}

}  // namespace

// A value with no row in the table comes back as "sedan" instead of failing. The view points at a
// string literal, so it stays valid for the whole run.
std::string_view BodyStyleName(BodyStyle style) {
    for (const StyleEntry& e : kStyles)
        if (e.style == style) return e.name;
    return "sedan";
}

std::optional<BodyStyle> BodyStyleFromName(std::string_view name) {
    for (const StyleEntry& e : kStyles)
        if (e.name == name) return e.style;
    return std::nullopt;
}

// Fills a default-constructed template field by field and throws at the first fault, so a caller
// gets a complete template or none. catalogueCar decides only whether the name must also be a
// known vehicle id.
CarTemplate CarTemplate::Parse(const std::string& text, const std::string& source, bool catalogueCar) {
    if (text.size() > kMaxFileBytes)
        Fail(source, "", "a file of " + std::to_string(text.size()) + " bytes, at most " + std::to_string(kMaxFileBytes));
    // With exceptions turned off, bad syntax gives a discarded value instead of the JSON library's
    // own exception, which Load and LoadFile do not catch; the next line turns it into a
    // CarTemplateError.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail(source, "", "not valid JSON (or a number too large to read)");
    Reader r(doc, source, "");
    r.Only({"name", "mass", "centerOfMass", "body", "wheel", "wheels", "suspension", "engine", "gearbox", "topSpeedKmh",
            "reverseSpeedKmh", "brakes", "steering", "tireGrip", "dragCoefficient", "downforce", "cameras", "traffic"});
    CarTemplate t;
    const Json& name = r.Need("name");
    if (!name.is_string() || name.get<std::string>().empty()) Fail(source, "name", "expected a car name");
    t.name = name.get<std::string>();
    // Accepts any known id; whether it is the right one for the file is settled in Load, which
    // knows which car was asked for.
    if (catalogueCar && !TryParseEnum<VehicleIds::Ids>(t.name)) Fail(source, "name", "unknown car \"" + t.name + "\"");

    t.mass = r.Number("mass", 100.0f, 20000.0f);
    t.centerOfMass = r.Vector("centerOfMass", -kCentreOfMassReach, kCentreOfMassReach);
    ReadBody(r.Need("body"), source, t);
    {
        Reader w(r.Need("wheel"), source, "wheel");
        w.Only({"radius", "width", "mass"});
        t.wheelRadius = w.Number("radius", 0.1f, 1.5f);
        t.wheelWidth = w.Number("width", 0.05f, 1.0f, t.wheelWidth);
        t.wheelMass = w.Number("mass", 1.0f, 500.0f, t.wheelMass);
    }
    const Json& wheels = r.Need("wheels");
    if (!wheels.is_array() || wheels.size() < 3 || wheels.size() > 8) Fail(source, "wheels", "expected 3 to 8 wheels");
    bool anyDrive = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Reader w(wheels[i], source, "wheels[" + std::to_string(i) + "]");
        w.Only({"position", "steer", "drive", "brake", "handbrake"});
        CarTemplateWheel cw;
        cw.position = w.Vector("position", -kLongestBody, kLongestBody);
        cw.steer = w.Bool("steer", false);
        cw.drive = w.Bool("drive", false);
        // A wheel brakes unless its template says otherwise, while steering, drive and handbrake
        // have to be asked for.
        cw.brake = w.Bool("brake", true);
        cw.handbrake = w.Bool("handbrake", false);
        anyDrive = anyDrive || cw.drive;
        t.wheels.push_back(cw);
    }
    // Checked once all wheels are read, since any single one with "drive" is enough.
    if (!anyDrive) Fail(source, "wheels", "no wheel drives");
    {
        Reader s(r.Need("suspension"), source, "suspension");
        s.Only({"distance", "spring", "damper", "targetPosition", "antiRoll"});
        t.suspensionDistance = s.Number("distance", 0.0f, 1.0f);
        t.spring = s.Number("spring", 1000.0f, 500000.0f);
        t.damper = s.Number("damper", 0.0f, 100000.0f);
        t.targetPosition = s.Number("targetPosition", 0.0f, 1.0f, t.targetPosition);
        t.antiRoll = s.Number("antiRoll", 0.0f, 200000.0f, t.antiRoll);
    }
    {
        Reader e(r.Need("engine"), source, "engine");
        e.Only({"torqueCurve", "idleRpm", "redlineRpm", "shiftUpRpm", "shiftDownRpm", "maxDriveForce"});
        const Json& curve = e.Need("torqueCurve");
        if (!curve.is_array() || curve.size() < 2 || curve.size() > kMostCurvePoints)
            Fail(source, "engine.torqueCurve", "expected 2 to " + std::to_string(kMostCurvePoints) + " [rpm, N m] points");
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const Json& p = curve[i];
            const std::string field = "engine.torqueCurve[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                Fail(source, field, "expected [rpm, N m]");
            const double rpm = p[0].get<double>(), torque = p[1].get<double>();
            // Written as the negation of being inside the range, so a value that compares false
            // with everything, such as NaN, would be refused too.
            if (!(rpm >= 0 && rpm <= 30000 && torque >= 0 && torque <= 100000))
                Fail(source, field, "rpm must be within 0 .. 30000 and torque within 0 .. 100000");
            TorquePoint tp{float(rpm), float(torque)};
            // Compares the narrowed floats, so two points that differ only beyond float precision
            // are refused as well. TorqueAt relies on strictly rising rpm for its search and for a
            // divisor that is never zero.
            if (!t.torqueCurve.empty() && tp.rpm <= t.torqueCurve.back().rpm) Fail(source, field, "rpm must rise");
            t.torqueCurve.push_back(tp);
        }
        // These limits build on each other, so the order must stay. Idling at 900 puts the redline
        // at 1400 or more and shiftUpRpm between 900 and the redline; shiftUpRpm at 6000 then puts
        // shiftDownRpm within 450 .. 4800, clear of the upshift point.
        t.idleRpm = e.Number("idleRpm", 100.0f, 5000.0f);
        t.redlineRpm = e.Number("redlineRpm", t.idleRpm + 500.0f, 20000.0f);
        t.shiftUpRpm = e.Number("shiftUpRpm", t.idleRpm, t.redlineRpm);
        t.shiftDownRpm = e.Number("shiftDownRpm", t.idleRpm * 0.5f, t.shiftUpRpm * 0.8f);
        t.maxDriveForce = e.Number("maxDriveForce", 100.0f, 200000.0f);
    }
    {
        Reader g(r.Need("gearbox"), source, "gearbox");
        g.Only({"ratios", "reverse", "finalDrive", "efficiency"});
        const Json& ratios = g.Need("ratios");
        if (!ratios.is_array() || ratios.empty() || ratios.size() > 10) Fail(source, "gearbox.ratios", "expected 1 to 10 ratios");
        for (std::size_t i = 0; i < ratios.size(); ++i) {
            if (!ratios[i].is_number() || !(ratios[i].get<double>() > 0.1 && ratios[i].get<double>() < 20))
                Fail(source, "gearbox.ratios[" + std::to_string(i) + "]", "must be within 0.1 .. 20");
            const float ratio = ratios[i].get<float>();
            // Ratios must fall strictly from first gear on: 3.6, 2.1, 1.4 passes, while 3.6, 3.6
            // is refused.
            if (!t.gearRatios.empty() && ratio >= t.gearRatios.back())
                Fail(source, "gearbox.ratios[" + std::to_string(i) + "]", "each gear must be taller than the one before");
            t.gearRatios.push_back(ratio);
        }
        t.reverseRatio = g.Number("reverse", 0.1f, 20.0f);
        t.finalDrive = g.Number("finalDrive", 0.5f, 20.0f);
        t.drivetrainEfficiency = g.Number("efficiency", 0.1f, 1.0f, t.drivetrainEfficiency);
    }
    t.topSpeedKmh = r.Number("topSpeedKmh", 10.0f, 500.0f);
    t.reverseSpeedKmh = r.Number("reverseSpeedKmh", 1.0f, 200.0f, t.reverseSpeedKmh);
    {
        Reader b(r.Need("brakes"), source, "brakes");
        b.Only({"torque", "handbrakeTorque"});
        t.brakeTorque = b.Number("torque", 0.0f, 100000.0f);
        t.handbrakeTorque = b.Number("handbrakeTorque", 0.0f, 100000.0f);
    }
    {
        Reader s(r.Need("steering"), source, "steering");
        s.Only({"maxAngle", "highSpeedFactor", "speed", "assist"});
        t.maxSteerAngle = s.Number("maxAngle", 1.0f, 70.0f);
        t.highSpeedSteerFactor = s.Number("highSpeedFactor", 0.05f, 1.0f, t.highSpeedSteerFactor);
        t.steeringSpeed = s.Number("speed", 0.1f, 50.0f, t.steeringSpeed);
        t.steeringAssist = s.Number("assist", 0.0f, 1.0f, t.steeringAssist);
    }
    t.tireGrip = r.Number("tireGrip", 0.1f, 5.0f, t.tireGrip);
    t.dragCoefficient = r.Number("dragCoefficient", 0.0f, 10.0f, t.dragCoefficient);
    t.downforce = r.Number("downforce", 0.0f, 10.0f, t.downforce);
    // The section as a whole is optional, but once it is there its five numbers are required;
    // CarTrafficSetting's own defaults are not used as fallbacks. Leaving it out keeps t.traffic
    // empty, which marks a car with no road-driving set-up.
    if (doc.contains("traffic")) {
        Reader d(r.Need("traffic"), source, "traffic");
        d.Only({"limitSpeed", "carPower", "brakePower", "springs", "dampers", "paint"});
        CarTrafficSetting s;
        s.limitSpeed = d.Number("limitSpeed", 5.0f, 200.0f);
        s.carPower = d.Number("carPower", 1.0f, 10000.0f);
        s.brakePower = d.Number("brakePower", 0.1f, 1000.0f);
        s.springs = d.Number("springs", 1000.0f, 500000.0f);
        s.dampers = d.Number("dampers", 0.0f, 100000.0f);
        // Stays empty when absent, so a car without a livery can be told apart from one painted
        // black.
        if (d.Has("paint")) s.paint = d.Vector("paint", 0.0f, 1.0f);
        t.traffic = s;
    }
    {
        Reader c(r.Need("cameras"), source, "cameras");
        c.Only({"follow", "close"});
        // Each rig's default is passed in and then replaced, so a missing field of view keeps the
        // value that CarTemplate sets for that camera.
        t.camera = ReadRig(c, "follow", t.camera);
        t.closeCamera = ReadRig(c, "close", t.closeCamera);
    }
    return t;
}

// The enum's name is the file's name, and Load wants the same name inside the file, so renaming an
// id means changing all three.
std::string CarTemplate::AddressOf(VehicleIds::Ids id) { return "cars/" + std::string(EnumName(id)) + ".json"; }

// The caller gives the address, so the name is checked against the file's own and not against the
// vehicle ids. Faults of the template come back through error, which is left alone on success.
std::optional<CarTemplate> CarTemplate::LoadFile(const std::string& address, std::string& error) {
    std::string reason;
    std::optional<std::string> text = platform::Assets::ReadText(address, reason);
    if (!text) {
        error = "Car template " + address + ": " + reason;
        return std::nullopt;
    }
    try {
        CarTemplate t = Parse(*text, address, false);
        // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole address
        // is taken as the file name.
        const std::size_t slash = address.find_last_of('/') + 1;
        // For "cars/traffic/Van.json" the name starts at 13 and ".json" at 16, which leaves the
        // three letters "Van".
        const std::string stem = address.substr(slash, address.rfind(".json") - slash);
        if (t.name != stem) {
            error = "Car template " + address + ": name: \"" + t.name + "\" does not match the file";
            return std::nullopt;
        }
        return t;
    } catch (const CarTemplateError& e) {
        error = e.what();
        return std::nullopt;
    }
}

const std::vector<std::string>& CarTemplate::TrafficAddresses() {
    // Built on the first call and kept for the whole run, so the reference handed out stays valid.
    static const std::vector<std::string> addresses{"cars/traffic/Saloon.json", "cars/traffic/Hatch.json", "cars/traffic/Estate.json",
                                                    "cars/traffic/Van.json", "cars/traffic/Pickup.json", "cars/traffic/Taxi.json",
                                                    "cars/traffic/BoxTruck.json"};
    return addresses;
}

std::vector<std::string> CarTemplate::ExtraAddresses() {
    std::vector<std::string> all{std::string(kChaseCarAddress)};
    // Taking begin and end from two separate calls works only because both return the same static
    // vector; returning it by value would pair iterators of different vectors.
    all.insert(all.end(), TrafficAddresses().begin(), TrafficAddresses().end());
    return all;
}

std::optional<CarTemplate> CarTemplate::Load(VehicleIds::Ids id, std::string& error) {
    const std::string address = AddressOf(id);
    std::string reason;
    std::optional<std::string> text = platform::Assets::ReadText(address, reason);
    if (!text) {
        error = "Car template " + address + ": " + reason;
        return std::nullopt;
    }
    try {
        CarTemplate t = Parse(*text, address);
        // Parse has already accepted the name as some vehicle id; this catches a file that carries
        // another car's valid name, such as a copy that was never renamed.
        if (t.name != EnumName(id)) {
            error = "Car template " + address + ": name: \"" + t.name + "\" does not match the file";
            return std::nullopt;
        }
        return t;
    } catch (const CarTemplateError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// Tries the asked-for car, then the DadgeChallenger. If the asked-for car is the DadgeChallenger,
// there is nothing left to try and its error is thrown at once.
CarTemplate CarTemplate::LoadOrDefault(VehicleIds::Ids id) {
    std::string error;
    if (auto t = Load(id, error)) return *t;
    if (id != VehicleIds::Ids::DadgeChallenger) {
        // Logged before the second Load, which overwrites error when it fails too; the exception
        // below then carries the DadgeChallenger's fault, and the first one is found only in the
        // log.
        platform::Log::Warning(error + "; using the DadgeChallenger template");
        if (auto t = Load(VehicleIds::Ids::DadgeChallenger, error)) return *t;
    }
    throw CarTemplateError(error);
}

// Loads each template only to see whether it can be read, then drops it, and stops at the first
// failure. An empty list still checks the chased car.
std::optional<std::string> CarTemplate::CheckOwnTemplates(const std::vector<VehicleIds::Ids>& cars) {
    std::string error;
    for (VehicleIds::Ids id : cars)
        if (!Load(id, error)) return error;
    if (!LoadFile(std::string(kChaseCarAddress), error)) return error;
    return std::nullopt;
}

float CarTemplate::TorqueAt(float rpm) const {
    // Testing for an empty curve first keeps front and back valid. Refusing rpm beyond the last
    // point also means the search below finds a point and does not run off the end.
    if (torqueCurve.empty() || rpm < torqueCurve.front().rpm || rpm > torqueCurve.back().rpm) return 0.0f;
    // Finds the first point at or above rpm. With points (1000, 200) and (3000, 300), 2000 rpm
    // finds the second and gives 200 + 100 * 1000 / 2000 = 250 N m; exactly 3000 rpm gives 300.
    auto it = std::lower_bound(torqueCurve.begin(), torqueCurve.end(), rpm,
                               [](const TorquePoint& p, float r) { return p.rpm < r; });
    // Reached when rpm equals the first point's; there is no earlier point to interpolate from.
    if (it == torqueCurve.begin()) return it->torque;
    const TorquePoint& b = *it;
    const TorquePoint& a = *(it - 1);
    return a.torque + (b.torque - a.torque) * (rpm - a.rpm) / (b.rpm - a.rpm);
}

}  // namespace torvalo::vehicle
