/*
 * Turns a car template into a body mesh of paint and trim, a separate glass mesh, hull points, and
 * places for roof and lamps. Profile answers how high and how wide the body is at a given z, and
 * the wheel arches are worked out from it and the wheels. The loft, the cabin or cockpit and the
 * style parts then ask those same functions, which is what makes them meet. Paint, trim and glass
 * collect in three builders until Build joins the first two. Positions are in the car's own space
 * in metres, +Z toward the nose and +Y up.
 */
#include "vehicle/CarBodyGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace torvalo::vehicle {

using platform::Mat4;
using platform::MeshBuilder;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

namespace {

// Trim colours (vertex colours under the white trim material).
const Vec4 kDark(0.09f, 0.09f, 0.1f, 1.0f);
const Vec4 kBlack(0.03f, 0.03f, 0.035f, 1.0f);
const Vec4 kChrome(0.78f, 0.79f, 0.82f, 1.0f);
const Vec4 kLens(0.55f, 0.04f, 0.04f, 1.0f);
const Vec4 kHelmet(1.0f, 0.78f, 0.08f, 1.0f);

/// Flat-shaded faces on a builder whose placement stays at identity.
struct Faces {
    // Held by reference, so the builder must outlive this struct.
    MeshBuilder& b;

    void Quad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& outward) {
        // The corners must run round the edge. The cross products at p0 and p2 add up to an
        // average normal for a bent face, but cancel for a crossed order: a unit square given as
        // (0,0), (1,0), (0,1), (1,1) yields +1 and -1, and the face is dropped as if it had no
        // area.
        Vec3 n = glm::cross(p1 - p0, p3 - p0) + glm::cross(p3 - p2, p1 - p2);
        if (glm::length(n) < 1e-8f) return;
        n = glm::normalize(n);
        // Outward decides nothing but the sign, so a rough direction will do. The four vertices
        // below belong to this quad alone, which keeps the shading flat where faces meet.
        if (glm::dot(n, outward) < 0.0f) n = -n;
        const std::uint32_t a = b.AddVertex(p0, n, Uv(p0, n)), c1 = b.AddVertex(p1, n, Uv(p1, n));
        const std::uint32_t c2 = b.AddVertex(p2, n, Uv(p2, n)), c3 = b.AddVertex(p3, n, Uv(p3, n));
        b.AddTriangleFacing(a, c1, c2, n);
        b.AddTriangleFacing(a, c2, c3, n);
    }
    /// A convex polygon as a fan.
    void Poly(const std::vector<Vec3>& pts, const Vec3& outward) {
        if (pts.size() < 3) return;
        // Unlike in Quad, the given direction becomes the normal itself, so it must be exact and
        // not zero. Seven corners give five triangles, all sharing the first corner, hence the
        // need for a convex outline.
        const Vec3 n = glm::normalize(outward);
        std::vector<std::uint32_t> ids;
        for (const Vec3& p : pts) ids.push_back(b.AddVertex(p, n, Uv(p, n)));
        for (std::size_t i = 1; i + 1 < ids.size(); ++i) b.AddTriangleFacing(ids[0], ids[i], ids[i + 1], n);
    }
    void Box(const Vec3& at, const Vec3& size, const Mat4& turn = Mat4(1.0f)) {
        // The turn acts about the block's own centre before the block is moved into place. The
        // placement then goes back to identity, because Quad and Poly hand over positions that are
        // already in car space.
        b.SetTransform(glm::translate(Mat4(1.0f), at) * turn);
        b.AddBox(size);
        b.SetTransform(Mat4(1.0f));
    }
    /// A cylinder lying along the car (+Z).
    void TubeZ(const Vec3& at, float radius, float length, int segments = 10) {
        // The quarter turn about X lays the cylinder's own Y axis along Z.
        b.SetTransform(glm::translate(Mat4(1.0f), at) * glm::rotate(Mat4(1.0f), glm::half_pi<float>(), platform::kRight));
        b.AddCylinder(radius, length, segments);
        b.SetTransform(Mat4(1.0f));
    }
    void TubeY(const Vec3& at, float radius, float length, int segments = 10) {
        b.SetTransform(glm::translate(Mat4(1.0f), at));
        b.AddCylinder(radius, length, segments);
        b.SetTransform(Mat4(1.0f));
    }
    /// A block whose long side runs from one point to another (m).
    void Strut(const Vec3& from, const Vec3& to, float thickness) {
        const Vec3 d = to - from;
        const float length = glm::length(d);
        if (length < 1e-4f) return;
        const Vec3 y = d / length;
        // The helper axis must not be parallel to the strut, or the cross product below would
        // shrink to zero and could not be normalised. X serves unless the strut itself runs nearly
        // along X, in which case Z takes over.
        const Vec3 side = std::fabs(y.x) < 0.9f ? platform::kRight : platform::kForward;
        const Vec3 z = glm::normalize(glm::cross(side, y));
        const Vec3 x = glm::cross(y, z);
        // The columns are the block's axes in car space; Y carries the length, which is why the
        // size below has the length in the middle.
        Mat4 m(1.0f);
        m[0] = Vec4(x, 0.0f);
        m[1] = Vec4(y, 0.0f);
        m[2] = Vec4(z, 0.0f);
        Box((from + to) * 0.5f, {thickness, length, thickness}, m);
    }
    static Vec2 Uv(const Vec3& p, const Vec3& n) {
        // Projects along the axis the face looks along most, with X winning ties over Y and Y over
        // Z. The factor 0.25 spreads one texture width over 4 m, centred on the car's origin: a
        // point 1 m along maps to 0.75.
        const Vec3 a = glm::abs(n);
        if (a.x >= a.y && a.x >= a.z) return Vec2(p.z, p.y) * 0.25f + 0.5f;
        if (a.y >= a.z) return Vec2(p.x, p.z) * 0.25f + 0.5f;
        return Vec2(p.x, p.y) * 0.25f + 0.5f;
    }
};

/// The body's side view and plan: heights and widths along the car.
struct Profile {
    // References into the template, which must outlive the profile.
    const CarTemplate& t;
    const CarBodyShape& s;
    float length, height, half, base, tail, nose;
    // Members are initialised in the order they are declared, and bedStart and bedEnd are computed
    // from cabinBack, so cabinBack has to stay ahead of them.
    float cabinBack, cabinFront, bedStart, bedEnd;

    explicit Profile(const CarTemplate& tmpl)
        : t(tmpl),
          s(tmpl.bodyShape),
          length(tmpl.bodySize.z),
          height(tmpl.bodySize.y),
          half(tmpl.bodySize.x * 0.5f),
          base(tmpl.bodyHeight),
          tail(-tmpl.bodySize.z * 0.5f),
          nose(tmpl.bodySize.z * 0.5f),
          cabinBack(tmpl.cabinOffset - tmpl.cabinSize.z * 0.5f),
          cabinFront(tmpl.cabinOffset + tmpl.cabinSize.z * 0.5f),
          bedStart(cabinBack - tmpl.bodyShape.bedLength),
          bedEnd(cabinBack) {}

