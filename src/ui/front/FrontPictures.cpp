/*
 * Draws the front menus' pictures in code and hands them out as sprites. Car, ModeCard and
 * BottomFade paint flat shapes with IconPainter, while CarModel renders the car's meshes. Each
 * keeps a static map from everything it was asked for to a finished sprite, and takes an entry
 * only while Images2D still holds its image, redrawing it otherwise. The maps have no lock, so
 * these functions must not run on two threads at once.
 */
#include "ui/front/FrontPictures.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <tuple>

#include "platform/core/DrawList2D.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshPicture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/IconPainter.h"
#include "vehicle/CarAssets.h"
#include "vehicle/CarBodyGeometry.h"
#include "vehicle/CarTemplate.h"

namespace torvalo {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using P = platform::ui::IconPainter;

namespace {

// Larger requests are clamped, not refused: asking Car for 4000 gives a picture, and a sprite
// size, of 1024.
constexpr int kMaxPixels = 1024;

/// Turns colours grey for a locked card (luminance kept, a little darkened).
struct Tone {
    bool grey = false;
    Vec4 operator()(Vec4 c) const {
        if (!grey) return c;
        // Pure red becomes 0.30 * 0.8 = 0.24 in all three channels. Alpha passes through
        // unchanged, so see-through fills stay see-through.
        const float l = (0.30f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.8f;
        return Vec4(l, l, l, c.a);
    }
};

// Maps y = -1 to the bottom colour and y = 1 to the top one. The colours are captured by value
// because the returned function outlives this call.
P::Paint Vertical(Vec4 top, Vec4 bottom) {
    return [=](Vec2 p) { return glm::mix(bottom, top, std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f)); };
}

// Factors above 1 brighten, hence the clamp: 0.95 * 1.18 = 1.121 is held at 1. Alpha is left
// alone.
Vec4 Shade(Vec4 c, float k) {
    return Vec4(std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
                c.a);
}

// For square pictures only; CarModel fills in its own sprite because its picture is wider than
// high.
platform::ui::Sprite Register(const std::shared_ptr<platform::Image2D>& image, int size) {
    platform::ui::Sprite s;
    s.image = platform::Images2D::Add(image);
    s.size = Vec2(float(size));
    return s;
}

/// A side-view car of the given scale whose wheels stand on the line y = ground, centred on x.
void PaintCar(P& g, Vec2 at, float scale, Vec4 body, const Tone& tone) {
    // Takes a picture point into the car's own units. Distances measured there must be multiplied
    // by scale again, as each fill below does, or edges and roundings would be the wrong size on
    // small cars.
    const auto q = [=](Vec2 p) { return (p - at) / scale; };
    const std::array<Vec2, 9> outline{Vec2(-0.92f, -0.30f), Vec2(0.92f, -0.30f), Vec2(0.95f, -0.06f),
                                      Vec2(0.80f, 0.04f),   Vec2(0.40f, 0.08f),  Vec2(0.14f, 0.34f),
                                      Vec2(-0.40f, 0.34f),  Vec2(-0.64f, 0.08f), Vec2(-0.92f, 0.02f)};
    const std::array<Vec2, 4> glass{Vec2(0.10f, 0.27f), Vec2(0.30f, 0.08f), Vec2(-0.58f, 0.08f),
                                    Vec2(-0.38f, 0.27f)};
    // The shadow on the road.
    g.Fill([&](Vec2 p) { return P::Box(q(p), {0, -0.48f}, {0.92f, 0.05f}, 0.05f) * scale; },
           tone(Vec4(0, 0, 0, 0.35f)));
    // Taking 0.05 off the distance pushes the outline out by that much and rounds its corners. The
    // order of fills matters from here on: glass goes over the body, the pillar over the glass,
    // and hubs over tyres.
    g.Fill([&](Vec2 p) { return (P::Polygon(q(p), outline) - 0.05f) * scale; },
           [&](Vec2 p) {
               // The shading runs over the outline's own height, from -0.30 to 0.34, which is
               // where the 0.64 comes from.
               const Vec2 l = q(p);
               return glm::mix(tone(Shade(body, 0.62f)), tone(Shade(body, 1.18f)),
                               std::clamp((l.y + 0.30f) / 0.64f, 0.0f, 1.0f));
           });
    // A light crease along the flank.
    g.Fill([&](Vec2 p) { return P::Box(q(p), {0.0f, -0.04f}, {0.86f, 0.018f}, 0.01f) * scale; },
           tone(Vec4(1, 1, 1, 0.35f)));
    g.Fill([&](Vec2 p) { return (P::Polygon(q(p), glass) - 0.01f) * scale; }, tone(Vec4(0.10f, 0.16f, 0.26f, 1)));
    g.Fill([&](Vec2 p) { return P::Box(q(p), {-0.12f, 0.17f}, {0.025f, 0.11f}) * scale; }, tone(Shade(body, 0.8f)));
    // The pale lamp at +x and the red one at -x make the car face right.
    g.Fill([&](Vec2 p) { return P::Box(q(p), {0.88f, -0.02f}, {0.06f, 0.03f}, 0.02f) * scale; },
           tone(Vec4(1.0f, 0.95f, 0.72f, 1)));
    g.Fill([&](Vec2 p) { return P::Box(q(p), {-0.89f, -0.02f}, {0.04f, 0.035f}, 0.015f) * scale; },
           tone(Vec4(0.95f, 0.15f, 0.15f, 1)));
    // The tyres reach down to -0.30 - 0.20 = -0.50 in car units, so a car touches the road half a
    // scale below at.y: with y -0.40 and scale 0.34 that is -0.57.
    for (float x : {-0.56f, 0.56f}) {
        g.Fill([&](Vec2 p) { return P::Circle(q(p), {x, -0.30f}, 0.20f) * scale; }, tone(Vec4(0.07f, 0.08f, 0.10f, 1)));
        g.Fill([&](Vec2 p) { return P::Circle(q(p), {x, -0.30f}, 0.115f) * scale; }, tone(Vec4(0.78f, 0.80f, 0.84f, 1)));
        g.Fill([&](Vec2 p) { return P::Circle(q(p), {x, -0.30f}, 0.04f) * scale; }, tone(Vec4(0.35f, 0.37f, 0.42f, 1)));
    }
}

float CardShape(Vec2 p) { return P::Box(p, {0, 0}, {0.98f, 0.98f}, 0.14f); }

/// Clips a shape to the card.
P::Shape InCard(P::Shape s) {
    // The shape is moved into the returned function, so temporary lambdas can be passed in.
    // Scenery that runs past the rounded corners is cut there.
    return [s = std::move(s)](Vec2 p) { return P::Intersect(s(p), CardShape(p)); };
}

void FreeRoamCard(P& g, const Tone& t) {
    g.Fill(CardShape, Vertical(t(Vec4(0.20f, 0.45f, 0.95f, 1)), t(Vec4(0.62f, 0.80f, 1.0f, 1))));
    // The skyline.
    const std::array<Vec4, 6> towers{Vec4(-0.80f, 0.10f, 0.16f, 0.42f), Vec4(-0.50f, 0.20f, 0.14f, 0.62f),
                                     Vec4(-0.20f, 0.05f, 0.16f, 0.36f), Vec4(0.12f, 0.25f, 0.15f, 0.72f),
                                     Vec4(0.44f, 0.10f, 0.14f, 0.48f),  Vec4(0.76f, 0.15f, 0.18f, 0.56f)};
    // In each entry x is the centre, z the half width and w the half height, with the box centre
    // at y - w / 2. The first tower runs from 0.31 down to -0.53; every tower ends below the
    // road's top edge at -0.32, so the road, painted afterwards, hides their feet.
    for (const Vec4& b : towers) {
        g.Fill(InCard([b](Vec2 p) { return P::Box(p, {b.x, b.y - b.w * 0.5f}, {b.z, b.w}); }),
               t(Vec4(0.16f, 0.24f, 0.46f, 1)));
        for (float wy = b.y + 0.3f; wy > b.y - b.w * 1.2f; wy -= 0.16f)
            g.Fill(InCard([b, wy](Vec2 p) { return P::Box(p, {b.x, wy}, {b.z * 0.6f, 0.025f}); }),
                   t(Vec4(1.0f, 0.85f, 0.45f, 0.55f)));
    }
    g.Fill(InCard([](Vec2 p) { return P::Box(p, {0, -0.66f}, {1.0f, 0.34f}); }), t(Vec4(0.22f, 0.23f, 0.27f, 1)));
    // Six lane dashes, from x = -0.9 to 0.9.
    for (float x = -0.9f; x < 1.0f; x += 0.36f)
        g.Fill(InCard([x](Vec2 p) { return P::Box(p, {x, -0.66f}, {0.09f, 0.018f}); }), t(Vec4(1, 1, 1, 0.9f)));
    PaintCar(g, {-0.52f, -0.40f}, 0.34f, Vec4(0.95f, 0.72f, 0.12f, 1), t);
    PaintCar(g, {0.02f, -0.70f}, 0.38f, Vec4(0.90f, 0.18f, 0.20f, 1), t);
    PaintCar(g, {0.58f, -0.42f}, 0.32f, Vec4(0.25f, 0.85f, 0.55f, 1), t);
}

void NoTrafficCard(P& g, const Tone& t) {
    g.Fill(CardShape, Vertical(t(Vec4(0.98f, 0.55f, 0.30f, 1)), t(Vec4(1.0f, 0.86f, 0.55f, 1))));
    g.Fill(InCard([](Vec2 p) { return P::Circle(p, {0.45f, 0.35f}, 0.22f); }), t(Vec4(1.0f, 0.96f, 0.80f, 1)));
    // Both hills are big circles centred below the card, with tops at 0 and -0.05, close to the
    // road's far end at -0.05.
    g.Fill(InCard([](Vec2 p) { return P::Circle(p, {-0.55f, -1.05f}, 1.05f); }), t(Vec4(0.30f, 0.62f, 0.34f, 1)));
    g.Fill(InCard([](Vec2 p) { return P::Circle(p, {0.75f, -1.25f}, 1.20f); }), t(Vec4(0.24f, 0.52f, 0.30f, 1)));
    // An empty road running to the horizon.
    const std::array<Vec2, 4> road{Vec2(-0.70f, -1.0f), Vec2(0.70f, -1.0f), Vec2(0.06f, -0.05f), Vec2(-0.06f, -0.05f)};
    g.Fill(InCard([&](Vec2 p) { return P::Polygon(p, road); }), t(Vec4(0.24f, 0.25f, 0.29f, 1)));
    for (float y : {-0.85f, -0.52f, -0.28f, -0.12f}) {
        // Dashes shrink towards the horizon: at y = -0.85 the half size is 0.0375 by 0.0795, at y
        // = -0.12 only 0.0156 by 0.0284.
        const float w = 0.012f + (-y) * 0.03f, h = 0.02f + (-y) * 0.07f;
        g.Fill(InCard([=](Vec2 p) { return P::Box(p, {0, y}, {w, h}); }), t(Vec4(1.0f, 0.92f, 0.55f, 1)));
    }
}

void CheckpointCard(P& g, const Tone& t) {
    g.Fill(CardShape, Vertical(t(Vec4(0.42f, 0.30f, 0.85f, 1)), t(Vec4(0.72f, 0.55f, 0.98f, 1))));
    g.Fill(InCard([](Vec2 p) { return P::Box(p, {0, -0.78f}, {1.0f, 0.24f}); }), t(Vec4(0.24f, 0.25f, 0.29f, 1)));
    g.Fill(InCard([](Vec2 p) { return P::Box(p, {-0.42f, -0.05f}, {0.035f, 0.72f}, 0.02f); }),
           t(Vec4(0.85f, 0.86f, 0.90f, 1)));
    // The chequered flag.
    g.Fill(InCard([](Vec2 p) { return P::Box(p, {0.08f, 0.36f}, {0.48f, 0.30f}, 0.02f); }), t(Vec4(1, 1, 1, 1)));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            // Only cells with an even sum are painted dark, 12 of the 24; the white flag
            // underneath shows through the others.
            if ((row + col) % 2) continue;
            const Vec2 c(-0.32f + 0.16f * float(col), 0.58f - 0.15f * float(row));
            g.Fill(InCard([c](Vec2 p) { return P::Box(p, c, {0.08f, 0.075f}); }), t(Vec4(0.08f, 0.09f, 0.12f, 1)));
        }
}

}  // namespace

