#pragma once
// The root of an interface: a screen-covering surface laid out on a reference resolution
// (1920x1080) and scaled to the real screen. Canvases draw in sort order (higher on top).
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

class Canvas : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    /// Drawing order among canvases: higher draws on top and is hit first; ties keep creation order.
    int sortOrder = 0;
    /// For a canvas inside another: draw its subtree with its own sortOrder instead of in place.
    bool overrideSorting = false;
    /// The resolution the layout is designed for (units).
    Vec2 referenceResolution{1920.0f, 1080.0f};
    /// 0 keeps the reference width on screen, 1 the reference height, between blends (log scale).
    /// Height by default: on every landscape phone the layout keeps its vertical sizes and wider
    /// screens simply get more room between left- and right-anchored elements.
    float matchWidthOrHeight = 1.0f;

    /// Screen pixels per canvas unit (a nested canvas uses its root's).
    float scaleFactor() const;
    /// The canvas size in units (the screen divided by the scale factor).
    Vec2 size() const;
    /// True when no ancestor has a Canvas.
    bool isRootCanvas() const;
    /// The outermost canvas this one is in (itself for a root).
    const Canvas& rootCanvas() const;
    /// The root canvas's own placement: the whole screen, pivot at the centre.
    Placement RootPlacement() const;

    /// Screen pixels per unit for a screen size, a reference resolution and a match factor.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    /// The placement of elements outside any canvas: the screen at the default reference scale.
    static Placement ScreenPlacement();
    /// Every canvas that exists, in creation order.
    static const std::vector<Canvas*>& All();
    /// The live root canvas drawn first (lowest sort order), or null.
    static Canvas* Main();
};

}  // namespace platform::ui
