/*
 * Draws the toolkit's icons in code: one function per picture fills shapes into an IconPainter,
 * and a table ties names to those functions. Draw paints a fresh image on request, while Get keeps
 * the sprites it has made by name and pixel size and repaints one whose image has gone.
 * RegisterTextSprites goes through Get, so text and sprites share images, and the table position
 * becomes the sprite index. The coin and the gem carry their own colours; the other icons are
 * plain white shapes whose details are cut out as holes.
 */
#include "platform/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/TextSprites.h"

namespace platform::ui {
namespace {

using P = IconPainter;
constexpr float kPi = std::numbers::pi_v<float>;
// White leaves a colour multiplied over the glyph unchanged, so a control can tint it freely.
const Vec4 kWhite{1.0f};

/// p turned by -angle, so a shape evaluated at the result appears turned by +angle.
Vec2 Turn(Vec2 p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

/// A vertical blend from top (y = 1) to bottom (y = -1).
P::Paint Vertical(Vec4 top, Vec4 bottom) {
    // Captures the colours by value, because the returned function runs after this call has ended.
    // Height 0.5 gives three quarters of the top colour.
    return [=](Vec2 p) { return glm::mix(bottom, top, std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f)); };
}

// ---- the two currencies ---------------------------------------------------------------------

void Coin(P& g) {
    const Vec2 c(0.0f);
    // Subtracting a constant from a distance moves the edge outward and rounds the tips; many
    // icons below do the same.
    const auto star = [](Vec2 p, Vec2 at) { return P::Star(p, at, 0.42f, 0.18f, 5) - 0.035f; };
    // Discs are stacked from large to small, so what remains visible of each is a ring: 0.97 under
    // 0.90 leaves a dark outline 0.07 wide, and 0.71 under 0.67 a groove of 0.04. The glint's
    // radius of 0.805 is the middle of the rim between 0.90 and 0.71.
    g.Fill([&](Vec2 p) { return P::Circle(p, c, 0.97f); }, Vec4(0.47f, 0.27f, 0.03f, 1));
    // The rim: lit from above, its face rounding away toward the bottom.
    g.Fill([&](Vec2 p) { return P::Circle(p, c, 0.90f); },
           Vertical({1.0f, 0.90f, 0.45f, 1}, {0.78f, 0.48f, 0.07f, 1}));
    // The face sits lower than the rim, so its light runs the other way.
    g.Fill([&](Vec2 p) { return P::Circle(p, c, 0.71f); }, Vec4(0.62f, 0.38f, 0.04f, 1));
    g.Fill([&](Vec2 p) { return P::Circle(p, c, 0.67f); },
           Vertical({0.86f, 0.57f, 0.10f, 1}, {1.0f, 0.80f, 0.30f, 1}));
    // The embossed star: a shadow below right, a highlight above left, then the raised face.
    g.Fill([&](Vec2 p) { return star(p, {0.035f, -0.04f}); }, Vec4(0.55f, 0.33f, 0.03f, 0.95f));
    g.Fill([&](Vec2 p) { return star(p, {-0.025f, 0.03f}); }, Vec4(1.0f, 0.96f, 0.72f, 1));
    g.Fill([&](Vec2 p) { return star(p, {0.0f, 0.0f}); },
           Vertical({1.0f, 0.86f, 0.36f, 1}, {0.92f, 0.64f, 0.14f, 1}));
    // A glint on the rim.
    g.Fill([&](Vec2 p) { return P::Arc(p, c, 0.805f, 0.62f * kPi, 0.88f * kPi, 0.035f); }, Vec4(1, 1, 0.92f, 0.8f));
}

// Facets and edge lines are built from the same seven points, so moving one point keeps them
// joined.
void Gem(P& g) {
    const Vec2 tl(-0.42f, 0.60f), tr(0.42f, 0.60f), l(-0.92f, 0.20f), r(0.92f, 0.20f), b(0.0f, -0.86f);
    const Vec2 m1(-0.30f, 0.20f), m2(0.30f, 0.20f);
    const std::array<Vec2, 5> outline{tl, tr, r, b, l};
    g.Fill([&](Vec2 p) { return P::Polygon(p, outline) - 0.06f; }, Vec4(0.03f, 0.12f, 0.40f, 1));
    // A base under the facets. Where two facets meet, each covers about half a pixel, together
    // 0.75, and the remaining quarter shows this blue instead of the dark outline.
    g.Fill([&](Vec2 p) { return P::Polygon(p, outline); }, Vec4(0.20f, 0.52f, 0.98f, 1));
    // Facets, each lit differently: the crown's left kite, table and right kite, then the pavilion.
    const std::pair<std::array<Vec2, 4>, Vec4> facets[] = {
        {{l, tl, m1, m1}, {0.42f, 0.72f, 1.0f, 1}},  {{tl, tr, m2, m1}, {0.62f, 0.86f, 1.0f, 1}},
        {{tr, r, m2, m2}, {0.24f, 0.55f, 0.97f, 1}}, {{l, m1, b, b}, {0.14f, 0.42f, 0.92f, 1}},
        {{m1, m2, b, b}, {0.30f, 0.64f, 1.0f, 1}},   {{m2, r, b, b}, {0.07f, 0.27f, 0.74f, 1}},
    };
    // The triangles repeat their last corner to fill four places. Polygon copes with that: the
    // zero-length edge changes neither the nearest distance nor the inside test.
    for (const auto& facet : facets) {
        const std::array<Vec2, 4>& poly = facet.first;  // Clang 14 lambdas cannot capture structured bindings
        g.Fill([&](Vec2 p) { return P::Polygon(p, poly); }, facet.second);
    }
    // Light catching the facet edges.
    const float w = 0.016f;
    // Partly transparent, so the facet colours show through the lines.
    const Vec4 edge(0.82f, 0.94f, 1.0f, 0.75f);
    const std::array<Vec2, 2> lines[] = {{l, r}, {tl, m1}, {tr, m2}, {m1, b}, {m2, b}};
    for (const auto& line : lines) g.Fill([&](Vec2 p) { return P::Polyline(p, line, w); }, edge);
    // A sparkle on the table.
    g.Fill([&](Vec2 p) { return P::Star(p, {-0.22f, 0.42f}, 0.17f, 0.035f, 4); }, Vec4(1, 1, 1, 0.95f));
}

// ---- white glyphs for buttons -----------------------------------------------------------------

void Arrow(P& g, float angle) {
    g.Fill(
        [&](Vec2 q) {
            // The arrow is defined pointing right and the sample point is turned the other way, so
            // an angle of pi points it left and half of pi up.
            const Vec2 p = Turn(q, angle);
            const std::array<Vec2, 3> head{Vec2(0.08f, 0.50f), Vec2(0.60f, 0.0f), Vec2(0.08f, -0.50f)};
            return P::Union(P::Segment(p, {-0.60f, 0}, {0.55f, 0}, 0.11f), P::Polyline(p, head, 0.11f));
        },
        kWhite);
}

void Back(P& g) {
    g.Fill(
        [](Vec2 p) {
            // The half circle around (0.16, -0.06) with radius 0.40 ends at y = 0.34 and y =
            // -0.46, the heights of the two straight strokes. Changing the radius or centre means
            // moving them too.
            const std::array<Vec2, 3> head{Vec2(-0.28f, 0.64f), Vec2(-0.58f, 0.34f), Vec2(-0.28f, 0.04f)};
            float d = P::Segment(p, {-0.56f, 0.34f}, {0.16f, 0.34f}, 0.1f);
            d = P::Union(d, P::Arc(p, {0.16f, -0.06f}, 0.40f, -0.5f * kPi, 0.5f * kPi, 0.1f));
            d = P::Union(d, P::Segment(p, {0.16f, -0.46f}, {-0.30f, -0.46f}, 0.1f));
            return P::Union(d, P::Polyline(p, head, 0.1f));
        },
        kWhite);
}

void Pause(P& g) {
    // The inner edges lie at -0.15 and 0.15, so the gap is as wide as a bar.
    g.Fill([](Vec2 p) { return P::Union(P::Box(p, {-0.30f, 0}, {0.15f, 0.62f}, 0.07f), P::Box(p, {0.30f, 0}, {0.15f, 0.62f}, 0.07f)); },
           kWhite);
}

void Play(P& g) {
    // The corners' x values average about -0.03, so the triangle's weight sits near the middle of
    // the canvas although its tip reaches further out.
    const std::array<Vec2, 3> tri{Vec2(-0.36f, 0.55f), Vec2(0.62f, 0.0f), Vec2(-0.36f, -0.55f)};
    g.Fill([&](Vec2 p) { return P::Polygon(p, tri) - 0.08f; }, kWhite);
}

void Steer(P& g, bool left) {
    // A road-sign turn: up the lane, then round into the turn, the head pointing the way.
    const float s = left ? 1.0f : -1.0f;
    // The head is mirrored through its corners because it is tested with the unmirrored p, while
    // the lane and the bend use q. For the right turn s is -1, which puts the tip at x = 0.70.
    const std::array<Vec2, 3> head{Vec2(-0.70f * s, 0.38f), Vec2(-0.22f * s, 0.76f), Vec2(-0.22f * s, 0.0f)};
    g.Fill(
        [&](Vec2 p) {
            const Vec2 q(p.x * s, p.y);  // drawn turning left, mirrored for the right
            float d = P::Segment(q, {0.30f, -0.76f}, {0.30f, 0.0f}, 0.13f);
            // The bend starts at (0.30, 0), where the lane ends, and stops at (-0.10, 0.40). Its
            // round cap reaches x = -0.23, just into the head, so no gap shows.
            d = P::Union(d, P::Arc(q, {-0.10f, 0.0f}, 0.40f, 0.0f, 0.5f * kPi, 0.13f));
            return P::Union(d, P::Polygon(p, head) - 0.04f);
        },
        kWhite);
}

void Pedal(P& g, bool accelerate) {
    // A tall narrow pad for the accelerator and a wide low one for the brake.
    const Vec2 half = accelerate ? Vec2(0.36f, 0.70f) : Vec2(0.70f, 0.44f);
    const float ribs[] = {-0.48f, -0.16f, 0.16f, 0.48f};
    g.Fill(
        [&](Vec2 p) {
            // The pad hangs from its arm.
            float d = P::Union(P::Box(p, {0, -0.1f}, half, 0.14f), P::Segment(p, {0, 0.0f}, {0, 0.9f}, 0.08f));
            // Slots are cut after the arm is joined on, so they run through it as well. The brake
            // squeezes their spacing to 0.6, which puts the outermost at 0.288 from the centre,
            // inside its half height of 0.44.
            for (float y : ribs) {
                const float ry = accelerate ? y : y * 0.6f;
                d = P::Subtract(d, P::Box(p, {0, ry - 0.1f}, {half.x - 0.13f, 0.045f}, 0.045f));
            }
            return d;
        },
        kWhite);
}

void Handbrake(P& g) {
    g.Fill(
        [](Vec2 p) {
            // The absolute value turns a circle into a ring, here from radius 0.42 to 0.58.
            float d = std::abs(glm::length(p) - 0.50f) - 0.08f;
            // The left bracket is given as angles past pi rather than wrapped to negative ones,
            // since Arc expects its end not to be below its start.
            d = P::Union(d, P::Arc(p, {0, 0}, 0.78f, 0.70f * kPi, 1.30f * kPi, 0.07f));
            d = P::Union(d, P::Arc(p, {0, 0}, 0.78f, -0.30f * kPi, 0.30f * kPi, 0.07f));
            // The letter P.
            d = P::Union(d, P::Segment(p, {-0.12f, -0.26f}, {-0.12f, 0.26f}, 0.065f));
            d = P::Union(d, P::Segment(p, {-0.12f, 0.26f}, {0.02f, 0.26f}, 0.065f));
            d = P::Union(d, P::Segment(p, {-0.12f, -0.02f}, {0.02f, -0.02f}, 0.065f));
            // The bowl's half circle spans y = -0.02 to 0.26 and so meets the ends of the two
            // horizontal strokes.
            return P::Union(d, P::Arc(p, {0.02f, 0.12f}, 0.14f, -0.5f * kPi, 0.5f * kPi, 0.065f));
        },
        kWhite);
}

void Reset(P& g) {
    // From 100 degrees the arc sweeps 300 to end at 400, the same direction as 40, leaving a gap
    // of 60 degrees for the arrow head.
    const float a0 = 100.0f / 180.0f * kPi, a1 = a0 + 300.0f / 180.0f * kPi, r = 0.54f;
    const Vec2 e = r * Vec2(std::cos(a1), std::sin(a1));
    // At the arc's end, t points along the counter-clockwise sweep and n straight outward. The
    // head is built from them, so it follows when the angles change.
    const Vec2 t(-std::sin(a1), std::cos(a1)), n(std::cos(a1), std::sin(a1));
    const std::array<Vec2, 3> head{e + t * 0.30f, e + n * 0.26f - t * 0.06f, e - n * 0.26f - t * 0.06f};
    g.Fill([&](Vec2 p) { return P::Union(P::Arc(p, {0, 0}, r, a0, a1, 0.1f), P::Polygon(p, head) - 0.02f); }, kWhite);
}

void Traction(P& g) {
    std::array<Vec2, 12> left, right;
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Runs from 0 at the wheels to 1 at the bottom. Both tracks add the same wave, so they
        // sway together while spreading 0.16 to either side.
        const float t = float(i) / float(left.size() - 1);
        const float wave = 0.09f * std::sin(t * 2.0f * kPi);
        left[i] = {-0.30f - 0.16f * t + wave, -0.18f - 0.64f * t};
        right[i] = {0.30f + 0.16f * t + wave, -0.18f - 0.64f * t};
    }
    const std::array<Vec2, 4> cabin{Vec2(-0.40f, 0.30f), Vec2(-0.22f, 0.62f), Vec2(0.24f, 0.62f), Vec2(0.44f, 0.30f)};
    g.Fill(
        [&](Vec2 p) {
            float d = P::Box(p, {0, 0.16f}, {0.70f, 0.17f}, 0.10f);
            d = P::Union(d, P::Polygon(p, cabin) - 0.03f);
            // Cut before the wheels and tracks are added. The opening's lower edge at 0.34 stays
            // just above the body's top at 0.33, leaving the body whole.
            d = P::Subtract(d, P::Box(p, {0.02f, 0.44f}, {0.25f, 0.10f}, 0.03f));  // the windows
            d = P::Union(d, P::Circle(p, {-0.40f, -0.02f}, 0.15f));
            d = P::Union(d, P::Circle(p, {0.40f, -0.02f}, 0.15f));
            return P::Union(d, P::Union(P::Polyline(p, left, 0.055f), P::Polyline(p, right, 0.055f)));
        },
        kWhite);
}

void Lock(P& g) {
    g.Fill(
        [](Vec2 p) {
            float shackle = P::Arc(p, {0, 0.22f}, 0.30f, 0.0f, kPi, 0.09f);
            // The legs run down to -0.05, past the body's top edge at 0.08, so shackle and body
            // join without a seam.
            shackle = P::Union(shackle, P::Segment(p, {-0.30f, 0.22f}, {-0.30f, -0.05f}, 0.09f));
            shackle = P::Union(shackle, P::Segment(p, {0.30f, 0.22f}, {0.30f, -0.05f}, 0.09f));
            float body = P::Box(p, {0, -0.34f}, {0.52f, 0.42f}, 0.10f);
            const float hole = P::Union(P::Circle(p, {0, -0.26f}, 0.10f), P::Box(p, {0, -0.44f}, {0.045f, 0.15f}, 0.02f));
            // The keyhole is taken from the body alone, before the union.
            body = P::Subtract(body, hole);
            return P::Union(shackle, body);
        },
        kWhite);
}

void StarGlyph(P& g) {
    // A five-pointed star reaches only about 0.81 of its radius downward, so the centre sits 0.05
    // low. With the rounding it spans about 0.84 up and 0.78 down.
    g.Fill([](Vec2 p) { return P::Star(p, {0, -0.05f}, 0.84f, 0.36f, 5) - 0.05f; }, kWhite);
}

void Check(P& g) {
    // The middle point is the low corner of the tick; the round joins of the polyline keep that
    // bend smooth.
    const std::array<Vec2, 3> tick{Vec2(-0.60f, 0.02f), Vec2(-0.18f, -0.42f), Vec2(0.62f, 0.46f)};
    g.Fill([&](Vec2 p) { return P::Polyline(p, tick, 0.12f); }, kWhite);
}

void Cross(P& g) {
    g.Fill([](Vec2 p) { return P::Union(P::Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.12f), P::Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.12f)); },
           kWhite);
}