// The address only tells cache entries apart; the drawing depends on colour and size. The colour's
// alpha is ignored, and the body is painted opaque.
platform::ui::Sprite FrontPictures::Car(const std::string& address, Vec4 bodyColor, int pixelSize) {
    const int size = std::clamp(pixelSize, 8, kMaxPixels);
    using Key = std::tuple<std::string, float, float, float, int>;
    static std::map<Key, platform::ui::Sprite> cache;
    const Key key{address, bodyColor.r, bodyColor.g, bodyColor.b, size};
    auto it = cache.find(key);
    if (it == cache.end() || !platform::Images2D::Get(it->second.image)) {
        P painter(size);
        PaintCar(painter, {0.0f, -0.10f}, 1.0f, Vec4(bodyColor.r, bodyColor.g, bodyColor.b, 1.0f), Tone{});
        // An entry whose image is gone still occupies its key, so it has to be overwritten; a
        // plain insert would keep the dead sprite.
        it = cache.insert_or_assign(key, Register(painter.ToImage(), size)).first;
    }
    return it->second;
}

namespace {

/// The average colour of a skin's texture: a skin-only car's picture wears it.
Vec4 SkinColour(const std::string& address) {
    auto texture = std::dynamic_pointer_cast<platform::Texture2D>(vehicle::CarAssets::TextureAt(address));
    // An address that yields no usable texture gives a neutral grey, so callers get a colour
    // either way.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return Vec4(0.6f, 0.6f, 0.6f, 1.0f);
    Vec4 sum(0.0f);
    // Samples a grid and not every pixel: a 512-wide texture is read every 32 pixels. Below 16
    // pixels the division gives 0, which would never advance the loops, so the step is at least 1.
    const int step = std::max(1, texture->width() / 16);
    int n = 0;
    for (int y = 0; y < texture->height(); y += step)
        for (int x = 0; x < texture->width(); x += step, ++n) sum += texture->GetPixel(x, y);
    return Vec4(Vec3(sum) / float(std::max(1, n)), 1.0f);
}

/// A wheel standing along the car's x axis: the tyre and, on the outer face, the rim.
std::shared_ptr<platform::Mesh> WheelMesh(float radius, float width, int spokes) {
    platform::MeshBuilder b;
    const platform::Mat4 alongAxle = glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), Vec3(0, 0, 1));
    b.SetTransform(alongAxle);
    b.AddCylinder(radius, width, 20);
    // Tyre and rim are separate submeshes so that CarModel can give the wheel part two colours,
    // tyre first and rim second.
    b.BeginSubMesh();
    // The rim sits just beyond the +x face and the spokes a little further out, so neither is
    // buried in the tyre. Only that side is dressed, which is why left wheels have to be turned.
    b.SetTransform(glm::translate(platform::Mat4(1.0f), Vec3(width * 0.5f + 0.005f, 0, 0)) * alongAxle);
    b.AddCylinder(radius * 0.62f, 0.01f, 20);
    for (int k = 0; k < spokes; ++k) {
        const float a = glm::two_pi<float>() * float(k) / float(std::max(1, spokes));
        b.SetTransform(glm::translate(platform::Mat4(1.0f), Vec3(width * 0.5f + 0.012f, 0, 0)) *
                       glm::rotate(platform::Mat4(1.0f), a, Vec3(1, 0, 0)));
        b.AddBox({0.01f, radius * 1.2f, radius * 0.12f});
    }
    return b.Build("PictureWheel");
}

}  // namespace

