/*
 * Turns map records into two kinds of geometry: coloured parts appended to a mesh builder for
 * drawing, and bare triangles appended to a soup for collision. AddVisual and AddSolid both switch
 * on the primitive's kind and start from the same Placement, which keeps the drawn and the solid
 * shape together. Boxes, buildings, cylinders and breakables are centred on their origin, while
 * trees, lamps and traffic lights stand on it at y = 0. Lit windows, lamp glow and the amber lens
 * are separate passes that repeat measurements of the plain shapes, so both sides have to change
 * together.
 */
#include "content/MapSceneShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MapScenePalette.h"
#include "platform/render/MeshBuilder.h"

namespace torvalo {
namespace {

using platform::Mat4;
using platform::MeshBuilder;
using platform::Vec3;
using platform::Vec4;

Mat4 Move(const Vec3& by) { return glm::translate(Mat4(1.0f), by); }
Mat4 Scale(const Vec3& by) { return glm::scale(Mat4(1.0f), by); }

/// Box of `size` centred at `at` in the primitive's space.
void Box(MeshBuilder& b, const Mat4& base, const Vec3& at, const Vec3& size, const Vec4& colour) {
    // The builder keeps its transform and colour until they are set again, so this and the other
    // part helpers set both before adding; a part that skipped one would inherit it from whatever
    // was drawn before.
    b.SetTransform(base * Move(at));
    b.SetColor(colour);
    b.AddBox(size);
}

void Cylinder(MeshBuilder& b, const Mat4& base, const Vec3& at, float radius, float height, int sides,
              const Vec4& colour) {
    b.SetTransform(base * Move(at));
    b.SetColor(colour);
    b.AddCylinder(radius, height, sides);
}

void Sphere(MeshBuilder& b, const Mat4& base, const Vec3& at, const Vec3& scale, int segments, int rings,
            const Vec4& colour) {
    // A unit sphere is stretched per axis, so scale holds half extents: a rock of 4 by 2 by 4 m
    // passes 2, 1, 2 and fills its size.
    b.SetTransform(base * Move(at) * Scale(scale));
    b.SetColor(colour);
    b.AddSphere(1.0f, segments, rings);
}

void Cone(MeshBuilder& b, const Mat4& base, const Vec3& at, float radius, float height, int sides, const Vec4& colour) {
    b.SetTransform(base * Move(at));
    b.SetColor(colour);
    MapSceneShapes::AddCone(b, radius, height, sides);
}

/// A gable roof: a prism along x over a footprint of size.x by size.z, rising `height` (m).
void GableRoof(MeshBuilder& b, const Mat4& base, const Vec3& at, const Vec3& size, const Vec4& colour) {
    b.SetTransform(base * Move(at));
    b.SetColor(colour);
    // The origin lies at eaves height in the middle of the footprint. The ridge runs along x at z
    // = 0, so both slopes share the points lt and rt.
    const float hx = size.x / 2, hz = size.z / 2, h = size.y;
    const Vec3 l0{-hx, 0, -hz}, l1{-hx, 0, hz}, r0{hx, 0, -hz}, r1{hx, 0, hz}, lt{-hx, h, 0}, rt{hx, h, 0};
    auto tri = [&](Vec3 a, Vec3 c, Vec3 d, Vec3 out) {
        const auto i0 = b.AddVertex(a, out, {0, 0}), i1 = b.AddVertex(c, out, {1, 0}), i2 = b.AddVertex(d, out, {0, 1});
        b.AddTriangleFacing(i0, i1, i2, out);
    };
    // Slopes, each quad's normal pointed away from the ridge.
    const Vec3 southN = glm::normalize(Vec3(0, hz, -h)), northN = glm::normalize(Vec3(0, hz, h));
    {
        // With hz 4 and h 3 this slope climbs along (0, 3, 4), and its normal (0, 4, -3) is square
        // to that: 3 * 4 - 4 * 3 = 0.
        const auto i0 = b.AddVertex(l0, southN, {0, 0}), i1 = b.AddVertex(r0, southN, {1, 0}),
                   i2 = b.AddVertex(rt, southN, {1, 1}), i3 = b.AddVertex(lt, southN, {0, 1});
        b.AddTriangleFacing(i0, i1, i2, southN);
        b.AddTriangleFacing(i0, i2, i3, southN);
    }
    {
        const auto i0 = b.AddVertex(l1, northN, {0, 0}), i1 = b.AddVertex(r1, northN, {1, 0}),
                   i2 = b.AddVertex(rt, northN, {1, 1}), i3 = b.AddVertex(lt, northN, {0, 1});
        b.AddTriangleFacing(i0, i1, i2, northN);
        b.AddTriangleFacing(i0, i2, i3, northN);
    }
    tri(l0, l1, lt, {-1, 0, 0});
    tri(r0, r1, rt, {1, 0, 0});
}

// The origin is the middle of the building, so its ground line is at minus half the height. A
// house returns early with walls and a gable of its own; the other styles share one wall box and
// roof slab and then add windows, awnings or doors. A style not named here keeps the plain walls
// and roof.
void AddBuilding(MeshBuilder& b, const MapPrimitive& p, const Mat4& base) {
    const Vec3 s = p.size;
    const Vec4 facade = MapScenePalette::Varied(MapScenePalette::Colour(p.material), p.id, 0.06f);
    const Vec4 roof = MapScenePalette::Colour(p.trimMaterial.empty() ? "roof_tar" : p.trimMaterial);
    const bool glass = p.material.find("glass") != std::string::npos;
    const Vec4 window = MapScenePalette::Colour("window_glass");
    const Vec4 frame = MapScenePalette::Colour("window_frame");
    const float bottom = -s.y / 2;

    if (p.style == "house") {
        // Walls take 62 % of the height and the gable the rest: a 10 m house gets 6.2 m of wall
        // and 3.8 m of roof. The roof overhangs by 0.3 m at each gable end and 0.4 m at each eave.
        const float wall = s.y * 0.62f;
        Box(b, base, {0, bottom + wall / 2, 0}, {s.x, wall, s.z}, facade);
        GableRoof(b, base, {0, bottom + wall, 0}, {s.x + 0.6f, s.y - wall, s.z + 0.8f}, roof);
        Box(b, base, {0, bottom + wall * 0.55f, 0}, {s.x + 0.06f, 1.0f, s.z + 0.06f}, window);
        Box(b, base, {0, bottom + 1.05f, -s.z / 2 - 0.03f}, {1.0f, 2.1f, 0.1f}, MapScenePalette::Colour("bark"));
        return;
    }

    // The slab is cut out of the building's height, not added to it, so the top stays at s.y / 2.
    // It is 0.5 m thick from 5 m of height upward and thinner below that: 0.4 m at 4 m.
    const float roofH = std::min(0.5f, s.y * 0.1f);
    Box(b, base, {0, -roofH / 2, 0}, {s.x, s.y - roofH, s.z}, facade);
    Box(b, base, {0, s.y / 2 - roofH / 2, 0}, {s.x + 0.5f, roofH, s.z + 0.5f}, roof);

    if (p.style == "office" || p.style == "apartment") {
        const float floorH = p.style == "office" ? 3.6f : 3.0f;
        // One metre at the ground and the roof slab are left out before dividing: a 20 m office
        // has 18.5 / 3.6, so 5 floors. The minimum of 1 can ask for a floor that does not fit, and
        // the check in the loop then stops it: a 3 m office gets no band. AddLitWindows repeats
        // this sum and must stay equal to it.
        const int floors = std::max(1, int((s.y - roofH - 1.0f) / floorH));
        for (int f = 0; f < floors; ++f) {
            const float y = bottom + 1.0f + floorH * (float(f) + 0.5f);
            if (y + floorH * 0.3f > s.y / 2 - roofH) break;
            // On a glass facade the wall itself is the window, so only a thin frame is drawn at
            // the top of each floor. Either band stands 4 cm out from the wall, which keeps it
            // from sharing the wall's surface.
            if (glass) {
                Box(b, base, {0, y + floorH / 2 - 0.2f, 0}, {s.x + 0.08f, 0.4f, s.z + 0.08f}, frame);
            } else {
                Box(b, base, {0, y, 0}, {s.x + 0.08f, floorH * 0.45f, s.z + 0.08f}, window);
            }
        }
    } else if (p.style == "shop") {
        static const char* kAwnings[] = {"container_red", "container_green", "container_blue", "paint_yellow"};
        // The colour follows from the id's hash, so a shop keeps its awning whenever it is built
        // again during a run.
        const Vec4 awning = MapScenePalette::Colour(kAwnings[std::hash<std::string>{}(p.id) % 4]);
        Box(b, base, {0, bottom + 1.6f, 0}, {s.x + 0.08f, 2.2f, s.z + 0.08f}, window);
        Box(b, base, {0, bottom + 3.1f, 0}, {s.x + 1.4f, 0.25f, s.z + 1.4f}, awning);
        // The upper window reaches 5.8 m above the ground. Above 7 m of height the roof slab
        // starts higher than 6.5 m, so the two cannot meet.
        if (s.y > 7.0f) Box(b, base, {0, bottom + 5.2f, 0}, {s.x + 0.08f, 1.2f, s.z + 0.08f}, window);
    } else if (p.style == "warehouse" || p.style == "garage") {
        const Vec4 door = MapScenePalette::Colour(p.style == "garage" ? "paint_yellow" : "metal_dark");
        // The door grows with the building up to a cap: 30 m wide and 10 m high would give 12 by 6
        // m and is held to 8 by 5 m. It sits on the -z side, as a house's door does.
        const float doorW = std::min(s.x * 0.4f, 8.0f), doorH = std::min(s.y * 0.6f, 5.0f);
        Box(b, base, {0, bottom + doorH / 2, -s.z / 2 - 0.05f}, {doorW, doorH, 0.12f}, door);
        Box(b, base, {0, bottom + doorH + 0.3f, -s.z / 2 - 0.08f}, {doorW + 1.0f, 0.3f, 0.18f}, frame);
        Box(b, base, {0, s.y / 2 - roofH - 1.2f, 0}, {s.x + 0.06f, 0.8f, s.z + 0.06f}, window);
    }
}

void AddTree(MeshBuilder& b, const MapPrimitive& p, const Mat4& base) {
    const Vec4 leaf = MapScenePalette::Varied(MapScenePalette::Colour(p.material), p.id, 0.12f);
    const Vec4 bark = MapScenePalette::Colour(p.trimMaterial.empty() ? "bark" : p.trimMaterial);
    const float r = std::max(p.radius, 0.3f), h = std::max(p.height, 0.5f);
    if (p.style == "bush") {
        Sphere(b, base, {0, r * 0.55f, 0}, {r, r * 0.7f, r}, 7, 4, leaf);
    } else if (p.style == "conifer") {
        Cylinder(b, base, {0, h * 0.15f, 0}, 0.18f + h * 0.01f, h * 0.3f, 6, bark);
        // The cones overlap each other and the trunk so that no gap shows: at 10 m the trunk ends
        // at 3 m, the lower cone spans 2 to 7.5 m and the upper one 4.8 to 10 m.
        Cone(b, base, {0, h * 0.2f, 0}, r, h * 0.55f, 7, leaf);
        Cone(b, base, {0, h * 0.48f, 0}, r * 0.72f, h * 0.52f, 7, leaf);
    } else {
        Cylinder(b, base, {0, h * 0.3f, 0}, 0.2f + h * 0.01f, h * 0.6f, 6, bark);
        // The crown's centre is lowered by its own half height, so its top meets the tree's
        // height: with h 8 and r 3 it spans 2.9 to 8 m, and the trunk ends inside it at 4.8 m.
        Sphere(b, base, {0, h - r * 0.85f, 0}, {r, r * 0.85f, r}, 7, 5, leaf);
    }
}

// The radius field is the reach of the arm, which points along +z from the top of the pole.
// AddLampGlow places its box by the same height and reach, including their lower limits.
void AddLamp(MeshBuilder& b, const MapPrimitive& p, const Mat4& base) {
    const Vec4 pole = MapScenePalette::Colour(p.trimMaterial.empty() ? "metal_dark" : p.trimMaterial);
    const Vec4 glow = MapScenePalette::Colour(p.material);
    const float h = std::max(p.height, 1.0f), reach = std::max(p.radius, 0.3f);
    Cylinder(b, base, {0, h / 2, 0}, 0.1f, h, 8, pole);
    Box(b, base, {0, h - 0.05f, reach / 2}, {0.1f, 0.1f, reach}, pole);
    Box(b, base, {0, h - 0.15f, reach}, {0.32f, 0.14f, 0.6f}, glow);
}

void AddCrane(MeshBuilder& b, const MapPrimitive& p, const Mat4& base) {
    const Vec3 s = p.size;
    const Vec4 paint = MapScenePalette::Colour(p.material);
    const Vec4 trim = MapScenePalette::Colour(p.trimMaterial.empty() ? "metal_dark" : p.trimMaterial);
    if (p.style == "tower") {
        // For a tower, size.y is the mast's height and size.z the length of the jib; size.x is not
        // used. The peak rises 3 m above the stated height.
        const float mast = 1.6f;
        Box(b, base, {0, 0, 0}, {mast, s.y, mast}, paint);
        Box(b, base, {0, s.y / 2 - 1.0f, 0}, {1.2f, 1.2f, s.z}, paint);
        Box(b, base, {0, s.y / 2 + 1.5f, 0}, {0.6f, 3.0f, 0.6f}, paint);
        Box(b, base, {0, s.y / 2 - 2.8f, 1.6f}, {2.2f, 2.2f, 2.4f}, trim);
        Box(b, base, {0, s.y / 2 - 2.4f, -s.z / 2 + 2.5f}, {2.6f, 2.6f, 4.0f}, trim);
        Box(b, base, {0, s.y / 2 - 2.0f, s.z * 0.3f}, {1.4f, 0.8f, 1.4f}, trim);
        Box(b, base, {0, -s.y / 2 + 0.5f, 0}, {5.0f, 1.0f, 5.0f}, MapScenePalette::Colour("concrete_dock"));
        return;
    }
    // Gantry: two leg frames at +-x/2 joined by beams on top.
    const float leg = 0.9f;
    // Leg centres are moved in by half a leg so the outer faces end at the crane's size: at 20 m
    // wide they stand at 9.55 m either side and reach 10 m. The top beams alone go further, by 1 m
    // at each end.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            Box(b, base, {sx * (s.x / 2 - leg / 2), 0, sz * (s.z / 2 - leg / 2)}, {leg, s.y, leg}, paint);
        }
        Box(b, base, {sx * (s.x / 2 - leg / 2), s.y / 2 - 0.6f, 0}, {leg, 1.2f, s.z}, paint);
        Box(b, base, {sx * (s.x / 2 - leg / 2), -s.y / 2 + 0.4f, 0}, {leg * 1.4f, 0.8f, s.z}, trim);
    }
    for (float sz : {-1.0f, 1.0f}) {
        Box(b, base, {0, s.y / 2 - 0.9f, sz * (s.z / 2 - leg / 2)}, {s.x + 2.0f, 1.8f, leg}, paint);
    }
    Box(b, base, {s.x * 0.1f, s.y / 2 - 2.4f, 0}, {3.0f, 1.8f, s.z * 0.7f}, trim);
}

}  // namespace

