/*
 * Builds the small widgets the front menus share, and the outline sprite and car count text that
 * go with them. The widget functions take a parent and a Place, size their inner parts from the
 * Place's height, and return the text or button the caller goes on to use, except Badge, which
 * returns nothing. OutlineSprite is computed pixel by pixel on first use and kept in a static.
 */
#include "ui/front/FrontLook.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/VehicleData.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace torvalo::front {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

ui::Button* IconTextButton(ui::Build::Parent parent, const std::string& name, const char* icon,
                           const std::string& text, const ui::Place& place, ui::ButtonStyle style) {
    // The button's own text is left empty; a separate label carries the word, so that it can start
    // to the right of the icon.
    ui::Button* b = ui::Build::Button(parent, name, "", place, style);
    const float h = place.size.y;
    // For a button 130 high the icon is 67.6 wide and starts at 31.2, so it ends at 98.8. The
    // label's left inset is 39 + 67.6 = 106.6, which leaves a gap of 7.8.
    const float s = h * 0.52f;
    const Vec4 ink = ui::Style::ButtonTextColor(style);
    ui::Image* glyph = ui::Build::Image(*b, "Icon", ui::Place::Left({h * 0.24f, 0}, {s, s}), ui::Icons::Get(icon, 128), ink);
    glyph->raycastTarget = false;
    glyph->preserveAspect = true;
    ui::Text* label = ui::Build::Label(*b, "Label", text, ui::Place::Fill(Vec4(h * 0.30f + s, 10, 24, 10)),
                                       ui::Style::buttonTextSize, ui::TextAnchor::MiddleCenter, true, ink);
    // Long words may shrink down to size 20 instead of spilling out, and short ones may grow 6
    // above the normal button size.
    label->autoSize = true;
    label->fontSizeMin = 20.0f;
    label->fontSizeMax = ui::Style::buttonTextSize + 6.0f;
    return b;
}

ui::Text* StatCard(ui::Build::Parent parent, const std::string& name, const std::string& valueName,
                   const std::string& caption, const char* icon, const ui::Place& place) {
    ui::RectTransform* card = ui::Build::Panel(parent, name, place, ui::Style::Hex(0x0B1228D9), 30.0f);
    const float h = place.size.y;
    ui::Image* disc = ui::Build::Image(*card, "iconBack", ui::Place::Left({14, 0}, {h - 28, h - 28}),
                                       ui::Sprites::Circle(), ui::Style::panelLight);
    disc->raycastTarget = false;
    ui::Image* glyph = ui::Build::Image(*disc, "Icon", ui::Place::Fill(h * 0.14f), ui::Icons::Get(icon, 96), kGold);
    glyph->raycastTarget = false;
    glyph->preserveAspect = true;
    // The disc starts at 14 and is h - 28 wide, so it ends at h - 14 and the text begins 20 units
    // after it at any card height.
    const float left = h + 6.0f;
    ui::Build::Label(*card, "caption", caption, ui::Place::Fill(Vec4(left, 12, 20, h * 0.56f)), ui::Style::smallSize - 4.0f,
                     ui::TextAnchor::MiddleLeft, true, ui::Style::textMuted);
    // Starts out empty; the caller keeps the returned text and fills in the value.
    return ui::Build::Label(*card, valueName, "", ui::Place::Fill(Vec4(left, h * 0.40f, 20, 10)), ui::Style::headingSize - 6.0f,
                            ui::TextAnchor::MiddleLeft, true);
}

ui::Sprite OutlineSprite() {
    static ui::Sprite sprite;
    // The cached sprite is reused only while the image store still holds its picture; otherwise it
    // is drawn again.
    if (sprite.valid() && platform::Images2D::Get(sprite.image)) return sprite;
    // 2 * 56 + 2 = 114 pixels: two corners of radius 56 with a 2-pixel core between them, the part
    // a sliced image can stretch.
    constexpr int r = 56, size = 2 * r + 2;
    constexpr float thickness = 8.0f;
    auto img = std::make_shared<platform::Image2D>();
    img->width = size;
    img->height = size;
    // All bytes start at 255, and the loop below writes only alpha. The colour stays white, so an
    // image's tint decides what is seen.
    img->rgba.assign(std::size_t(size) * size * 4, 255);
    const float half = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float qx = std::abs(float(x) + 0.5f - half) - (half - float(r)),
                        qy = std::abs(float(y) + 0.5f - half) - (half - float(r));
            // Signed distance to the rounded square: 0 on its outer edge, negative inside.
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                            float(r);
            // Turns the filled shape into a ring that is negative only for d between -8 and 0. On
            // the middle row, pixel 7 has d = -7.5 and comes out opaque, while pixel 8 has d =
            // -8.5 and comes out clear.
            const float band = std::abs(d + thickness * 0.5f) - thickness * 0.5f;
            img->rgba[(std::size_t(y) * size + std::size_t(x)) * 4 + 3] =
                std::uint8_t(std::clamp(0.5f - band, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    sprite.image = platform::Images2D::Add(std::move(img));
    sprite.size = Vec2(float(size));
    sprite.border = Vec4(float(r));
    sprite.pixelsPerUnit = 2.0f;
    return sprite;
}

void Badge(ui::Build::Parent parent, const std::string& mark) {
    ui::Image* dot = ui::Build::Image(parent, "badge", ui::Place::TopRight({-14, -14}, {52, 52}), ui::Sprites::Circle(),
                                      ui::Style::danger);
    dot->raycastTarget = false;
    ui::Build::Label(*dot, "mark", mark, ui::Place::Fill(), ui::Style::smallSize, ui::TextAnchor::MiddleCenter, true);
}

// Without a catalogue both counts are 0 and the text is "0/0".
std::string CarsCollectedText() {
    VehicleData* catalogue = VehicleData::Instance;
    const int owned = catalogue ? catalogue->PurchasedCount() : 0;
    const int cars = catalogue ? int(catalogue->dataList.size()) : 0;
    return platform::Format("{0}/{1}", owned, cars);
}

}  // namespace torvalo::front
