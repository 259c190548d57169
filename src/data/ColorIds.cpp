/*
 * Turns customisation choices into RGBA colours through constant tables indexed by the
 * enumeration's value. Paint, rims, smoke and underglow go through Lookup, which also supplies the
 * fallback for undeclared values. Window tint reads two tables itself, because colour and opacity
 * are chosen separately. Position is the sole link between a colour and its member, so the entries
 * must follow the declaration order in ColorIds.h.
 */
#include "data/ColorIds.h"

#include <array>

namespace torvalo {
namespace {

using platform::Vec4;

// Each table is indexed by the enumeration's value; undeclared values take the stated fallback.
template <class E, std::size_t N>
Vec4 Lookup(const std::array<Vec4, N>& table, E value, Vec4 fallback) {
    // A member added to the enumeration without a larger table stops the build here, which keeps
    // the index below inside the array.
    static_assert(N == EnumCount<E>());
    return IsDefined(value) ? table[static_cast<std::size_t>(value)] : fallback;
}

constexpr std::array<Vec4, 15> kPaint{
    ColorIds::redValue,       ColorIds::blueValue,      ColorIds::yellowValue,     ColorIds::greenValue,
    ColorIds::lightBlueValue, ColorIds::maroonValue,    ColorIds::orangeValue,     ColorIds::silverValue,
    ColorIds::purpleValue,    ColorIds::darkGreenValue, ColorIds::blueSilverValue, ColorIds::bronzeValue,
    ColorIds::darkOrange,     ColorIds::pinkValue,      ColorIds::blackValue};

constexpr std::array<Vec4, 15> kRims{
    Vec4{1, 0, 0, 1},           Vec4{0, 0.33f, 1, 1},         Vec4{1, 1, 0, 1},
    Vec4{0, 1, 0, 1},           Vec4{0, 0.826f, 1, 1},        Vec4{0.915f, 0, 0.178f, 1},
    Vec4{1, 0.5f, 0, 1},        Vec4{1, 1, 1, 1},             Vec4{0.764f, 0, 1, 1},
    Vec4{0, 0.641f, 0.012f, 1}, Vec4{0.713f, 1, 0.983f, 1},   Vec4{0.924f, 0.697f, 0.511f, 1},
    Vec4{0.716f, 0.286f, 0, 1}, Vec4{1, 0, 0.484f, 1},        ColorIds::redValue};

// Clear is handled apart: its alpha does not follow the transparency.
constexpr std::array<Vec4, 10> kWindow{
    Vec4{1, 1, 1, 0.15f},   Vec4{1, 0.836f, 0, 1}, Vec4{1, 1, 1, 1},         Vec4{0.76f, 0, 1, 1},
    Vec4{1, 0, 0.654f, 1},  Vec4{1, 0.535f, 0, 1}, Vec4{0, 1, 0.132f, 1},    Vec4{1, 0.009f, 0, 1},
    Vec4{0, 0.821f, 1, 1},  Vec4{0.05f, 0.05f, 0.05f, 1}};
// Indexed by WindowTransparency: Light 0.5, Medium 0.75, Heavy 0.95, Empty 0.
constexpr std::array<float, 4> kWindowAlpha{0.5f, 0.75f, 0.95f, 0.f};

constexpr Vec4 kSmokeGrey{0.75f, 0.75f, 0.75f, 1};
constexpr std::array<Vec4, 8> kSmoke{
    kSmokeGrey,                     Vec4{0.858f, 0.362f, 0.151f, 1}, Vec4{0.751f, 0.151f, 0.858f, 1},
    Vec4{0.858f, 0.748f, 0.151f, 1}, Vec4{0.858f, 0.151f, 0.151f, 1}, Vec4{0.751f, 0.151f, 0.436f, 1},
    Vec4{0.151f, 0.858f, 0.151f, 1}, Vec4{0.151f, 0.151f, 0.858f, 1}};

constexpr Vec4 kGlowOff{0, 0, 0, 1};
constexpr std::array<Vec4, 11> kGlow{
    kGlowOff,                Vec4{1, 0.2f, 0.2f, 1},   Vec4{0.434f, 1, 0.2f, 1}, Vec4{0.2f, 1, 1, 1},
    Vec4{1, 1, 0.2f, 1},     Vec4{1, 1, 1, 1},         Vec4{0.642f, 0.2f, 1, 1}, Vec4{1, 0.2f, 0.76f, 1},
    Vec4{1, 0.45f, 0.2f, 1}, Vec4{0.2f, 1, 0.2f, 1},   Vec4{0.2f, 0.2f, 1, 1}};

}  // namespace

Vec4 ColorIds::GetColorFromPaint(PaintID paint) { return Lookup(kPaint, paint, redValue); }

Vec4 ColorIds::GetColorForRims(PaintID paint) { return Lookup(kRims, paint, redValue); }

Vec4 ColorIds::GetColorFromWindow(WindowID color, WindowTransparency transparency) {
    // Returns before the alpha is replaced, so Clear keeps its 0.15 at every transparency.
    // Undeclared colours must leave here too, since they would index outside the table.
    if (!IsDefined(color) || color == WindowID::Clear) return kWindow[0];
    Vec4 tint = kWindow[static_cast<std::size_t>(color)];
    // Overwrites the table's alpha of 1: Black with Heavy gives 0.05, 0.05, 0.05, 0.95. An
    // undeclared transparency counts as Light.
    tint.a = IsDefined(transparency) ? kWindowAlpha[static_cast<std::size_t>(transparency)] : kWindowAlpha[0];
    return tint;
}

Vec4 ColorIds::GetColorFromSmoke(SmokeID color, bool isPreview) {
    Vec4 smoke = Lookup(kSmoke, color, kSmokeGrey);
    // Set after the lookup, so the grey fallback gets the same alpha as a declared colour.
    smoke.a = isPreview ? 1.f : 0.175f;
    return smoke;
}

Vec4 ColorIds::GetColorFromGlow(UnderCarLightID color) { return Lookup(kGlow, color, kGlowOff); }

}  // namespace torvalo