void Gear(P& g) {
    g.Fill(
        [](Vec2 p) {
            float d = P::Circle(p, {0, 0}, 0.60f);
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * kPi / 4.0f;
                // Eight teeth 45 degrees apart, each turned to point outward. They span radius
                // 0.50 to 0.86, so their roots sink into the disc of radius 0.60.
                d = P::Union(d, P::RotatedBox(p, 0.68f * Vec2(std::cos(a), std::sin(a)), {0.18f, 0.13f}, a, 0.04f));
            }
            return P::Subtract(d, P::Circle(p, {0, 0}, 0.26f));
        },
        kWhite);
}

void Home(P& g) {
    const std::array<Vec2, 5> house{Vec2(-0.54f, -0.76f), Vec2(0.54f, -0.76f), Vec2(0.54f, 0.04f), Vec2(0.0f, 0.52f),
                                    Vec2(-0.54f, 0.04f)};
    const std::array<Vec2, 3> roof{Vec2(-0.80f, -0.02f), Vec2(0.0f, 0.72f), Vec2(0.80f, -0.02f)};
    g.Fill(
        [&](Vec2 p) {
            const float d = P::Union(P::Polygon(p, house), P::Polyline(p, roof, 0.10f));
            // The doorway reaches down to -0.82, below the floor at -0.76, so it is open at the
            // bottom instead of leaving a thin sill.
            return P::Subtract(d, P::Box(p, {0, -0.56f}, {0.14f, 0.26f}, 0.04f));
        },
        kWhite);
}