    bool HasBed() const { return s.bedLength > 0.0f; }
    /// The belt line before the ends are shaped (m).
    float Line(float z) const { return base + height - s.wedge * (z - tail) / length; }
    // Half the slope's length, capped at 55% of the front height so that a long bonnet still
    // leaves a nose face. With height 0.7, wedge 0.1 and a slope of 1.0 m, the cap wins: min(0.5,
    // 0.33) = 0.33 m.
    float NoseDrop() const { return std::min(s.noseSlope * 0.5f, 0.55f * (height - s.wedge)); }
    float TailDrop() const { return std::min(s.tailSlope * 0.6f, 0.35f * height); }
    float BedFloor() const { return base + height * (s.style == BodyStyle::Truck ? 0.38f : 0.32f); }
    // Starts from the belt line and takes off a straight ramp at either end, reaching the full
    // drop exactly at the nose or tail. The tests for a positive slope also keep the divisions
    // from dividing by zero. Inside the bed the height is cut to the floor; the bounds are strict,
    // so at bedStart and bedEnd themselves the body is still at full height and the step is a
    // sudden one.
    float Top(float z) const {
        float y = Line(z);
        if (s.noseSlope > 0.0f && z > nose - s.noseSlope) y -= NoseDrop() * (z - (nose - s.noseSlope)) / s.noseSlope;
        if (s.tailSlope > 0.0f && z < tail + s.tailSlope) y -= TailDrop() * ((tail + s.tailSlope) - z) / s.tailSlope;
        if (HasBed() && z > bedStart && z < bedEnd) y = std::min(y, BedFloor());
        return y;
    }
    // The floor of 0.3 m keeps the division in HalfWidth sound for a car without a nose slope.
    float NoseTaperLength() const { return std::max(s.style == BodyStyle::OpenWheel ? s.noseSlope : s.noseSlope * 0.8f, 0.3f); }
    float HalfWidth(float z) const {
        // Fraction of the full half width left at the nose tip; the tail narrows to 94% for all
        // styles. A half width of 0.9 m thus ends at 0.81 m in front for most styles. Should the
        // two tapers overlap on a very short body, the tail's value replaces the nose's.
        const float endWidth = s.style == BodyStyle::OpenWheel ? 0.3f : s.style == BodyStyle::Classic ? 0.8f : 0.9f;
        const float n = NoseTaperLength(), r = std::max(s.tailSlope, 0.25f);
        float f = 1.0f;
        if (z > nose - n) f = glm::mix(1.0f, endWidth, std::clamp((z - (nose - n)) / n, 0.0f, 1.0f));
        if (z < tail + r) f = glm::mix(1.0f, 0.94f, std::clamp(((tail + r) - z) / r, 0.0f, 1.0f));
        return half * f;
    }
};

/// One wheel arch cut out of the body's sides.
struct Arch {
    // The centre height and radius describe the cut in side view; innerX is the distance from the
    // centreline to the inner face of the wheel.
    float z, centreY, radius, innerX;
};

// Gives one arch per axle, not per wheel, in the order the axles first appear in the wheel list.
std::vector<Arch> Arches(const Profile& p) {
    std::vector<Arch> arches;
    const CarTemplate& t = p.t;
    for (const CarTemplateWheel& w : t.wheels) {
        const float inner = std::fabs(w.position.x) - t.wheelWidth * 0.5f;
        if (inner > p.HalfWidth(w.position.z) - 0.02f) continue;  // the wheel stands clear of the body
        // Height of the hub at rest: the mount lowered by the part of the travel that is in use.
        // With 0.2 m of travel and a target position of 0.5, the wheel hangs 0.1 m below its
        // mount.
        const float restY = w.position.y - t.suspensionDistance * (1.0f - t.targetPosition);
        // Wheels within 5 cm along the car share an arch, which keeps the smaller innerX so that
        // it clears both sides.
        auto same = std::find_if(arches.begin(), arches.end(), [&](const Arch& a) { return std::fabs(a.z - w.position.z) < 0.05f; });
        if (same != arches.end()) {
            same->innerX = std::min(same->innerX, inner);
            continue;
        }
        // Centre raised 2 cm and radius enlarged 7 cm: 9 cm of room above the tyre, 5 cm below.
        arches.push_back({w.position.z, restY + 0.02f, t.wheelRadius + 0.07f, inner});
    }
    return arches;
}

/// Lower edge of the body at a point along the car: the sill, or the arch over a wheel.
float Bottom(const Profile& p, const std::vector<Arch>& arches, float z) {
    // Inside an arch the edge follows a half circle. With centre height 0.35 and radius 0.4, a
    // point 0.24 m from the axle gives 0.35 + 0.32 = 0.67. The final cap holds the edge 6 cm under
    // the top, so a tall arch in a low body cannot turn the section upside down.
    float y = p.base;
    for (const Arch& a : arches) {
        const float dz = std::fabs(z - a.z);
        if (dz < a.radius) y = std::max(y, a.centreY + std::sqrt(a.radius * a.radius - dz * dz));
    }
    return std::min(y, p.Top(z) - 0.06f);
}

// Chooses where the loft takes its sections: wherever the outline bends or jumps, then extra ones
// in long gaps. The result is sorted from tail to nose, which Loft relies on to join neighbours
// and to find the end caps.
std::vector<float> Stations(const Profile& p, const std::vector<Arch>& arches) {
    constexpr float kStep = 0.002f;
    std::vector<float> z{p.tail, p.nose, p.tail + p.s.tailSlope, p.nose - p.s.noseSlope, p.nose - p.NoseTaperLength(),
                         p.tail + std::max(p.s.tailSlope, 0.25f)};
    // The top jumps at the bed's ends, so a section 2 mm to either side turns the jump into a
    // nearly upright wall instead of a long ramp.
    if (p.HasBed())
        for (float e : {p.bedStart, p.bedEnd}) {
            z.push_back(e - kStep);
            z.push_back(e + kStep);
        }
    // A pair just outside the arch stays on the sill, and seven points inside, from -98% to +98%
    // of the radius in steps of a third, trace the curve.
    for (const Arch& a : arches) {
        z.push_back(a.z - a.radius - kStep);
        z.push_back(a.z + a.radius + kStep);
        for (int i = 0; i <= 6; ++i) z.push_back(a.z + a.radius * 0.98f * (float(i) / 3.0f - 1.0f));
    }
    // Clamping comes before sorting so that points past the ends fall onto the tail or nose and
    // are merged as duplicates. Without the merge, two sections could coincide and give faces with
    // no area.
    for (float& v : z) v = std::clamp(v, p.tail, p.nose);
    std::sort(z.begin(), z.end());
    z.erase(std::unique(z.begin(), z.end(), [](float a, float b) { return b - a < 1e-4f; }), z.end());
    // No gap longer than 0.45 m, so that dents have corners to move.
    std::vector<float> out;
    for (std::size_t i = 0; i < z.size(); ++i) {
        out.push_back(z[i]);
        if (i + 1 == z.size()) break;
        // A gap of 1.0 m gets floor(1.0 / 0.45) = 2 extra stations and becomes three spans of 0.33
        // m; one of 0.44 m stays whole.
        const int extra = int(std::floor((z[i + 1] - z[i]) / 0.45f));
        for (int k = 1; k <= extra; ++k) out.push_back(z[i] + (z[i + 1] - z[i]) * float(k) / float(extra + 1));
    }
    return out;
}

