/*
 * Turns a string into glyph quads through two cached steps: parsed() reads the markup into styled
 * items, and LayoutFor() places those items in a box. Changing the string only raises version_, so
 * the work waits until a layout is next asked for. Emit() then takes each placed glyph from box
 * coordinates through element units to screen pixels and adds its quad to the mesh.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextSprites.h"

namespace platform::ui {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
}

void Text::AssignText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ++version_;
}

// The returned reference is to the cache, so a later call that parses again overwrites what it
// refers to.
const RichText& Text::parsed() const {
    if (parsedVersion_ != version_ || parsedSprites_ != TextSprites::generation() ||
        parsedMarkup_ != richText) {
        parsed_ = RichText::Parse(text_, richText);
        parsedVersion_ = version_;
        parsedSprites_ = TextSprites::generation();
        parsedMarkup_ = richText;
    }
    return parsed_;
}

// Holds the settings LayoutFor() depends on; one left out here would keep a stale layout after it
// changes.
Text::Key Text::CurrentKey(Vec2 box) const {
    Key k;
    k.version = version_;
    k.sprites = TextSprites::generation();
    k.fontSize = fontSize;
    k.minSize = fontSizeMin;
    k.maxSize = fontSizeMax;
    k.lineSpacing = lineSpacing;
    k.box = box;
    k.alignment = alignment;
    k.overflow = overflow;
    k.bold = bold;
    k.wrap = wrap;
    k.autoSize = autoSize;
    k.richText = richText;
    return k;
}

const TextLayoutResult& Text::layout() const {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : RectTransform::PlacementOf(transform().parent()).rect;
    return LayoutFor(Vec2(r.width, r.height));
}

const TextLayoutResult& Text::LayoutFor(Vec2 box) const {
    box = glm::max(box, Vec2(0.0f));
    const Key key = CurrentKey(box);
    if (!(key == layoutKey_)) {
        TextLayoutSettings s;
        s.fontSize = fontSize;
        s.box = box;
        s.alignment = alignment;
        s.wrap = wrap;
        s.overflow = overflow;
        s.lineSpacing = lineSpacing;
        s.bold = bold;
        layout_ =
            autoSize ? TextLayout::Fit(parsed(), s, fontSizeMin, fontSizeMax) : TextLayout::Lay(parsed(), s);
        layoutKey_ = key;
    }
    return layout_;
}

// Measures unwrapped at fontSize even when autoSize is on, and bypasses the layout cache, so each
// call lays the text out again.
Vec2 Text::preferredSize() const {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.wrap = false;
    s.bold = bold;
    s.lineSpacing = lineSpacing;
    return TextLayout::Lay(parsed(), s).extent;
}

void Text::Emit(MeshBuilder& mesh, const Placement& pl, Vec2 offset, const Vec4& tint, bool shadow) {
    const TextLayoutResult& lay = LayoutFor(Vec2(pl.rect.width, pl.rect.height));
    const RichText& rt = parsed();
    const Affine2D& m = pl.toScreen;
    const float pixelsPerUnit = m.ScaleY();
    const bool snap = m.AxisAligned();
    const Vec2 topLeft(pl.rect.x + offset.x, pl.rect.y + pl.rect.height + offset.y);
    // Box points grow downward from the top-left corner while element units grow upward, hence the
    // subtraction: with the top at 50, box y 30 lands at 20.
    auto local = [&](Vec2 boxPoint) { return Vec2(topLeft.x + boxPoint.x, topLeft.y - boxPoint.y); };
    FontAtlas& atlas = FontAtlas::Instance();
    const std::uint32_t atlasImage = atlas.image();

    for (const PlacedGlyph& g : lay.glyphs) {
        // A markup colour replaces the tint's colour but multiplies its alpha (0.5 and 0.5 give
        // 0.25); a shadow keeps its own colour and takes only the alpha.
        Vec4 c = tint;
        if (!shadow && g.color)
            c = Vec4(g.color->r, g.color->g, g.color->b, g.color->a * tint.a);
        else if (shadow && g.color)
            c.a *= g.color->a;
        if (c.a <= 0.0f) continue;

        if (g.sprite >= 0) {
            const InlineSprite& sp = rt.sprites[std::size_t(g.sprite)];
            // Four fifths of the picture stand above the pen and one fifth hangs below: 50 units
            // tall reaches 40 up and 10 down.
            const Vec2 tl = g.pen + Vec2(0.0f, -0.8f * g.spriteSize.y);
            const Vec2 br = tl + g.spriteSize;
            const Vec2 p[4] = {m.Apply(local({tl.x, br.y})), m.Apply(local(tl)), m.Apply(local({br.x, tl.y})),
                               m.Apply(local(br))};
            const Vec2 uv[4] = {
                {sp.uv.x, sp.uv.w}, {sp.uv.x, sp.uv.y}, {sp.uv.z, sp.uv.y}, {sp.uv.z, sp.uv.w}};
            // Pictures keep their own colours; only the alpha follows the text.
            Vec4 white(1.0f, 1.0f, 1.0f, tint.a);
            if (shadow) white = c;
            mesh.Quad(sp.image, p, uv, white);
            continue;
        }

        const int bucket = FontAtlas::PixelBucket(g.size * pixelsPerUnit);
        const AtlasGlyph& ag = atlas.Glyph(g.face, bucket, g.c);
        if (ag.empty()) continue;
        // Brings the atlas box back to layout size whatever bucket was picked: size 40 from a
        // 64-pixel bucket gives 0.625.
        const float k = g.size / float(bucket);  // units per atlas pixel
        const Vec2 tl = g.pen + Vec2(ag.box.x, ag.box.y) * k, br = g.pen + Vec2(ag.box.z, ag.box.w) * k;
        Vec2 p[4] = {m.Apply(local({tl.x, br.y})), m.Apply(local(tl)), m.Apply(local({br.x, tl.y})),
                     m.Apply(local(br))};
        if (snap) {
            // Whole-pixel pens keep small texts crisp.
            const Vec2 pen = m.Apply(local(g.pen));
            const Vec2 d = Vec2(std::round(pen.x), std::round(pen.y)) - pen;
            // All four corners move by the same amount, so the glyph shifts without changing
            // shape; a pen at 10.3 moves by -0.3.
            for (Vec2& q : p) q += d;
        }
        const Vec2 uv[4] = {{ag.uv.x, ag.uv.w}, {ag.uv.x, ag.uv.y}, {ag.uv.z, ag.uv.y}, {ag.uv.z, ag.uv.w}};
        mesh.Quad(atlasImage, p, uv, c);
    }
}

}  // namespace platform::ui
