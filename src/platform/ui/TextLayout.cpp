/*
 * Places rich text in a box, in units measured down and right from its top left corner. Lay
 * measures each character, breaks the text into lines, stacks them, drops or trims what the
 * overflow mode forbids, and only then aligns and emits glyphs, because alignment needs the final
 * widths and height. Fit runs Lay at several font sizes and steers by the fits flag of each
 * result.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace platform::ui {
namespace {

constexpr float kEps = 0.01f;  // units; measuring slack so exact fits count as fitting
constexpr char32_t kEllipsis = 0x2026;

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

struct Measured {
    float size = 0;
    FontFace face = FontFace::Regular;
    float advance = 0;
    float kern = 0;    // before this character, when it follows another on the line
    float offset = 0;  // centring inside a fixed cell
};

struct Line {
    std::size_t begin = 0, end = 0;  // characters [begin, end); a newline is in neither line
    float width = 0;
    float ascent = 0, descent = 0, gap = 0;
    float top = 0;
    bool ellipsis = false;
    // Stored because trimming may remove the character the style came from.
    std::uint16_t ellipsisStyle = 0;
};

// Relies on TextAnchor being numbered row by row, three to a row: 5 gives (1, 0.5), the right edge
// at middle height.
Vec2 AlignFactors(TextAnchor a) {
    const int i = int(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

}  // namespace

TextLayoutResult TextLayout::Lay(const RichText& t, const TextLayoutSettings& s) {
    const std::size_t n = t.items.size();
    std::vector<Measured> m(n);
    auto styleOf = [&](std::size_t i) -> const TextStyle& { return t.styles[t.items[i].style]; };
    auto faceOf = [&](const TextStyle& st) { return s.bold || st.bold ? FontFace::Bold : FontFace::Regular; };

    for (std::size_t i = 0; i < n; ++i) {
        const TextItem& it = t.items[i];
        const TextStyle& st = styleOf(i);
        Measured& x = m[i];
        x.size = st.Resolve(s.fontSize);
        x.face = faceOf(st);
        if (it.sprite >= 0) {
            // A picture is as tall as the font size: at 40 with aspect 1.5 it is 60 wide.
            x.advance = x.size * t.sprites[std::size_t(it.sprite)].aspect;
            continue;
        }
        if (it.c == '\n') continue;
        const Font& f = Font::Get(x.face);
        x.advance = f.Advance(it.c, x.size);
        if (st.mspace > 0) {
            // The glyph is centred in its cell: a cell of 0.6 em at size 50 is 30 wide, so an
            // advance of 20 gets an offset of 5.
            const float cell = st.mspaceEm ? st.mspace * x.size : st.mspace;
            x.offset = (cell - x.advance) * 0.5f;
            x.advance = cell;
        } else if (i > 0) {
            const TextItem& prev = t.items[i - 1];
            // Kerning applies only between two characters of one face and size, with no picture,
            // newline or fixed cell involved.
            if (prev.sprite < 0 && prev.c != '\n' && m[i - 1].face == x.face && m[i - 1].size == x.size &&
                styleOf(i - 1).mspace <= 0)
                x.kern = f.Kerning(prev.c, it.c, x.size);
        }
    }

    // Trailing spaces don't count, so they can't push a centred or right-aligned line off its
    // place. The first character's kerning is left out, as nothing precedes it on the line.
    auto widthOf = [&](std::size_t begin, std::size_t end) {
        while (end > begin && IsSpace(t.items[end - 1].c)) --end;
        float w = 0;
        for (std::size_t i = begin; i < end; ++i) w += (i > begin ? m[i].kern : 0.0f) + m[i].advance;
        return w;
    };

    // Break into lines.
    std::vector<Line> lines;
    // Makes fits false, so that Fit prefers a smaller size to a word split in two.
    bool brokeWord = false;
    // A box width of zero or less means no limit.
    const bool wraps = s.wrap && s.box.x > 0;
    {
        std::size_t i = 0, lineStart = 0;
        std::ptrdiff_t lastSpace = -1;
        float x = 0;
        auto endLine = [&](std::size_t end) { lines.push_back(Line{lineStart, end}); };
        while (i < n) {
            const char32_t c = t.items[i].c;
            if (c == '\n' && t.items[i].sprite < 0) {
                endLine(i);
                lineStart = ++i;
                x = 0;
                lastSpace = -1;
                continue;
            }
            const float w = (i > lineStart ? m[i].kern : 0.0f) + m[i].advance;
            // The test on lineStart gives each line at least one character, so the loop advances
            // even in a box narrower than a glyph. Spaces may hang past the edge.
            if (wraps && i > lineStart && !IsSpace(c) && x + w > s.box.x + kEps) {
                // If the last letter of "aa bb" overflows, the line becomes [0, 2) and the next
                // starts at 3, so "bb" moves down whole.
                if (lastSpace >= std::ptrdiff_t(lineStart)) {
                    endLine(std::size_t(lastSpace));
                    lineStart = std::size_t(lastSpace) + 1;
                    while (lineStart < n && IsSpace(t.items[lineStart].c)) ++lineStart;
                } else {
                    endLine(i);
                    lineStart = i;
                    brokeWord = true;
                }
                // Goes back to the new line's start, because the characters carried over must be
                // measured again from x = 0.
                i = lineStart;
                x = 0;
                lastSpace = -1;
                continue;
            }
            if (IsSpace(c)) lastSpace = std::ptrdiff_t(i);
            x += w;
            ++i;
        }
        // Also runs for empty text and after a final newline, so both give an empty line: "ab\n"
        // makes [0, 2) and [3, 3).
        endLine(n);
    }

    // Line heights and tops.
    const FontFace baseFace = s.bold ? FontFace::Bold : FontFace::Regular;
    float y = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line& ln = lines[k];
        ln.width = widthOf(ln.begin, ln.end);
        auto take = [&](FontFace face, float size) {
            const Font& f = Font::Get(face);
            ln.ascent = std::max(ln.ascent, f.Ascent(size));
            ln.descent = std::max(ln.descent, f.Descent(size));
            ln.gap = std::max(ln.gap, f.LineGap(size));
        };
        // An empty line has no characters to measure, so the base font gives it a height.
        if (ln.begin == ln.end) take(baseFace, s.fontSize);
        for (std::size_t i = ln.begin; i < ln.end; ++i)
            take(t.items[i].sprite >= 0 ? FontFace::Regular : m[i].face, m[i].size);
        // Spacing scales the whole height of the line above: ascent 30, descent 8 and gap 2 at 1.5
        // put the next top 60 lower.
        if (k > 0) y += (lines[k - 1].ascent + lines[k - 1].descent + lines[k - 1].gap) * s.lineSpacing;
        ln.top = y;
    }

    // Lines below the box.
    std::size_t shown = lines.size();
    // Counting stops at the first line whose bottom passes the box, so a box too short for the
    // first line shows nothing. The gap under a line isn't counted.
    if (s.overflow != TextOverflow::Overflow && s.box.y > 0) {
        shown = 0;
        while (shown < lines.size() &&
               lines[shown].top + lines[shown].ascent + lines[shown].descent <= s.box.y + kEps)
            ++shown;
    }
    const bool truncated = shown < lines.size();
    bool trimmed = false;
    if (s.overflow == TextOverflow::Ellipsis && s.box.x > 0) {
        for (std::size_t k = 0; k < shown; ++k) {
            Line& ln = lines[k];
            const bool last = k + 1 == shown;
            // Two cases get an ellipsis: the last shown line when others were dropped below it,
            // and a line that is too wide.
            if (!(last && truncated) && ln.width <= s.box.x + kEps) continue;
            const std::uint16_t style = ln.end > ln.begin ? t.items[ln.end - 1].style : 0;
            const float size = t.styles[style].Resolve(s.fontSize);
            const float ew = Font::Get(faceOf(t.styles[style])).Advance(kEllipsis, size);
            // In a box of 100 with an ellipsis of 20, characters go until 80 or less remain.
            // Spaces at the cut go too, so the ellipsis touches the word, and a very narrow box
            // may leave the ellipsis alone.
            while (ln.end > ln.begin &&
                   (widthOf(ln.begin, ln.end) + ew > s.box.x + kEps || IsSpace(t.items[ln.end - 1].c)))
                --ln.end;
            ln.ellipsis = true;
            ln.ellipsisStyle = style;
            ln.width = widthOf(ln.begin, ln.end) + ew;
            trimmed = true;
        }
    }

    TextLayoutResult out;
    out.fontSize = s.fontSize;
    out.lines = int(shown);
    for (std::size_t k = 0; k < shown; ++k) out.extent.x = std::max(out.extent.x, lines[k].width);
    if (shown > 0) out.extent.y = lines[shown - 1].top + lines[shown - 1].ascent + lines[shown - 1].descent;
    // Cut text can measure within the box, so dropped lines, trimming and split words are tested
    // separately from the extent.
    out.fits = !truncated && !trimmed && !brokeWord && (s.box.x <= 0 || out.extent.x <= s.box.x + kEps) &&
               (s.box.y <= 0 || out.extent.y <= s.box.y + kEps);

    const Vec2 align = AlignFactors(s.alignment);
    // Negative when the text is taller than the box: middle alignment then spills equally above
    // and below, and bottom alignment spills upwards.
    const float offsetY = (s.box.y - out.extent.y) * align.y;
    for (std::size_t k = 0; k < shown; ++k) {
        const Line& ln = lines[k];
        float x = (s.box.x - ln.width) * align.x;
        const float baseline = offsetY + ln.top + ln.ascent;
        for (std::size_t i = ln.begin; i < ln.end; ++i) {
            if (i > ln.begin) x += m[i].kern;
            const TextItem& it = t.items[i];
            // Spaces emit no glyph but still move x on below.
            if (!IsSpace(it.c)) {
                PlacedGlyph g;
                g.c = it.c;
                g.face = m[i].face;
                g.size = m[i].size;
                g.pen = Vec2(x + m[i].offset, baseline);
                g.color = styleOf(i).color;
                if (it.sprite >= 0) {
                    g.sprite = it.sprite;
                    g.spriteSize = Vec2(m[i].advance, m[i].size);
                }
                out.glyphs.push_back(g);
            }
            x += m[i].advance;
        }
        if (ln.ellipsis) {
            const TextStyle& st = t.styles[ln.ellipsisStyle];
            PlacedGlyph g;
            g.c = kEllipsis;
            g.face = faceOf(st);
            g.size = st.Resolve(s.fontSize);
            g.pen = Vec2(x, baseline);
            g.color = st.color;
            out.glyphs.push_back(g);
        }
    }
    return out;
}

TextLayoutResult TextLayout::Fit(const RichText& t, TextLayoutSettings s, float minSize, float maxSize) {
    // Tries the largest size first, then halves the interval: 12 to 72 tries 42, then 27 or 57. lo
    // moves only to sizes that fit and hi only to sizes that don't, and the search ends once they
    // are within 0.1 or after 12 steps. This assumes that text fitting at one size also fits at
    // smaller ones.
    if (minSize > maxSize) std::swap(minSize, maxSize);
    s.fontSize = maxSize;
    TextLayoutResult best = Lay(t, s);
    if (best.fits) return best;
    float lo = minSize, hi = maxSize;
    bool found = false;
    for (int k = 0; k < 12 && hi - lo > 0.1f; ++k) {
        s.fontSize = (lo + hi) * 0.5f;
        TextLayoutResult r = Lay(t, s);
        if (r.fits) {
            lo = s.fontSize;
            best = std::move(r);
            found = true;
        } else {
            hi = s.fontSize;
        }
    }
    // The midpoints stay above a smaller minimum, so it hasn't been tried yet. Its layout is
    // returned even if it doesn't fit, with fits telling the caller.
    if (!found) {
        s.fontSize = minSize;
        best = Lay(t, s);
    }
    return best;
}

}  // namespace platform::ui