void TriangleSoup::AddBox(const Mat4& placement, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const auto first = std::uint32_t(vertices.size());
    // The bits of i choose the corner's signs, bit 0 for x, bit 1 for y and bit 2 for z: corner 5
    // is +x, -y, +z. The face table counts on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(Vec3(placement * platform::Vec4(c, 1.0f)));
    }
    // Each face wound so that cross(b - a, c - a) points out of the box.
    static constexpr std::uint32_t kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    // A negative scale on one or all three axes turns the box inside out, so the last two corners
    // of each face are swapped to keep it facing outward.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    for (const auto& f : kFaces) {
        indices.push_back(first + f[0]);
        indices.push_back(first + (mirrored ? f[2] : f[1]));
        indices.push_back(first + (mirrored ? f[1] : f[2]));
    }
}

void TriangleSoup::AddPrism(const Mat4& placement, float radius, float height, int sides) {
    const auto first = std::uint32_t(vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        // Corners are stored in pairs, bottom then top, so corner i owns vertices 2i and 2i + 1;
        // the index sums below depend on this order.
        for (float y : {-height / 2, height / 2}) {
            vertices.push_back(Vec3(placement * platform::Vec4(std::sin(a) * radius, y, std::cos(a) * radius, 1.0f)));
        }
    }
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(first + a);
        indices.push_back(first + (mirrored ? c : b));
        indices.push_back(first + (mirrored ? b : c));
    };
    // Angles grow from +z toward +x (clockwise seen from above), so these windings face outward.
    for (int i = 0; i < sides; ++i) {
        const auto b0 = std::uint32_t(2 * i), t0 = b0 + 1, b1 = std::uint32_t(2 * ((i + 1) % sides)), t1 = b1 + 1;
        tri(b0, t0, b1);
        tri(b1, t0, t1);
        // Both caps fan out from corner 0. The first and last side already touch that corner and
        // would give triangles without area, so they are skipped: 12 sides make 10 triangles per
        // cap.
        if (i > 0 && i + 1 < sides) {
            tri(1, t0, t1);  // top fan
            tri(0, b1, b0);  // bottom fan
        }
    }
}