void Garage(P& g) {
    const std::array<Vec2, 5> shed{Vec2(-0.86f, -0.76f), Vec2(0.86f, -0.76f), Vec2(0.86f, 0.24f), Vec2(0.0f, 0.72f),
                                   Vec2(-0.86f, 0.24f)};
    const float slats[] = {0.0f, -0.22f, -0.44f, -0.66f};
    g.Fill(
        [&](Vec2 p) {
            float d = P::Polygon(p, shed) - 0.04f;
            // The opening is cut first and the door's slats are added back into it. They are 0.14
            // high and 0.22 apart, which leaves gaps of 0.08, the same as at the sides, where 0.58
            // meets 0.50.
            d = P::Subtract(d, P::Box(p, {0, -0.36f}, {0.58f, 0.48f}));
            for (float y : slats) d = P::Union(d, P::Box(p, {0, y}, {0.50f, 0.07f}, 0.02f));
            return d;
        },
        kWhite);
}

void Wrench(P& g) {
    g.Fill(
        [](Vec2 q) {
            // Drawn lying along the x axis and turned by 45 degrees, so the head ends up at the
            // upper right.
            const Vec2 p = Turn(q, 0.25f * kPi);
            float d = P::Segment(p, {-0.62f, 0}, {0.30f, 0}, 0.15f);
            float head = P::Circle(p, {0.48f, 0}, 0.36f);
            // The notch extends to x = 1.00, past the head's edge at 0.84, so the jaw is open at
            // its end.
            head = P::Subtract(head, P::Box(p, {0.74f, 0}, {0.26f, 0.13f}));
            d = P::Union(d, head);
            return P::Subtract(d, P::Circle(p, {-0.58f, 0}, 0.055f));
        },
        kWhite);
}

