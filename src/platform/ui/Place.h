#pragma once
// Where an element sits in its parent, written the way menus are designed: a corner or edge of
// the parent, an inset from it and a size, in reference pixels.
#include "platform/core/MathTypes.h"

namespace platform::ui {

class RectTransform;

struct Place {
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    Vec2 position{0.0f};  ///< the anchored position (units, y up)
    Vec2 size{100.0f};    ///< the size delta (units)

    /// Anchor and pivot at the same point of the parent and the element (fractions, y up);
    /// the offset is added as it is (y up).
    static Place At(Vec2 anchor, Vec2 offset, Vec2 size);
    /// Centred, moved by offset (y up).
    static Place Centre(Vec2 size, Vec2 offset = Vec2(0.0f));
    // Corners and edges: the inset moves the element into the parent (both components inward);
    // along an edge the free component is an offset as it is (x to the right, y up).
    static Place TopLeft(Vec2 inset, Vec2 size);
    static Place TopRight(Vec2 inset, Vec2 size);
    static Place BottomLeft(Vec2 inset, Vec2 size);
    static Place BottomRight(Vec2 inset, Vec2 size);
    static Place Top(Vec2 inset, Vec2 size);
    static Place Bottom(Vec2 inset, Vec2 size);
    static Place Left(Vec2 inset, Vec2 size);
    static Place Right(Vec2 inset, Vec2 size);
    /// Stretched over the parent, inset by margins: left, top, right, bottom.
    static Place Fill(Vec4 margins = Vec4(0.0f));
    static Place Fill(float margin) { return Fill(Vec4(margin)); }
    /// A band across the parent's top (or bottom) edge of this height, inset by margins.
    static Place TopBand(float height, Vec4 margins = Vec4(0.0f));
    static Place BottomBand(float height, Vec4 margins = Vec4(0.0f));

    void ApplyTo(RectTransform& rect) const;
};

}  // namespace platform::ui