// The rightmost matrix acts first: points are scaled along the object's own axes, then turned,
// then moved. In another order the scale would skew a turned object or stretch its position.
Mat4 MapSceneShapes::Placement(const MapTransform& t) {
    return Move(t.position) * glm::mat4_cast(t.Rotation()) * Scale(t.scale);
}

// Builds the ramp in the transform and colour the caller has set. Each face gets vertices of its
// own so its edges stay sharp. Every extent must be above zero, because a face without area has no
// normal to normalise.
void MapSceneShapes::AddWedge(MeshBuilder& b, const Vec3& size) {
    const auto p = WedgePoints(size);  // 0..3 bottom (-z left, -z right, +z left, +z right), 4 top left, 5 top right
    auto face = [&](std::initializer_list<int> corners) {
        std::vector<Vec3> pts;
        for (int c : corners) pts.push_back(p[std::size_t(c)]);
        Vec3 n = glm::normalize(glm::cross(pts[1] - pts[0], pts[2] - pts[0]));
        const Vec3 centre = (pts[0] + pts[1] + pts[2]) / 3.0f;
        // The point subtracted is the centroid of the wedge's triangular section and so lies
        // inside the solid. A normal pointing toward it is flipped, which lets corner lists run
        // round a face in either direction, though they must follow its outline for the fan below.
        if (glm::dot(n, centre - Vec3(0, -size.y / 6, size.z / 6)) < 0) n = -n;
        std::vector<std::uint32_t> ids;
        for (const Vec3& q : pts) ids.push_back(b.AddVertex(q, n, {q.x, q.z}));
        for (std::size_t i = 1; i + 1 < ids.size(); ++i) b.AddTriangleFacing(ids[0], ids[i], ids[i + 1], n);
    };
    face({0, 1, 3, 2});  // bottom
    face({0, 1, 5, 4});  // slope
    face({2, 3, 5, 4});  // back wall
    face({0, 2, 4});     // left side
    face({1, 3, 5});     // right side
}