// The expression 0.10 - p.x is the distance to a half-plane, negative to the right of 0.10;
// intersecting it with the circle gives the lamp its flat back. The beams' caps end at x = -0.09,
// clear of that edge.
void Headlights(P& g) {
    g.Fill(
        [](Vec2 p) {
            // The lamp: the half disc to the right of x = 0.1, its beams to the left.
            float d = P::Intersect(P::Circle(p, {0.10f, 0}, 0.56f), 0.10f - p.x);
            for (float y : {0.39f, 0.13f, -0.13f, -0.39f}) d = P::Union(d, P::Segment(p, {-0.76f, y}, {-0.16f, y}, 0.07f));
            return d;
        },
        kWhite);
}

void Camera(P& g) {
    g.Fill(
        [](Vec2 p) {
            float d = P::Union(P::Box(p, {0, -0.10f}, {0.82f, 0.52f}, 0.14f), P::Box(p, {-0.18f, 0.46f}, {0.28f, 0.16f}, 0.06f));
            // Cuts a ring between radius 0.20 and 0.34 and leaves the disc inside it white, which
            // reads as the lens.
            d = P::Subtract(d, std::abs(glm::length(p - Vec2(0, -0.10f)) - 0.27f) - 0.07f);
            return P::Subtract(d, P::Circle(p, {0.56f, 0.22f}, 0.07f));
        },
        kWhite);
}