// With draw false this is only a lookup: it returns an empty sprite when the picture is not ready.
// The body colour is part of the key, so a skin-only car has its texture sampled even when the
// picture is already cached.
platform::ui::Sprite FrontPictures::CarModel(VehicleData::Data& record, bool draw, int pixelWidth) {
    const int width = std::clamp(pixelWidth, 16, kMaxPixels);
    // A 3:2 picture; a width of 768 gives a height of 512.
    const int height = width * 2 / 3;
    Vec4 body = ColorIds::GetColorFromPaint(record.CurrentPaint());
    std::string skin;
    if (record.isSkinOnly) {
        const int index = record.CurrentSkinIndex();
        // An index outside the list leaves skin empty, and the body then falls back to grey.
        if (index >= 0 && std::size_t(index) < record.carTextures.size()) skin = record.carTextures[std::size_t(index)].carTextures;
        body = skin.empty() ? Vec4(0.6f, 0.6f, 0.6f, 1.0f) : SkinColour(skin);
    }
    const Vec4 rims = ColorIds::GetColorForRims(record.CurrentRimColor());
    // Dark glass with 35% of the chosen tint mixed in, and alpha fixed at 1, so the windows are
    // drawn opaque.
    const Vec4 glass = glm::mix(Vec4(0.08f, 0.12f, 0.18f, 1.0f),
                                Vec4(Vec3(ColorIds::GetColorFromWindow(record.CurrentWindowColor(), record.CurrentWindowTransparency())), 1.0f),
                                0.35f);
    using Key = std::tuple<int, float, float, float, int, int, int>;
    static std::map<Key, platform::ui::Sprite> cache;
    const Key key{int(record.vehicleId), body.r, body.g, body.b, int(record.CurrentRim()),
                  int(record.CurrentRimColor()) * 16 + int(record.CurrentWindowColor()), width};
    auto it = cache.find(key);
    if (it != cache.end() && platform::Images2D::Get(it->second.image)) return it->second;
    if (!draw) return {};

    const vehicle::CarTemplate carTemplate = vehicle::CarTemplate::LoadOrDefault(record.vehicleId);
    const vehicle::CarBodyGeometry geometry = vehicle::CarBodyGeometry::Build(carTemplate);
    const auto wheel = WheelMesh(carTemplate.wheelRadius, carTemplate.wheelWidth,
                                 vehicle::CarAssets::StyleOf(record.CurrentRim()).spokes);
    std::vector<platform::MeshPicture::Part> parts;
    // The parts hold raw pointers, so geometry and wheel must stay alive until Draw has returned.
    parts.push_back({geometry.body.get(), platform::Mat4(1.0f), {body, Vec4(1.0f)}});
    parts.push_back({geometry.windows.get(), platform::Mat4(1.0f), {glass}});
    for (const vehicle::CarTemplateWheel& w : carTemplate.wheels) {
        // Lowers the wheel by half the suspension travel: a distance of 0.2 puts it 0.1 below its
        // template position.
        Vec3 at = w.position - Vec3(0.0f, carTemplate.suspensionDistance * 0.5f, 0.0f);
        const bool left = at.x < 0.0f;
        platform::Mat4 model = glm::translate(platform::Mat4(1.0f), at);
        // A half turn about the vertical axis brings the rim side to the outside on the car's
        // left.
        if (left) model = glm::rotate(model, glm::pi<float>(), Vec3(0, 1, 0));
        parts.push_back({wheel.get(), model, {Vec4(0.07f, 0.07f, 0.08f, 1.0f), rims}});
    }
    // From the front right corner, a little above: the nose and the right side both show.
    auto image = platform::MeshPicture::Draw(parts, Vec3(-0.85f, -0.38f, -0.75f), width, height);
    platform::ui::Sprite sprite;
    sprite.image = platform::Images2D::Add(image);
    sprite.size = Vec2(float(width), float(height));
    return cache.insert_or_assign(key, sprite).first->second;
}