// The order is part of the contract, since AddWedge picks corners by number. The ramp rises toward
// +z: at 4 by 2 by 10 m point 0 is (-2, -1, -5) and point 4 is (-2, 1, 5).
std::vector<Vec3> MapSceneShapes::WedgePoints(const Vec3& s) {
    const Vec3 h = s * 0.5f;
    return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}};
}

// The base lies at y = 0 and the tip at the given height, unlike the centred box and cylinder. The
// height must not be zero, as the normal divides by it. Sides share no vertices, so each one is
// shaded flat.
void MapSceneShapes::AddCone(MeshBuilder& b, float radius, float height, int sides) {
    const Vec3 apex{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        const float a1 = 2.0f * std::numbers::pi_v<float> * float(i + 1) / float(sides);
        const Vec3 p0{std::sin(a0) * radius, 0, std::cos(a0) * radius}, p1{std::sin(a1) * radius, 0, std::cos(a1) * radius};
        const Vec3 mid = (p0 + p1) * 0.5f;
        // A cone's normal leans upward by radius over height: with radius 1 and height 2 the
        // upward part is 0.5 against a horizontal part of nearly 1.
        const Vec3 n = glm::normalize(Vec3(mid.x, radius * radius / height, mid.z));
        const auto i0 = b.AddVertex(p0, n, {0, 0}), i1 = b.AddVertex(p1, n, {1, 0}), i2 = b.AddVertex(apex, n, {0.5f, 1});
        b.AddTriangleFacing(i0, i1, i2, n);
        const Vec3 down{0, -1, 0};
        const auto c = b.AddVertex({0, 0, 0}, down, {0.5f, 0.5f}), j0 = b.AddVertex(p0, down, {0, 0}),
                   j1 = b.AddVertex(p1, down, {1, 0});
        b.AddTriangleFacing(c, j0, j1, down);
    }
}

