#pragma once
// A text: rich-text markup, font size, nine alignments, wrapping, overflow and best-fit sizing,
// laid out again only when something that shapes it changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace platform::ui {

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    /// The text as set, markup included.
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    /// As SetText, copied into the text's own storage: a read-out rewritten every frame from a
    /// buffer touches the heap only when it outgrows what it held before.
    void AssignText(std::string_view text);

    float fontSize = 36.0f;  ///< em size (units); with autoSize, the largest size tried is fontSizeMax
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool autoSize = false;  ///< best fit: the largest size in [fontSizeMin, fontSizeMax] that fits
    float fontSizeMin = 12.0f;
    float fontSizeMax = 72.0f;
    float lineSpacing = 1.0f;
    bool richText = true;  ///< false: markup is shown as typed

    /// The layout for the current rectangle.
    const TextLayoutResult& layout() const;
    /// The size the text is drawn at (differs from fontSize with autoSize).
    float resolvedFontSize() const { return layout().fontSize; }
    /// The size the text takes on one line per paragraph at fontSize (units).
    Vec2 preferredSize() const;
    /// The text as read: characters and styles.
    const RichText& parsed() const;

protected:
    void Emit(MeshBuilder& mesh, const Placement& placement, Vec2 offset, const Vec4& tint,
              bool shadow) override;

private:
    struct Key {
        std::uint64_t version = 0, sprites = 0;
        float fontSize = 0, minSize = 0, maxSize = 0, lineSpacing = 0;
        Vec2 box{-1.0f};
        TextAnchor alignment{};
        TextOverflow overflow{};
        bool bold = false, wrap = false, autoSize = false, richText = true;
        friend bool operator==(const Key&, const Key&) = default;
    };
    Key CurrentKey(Vec2 box) const;
    const TextLayoutResult& LayoutFor(Vec2 box) const;

    std::string text_;
    std::uint64_t version_ = 1;
    mutable RichText parsed_;
    mutable std::uint64_t parsedVersion_ = 0, parsedSprites_ = 0;
    mutable bool parsedMarkup_ = true;
    mutable TextLayoutResult layout_;
    mutable Key layoutKey_;
};

}  // namespace platform::ui