void Video(P& g) {
    const std::array<Vec2, 3> lens{Vec2(0.38f, 0.0f), Vec2(0.82f, 0.34f), Vec2(0.82f, -0.34f)};
    const std::array<Vec2, 3> play{Vec2(-0.36f, 0.22f), Vec2(0.04f, 0.0f), Vec2(-0.36f, -0.22f)};
    g.Fill(
        [&](Vec2 p) {
            // The triangle's tip, grown by 0.03, reaches x = 0.35 and so touches the body, whose
            // right edge is at 0.36.
            const float d = P::Union(P::Box(p, {-0.18f, 0}, {0.54f, 0.44f}, 0.12f), P::Polygon(p, lens) - 0.03f);
            return P::Subtract(d, P::Polygon(p, play) - 0.02f);
        },
        kWhite);
}

using Draw = void (*)(P&);
// One table entry. A plain function pointer keeps the table constexpr; drawers that need an
// argument are wrapped in lambdas without captures, which convert to it.
struct Recipe {
    std::string_view name;
    Draw draw;
};

// The order gives the text sprite indexes: <sprite=0> is the coin.
constexpr Recipe kRecipes[] = {
    {"coin", Coin},
    {"gem", Gem},
    {"wrench", Wrench},
    {"garage", Garage},
    {"headlights", Headlights},
    {"camera", Camera},
    {"pause", Pause},
    {"play", Play},
    {"arrow_left", [](P& g) { Arrow(g, kPi); }},
    {"arrow_right", [](P& g) { Arrow(g, 0.0f); }},
    {"arrow_up", [](P& g) { Arrow(g, 0.5f * kPi); }},
    {"arrow_down", [](P& g) { Arrow(g, -0.5f * kPi); }},
    {"back", Back},
    {"steer_left", [](P& g) { Steer(g, true); }},
    {"steer_right", [](P& g) { Steer(g, false); }},
    {"accelerate", [](P& g) { Pedal(g, true); }},
    {"brake", [](P& g) { Pedal(g, false); }},
    {"handbrake", Handbrake},
    {"reset", Reset},
    {"traction", Traction},
    {"lock", Lock},
    {"star", StarGlyph},
    {"check", Check},
    {"cross", Cross},
    {"settings", Gear},
    {"home", Home},
    {"video", Video},
};

