#pragma once
// The rectangle of an interface element: where it sits in its parent's rectangle (anchors), the
// point it turns and scales about (pivot), its offset and its size, all in canvas units
// (reference pixels of the 1920x1080 canvas). Inside rectangles y grows upward: anchor (0,0) is
// the parent's bottom-left corner, (1,1) its top-right. Results on screen (corners, points) are
// screen pixels with the origin at the top left. The object's Transform adds its local scale
// (x, y) and its rotation about z; its position is not used (the anchored position is).
#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Screen.h"
#include "platform/ui/Affine2D.h"

namespace platform::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask2D;

/// An element's rectangle as placed on screen.
struct Placement {
    Affine2D toScreen;  ///< element units (y up, origin at the pivot) to screen pixels (origin top left)
    Rect rect;          ///< the rectangle in element units, relative to the pivot
};

/// The interface components on one object, cached until components come or go.
struct ElementParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    Canvas* canvas = nullptr;
    LayoutGroup* layout = nullptr;
};

class RectTransform : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    Vec2 anchorMin{0.5f};         ///< fraction of the parent's rectangle (0..1, y up)
    Vec2 anchorMax{0.5f};         ///< fraction of the parent's rectangle (0..1, y up)
    Vec2 pivot{0.5f};             ///< fraction of the own rectangle (0..1, y up)
    Vec2 anchoredPosition{0.0f};  ///< pivot offset from the anchors' reference point (units)
    Vec2 sizeDelta{100.0f};       ///< size beyond the anchors' span (units); the size when anchors meet

    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Lower-left corner offset from the lower-left anchor (units).
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// Upper-right corner offset from the upper-right anchor (units).
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    /// Sets sizeDelta so that the rectangle has this size (units) in its current parent.
    void SetSize(Vec2 size);

    /// The rectangle in own units relative to the pivot (x, y is the lower-left corner).
    Rect rect() const { return Resolve().rect; }
    /// Corners on screen (pixels, origin top left): lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> GetWorldCorners() const;
    /// The centre of the rectangle on screen (pixels).
    Vec2 ScreenCentre() const;
    /// A screen point (pixels) in own units relative to the pivot; nullopt for a collapsed element.
    std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    /// The pivot's position relative to the parent's pivot (units), as an alternative to anchoredPosition.
    Vec2 localPosition() const;
    void SetLocalPosition(Vec2 position);

    /// Places this element and all its ancestors now.
    Placement Resolve() const;
    /// Places this element inside a parent already placed.
    Placement PlaceIn(const Placement& parent) const;
    /// The placement children of this transform's object are laid out in (a missing rectangle
    /// passes its parent's through; a root canvas gives the screen).
    static Placement PlacementOf(const Transform* transform);

    /// The interface components on the same object.
    const ElementParts& parts() const;
    /// The object's rectangle, or null; fast when it is the object's first component (as the
    /// builders make it).
    static RectTransform* Of(const SceneObject& object);
    /// The interface components of any object (none for an object without a rectangle, except a
    /// canvas or group looked up directly).
    static ElementParts PartsOf(const SceneObject& object);

private:
    mutable ElementParts parts_;
    mutable std::uint64_t partsEpoch_ = 0;
};

}  // namespace platform::ui