/// The lofted lower body: a chamfered section at each station, joined face by face.
void Loft(Faces& f, const Profile& p, const std::vector<Arch>& arches, std::vector<Vec3>& hull) {
    const std::vector<float> zs = Stations(p, arches);
    std::vector<std::vector<Vec3>> sections;
    for (float z : zs) {
        const float top = p.Top(z), w = p.HalfWidth(z);
        const float bottom = std::min(Bottom(p, arches, z), top - 0.04f);
        // Chamfer size, at most 10 cm and at most a quarter of the section's height, so thin
        // sections keep an upright side.
        const float c = std::min(0.1f, 0.25f * (top - bottom));
        // Seven corners from the lower left over the top to the lower right, the middle one raised
        // 5 mm as a slight crown. Loft counts on this layout: corners 0, 3 and 6 are the two lower
        // ones and the crown.
        sections.push_back({{-w, bottom, z}, {-w, top - c, z}, {-(w - c * 1.4f), top, z}, {0.0f, top + 0.005f, z},
                            {w - c * 1.4f, top, z}, {w, top - c, z}, {w, bottom, z}});
        for (float x : {-w, w}) {
            // The hull takes the sill height rather than the arch's edge, so the wheel cut-outs do
            // not show in it.
            hull.push_back({x, p.base, z});
            hull.push_back({x, top, z});
        }
    }
    const std::size_t n = sections.front().size();
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const std::vector<Vec3>& a = sections[i];
        const std::vector<Vec3>& b = sections[i + 1];
        // A point inside the body between both sections. The direction from it to a face's middle,
        // with the part along the car removed, tells Quad which side is out.
        const Vec3 centre = (a[0] + a[3] + a[6] + b[0] + b[3] + b[6]) / 6.0f;
        for (std::size_t k = 0; k < n; ++k) {
            // Wraps from the last corner to the first, and that strip is the underside.
            const std::size_t k1 = (k + 1) % n;
            const Vec3 mid = (a[k] + a[k1] + b[k] + b[k1]) * 0.25f;
            Vec3 outward = mid - centre;
            outward.z = 0.0f;
            f.Quad(a[k], a[k1], b[k1], b[k], outward);
        }
    }
    // The corners of a section share one z, so the caps are flat and the exact axis can serve as
    // their normal. The first section is the tail, the last the nose.
    f.Poly(sections.front(), {0, 0, -1});
    f.Poly(sections.back(), {0, 0, 1});
}

/// A point on a four-cornered face: u along p0 to p1, v along p0 to p2 (p3 opposite p0).
Vec3 OnFace(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u, float v) {
    return glm::mix(glm::mix(p0, p1, u), glm::mix(p2, p3, u), v);
}

/// A pane on a face, inset to the span given and a little proud of it.
void Pane(Faces& glass, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, Vec2 u, Vec2 v, const Vec3& outward) {
    Vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    if (glm::dot(n, outward) < 0.0f) n = -n;
    // Lifts the glass 12 mm off the paint; in the same plane the two surfaces would flicker
    // against each other.
    const Vec3 lift = n * 0.012f;
    // The corners are visited round the edge here, as Quad needs, although OnFace takes them as
    // two rows.
    glass.Quad(OnFace(p0, p1, p2, p3, u.x, v.x) + lift, OnFace(p0, p1, p2, p3, u.y, v.x) + lift, OnFace(p0, p1, p2, p3, u.y, v.y) + lift,
               OnFace(p0, p1, p2, p3, u.x, v.y) + lift, n);
}

// Spans are fractions of a cabin face from 0 to 1, so a plan fits cabins of different sizes.
// Across the rear, u runs from left to right and v from the belt up to the roof.
struct WindowPlan {
    std::vector<Vec2> sides;  ///< spans along the cabin side, back to front
    Vec2 rearU, rearV;
};

// Painted metal is whatever the spans leave over: the default pair ends at 0.47 and restarts at
// 0.53, leaving a door pillar 6% of the cabin side wide, while the truck's single pane starts at
// 0.52 and leaves the rear half closed.
WindowPlan WindowsOf(BodyStyle style) {
    switch (style) {
        case BodyStyle::Coupe:
        case BodyStyle::Sports:
        case BodyStyle::Muscle: return {{{0.07f, 0.93f}}, {0.08f, 0.92f}, {0.1f, 0.88f}};
        case BodyStyle::Supercar: return {{{0.1f, 0.92f}}, {0.25f, 0.75f}, {0.45f, 0.9f}};
        case BodyStyle::Pickup:
        case BodyStyle::Monster: return {{{0.08f, 0.92f}}, {0.2f, 0.8f}, {0.4f, 0.85f}};
        case BodyStyle::Truck: return {{{0.52f, 0.94f}}, {0.3f, 0.7f}, {0.55f, 0.85f}};
        default: return {{{0.05f, 0.47f}, {0.53f, 0.95f}}, {0.08f, 0.92f}, {0.1f, 0.88f}};
    }
}