// Built from the table at compile time, so the names keep its order and length. The array has
// static storage, which lets Names hand out a span of it.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kRecipes)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

// Null for an unknown name, which the callers test before using the recipe.
const Recipe* Find(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

// Bounds the work: at four floats per pixel, a canvas of this size already takes 16 MiB.
constexpr int kMaxPixels = 1024;

}  // namespace

std::span<const std::string_view> Icons::Names() { return kNames; }

// Paints anew on each call and stores nothing. An unknown name gives null without a message; a
// size of 0 becomes 1 and 5000 becomes 1024.
std::shared_ptr<Image2D> Icons::Draw(std::string_view name, int pixelSize) {
    const Recipe* r = Find(name);
    if (!r) return nullptr;
    IconPainter painter(std::clamp(pixelSize, 1, kMaxPixels));
    r->draw(painter);
    return painter.ToImage();
}

Sprite Icons::Get(std::string_view name, int pixelSize) {
    static std::map<std::pair<std::string, int>, Sprite, std::less<>> cache;
    static std::vector<std::string> warned;
    // Clamped before the key is made, so requests for 2000 and 5000 share the 1024 entry.
    const int size = std::clamp(pixelSize, 1, kMaxPixels);
    if (!Find(name)) {
        // Remembers names already reported, so a request repeated each frame logs one warning.
        if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
            warned.emplace_back(name);
            Log::Warning("Icons: there is no icon named \"" + std::string(name) + "\"");
        }
        // A default Sprite, and no cache entry is made for the unknown name.
        return {};
    }
    const auto key = std::make_pair(std::string(name), size);
    auto it = cache.find(key);
    // An image removed by someone else is drawn again.
    if (it == cache.end() || !Images2D::Get(it->second.image)) {
        Sprite s;
        s.image = Images2D::Add(Draw(name, size));
        s.size = Vec2(float(size));
        // Also overwrites the entry of a removed image; a plain insert would keep the old id and
        // the icon would be painted again on each call.
        it = cache.insert_or_assign(key, s).first;
    }
    return it->second;
}

void Icons::RegisterTextSprites(int pixelSize) {
    // The index follows the table order, so inserting a recipe in the middle shifts the number of
    // those after it in existing text.
    for (std::size_t i = 0; i < std::size(kRecipes); ++i)
        TextSprites::Register(std::string(kRecipes[i].name), int(i), Get(kRecipes[i].name, pixelSize).image);
}

}  // namespace platform::ui