void MapSceneShapes::AddGem(MeshBuilder& b, float radius, float height) {
    const Vec3 top{0, height / 2, 0}, bottom{0, -height / 2, 0};
    const Vec3 ring[4] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
    for (int i = 0; i < 4; ++i) {
        const Vec3& a = ring[i];
        const Vec3& c = ring[(i + 1) % 4];
        for (const Vec3& tip : {top, bottom}) {
            // The gem is centred on the origin, so the direction to a face's middle points outward
            // and serves as its normal.
            const Vec3 n = glm::normalize((a + c + tip) / 3.0f);
            const auto i0 = b.AddVertex(a, n, {0, 0}), i1 = b.AddVertex(c, n, {1, 0}), i2 = b.AddVertex(tip, n, {0.5f, 1});
            b.AddTriangleFacing(i0, i1, i2, n);
        }
    }
}

// Appends one primitive to the builder, so many can share a mesh and a material. Kinds that repeat
// across a map get their colour varied by id, which gives an object the same shade on each build.
void MapSceneShapes::AddVisual(MeshBuilder& b, const MapPrimitive& p) {
    const Mat4 base = Placement(p.transform);
    const Vec4 colour = MapScenePalette::Colour(p.material);
    switch (p.kind) {
    case PrimitiveKind::Box:
        Box(b, base, {0, 0, 0}, p.size, MapScenePalette::Varied(colour, p.id, 0.03f));
        break;
    case PrimitiveKind::Ramp: {
        b.SetTransform(base);
        b.SetColor(colour);
        AddWedge(b, p.size);
        // Painted chevrons on the slope help read it from the driver's seat.
        const Vec4 stripe = MapScenePalette::Colour("paint_yellow");
        // A ramp 3 m high and 12 m long leans by about 14 degrees. The turn about x is negative
        // because the ramp rises toward +z. The slope passes through the ramp's centre, so a
        // turned band at the origin lies on it, and the 2 cm shift then lifts it square to the
        // surface.
        const float slope = std::atan2(p.size.y, p.size.z);
        b.SetTransform(base * glm::rotate(Mat4(1.0f), -slope, Vec3(1, 0, 0)) * Move({0, 0.02f, 0}));
        b.SetColor(stripe);
        b.AddBox({p.size.x * 0.9f, 0.02f, 0.4f});
        break;
    }
    case PrimitiveKind::Cylinder:
        Cylinder(b, base, {0, 0, 0}, p.radius, p.height, 20, colour);
        if (p.height > 6.0f) {  // silos and tanks get a darker cap ring
            Cylinder(b, base, {0, p.height / 2 + 0.2f, 0}, p.radius * 0.98f, 0.4f, 20, MapScenePalette::Colour("metal_dark"));
        }
        break;
    case PrimitiveKind::Building:
        AddBuilding(b, p, base);
        break;
    case PrimitiveKind::Tree:
        AddTree(b, p, base);
        break;
    case PrimitiveKind::Lamp:
        AddLamp(b, p, base);
        break;
    case PrimitiveKind::Rock:
        Sphere(b, base, {0, 0, 0}, p.size * 0.5f, 6, 4, MapScenePalette::Varied(colour, p.id, 0.1f));
        break;
    case PrimitiveKind::Container: {
        Box(b, base, {0, 0, 0}, p.size, MapScenePalette::Varied(colour, p.id, 0.05f));
        const Vec4 frame = colour * Vec4(0.7f, 0.7f, 0.7f, 1.0f);
        for (float z : {-1.0f, 1.0f}) {
            Box(b, base, {0, 0, z * (p.size.z / 2 - 0.08f)}, {p.size.x + 0.06f, p.size.y + 0.06f, 0.16f}, frame);
        }
        Box(b, base, {0, p.size.y / 2 - 0.05f, 0}, {p.size.x + 0.04f, 0.12f, p.size.z}, frame);
        break;
    }
    case PrimitiveKind::Crane:
        AddCrane(b, p, base);
        break;
    case PrimitiveKind::Marking:
    case PrimitiveKind::Path: {
        if (p.points.size() < 2) break;
        // Dashes need both lengths above zero; with either at zero the marking becomes one solid
        // ribbon, as a path always is. This also keeps the period above zero for the division
        // further down.
        const bool dashed = p.kind == PrimitiveKind::Marking && p.gap > 0.0f && p.dash > 0.0f;
        // Paint sits just above the road surface, tracks a little higher over uneven ground.
        const float lift = p.kind == PrimitiveKind::Marking ? 0.04f : 0.06f;
        b.SetTransform(base * Move({0, lift, 0}));
        b.SetColor(colour);
        if (!dashed) {
            b.AddRibbon(p.points, p.width);
            break;
        }
        // Dashes by index along the whole line, so rounding never stalls the pattern.
        std::vector<float> at{0.0f};  // distance of each point along the line (m)
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i) at.push_back(at.back() + glm::length(p.points[i + 1] - p.points[i]));
        const float total = at.back(), period = p.dash + p.gap;
        auto pointAt = [&](float d) {
            // Walks to the segment that holds distance d and stops at the last one. Two equal
            // neighbouring points give a length of zero, where the first is returned instead of
            // dividing, and the clamp holds a rounded d within its segment.
            std::size_t i = 0;
            while (i + 2 < at.size() && at[i + 1] < d) ++i;
            const float len = at[i + 1] - at[i];
            return len > 0.0f ? glm::mix(p.points[i], p.points[i + 1], std::clamp((d - at[i]) / len, 0.0f, 1.0f)) : p.points[i];
        };
        // The loader holds a line to a bounded number of dashes; the count is fixed up front so
        // that no rounding of a long line can keep the loop going.
        const auto dashes = std::size_t(std::min(std::ceil(double(total) / double(period)), 1.0e6));
        // A 20 m line with dashes of 3 m and gaps of 6 m has ceil(20 / 9) = 3 dashes: 0 to 3, 9 to
        // 12 and 18 to 20 m, the last cut off by the line's end. Each start is multiplied out from
        // k, so rounding errors do not add up along the line.
        for (std::size_t k = 0; k < dashes; ++k) {
            const float from = float(double(k) * double(period)), to = std::min(from + p.dash, total);
            if (from >= total) break;
            if (to - from < 0.01f) continue;
            std::vector<Vec3> seg{pointAt(from)};
            // Points of the line inside the dash are kept so that it bends with the road. The
            // strict comparisons leave out points that coincide with its ends, which are added
            // separately.
            for (std::size_t i = 1; i + 1 < at.size(); ++i) {
                if (at[i] > from && at[i] < to) seg.push_back(p.points[i]);
            }
            seg.push_back(pointAt(to));
            b.AddRibbon(seg, p.width);
        }
        break;
    }
    case PrimitiveKind::Heightfield:
        break;  // the terrain is its own object
    }
}

