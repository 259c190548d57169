/*
 * Reads TrueType files into memory and answers layout questions by scaling font units to the asked
 * em size. A static slot holds each face: Get fills it on first use, Load replaces it. The
 * measuring and drawing methods consult stb only once Read has set ok, and otherwise use box
 * metrics or an empty bitmap. Glyph metrics and kerning are cached unscaled, so one entry serves
 * every size.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/Log.h"

namespace platform::ui {
namespace {
// Box metrics used when a face could not be read (fractions of the em).
constexpr float kFallbackAscent = 0.76f, kFallbackDescent = 0.24f, kFallbackAdvance = 0.55f;
}  // namespace

struct Font::Impl {
    // info points into these bytes, so they must stay alive and unmoved for as long as glyphs are
    // read.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;
    float unitsPerEm = 1;
    struct Metrics {
        int glyph;
        int advance;
    };
    // Mutable because const getters fill the caches: even measuring text writes here.
    mutable std::unordered_map<char32_t, Metrics> metrics;
    mutable std::unordered_map<std::uint64_t, int> kerning;

    const Metrics& Of(char32_t c) const {
        auto it = metrics.find(c);
        if (it != metrics.end()) return it->second;
        // A character the face lacks gets glyph 0, the missing-glyph shape, and is cached like any
        // other.
        Metrics m{stbtt_FindGlyphIndex(&info, int(c)), 0};
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, m.glyph, &m.advance, &lsb);
        return metrics.emplace(c, m).first->second;
    }
    float Scale(float size) const { return size / unitsPerEm; }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

const char* Font::DefaultPath(FontFace face) {
    return face == FontFace::Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::unique_ptr<Font>& Font::Slot(FontFace face) {
    static std::unique_ptr<Font> faces[2];
    return faces[face == FontFace::Bold ? 1 : 0];
}

Font& Font::Get(FontFace face) {
    auto& slot = Slot(face);
    if (!slot) {
        // The constructor is private, which make_unique cannot reach.
        slot.reset(new Font());
        std::string reason;
        // The slot stays filled after a failure, so later calls neither retry the file nor log
        // again.
        if (!slot->Read(DefaultPath(face), reason))
            Log::Error(std::string("Font ") + DefaultPath(face) + " could not be read: " + reason +
                       "; texts are laid out without glyphs");
    }
    return *slot;
}

bool Font::Load(FontFace face, const std::string& path) {
    std::unique_ptr<Font> font(new Font());
    std::string reason;
    if (!font->Read(path, reason)) {
        Log::Error("Font " + path + " could not be read: " + reason);
        return false;
    }
    // Replaced only after a successful read, so a bad path keeps the face in use. The old Font is
    // destroyed here, and references obtained from Get end with it.
    Slot(face) = std::move(font);
    return true;
}

bool Font::Read(const std::string& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is turned into -1 here, so stb is never handed a buffer without bytes.
    const int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        reason = "not a TrueType font";
        impl_->data.clear();
        return false;
    }
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
    // The em square: the scale stb gives for one pixel per em, inverted.
    impl_->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    impl_->ok = true;
    return true;
}

bool Font::loaded() const {
    return impl_->ok;
}

float Font::Ascent(float size) const {
    return impl_->ok ? float(impl_->ascent) * impl_->Scale(size) : size * kFallbackAscent;
}

float Font::Descent(float size) const {
    // Font files store the descent as a negative number below the baseline; the sign is flipped to
    // give a positive depth.
    return impl_->ok ? -float(impl_->descent) * impl_->Scale(size) : size * kFallbackDescent;
}

float Font::LineGap(float size) const {
    return impl_->ok ? float(impl_->lineGap) * impl_->Scale(size) : 0.0f;
}

float Font::Advance(char32_t c, float size) const {
    if (!impl_->ok) return size * kFallbackAdvance;
    return float(impl_->Of(c).advance) * impl_->Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    if (!impl_->ok) return 0.0f;
    // The left character takes the high 32 bits, so "AV" and "VA" are separate entries. Pairs
    // without kerning are cached too, as 0.
    const std::uint64_t key = (std::uint64_t(left) << 32) | right;
    auto it = impl_->kerning.find(key);
    if (it == impl_->kerning.end())
        it = impl_->kerning
                 .emplace(key, stbtt_GetGlyphKernAdvance(&impl_->info, impl_->Of(left).glyph,
                                                         impl_->Of(right).glyph))
                 .first;
    return float(it->second) * impl_->Scale(size);
}

Font::Bitmap Font::Rasterize(char32_t c, float pixelSize) const {
    Bitmap b;
    if (!impl_->ok) return b;
    const int glyph = impl_->Of(c).glyph;
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // Glyphs without ink, such as a space, have an empty box and return a bitmap of width 0.
    if (x1 <= x0 || y1 <= y0) return b;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.x = x0;
    b.y = y0;
    b.alpha.assign(std::size_t(b.width) * std::size_t(b.height), 0);
    // The stride equals the width, so rows follow each other without gaps.
    stbtt_MakeGlyphBitmap(&impl_->info, b.alpha.data(), b.width, b.height, b.width, scale, scale, glyph);
    return b;
}

}  // namespace platform::ui
