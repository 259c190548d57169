/*
 * Lays out children by writing their anchors, positions and, when stretching, cross sizes; the
 * screen placement comes later from those values. Groups list themselves in a shared registry
 * while they exist, and ArrangeAll runs Arrange on the live ones, deepest first.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// A function static is built on first use, so it exists before the first group registers.
std::vector<LayoutGroup*>& LayoutGroup::Registry() {
    static std::vector<LayoutGroup*> all;
    return all;
}

LayoutGroup::LayoutGroup() {
    Registry().push_back(this);
}
LayoutGroup::~LayoutGroup() {
    std::erase(Registry(), this);
}

void LayoutGroup::Arrange() {
    RectTransform* self = rectTransform();
    if (!self) return;
    // Axis indices into the vectors: 0 is x, 1 is y. One body serves rows and columns.
    const int main = axis == LayoutAxis::Horizontal ? 0 : 1, cross = 1 - main;
    // Along x children go left to right from the left edge; along y top to bottom from the top.
    const float startPad = main == 0 ? padding.x : padding.z, endPad = main == 0 ? padding.y : padding.w;
    // Cross-direction padding on the low (left / bottom) and high (right / top) sides.
    const float crossLow = cross == 0 ? padding.x : padding.w, crossHigh = cross == 0 ? padding.y : padding.z;
    // Start means top for a row and left for a column.
    const float crossAnchor = childAlignment == LayoutAlign::Center                    ? 0.5f
                              : (childAlignment == LayoutAlign::Start) == (cross == 1) ? 1.0f
                                                                                       : 0.0f;
    // Distance from the starting edge to the next child. With padding 10, spacing 5 and children
    // of 100 and 50, they start at 10 and 115.
    float at = startPad;
    bool any = false;
    for (Transform* t : transform().children()) {
        SceneObject& o = t->sceneObject();
        if (!o.activeSelf()) continue;
        auto* rt = RectTransform::Of(o);
        if (!rt) continue;
        const float size = rt->sizeDelta[main];
        rt->anchorMin[main] = rt->anchorMax[main] = main == 0 ? 0.0f : 1.0f;
        // Moves from the child's edge to its pivot. At 10 with size 100 and a middle pivot, a row
        // gives 60 and a column -60, as y points up.
        rt->anchoredPosition[main] =
            main == 0 ? at + rt->pivot.x * size : -(at + (1.0f - rt->pivot.y) * size);
        if (stretchChildren) {
            rt->anchorMin[cross] = 0.0f;
            rt->anchorMax[cross] = 1.0f;
            // With anchors at both edges the size delta is relative to the parent. Paddings 10 and
            // 20 give -30 and, with a middle pivot, position -5.
            rt->sizeDelta[cross] = -(crossLow + crossHigh);
            rt->anchoredPosition[cross] = crossLow + rt->sizeDelta[cross] * rt->pivot[cross];
        } else {
            const float s = rt->sizeDelta[cross], p = rt->pivot[cross];
            rt->anchorMin[cross] = rt->anchorMax[cross] = crossAnchor;
            // Each case cancels the child's pivot, so the edge or middle lines up whatever the
            // pivot is. Centred paddings of 10 and 30 shift the child by -10.
            rt->anchoredPosition[cross] = crossAnchor == 0.0f ? crossLow + p * s
                                          : crossAnchor == 1.0f
                                              ? -crossHigh - (1.0f - p) * s
                                              : (p - 0.5f) * s + (crossLow - crossHigh) * 0.5f;
        }
        at += size + spacing;
        any = true;
    }
    // Takes off the gap after the last child; with no children only the padding counts.
    if (any) at -= spacing;
    // The size delta is the full size only where the anchors meet; on a stretched axis this would
    // add to the parent's size.
    if (fitContent && self->anchorMin[main] == self->anchorMax[main]) self->sizeDelta[main] = at + endPad;
}

void LayoutGroup::ArrangeAll() {
    std::vector<std::pair<int, LayoutGroup*>> live;
    for (LayoutGroup* g : Registry()) {
        if (!g->isLive()) continue;
        int depth = 0;
        // Depth is the number of ancestors, so a nested group always sorts before the group around
        // it.
        for (const Transform* t = g->transform().parent(); t; t = t->parent()) ++depth;
        live.emplace_back(depth, g);
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, g] : live) g->Arrange();
}

}  // namespace platform::ui