// Collision shapes are coarser than the drawn ones. A building is just its size, so roof edges and
// awnings that stick out have no collider, and markings, paths and the terrain add nothing here.
void MapSceneShapes::AddSolid(TriangleSoup& soup, const MapPrimitive& p) {
    const Mat4 base = Placement(p.transform);
    switch (p.kind) {
    case PrimitiveKind::Box:
    case PrimitiveKind::Building:
    case PrimitiveKind::Container:
    case PrimitiveKind::Crane:
        soup.AddBox(base, p.size);
        break;
    case PrimitiveKind::Rock:
        // The drawn rock is rounded, so the corners of a full box would stand well clear of it; a
        // 2 m wide rock gets a box of 1.6 m.
        soup.AddBox(base, p.size * 0.8f);
        break;
    case PrimitiveKind::Ramp: {
        // Only the wedge's top: a ramp is ground, given its own convex collider by the scene.
        soup.AddBox(base, p.size);
        break;
    }
    case PrimitiveKind::Cylinder:
        soup.AddPrism(base, p.radius, p.height, 12);
        break;
    case PrimitiveKind::Tree:
        // Only the trunk is solid, as a post 0.5 m square up to 60 % of the height: 4.8 m for an 8
        // m tree. The crown has no collider, and a bush adds none at all.
        if (p.style != "bush") soup.AddBox(base * Move({0, p.height * 0.3f, 0}), {0.5f, p.height * 0.6f, 0.5f});
        break;
    case PrimitiveKind::Lamp:
        soup.AddBox(base * Move({0, p.height / 2, 0}), {0.2f, p.height, 0.2f});
        break;
    case PrimitiveKind::Marking:
    case PrimitiveKind::Path:
    case PrimitiveKind::Heightfield:
        break;
    }
}