/// The closed cabin: painted pillars and roof with the glass set in.
void Cabin(Faces& paint, Faces& glass, Faces& trim, const Profile& p, std::vector<Vec3>& hull, CarBodyGeometry& g) {
    const CarTemplate& t = p.t;
    const CarBodyShape& s = p.s;
    const float cw = t.cabinSize.x * 0.5f, rw = cw * s.roofTaper;
    // Sampled 1 cm inside the cabin, because a bed begins right behind it and would give the
    // floor's height. The foot is then sunk 1 cm into the body to hide the joint.
    const float y0 = p.Top(p.cabinBack + 0.01f) - 0.01f, y1 = p.Top(p.cabinFront - 0.01f) - 0.01f;
    // Measured from the belt line at the cabin's middle, so neither the nose slope nor a bed
    // changes the roof's height.
    const float roofY = p.Line(t.cabinOffset) + t.cabinSize.y;
    const float roofLength = t.cabinSize.z * s.roofLength;
    // The roof may be shorter than the cabin and shifted, but its ends are kept within the
    // cabin's. For a cabin 2.0 m long at offset -0.2, with roof length 0.6 and shift -0.1, it runs
    // from -0.9 to 0.3 inside -1.2 to 0.8.
    const float rz0 = std::max(p.cabinBack, t.cabinOffset + s.roofShift - roofLength * 0.5f);
    const float rz1 = std::min(p.cabinFront, t.cabinOffset + s.roofShift + roofLength * 0.5f);
    // Corner names: b for the foot, r for the roof, then 0 for the back or 1 for the front, then l
    // for -X or r for +X.
    const Vec3 b0l(-cw, y0, p.cabinBack), b0r(cw, y0, p.cabinBack), b1l(-cw, y1, p.cabinFront), b1r(cw, y1, p.cabinFront);
    const Vec3 r0l(-rw, roofY, rz0), r0r(rw, roofY, rz0), r1l(-rw, roofY, rz1), r1r(rw, roofY, rz1);
    paint.Quad(b1l, b1r, r1r, r1l, {0, 0.3f, 1});
    paint.Quad(b0l, b0r, r0r, r0l, {0, 0.3f, -1});
    paint.Quad(b0l, b1l, r1l, r0l, {-1, 0, 0});
    paint.Quad(b0r, b1r, r1r, r0r, {1, 0, 0});
    paint.Quad(r0l, r0r, r1r, r1l, {0, 1, 0});
    for (const Vec3& v : {r0l, r0r, r1l, r1r}) hull.push_back(v);
    // Replaces the body-top values that Build stored beforehand.
    g.roofY = roofY;
    g.roofZ = (rz0 + rz1) * 0.5f;

    const WindowPlan plan = WindowsOf(s.style);
    // Pane wants the foot pair and then the roof pair, both left to right, whereas the Quad calls
    // above go round the edge. Swapping the two orders would cross the face.
    Pane(glass, b1l, b1r, r1l, r1r, {0.07f, 0.93f}, {0.06f, 0.92f}, {0, 0.3f, 1});
    Pane(glass, b0l, b0r, r0l, r0r, plan.rearU, plan.rearV, {0, 0.3f, -1});
    for (const Vec2& span : plan.sides) {
        Pane(glass, b0l, b1l, r0l, r1l, span, {0.16f, 0.9f}, {-1, 0, 0});
        Pane(glass, b0r, b1r, r0r, r1r, span, {0.16f, 0.9f}, {1, 0, 0});
    }
    // Door mirrors.
    if (s.style != BodyStyle::Truck)
        for (float x : {-1.0f, 1.0f}) paint.Box({x * (cw + 0.07f), y1 + 0.12f, p.cabinFront - 0.2f}, {0.13f, 0.1f, 0.08f});
    else
        for (float x : {-1.0f, 1.0f}) {
            trim.b.SetColor(kChrome);
            trim.Strut({x * cw, y1 + 0.2f, p.cabinFront - 0.1f}, {x * (cw + 0.25f), y1 + 0.45f, p.cabinFront - 0.1f}, 0.03f);
            trim.b.SetColor(kDark);
            trim.Box({x * (cw + 0.27f), y1 + 0.5f, p.cabinFront - 0.1f}, {0.06f, 0.35f, 0.14f});
        }
    if (s.roofRack) {
        trim.b.SetColor(kDark);
        // Rails at 82% of the half roof width are 1.64 of it apart, so cross bars 1.7 wide reach
        // just past both. The bars sit at 20%, 50% and 80% of the roof's length.
        for (float x : {-1.0f, 1.0f}) trim.Box({x * rw * 0.82f, roofY + 0.05f, g.roofZ}, {0.05f, 0.06f, (rz1 - rz0) * 0.95f});
        for (int k = 0; k < 3; ++k)
            trim.Box({0.0f, roofY + 0.08f, glm::mix(rz0, rz1, 0.2f + 0.3f * float(k))}, {rw * 1.7f, 0.03f, 0.05f});
    }
}

/// The open cockpit: a dark tub, the driver's helmet or seats, a roll hoop and a visor.
void OpenCockpit(Faces& paint, Faces& glass, Faces& trim, const Profile& p, std::vector<Vec3>& hull, CarBodyGeometry& g) {
    const CarTemplate& t = p.t;
    const float top = p.Top(t.cabinOffset);
    // At least 20 cm above the body, so a cockpit with little or no cabin height still has room
    // for the driver's parts.
    const float head = top + std::max(t.cabinSize.y, 0.2f);
    trim.b.SetColor(kBlack);
    trim.Box({0.0f, top + 0.005f, t.cabinOffset}, {t.cabinSize.x, 0.02f, t.cabinSize.z});
    if (p.s.style == BodyStyle::OpenWheel) {
        trim.b.SetColor(kHelmet);
        // The sphere is placed through the builder directly, so the identity placement has to be
        // restored by hand before the next face.
        trim.b.SetTransform(glm::translate(Mat4(1.0f), Vec3(0.0f, head - 0.12f, t.cabinOffset - 0.05f)));
        trim.b.AddSphere(0.14f, 10, 6);
        trim.b.SetTransform(Mat4(1.0f));
        trim.b.SetColor(kBlack);
        trim.Box({0.0f, head - 0.1f, t.cabinOffset + 0.06f}, {0.2f, 0.06f, 0.06f});
        // Air box and roll hoop behind the driver, in the livery.
        const float back = p.cabinBack;
        paint.Quad({-0.16f, top, back}, {0.16f, top, back}, {0.12f, head + 0.08f, back - 0.05f}, {-0.12f, head + 0.08f, back - 0.05f},
                   {0, 0.2f, 1});
        paint.Quad({-0.16f, top, back - 0.9f}, {0.16f, top, back - 0.9f}, {0.12f, head + 0.08f, back - 0.05f},
                   {-0.12f, head + 0.08f, back - 0.05f}, {0, 1, -0.3f});
        // The last two corners coincide, which makes this side a triangle. Quad still finds its
        // normal, since the cross product at p0 stays valid when the one at p2 is zero.
        paint.Quad({-0.16f, top, back}, {-0.16f, top, back - 0.9f}, {-0.12f, head + 0.08f, back - 0.05f},
                   {-0.12f, head + 0.08f, back - 0.05f}, {-1, 0, 0});
        paint.Quad({0.16f, top, back}, {0.16f, top, back - 0.9f}, {0.12f, head + 0.08f, back - 0.05f},
                   {0.12f, head + 0.08f, back - 0.05f}, {1, 0, 0});
        trim.b.SetColor(kBlack);
        trim.Box({0.0f, head + 0.02f, back - 0.02f}, {0.14f, 0.1f, 0.06f});
        hull.push_back({0.0f, head + 0.08f, back - 0.05f});
    } else {
        // Seat backs with head rests, and roll hoops behind them.
        trim.b.SetColor(Vec4(0.22f, 0.12f, 0.08f, 1.0f));
        for (float x : {-1.0f, 1.0f}) {
            const Vec3 seat(x * t.cabinSize.x * 0.24f, top + 0.16f, t.cabinOffset - t.cabinSize.z * 0.2f);
            // The negative turn about X tips the top of the seat back toward the tail.
            trim.Box(seat, {0.46f, 0.34f, 0.1f}, glm::rotate(Mat4(1.0f), glm::radians(-12.0f), platform::kRight));
            trim.Box(seat + Vec3(0.0f, 0.24f, -0.03f), {0.24f, 0.14f, 0.08f});
            paint.Box(seat + Vec3(0.0f, 0.02f, -0.3f), {0.5f, 0.14f, 0.35f});
        }
    }
    // The visor or windscreen at the front of the opening.
    const float w = std::min(t.cabinSize.x * 0.5f, p.s.style == BodyStyle::OpenWheel ? 0.2f : 1.0f);
    const float rise = p.s.style == BodyStyle::OpenWheel ? 0.12f : t.cabinSize.y * 0.8f;
    // The upper edge is 15% narrower and leans back by 0.8 of the rise: a 0.5 m screen ends 0.4 m
    // behind its foot.
    glass.Quad({-w, top, p.cabinFront}, {w, top, p.cabinFront}, {w * 0.85f, top + rise, p.cabinFront - rise * 0.8f},
               {-w * 0.85f, top + rise, p.cabinFront - rise * 0.8f}, {0, 0.5f, 1});
    if (p.s.style == BodyStyle::OpenWheel) {
        g.roofY = head;
    } else {
        g.roofY = top + rise;
        for (float x : {-w, w}) hull.push_back({x * 0.85f, top + rise, p.cabinFront - rise * 0.8f});
    }
    g.roofZ = t.cabinOffset;
}