platform::ui::Sprite FrontPictures::ModeCard(Mode mode, bool grey, int pixelSize) {
    const int size = std::clamp(pixelSize, 8, kMaxPixels);
    using Key = std::tuple<int, bool, int>;
    static std::map<Key, platform::ui::Sprite> cache;
    // Grey is part of the key, so the locked and unlocked versions of a card are cached side by
    // side.
    const Key key{int(mode), grey, size};
    auto it = cache.find(key);
    if (it == cache.end() || !platform::Images2D::Get(it->second.image)) {
        P painter(size);
        const Tone tone{grey};
        // There is no default case: a mode added to the enum needs its own painter here, or its
        // card stays blank.
        switch (mode) {
            case Mode::FreeRoam: FreeRoamCard(painter, tone); break;
            case Mode::NoTraffic: NoTrafficCard(painter, tone); break;
            case Mode::Checkpoint: CheckpointCard(painter, tone); break;
        }
        it = cache.insert_or_assign(key, Register(painter.ToImage(), size)).first;
    }
    return it->second;
}

platform::ui::Sprite FrontPictures::BottomFade(Vec4 color) {
    static std::map<std::tuple<float, float, float, float>, platform::ui::Sprite> cache;
    const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
    auto it = cache.find(key);
    if (it == cache.end() || !platform::Images2D::Get(it->second.image)) {
        P painter(64);
        // Keeps the colour and drops only the alpha, so the blend does not drift towards black on
        // its way to clear.
        const Vec4 clear(color.r, color.g, color.b, 0.0f);
        // Eased, so the band has no visible top edge.
        painter.Fill([](Vec2 p) { return P::Box(p, {0, 0}, {1.2f, 1.2f}); },
                     [=](Vec2 p) {
                         // t is 0 at the top edge and 1 at the bottom. The smoothstep below turns
                         // 0.25 into about 0.16 and leaves 0.5 at 0.5.
                         const float t = std::clamp(0.5f - p.y * 0.5f, 0.0f, 1.0f);
                         return glm::mix(clear, color, t * t * (3.0f - 2.0f * t));
                     });
        it = cache.insert_or_assign(key, Register(painter.ToImage(), 64)).first;
    }
    return it->second;
}

}  // namespace torvalo