// Shapes are centred on the record's origin, so the foot is at minus half the height. A style not
// named here is drawn as a plain box of its size.
void MapSceneShapes::AddBreakable(MeshBuilder& b, const MapBreakable& k) {
    const Mat4 base = Placement(k.transform);
    const Vec4 colour = MapScenePalette::Colour(k.material);
    const Vec3 s = k.size;
    if (k.style == "cone") {
        Box(b, base, {0, -s.y / 2 + 0.03f, 0}, {s.x, 0.06f, s.z}, colour);
        Cone(b, base, {0, -s.y / 2, 0}, s.x * 0.4f, s.y, 8, colour);
        // The white band is a little wider than the cone where it sits, or it would be hidden:
        // with s.x 0.5 its radius is 0.12 m, against 0.1 m for the cone at mid height.
        Cylinder(b, base, {0, 0.05f, 0}, s.x * 0.24f, s.y * 0.12f, 8, MapScenePalette::Colour("paint_white"));
    } else if (k.style == "bin" || k.style == "barrel" || k.style == "hydrant") {
        Cylinder(b, base, {0, 0, 0}, std::min(s.x, s.z) / 2, s.y, 10, colour);
        if (k.style == "hydrant") Box(b, base, {0, s.y * 0.15f, 0}, {s.x * 1.3f, s.y * 0.15f, s.z * 0.4f}, colour);
    } else if (k.style == "sign") {
        Cylinder(b, base, {0, 0, 0}, 0.05f, s.y, 6, MapScenePalette::Colour("metal_grey"));
        Box(b, base, {0, s.y * 0.35f, 0}, {s.x, s.y * 0.3f, 0.05f}, colour);
    } else {
        Box(b, base, {0, 0, 0}, s, colour);
    }
}

// Kept apart from AddBuilding so the details can go into a mesh that is shown or hidden by itself.
// Everything stands on top, the upper face of the roof slab.
void MapSceneShapes::AddRoofDetails(MeshBuilder& b, const MapPrimitive& p) {
    if (p.kind != PrimitiveKind::Building || (p.style != "office" && p.style != "apartment")) return;
    const Vec3 s = p.size;
    const Mat4 base = Placement(p.transform);
    const Vec4 roof = MapScenePalette::Colour(p.trimMaterial.empty() ? "roof_tar" : p.trimMaterial);
    const Vec4 metal = MapScenePalette::Colour("metal_grey");
    const float top = s.y / 2;
    if (s.y > 24.0f) {  // a plant room and a mast on top of towers
        Box(b, base, {s.x * 0.15f, top + 1.2f, -s.z * 0.1f}, {s.x * 0.35f, 2.4f, s.z * 0.3f}, roof);
        Cylinder(b, base, {-s.x * 0.25f, top + 3.0f, s.z * 0.25f}, 0.12f, 6.0f, 6, metal);
    }
    // Air-conditioning units along the roof.
    const int units = std::clamp(int(s.x / 6.0f), 1, 4);
    // Each unit sits in the middle of an equal share of the roof: 20 m gives 3 units, at about
    // -6.7, 0 and 6.7 m.
    for (int i = 0; i < units; ++i) {
        const float x = -s.x / 2 + s.x * (float(i) + 0.5f) / float(units);
        Box(b, base, {x, top + 0.45f, s.z * 0.3f}, {1.4f, 0.9f, 1.0f}, metal);
    }
}