/// Everything that sits on the body: grille, wings, guards, beds, stacks and frames by style.
void StyleParts(Faces& paint, Faces& trim, const Profile& p, const std::vector<Arch>& arches, std::vector<Vec3>& hull) {
    const CarTemplate& t = p.t;
    const CarBodyShape& s = p.s;
    const float noseTop = p.Top(p.nose), tailTop = p.Top(p.tail);
    const float faceHeight = noseTop - p.base;
    // One entry per axle, with the same 5 cm tolerance as the arches but including wheels that
    // stand clear of the body. Once sorted, front() is the rearmost axle and back() the foremost,
    // because +Z points to the nose.
    std::vector<float> axles;
    for (const CarTemplateWheel& w : t.wheels)
        if (std::none_of(axles.begin(), axles.end(), [&](float z) { return std::fabs(z - w.position.z) < 0.05f; }))
            axles.push_back(w.position.z);
    std::sort(axles.begin(), axles.end());
    // Largest distance of a wheel centre from the centreline, so it is half of the widest wheel
    // spacing.
    float track = 0.0f;
    for (const CarTemplateWheel& w : t.wheels) track = std::max(track, std::fabs(w.position.x));
    // Same resting height as in Arches; the two must agree, or guards and axles would miss the
    // wheels.
    auto restY = [&](const CarTemplateWheel& w) { return w.position.y - t.suspensionDistance * (1.0f - t.targetPosition); };

    // Grille and lower intake.
    const bool chromeGrille = s.style == BodyStyle::Classic || s.style == BodyStyle::Truck;
    if (s.style != BodyStyle::OpenWheel) {
        trim.b.SetColor(chromeGrille ? kChrome : kBlack);
        const float gh = faceHeight * (chromeGrille ? 0.7f : 0.32f);
        // A half width used as a full box width, so at factor 1.0 the grille covers half of the
        // nose.
        const float gw = p.HalfWidth(p.nose) * (s.style == BodyStyle::Classic ? 0.6f : 1.0f);
        trim.Box({0.0f, p.base + faceHeight * (chromeGrille ? 0.45f : 0.3f), p.nose + 0.01f}, {gw, gh, 0.03f});
    }
    // Tail: number plate and, on the quick ones, a diffuser and twin pipes.
    trim.b.SetColor(kDark);
    if (s.style != BodyStyle::OpenWheel && s.style != BodyStyle::Truck)
        trim.Box({0.0f, p.base + (tailTop - p.base) * 0.35f, p.tail - 0.01f}, {0.5f, 0.12f, 0.02f});
    const bool quick = s.style == BodyStyle::Sports || s.style == BodyStyle::Supercar || s.style == BodyStyle::Muscle ||
                       s.style == BodyStyle::Coupe;
    if (quick) {
        trim.b.SetColor(kBlack);
        trim.Box({0.0f, p.base + 0.05f, p.tail - 0.02f}, {p.half * 1.4f, 0.1f, 0.06f});
        trim.b.SetColor(kChrome);
        for (float x : {-1.0f, 1.0f}) trim.TubeZ({x * p.half * 0.45f, p.base + 0.08f, p.tail - 0.04f}, 0.05f, 0.16f);
    }
    // Wheel arch lips.
    if (s.archFlare > 0.0f)
        for (const Arch& a : arches)
            for (int k = 0; k < 7; ++k) {
                // Seven blocks from 15 to 165 degrees in steps of 25, with 0 toward the nose and
                // 90 straight up. The turn of 90 degrees minus the angle lays each block along the
                // rim of the arch: flat at the top, upright at the ends.
                const float angle = glm::radians(15.0f + 150.0f * float(k) / 6.0f);
                const float z = a.z + std::cos(angle) * (a.radius + 0.02f), y = a.centreY + std::sin(angle) * (a.radius + 0.02f);
                // Blocks that would come within 3 cm of the body's top or rise above it are left
                // out.
                if (y > p.Top(z) - 0.03f) continue;
                const float x = p.HalfWidth(z) + s.archFlare * 0.5f - 0.01f;
                const Mat4 turn = glm::rotate(Mat4(1.0f), -angle + glm::half_pi<float>(), platform::kRight);
                for (float side : {-1.0f, 1.0f}) paint.Box({side * x, y, z}, {s.archFlare + 0.02f, 0.05f, a.radius * 0.5f}, turn);
            }
    // Wings rising over wheels that stand taller than a low bonnet or deck.
    for (const Arch& a : arches) {
        // Compares the arch's crown with the lowest body top over the wheel. With centre height
        // 0.35 and radius 0.42 the crown is at 0.80; a deck at 0.70 gets a shell, one at 0.85
        // already covers the wheel and is skipped.
        const float crown = a.centreY + a.radius + 0.03f;
        float low = p.Top(a.z);
        for (float dz : {-0.8f, 0.8f}) low = std::min(low, p.Top(a.z + dz * a.radius));
        if (crown < low - 0.02f) continue;
        const float outer = p.HalfWidth(a.z) + s.archFlare, inner = std::max(a.innerX - 0.04f, outer * 0.45f);
        // A shell over the arch: its underside follows the arch, its top rounds off over the tyre.
        const float r = a.radius, foot = low - 0.05f;
        // Angle at which the arch comes up through the body, 5 cm below its lowest top. For a foot
        // at 0.65, centre 0.35 and radius 0.42 this is asin(0.714), about 46 degrees. The clamp
        // keeps asin within its domain and, by stopping at 0.95, leaves an arc of at least 36
        // degrees.
        const float start = std::asin(std::clamp((foot - a.centreY) / r, -1.0f, 0.95f));
        constexpr int kSteps = 8;
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * inner, x1 = side * outer;
            // Both helpers return (z, height), not (x, y), which is why the quads below read .y
            // before .x.
            auto innerAt = [&](float u) { return Vec2(a.z + std::cos(u) * r, a.centreY + std::sin(u) * r); };
            auto outerAt = [&](float u) {
                const float reach = r + 0.12f;
                // The shell is 12 cm thick where it is not capped; the cap holds the crown to 6 cm
                // above the arch.
                return Vec2(a.z + std::cos(u) * reach, std::min(crown + 0.03f, a.centreY + std::sin(u) * reach));
            };
            for (int k = 0; k < kSteps; ++k) {
                // Sweeps from the rear end of the arc over the top to the front. The steps share
                // their end angles, so neighbouring strips meet without a gap.
                const float t0 = glm::mix(glm::pi<float>() - start, start, float(k) / kSteps);
                const float t1 = glm::mix(glm::pi<float>() - start, start, float(k + 1) / kSteps);
                const Vec2 i0 = innerAt(t0), i1 = innerAt(t1), o0 = outerAt(t0), o1 = outerAt(t1);
                const Vec3 up(0.0f, std::sin((t0 + t1) * 0.5f), std::cos((t0 + t1) * 0.5f));
                // Four faces per step: the top, the underside with the opposite direction, the
                // outer side and the inner side.
                paint.Quad({x0, o0.y, o0.x}, {x0, o1.y, o1.x}, {x1, o1.y, o1.x}, {x1, o0.y, o0.x}, up);
                paint.Quad({x0, i0.y, i0.x}, {x0, i1.y, i1.x}, {x1, i1.y, i1.x}, {x1, i0.y, i0.x}, -up);
                paint.Quad({x1, i0.y, i0.x}, {x1, i1.y, i1.x}, {x1, o1.y, o1.x}, {x1, o0.y, o0.x}, {side, 0, 0});
                paint.Quad({x0, i0.y, i0.x}, {x0, i1.y, i1.x}, {x0, o1.y, o1.x}, {x0, o0.y, o0.x}, {-side, 0, 0});
            }
        }
    }
    // Wheel wells: the dark inside of each arch.
    trim.b.SetColor(kBlack);
    for (const Arch& a : arches) {
        // Kept under the body's top and inside its sides over the whole arch, nose slope and all.
        float top = a.centreY + a.radius * 0.85f, half = a.innerX;
        for (float dz : {-0.85f, 0.0f, 0.85f}) {
            top = std::min(top, p.Top(a.z + dz * a.radius) - 0.07f);
            half = std::min(half, p.HalfWidth(a.z + dz * a.radius) - 0.03f);
        }
        // Leaves out wells with hardly any height, and keeps the width below, twice the half less
        // 4 cm, from going negative.
        if (top > p.base + 0.02f && half > 0.05f)
            trim.Box({0.0f, (p.base + top) * 0.5f, a.z}, {half * 2.0f - 0.04f, top - p.base, a.radius * 1.7f});
    }
    // Bonnet scoop.
    if (s.hoodScoop) {
        // Placed 45% of the way from the cabin to where the nose starts to fall, so it stands on
        // the level part of the bonnet.
        const float z = glm::mix(p.cabinFront, p.nose - s.noseSlope, 0.45f);
        const float y = p.Top(z);
        paint.Box({0.0f, y + 0.04f, z}, {0.6f, 0.12f, 0.8f});
        trim.b.SetColor(kBlack);
        trim.Box({0.0f, y + 0.05f, z + 0.41f}, {0.5f, 0.08f, 0.02f});
    }
    // Rear wing.
    if (s.spoiler > 0.0f) {
        const bool racer = s.style == BodyStyle::OpenWheel;
        const float z = racer ? p.tail + 0.15f : p.tail + 0.22f;
        const float base = p.Top(z), y = base + s.spoiler;
        // A full width made from half measures: a body half of 0.9 m gives a wing of 1.67 m. The
        // racer's follows the wheels instead, its body being too narrow to go by.
        const float width = racer ? track * 1.1f : p.half * 1.85f;
        paint.Box({0.0f, y, z}, {width, 0.05f, racer ? 0.4f : 0.3f}, glm::rotate(Mat4(1.0f), glm::radians(-8.0f), platform::kRight));
        trim.b.SetColor(kBlack);
        for (float x : {-1.0f, 1.0f}) {
            if (racer)
                trim.Box({x * width * 0.5f, y - 0.1f, z}, {0.03f, 0.4f, 0.5f});
            else
                trim.Box({x * p.half * 0.55f, (base + y) * 0.5f, z}, {0.05f, s.spoiler, 0.12f});
        }
        if (racer) trim.Box({0.0f, (base + y) * 0.5f, z + 0.05f}, {0.06f, s.spoiler, 0.1f});
        hull.push_back({0.0f, y, z});
    }
    // Bull bar.
    if (s.bullBar) {
        trim.b.SetColor(kChrome);
        const float z = p.nose + 0.14f, w = p.HalfWidth(p.nose) * 0.85f;
        for (float h : {0.18f, 0.5f}) trim.Box({0.0f, p.base + faceHeight * h, z}, {w * 2.0f, 0.06f, 0.06f});
        for (float x : {-1.0f, 1.0f}) {
            trim.Box({x * w * 0.45f, p.base + faceHeight * 0.4f, z}, {0.06f, faceHeight * 0.75f, 0.06f});
            // Centred 7 cm behind the bar and 14 cm long, so the stub spans exactly from the bar
            // to the nose face.
            trim.Box({x * w * 0.45f, p.base + faceHeight * 0.18f, z - 0.07f}, {0.05f, 0.05f, 0.14f});
        }
    }
    // Supercar side intakes and an engine cover with louvres.
    if (s.style == BodyStyle::Supercar && axles.size() >= 2) {
        trim.b.SetColor(kBlack);
        // Just ahead of the rear wheels, found from the rearmost axle.
        const float z = axles.front() + t.wheelRadius + 0.45f;
        for (float side : {-1.0f, 1.0f})
            trim.Box({side * (p.HalfWidth(z) + 0.005f), p.base + p.height * 0.55f, z}, {0.03f, p.height * 0.45f, 0.55f},
                     glm::rotate(Mat4(1.0f), side * glm::radians(8.0f), platform::kUp));
        for (int k = 0; k < 4; ++k) {
            // Louvres at 15%, 37%, 59% and 81% of the deck between the cabin and the start of the
            // tail slope; the height comes from Top at each one, so they follow the deck.
            const float lz = glm::mix(p.cabinBack - 0.15f, p.tail + s.tailSlope + 0.1f, 0.15f + 0.22f * float(k));
            trim.Box({0.0f, p.Top(lz) + 0.01f, lz}, {p.half * 0.9f, 0.02f, 0.06f});
        }
    }
    // Open bed: walls and tailgate in paint, a dark liner.
    if (p.HasBed() && (s.style == BodyStyle::Pickup || s.style == BodyStyle::Monster)) {
        // Top has cut the body down to the floor along the bed, so the walls and tailgate are
        // separate boxes that bring it back to 2 cm under the belt line.
        const float floorY = p.BedFloor(), length = p.bedEnd - p.bedStart, mid = (p.bedStart + p.bedEnd) * 0.5f;
        const float wallTop = p.Line(mid) - 0.02f;
        for (float x : {-1.0f, 1.0f})
            paint.Box({x * (p.HalfWidth(mid) - 0.04f), (floorY + wallTop) * 0.5f, mid}, {0.08f, wallTop - floorY, length});
        paint.Box({0.0f, (floorY + wallTop) * 0.5f, p.bedStart + 0.04f}, {p.HalfWidth(p.bedStart) * 2.0f - 0.02f, wallTop - floorY, 0.08f});
        trim.b.SetColor(kDark);
        trim.Box({0.0f, floorY + 0.01f, mid}, {p.half * 1.8f, 0.02f, length - 0.1f});
        for (float x : {-1.0f, 1.0f}) hull.push_back({x * p.half, wallTop, p.bedStart});
    }
    // Road tractor: chassis deck, fifth wheel, chrome stacks and fuel tanks.
    if (s.style == BodyStyle::Truck) {
        const float deck = p.BedFloor();
        trim.b.SetColor(kDark);
        if (p.HasBed()) {
            const float mid = (p.bedStart + p.bedEnd) * 0.5f;
            trim.Box({0.0f, deck + 0.02f, mid}, {p.half * 1.5f, 0.04f, p.bedEnd - p.bedStart});
            trim.b.SetColor(kBlack);
            trim.TubeY({0.0f, deck + 0.07f, mid - 0.2f}, 0.5f, 0.06f, 14);
        }
        trim.b.SetColor(kChrome);
        const float cw = t.cabinSize.x * 0.5f;
        for (float x : {-1.0f, 1.0f}) {
            const float stackTop = p.Line(t.cabinOffset) + t.cabinSize.y + 0.6f;
            // Read just behind the cabin, where a bed has already lowered the top, so the stacks
            // start at the deck and not at the belt line.
            const float from = p.Top(p.cabinBack - 0.02f);
            trim.TubeY({x * (cw + 0.1f), (from + stackTop) * 0.5f, p.cabinBack - 0.12f}, 0.08f, stackTop - from);
            if (axles.size() >= 2) {
                // Between the steered axle and the first driven one.
                const float z0 = axles[axles.size() - 2] + t.wheelRadius + 0.2f, z1 = axles.back() - t.wheelRadius - 0.15f;
                if (z1 - z0 > 0.4f) trim.TubeZ({x * (p.half - 0.05f), p.base + 0.12f, (z0 + z1) * 0.5f}, 0.28f, z1 - z0, 12);
            }
        }
    }
    // Monster truck: bare frame, axles and long shocks under the body.
    if (s.style == BodyStyle::Monster) {
        trim.b.SetColor(kDark);
        // The frame hangs 15 cm below the sill, and the axle struts run from it to the inner face
        // of each wheel at rest.
        const float frameY = p.base - 0.15f;
        for (float x : {-1.0f, 1.0f}) trim.Box({x * 0.45f, frameY, 0.0f}, {0.14f, 0.2f, p.length * 0.85f});
        for (const CarTemplateWheel& w : t.wheels) {
            const float y = restY(w), inner = std::fabs(w.position.x) - t.wheelWidth * 0.5f;
            const float x = w.position.x < 0.0f ? -1.0f : 1.0f;
            trim.b.SetColor(kDark);
            trim.Strut({x * 0.45f, frameY, w.position.z}, {x * inner, y, w.position.z}, 0.12f);
            trim.b.SetColor(kChrome);
            // Two shocks per wheel, one ahead and one behind, spreading from 15 cm off the axle at
            // the foot to 35 cm where they enter the body.
            trim.Strut({x * (inner - 0.12f), y + 0.05f, w.position.z + 0.15f}, {x * 0.55f, p.base + 0.05f, w.position.z + 0.35f}, 0.08f);
            trim.Strut({x * (inner - 0.12f), y + 0.05f, w.position.z - 0.15f}, {x * 0.55f, p.base + 0.05f, w.position.z - 0.35f}, 0.08f);
        }
    }
    // Classic: mudguards over each wheel and running boards between them.
    if (s.style == BodyStyle::Classic) {
        for (const CarTemplateWheel& w : t.wheels) {
            const float x = w.position.x < 0.0f ? -1.0f : 1.0f, cy = restY(w), r = t.wheelRadius + 0.08f;
            const float outer = std::fabs(w.position.x) + t.wheelWidth * 0.5f + 0.06f;
            // The inner edge lies at least 3 cm inside the body's side and 6 cm inboard of the
            // tyre, so no gap opens between guard and body.
            const float inner = std::min(p.HalfWidth(w.position.z) - 0.03f, std::fabs(w.position.x) - t.wheelWidth * 0.5f - 0.06f);
            for (int k = 0; k < 8; ++k) {
                // Block centres run from 21.75 to 158.25 degrees, 19.5 degrees apart.
                const float angle = glm::radians(12.0f + 156.0f * (float(k) + 0.5f) / 8.0f);
                const float front = w.position.z > 0.0f ? 1.0f : -1.0f;
                // Front guards sweep down behind the wheel toward the board, rear ones ahead of it.
                const float a = front > 0.0f ? angle : glm::pi<float>() - angle;
                const Mat4 turn = glm::rotate(Mat4(1.0f), -a + glm::half_pi<float>(), platform::kRight);
                paint.Box({x * (inner + outer) * 0.5f, cy + std::sin(a) * r, w.position.z + std::cos(a) * r},
                          {outer - inner, 0.045f, r * 0.42f}, turn);
            }
        }
        if (axles.size() >= 2) {
            const float z0 = axles.front() + t.wheelRadius * 0.6f, z1 = axles.back() - t.wheelRadius * 0.6f;
            const float y = restY(t.wheels.front()) - t.wheelRadius * 0.25f;
            for (float x : {-1.0f, 1.0f}) {
                trim.b.SetColor(kDark);
                // Centred between the body's side and the outer face of the tyre, and 10 cm wider
                // than that gap, so it tucks in 5 cm on either side. With track 0.7, wheel width
                // 0.2 and half 0.6, the board is 0.3 m wide at x = 0.7.
                trim.Box({x * (track + t.wheelWidth * 0.5f) * 0.5f + x * p.half * 0.5f, y, (z0 + z1) * 0.5f},
                         {track + t.wheelWidth * 0.5f - p.half + 0.1f, 0.04f, z1 - z0});
            }
        }
    }
    // Open-wheel racer: side pods, a front wing with end plates, and the suspension arms.
    if (s.style == BodyStyle::OpenWheel && axles.size() >= 2) {
        const float podFrom = axles.front() + t.wheelRadius + 0.15f, podTo = axles.back() - t.wheelRadius - 0.25f;
        // On a short wheelbase the wheels leave no room and the pods are left out rather than
        // given a negative length.
        if (podTo > podFrom) {
            const float podH = p.height * 0.75f, podW = 0.3f;
            for (float x : {-1.0f, 1.0f}) {
                paint.Box({x * (p.half + podW * 0.5f - 0.02f), p.base + podH * 0.5f + 0.02f, (podFrom + podTo) * 0.5f},
                          {podW, podH, podTo - podFrom});
                trim.b.SetColor(kBlack);
                trim.Box({x * (p.half + podW * 0.5f - 0.02f), p.base + podH * 0.55f, podTo + 0.005f}, {podW * 0.8f, podH * 0.6f, 0.02f});
            }
        }
        // Ahead of the front tyres if the nose is long enough, otherwise held 15 cm behind its tip
        // so that the wing stays attached. wingW below is a half width, reaching the outer face of
        // the widest-set tyre.
        const float wingZ = std::min(axles.back() + t.wheelRadius + 0.2f, p.nose - 0.15f), wingY = t.bodyHeight + 0.02f;
        const float wingW = track + t.wheelWidth * 0.5f;
        paint.Box({0.0f, wingY, wingZ}, {wingW * 2.0f, 0.04f, 0.42f});
        paint.Box({0.0f, wingY + 0.07f, wingZ - 0.12f}, {wingW * 1.9f, 0.03f, 0.18f},
                  glm::rotate(Mat4(1.0f), glm::radians(-14.0f), platform::kRight));
        trim.b.SetColor(kBlack);
        for (float x : {-1.0f, 1.0f}) trim.Box({x * wingW, wingY + 0.08f, wingZ}, {0.03f, 0.2f, 0.5f});
        trim.b.SetColor(kDark);
        for (const CarTemplateWheel& w : t.wheels) {
            const float x = w.position.x < 0.0f ? -1.0f : 1.0f, y = restY(w);
            const float inner = std::fabs(w.position.x) - t.wheelWidth * 0.5f;
            // Ends the arms 2 cm inside the skin so that their inner ends are hidden. The upper
            // one starts behind the axle and the lower one ahead of it, and they meet the wheel
            // one above the other.
            const float body = std::min(p.HalfWidth(w.position.z), p.half) - 0.02f;
            trim.Strut({x * body, p.base + 0.25f, w.position.z - 0.12f}, {x * inner, y + 0.06f, w.position.z}, 0.035f);
            trim.Strut({x * body, p.base + 0.08f, w.position.z + 0.12f}, {x * inner, y - 0.06f, w.position.z}, 0.035f);
        }
    }
}

}  // namespace

