/*
 * Turns UTF-8 text with inline tags into one item per visible character or picture, each pointing
 * at an entry in a shared style table. Parse walks the bytes once and offers each <...> stretch to
 * ApplyTag, which either changes the stacks in ParseState or appends a sprite item. Whatever
 * ApplyTag refuses is decoded as ordinary characters. The style in force is looked up again for
 * every item, so a tag affects just the items after it. ParseColor and TextStyle::Resolve are the
 * public helpers that read a colour and turn a style into an em size.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/core/DrawList2D.h"
#include "platform/ui/TextSprites.h"

namespace platform::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD, kObject = 0xFFFC;

// Reads one code point at i and moves i forward by at least one byte, which is what lets Parse's
// loop end on malformed input. C3 A9, for instance, has one extra byte: 0xC3 & 0x1F is 3, and (3
// << 6) | 0x29 gives U+00E9.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte, an invalid lead byte or a sequence cut off by the end of the text
    // uses up one byte and yields one replacement character.
    if (extra < 0 || i + std::size_t(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    char32_t c = char32_t(b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            // Just the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start of its own.
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<float> Number(std::string_view s) {
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be used up; "12abc" is no number.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Lower-cases s but not the suffix, so callers must pass the suffix in lower case.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

// The tags open at the current point. Each stack's top is in force, so closing an inner colour or
// size brings back the outer one; bold needs no value and is a plain nesting count.
struct ParseState {
    std::vector<Vec4> colors;
    std::vector<std::pair<SizeMode, float>> sizes;
    std::vector<std::pair<float, bool>> mspaces;
    int bold = 0;

    TextStyle Current() const {
        TextStyle s;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) std::tie(s.sizeMode, s.size) = sizes.back();
        if (!mspaces.empty()) std::tie(s.mspace, s.mspaceEm) = mspaces.back();
        s.bold = bold > 0;
        return s;
    }
};

// Returns the index of an equal style if there is one, so text that returns to an earlier look
// reuses its entry and the table stays as short as the number of distinct styles.
std::uint16_t StyleIndex(RichText& out, const TextStyle& style) {
    for (std::size_t i = 0; i < out.styles.size(); ++i)
        if (out.styles[i] == style) return std::uint16_t(i);
    out.styles.push_back(style);
    return std::uint16_t(out.styles.size() - 1);
}

// Reads "50%" as Scale 0.5, "1.5em" as Scale 1.5, "24" or "24px" as Absolute 24 and "-4" as Offset
// -4. Zero and negative values are refused except for signed offsets.
std::optional<std::pair<SizeMode, float>> ParseSize(std::string_view v) {
    if (v.ends_with('%')) {
        auto n = Number(v.substr(0, v.size() - 1));
        if (!n || *n <= 0) return std::nullopt;
        return std::pair(SizeMode::Scale, *n / 100.0f);
    }
    if (EndsWith(v, "em")) {
        auto n = Number(v.substr(0, v.size() - 2));
        if (!n || *n <= 0) return std::nullopt;
        return std::pair(SizeMode::Scale, *n);
    }
    if (EndsWith(v, "px")) v.remove_suffix(2);
    // The sign has to be looked at here, because Number drops a leading plus and "+4" would then
    // look like an absolute 4.
    const bool relative = !v.empty() && (v.front() == '+' || v.front() == '-');
    auto n = Number(v);
    if (!n || (!relative && *n <= 0)) return std::nullopt;
    return std::pair(relative ? SizeMode::Offset : SizeMode::Absolute, *n);
}

std::optional<std::pair<float, bool>> ParseSpace(std::string_view v) {
    bool em = false;
    if (EndsWith(v, "em")) {
        em = true;
        v.remove_suffix(2);
    } else if (EndsWith(v, "px")) {
        v.remove_suffix(2);
    }
    auto n = Number(v);
    if (!n || *n <= 0) return std::nullopt;
    return std::pair(*n, em);
}

/// The sprite a <sprite ...> tag names: "=0", "=coin", " name=coin", " name="coin"", " index=0".
const TextSprites::Entry* FindSprite(std::string_view rest) {
    rest = Trim(rest);
    if (rest.starts_with('=')) {
        std::string_view v = Unquote(rest.substr(1));
        // A whole number is an index; anything else, even "1.5", is looked up as a name.
        if (auto n = Number(v); n && *n == float(int(*n))) return TextSprites::Find(int(*n));
        return TextSprites::Find(v);
    }
    const TextSprites::Entry* found = nullptr;
    // Reads key=value pairs until the text runs out. One unknown key, missing '=', unclosed quote
    // or failed lookup rejects the tag; with several valid pairs the last one wins.
    while (!rest.empty()) {
        const std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return nullptr;
        const std::string key = Lower(Trim(rest.substr(0, eq)));
        rest = Trim(rest.substr(eq + 1));
        std::size_t end;
        if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
            end = rest.find(rest.front(), 1);
            if (end == std::string_view::npos) return nullptr;
            ++end;
        } else {
            // Without a further space find gives npos, and the minimum turns that into the end of
            // the text.
            end = std::min(rest.find(' '), rest.size());
        }
        const std::string_view value = Unquote(rest.substr(0, end));
        rest = Trim(rest.substr(end));
        if (key == "name") {
            found = TextSprites::Find(value);
        } else if (key == "index") {
            auto n = Number(value);
            found = n ? TextSprites::Find(int(*n)) : nullptr;
        } else {
            return nullptr;
        }
        if (!found) return nullptr;
    }
    return found;
}

float SpriteAspect(const TextSprites::Entry& e) {
    // The uv span is scaled by the image's pixel size, since equal fractions of a non-square image
    // are not square: half the width of a 256x512 image by a quarter of its height is 128x128,
    // aspect 1. Without the image the uv span alone decides.
    auto img = Images2D::Get(e.image);
    const float w = (e.uv.z - e.uv.x) * float(img ? img->width : 1),
                h = (e.uv.w - e.uv.y) * float(img ? img->height : 1);
    return h > 0 && w > 0 ? w / h : 1.0f;
}

/// Applies one tag (the text between < and >); false when it is not one we understand.
bool ApplyTag(std::string_view tag, ParseState& st, RichText& out) {
    if (tag.starts_with('/')) {
        const std::string name = Lower(Trim(tag.substr(1)));
        // A closing tag with nothing open is still consumed, so it vanishes from the text and
        // leaves the style alone.
        auto pop = [](auto& stack) {
            if (!stack.empty()) stack.pop_back();
            return true;
        };
        if (name == "color") return pop(st.colors);
        if (name == "size") return pop(st.sizes);
        if (name == "mspace") return pop(st.mspaces);
        if (name == "b") {
            st.bold = std::max(0, st.bold - 1);
            return true;
        }
        return false;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && std::isalpha(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
    const std::string name = Lower(tag.substr(0, nameEnd));
    const std::string_view rest = tag.substr(nameEnd);
    const bool hasValue = rest.starts_with('=');
    const std::string_view value = hasValue ? Unquote(rest.substr(1)) : std::string_view{};

    if (name == "b" && Trim(rest).empty()) {
        ++st.bold;
        return true;
    }
    if (name == "color" && hasValue) {
        auto c = ParseColor(value);
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (name == "size" && hasValue) {
        auto s = ParseSize(value);
        if (!s) return false;
        st.sizes.push_back(*s);
        return true;
    }
    if (name == "mspace" && hasValue) {
        auto m = ParseSpace(value);
        if (!m) return false;
        st.mspaces.push_back(*m);
        return true;
    }
    if (name == "sprite" && !rest.empty() && (hasValue || rest.front() == ' ')) {
        const TextSprites::Entry* e = FindSprite(rest);
        if (!e) return false;
        // The sprite goes in before its item, because the item's index is taken from the list's
        // new size. The item also carries the current style, like any character.
        out.sprites.push_back(InlineSprite{e->image, e->uv, SpriteAspect(*e)});
        out.items.push_back(
            TextItem{kObject, StyleIndex(out, st.Current()), std::int16_t(out.sprites.size() - 1)});
        return true;
    }
    return false;
}

int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

float TextStyle::Resolve(float base) const {
    switch (sizeMode) {
        case SizeMode::Scale:
            return base * size;
        case SizeMode::Absolute:
            return size;
        case SizeMode::Offset:
            // An offset larger than the base stops at zero: base 40 with -50 gives 0, not -10.
            return std::max(base + size, 0.0f);
    }
    return base;
}

std::optional<Vec4> ParseColor(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('#')) {
        const std::string_view h = text.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
        const bool shortForm = h.size() <= 4;
        const std::size_t channels = shortForm ? h.size() : h.size() / 2;
        // Starts opaque white, so the forms without alpha digits keep alpha 1.
        Vec4 c(1.0f);
        for (std::size_t k = 0; k < channels; ++k) {
            int v;
            if (shortForm) {
                const int d = Hex(h[k]);
                if (d < 0) return std::nullopt;
                // Multiplying by 17 repeats the digit, so the short form spans the full range: f
                // becomes 255 and 8 becomes 136, the same as 88 in the long form.
                v = d * 17;
            } else {
                const int hi = Hex(h[2 * k]), lo = Hex(h[2 * k + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                v = hi * 16 + lo;
            }
            c[int(k)] = float(v) / 255.0f;
        }
        return c;
    }
    static const std::array<std::pair<std::string_view, Vec4>, 9> names = {{
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},
        {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
    }};
    const std::string lower = Lower(text);
    for (const auto& [name, c] : names)
        if (lower == name) return c;
    return std::nullopt;
}

RichText RichText::Parse(std::string_view s, bool markup) {
    RichText out;
    // The plain style goes in first, so index 0 is the unstyled look even when the text opens with
    // a tag.
    out.styles.push_back(TextStyle{});
    ParseState st;
    std::size_t i = 0;
    while (i < s.size()) {
        if (markup && s[i] == '<') {
            const std::size_t close = s.find('>', i + 1);
            // On refusal only the '<' is taken as text and scanning goes on right after it. In "a
            // < b <b>x" the first '<' pairs with the '>' of <b> and is refused, yet the later <b>
            // is still found.
            if (close != std::string_view::npos && ApplyTag(s.substr(i + 1, close - i - 1), st, out)) {
                i = close + 1;
                continue;
            }
        }
        const char32_t c = DecodeUtf8(s, i);
        // Carriage returns are dropped, so CRLF text gives a single line feed item.
        if (c == '\r') continue;
        out.items.push_back(TextItem{c, StyleIndex(out, st.Current()), -1});
    }
    return out;
}

// Gives one code point per item, so an index into the result is also an index into items.
std::u32string RichText::Plain() const {
    std::u32string out;
    out.reserve(items.size());
    for (const TextItem& it : items) out.push_back(it.c);
    return out;
}

}  // namespace platform::ui