void MapSceneShapes::AddLitWindows(MeshBuilder& b, const MapPrimitive& p) {
    if (p.kind != PrimitiveKind::Building || (p.style != "office" && p.style != "apartment")) return;
    const Vec3 s = p.size;
    const float roofH = std::min(0.5f, s.y * 0.1f);
    const float floorH = p.style == "office" ? 3.6f : 3.0f;
    const int floors = std::max(1, int((s.y - roofH - 1.0f) / floorH));
    const Vec4 warm = p.style == "office" ? Vec4(0.72f, 0.78f, 0.86f, 1) : Vec4(0.95f, 0.72f, 0.42f, 1);
    b.SetTransform(Placement(p.transform));
    // The pattern starts from the building's id, so the same windows light up whenever it is
    // rebuilt in a run. Each call of lit moves the sequence on, so an added or removed call
    // changes the windows after it.
    std::uint64_t seed = std::hash<std::string>{}(p.id);
    auto lit = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat after short
        // cycles. About 32 of 100 draws come out lit.
        return (seed >> 33) % 100 < 32;
    };
    // Each side: its outward normal, the direction along it and its half length and half depth.
    struct Side {
        Vec3 out, along;
        float half, depth;
    };
    const Side sides[] = {{{0, 0, -1}, {1, 0, 0}, s.x / 2, s.z / 2},
                          {{0, 0, 1}, {-1, 0, 0}, s.x / 2, s.z / 2},
                          {{1, 0, 0}, {0, 0, 1}, s.z / 2, s.x / 2},
                          {{-1, 0, 0}, {0, 0, -1}, s.z / 2, s.x / 2}};
    for (int f = 0; f < floors; ++f) {
        const float y = -s.y / 2 + 1.0f + floorH * (float(f) + 0.5f);
        if (y + floorH * 0.3f > s.y / 2 - roofH) break;
        const float h = floorH * 0.19f;
        for (const Side& side : sides) {
            // Columns are about 3.2 m wide and stretched to fill the side: 20 m gives 6 columns of
            // 3.33 m.
            const int count = std::max(1, int(side.half * 2.0f / 3.2f));
            const float step = side.half * 2.0f / float(count);
            for (int i = 0; i < count;) {
                if (!lit()) {
                    ++i;
                    continue;
                }
                int j = i + 1;
                while (j < count && lit()) ++j;  // neighbouring lit windows make one pane
                // The pane runs from column i up to, but not including, j, with 0.3 m of margin at
                // each end: two columns of 3.33 m make a pane of about 6.07 m. It stands 7 cm out
                // from the wall, in front of the window band at 4 cm.
                const float a = -side.half + step * float(i) + 0.3f, z = -side.half + step * float(j) - 0.3f;
                const Vec3 face = side.out * (side.depth + 0.07f) + Vec3(0, y, 0);
                b.SetColor(MapScenePalette::Varied(warm, p.id + std::to_string(f * 131 + i), 0.12f));
                const std::uint32_t v0 = b.AddVertex(face + side.along * a + Vec3(0, -h, 0), side.out, {0, 0});
                const std::uint32_t v1 = b.AddVertex(face + side.along * z + Vec3(0, -h, 0), side.out, {1, 0});
                const std::uint32_t v2 = b.AddVertex(face + side.along * z + Vec3(0, h, 0), side.out, {1, 1});
                const std::uint32_t v3 = b.AddVertex(face + side.along * a + Vec3(0, h, 0), side.out, {0, 1});
                b.AddTriangleFacing(v0, v1, v2, side.out);
                b.AddTriangleFacing(v0, v2, v3, side.out);
                // Column j is skipped because its draw has already come out dark and ended the
                // run; drawing it again would give it a second chance. At the end of the side the
                // step simply leaves the loop.
                i = j + 1;
            }
        }
    }
}

void MapSceneShapes::AddLampGlow(MeshBuilder& b, const MapPrimitive& p) {
    // These limits have to match those in AddLamp, or the glow would come away from the head of a
    // very short lamp.
    const float h = std::max(p.height, 1.0f), reach = std::max(p.radius, 0.3f);
    // A shade larger than the head, so it shows over it without fighting for the same surface.
    Box(b, Placement(p.transform), {0, h - 0.16f, reach}, {0.36f, 0.13f, 0.64f}, MapScenePalette::Colour(p.material));
}
namespace {
/// Height of a traffic light's top lens and the step down to the next (m).
constexpr float kLensTop = 5.0f;
constexpr float kLensStep = 0.38f;
}  // namespace

// The housing spans 4 to 5.2 m and hides the top of the pole. The lenses, at 5, 4.62 and 4.24 m,
// are deeper than the housing and show 3 cm on both its front and its back.
void MapSceneShapes::AddTrafficLight(MeshBuilder& b, const MapTrafficLight& light) {
    const Mat4 base = Placement(light.transform);
    const Vec4 pole = MapScenePalette::Colour("metal_dark");
    Cylinder(b, base, {0, 2.25f, 0}, 0.1f, 4.5f, 8, pole);
    Box(b, base, {0, 4.6f, 0}, {0.42f, 1.2f, 0.34f}, pole);
    // Unlit lenses: dark red, amber and green glass.
    const Vec4 lamps[3] = {{0.28f, 0.07f, 0.06f, 1}, {0.30f, 0.20f, 0.05f, 1}, {0.06f, 0.22f, 0.10f, 1}};
    for (int i = 0; i < 3; ++i) {
        Box(b, base, {0, kLensTop - kLensStep * float(i), 0}, {0.26f, 0.26f, 0.4f}, lamps[i]);
    }
}

// The lens is built in the light's own space, at the height of the middle lamp, so it needs the
// same placement as the light. It is 1 cm larger on each side than the unlit lens and covers it.
std::shared_ptr<platform::Mesh> MapSceneShapes::TrafficLightLens() {
    MeshBuilder b;
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(0, kLensTop - kLensStep, 0)));
    b.AddBox({0.28f, 0.28f, 0.42f});
    return b.Build("AmberLens");
}

}  // namespace torvalo