// Uses the same Profile as Build, so a part placed at this height rests on the lofted body. Cabin,
// wings and other added parts are not counted.
float CarBodyGeometry::TopAt(const CarTemplate& t, float z) { return Profile(t).Top(z); }

// Widest half of the section at z, before the chamfer narrows it toward the top.
float CarBodyGeometry::HalfWidthAt(const CarTemplate& t, float z) { return Profile(t).HalfWidth(z); }

CarBodyGeometry CarBodyGeometry::Build(const CarTemplate& t) {
    CarBodyGeometry g;
    const Profile p(t);
    const std::vector<Arch> arches = Arches(p);
    MeshBuilder paintB, trimB, glassB;
    Faces paint{paintB}, trim{trimB}, glass{glassB};

    Loft(paint, p, arches, g.hull);
    // Set before the branches, because both replace them; they remain for a closed car with no
    // cabin height, whose roof is then the body's own top.
    g.roofY = p.Top(t.cabinOffset);
    g.roofZ = t.cabinOffset;
    if (t.bodyShape.openCockpit)
        OpenCockpit(paint, glass, trim, p, g.hull, g);
    else if (t.cabinSize.y > 0.0f)
        Cabin(paint, glass, trim, p, g.hull, g);
    StyleParts(paint, trim, p, arches, g.hull);

    // Lamp places on the nose and tail faces.
    const float noseFace = p.Top(p.nose) - p.base, tailFace = p.Top(p.tail) - p.base;
    g.noseZ = p.nose;
    g.tailZ = p.tail;
    const float noseHalf = p.HalfWidth(p.nose), tailHalf = p.HalfWidth(p.tail);
    // Lamps scale with the nose but stay within fixed limits: a half width of 0.81 gives 0.3645,
    // held to 0.36, and a face 0.4 m high gives a lamp of 0.112.
    const float lampW = std::clamp(noseHalf * 0.45f, 0.08f, 0.36f);
    const float lampH = std::clamp(noseFace * 0.28f, 0.05f, 0.14f);
    g.lampSize = t.bodyShape.roundLamps ? Vec3(std::min(0.24f, lampW), std::min(0.24f, lampW), 0.05f) : Vec3(lampW, lampH, 0.04f);
    // Set 6 cm in from the body's edge. The lower limit of 0.6 lamp widths keeps the inner edges
    // off the centreline, so on a very narrow nose the pair cannot overlap.
    g.headlampX = std::max(noseHalf - g.lampSize.x * 0.5f - 0.06f, g.lampSize.x * 0.6f);
    if (t.bodyShape.style == BodyStyle::Classic) g.headlampX = noseHalf * 0.95f;
    g.headlampY = p.base + noseFace * (t.bodyShape.style == BodyStyle::Truck ? 0.28f : 0.62f);
    g.headlampZ = p.nose + 0.02f;
    // Has to come after the general and the classic placement, since it replaces position and size
    // alike. Headlamps move back by 30% of the slope, at most 35 cm, and take their height from
    // Top there, so they follow the bonnet.
    if (noseFace < 0.3f && t.bodyShape.noseSlope > 0.2f) {
        // A low nose: the lamps lie flush in its slope instead.
        g.headlampZ = p.nose - std::min(0.35f, t.bodyShape.noseSlope * 0.3f);
        g.headlampY = p.Top(g.headlampZ) + 0.012f;
        g.headlampX = std::min(p.HalfWidth(g.headlampZ) - lampW * 0.5f - 0.05f, p.HalfWidth(g.headlampZ) * 0.7f);
        g.lampSize = {lampW, 0.03f, 0.24f};
    }
    // On a tail half 0.85 m wide this gives 0.61, so the 0.4 m lens ends 4 cm short of the edge.
    g.tailLampX = std::max(tailHalf - 0.24f, 0.12f);
    g.tailLampY = p.base + tailFace * 0.68f;

    // Trim tail lenses (the lit lamps sit just outside them).
    trim.b.SetColor(kLens);
    for (float x : {-1.0f, 1.0f}) trim.Box({x * g.tailLampX, g.tailLampY, p.tail - 0.003f}, {0.4f, 0.15f, 0.02f});

    // Parts add to paint and trim in turns, so the two are joined once both are complete. The
    // order fixes the sub-meshes, paint first and trim second, and the renderer's materials have
    // to follow it.
    MeshBuilder out;
    out.AddMesh(*paintB.Build("Paint"));
    out.BeginSubMesh();
    out.AddMesh(*trimB.Build("Trim"));
    g.body = out.Build(t.name + "Body");
    g.windows = glassB.Build(t.name + "Windows");
    return g;
}

}  // namespace torvalo::vehicle
