#pragma once
// Every active element of every live canvas placed on screen and listed in drawing order (bottom
// first): what the frame draws, what pointers hit and what scripts find by name.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/DrawList2D.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class SceneObject;
}

namespace platform::ui {

class Graphic;

struct InterfaceNode {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;  ///< null: the object fills its parent
    Graphic* graphic = nullptr;     ///< the object's live graphic, or null
    Placement placement;
    Rect clip{};  ///< screen pixels, when clipped
    bool clipped = false;
    float alpha = 1.0f;            ///< canvas groups above, multiplied
    bool blocksRaycasts = true;    ///< every canvas group above lets pointers stop here
    bool drawGraphic = true;       ///< false for a mask that hides its own graphic
    std::uint32_t subtreeEnd = 0;  ///< one past the last node below this one
};

class InterfaceTree {
public:
    /// Places and lists everything now: canvases by sort order, each depth first, parents before
    /// children and earlier siblings before later ones.
    void Build();
    const std::vector<InterfaceNode>& nodes() const { return nodes_; }
    /// The top node whose graphic takes pointers at this screen point, or null.
    const InterfaceNode* Raycast(Vec2 screen) const;
    /// The point is on the node's graphic (or rectangle) and inside its clip.
    static bool Hits(const InterfaceNode& node, Vec2 screen);
    /// Screen bounds of what can show of the node (rectangle within clip and screen); nullopt when none.
    static std::optional<Rect> VisibleBounds(const InterfaceNode& node);
    /// Appends every visible graphic.
    void Draw(DrawList2D& list) const;

private:
    std::vector<InterfaceNode> nodes_;
};

}  // namespace platform::ui
