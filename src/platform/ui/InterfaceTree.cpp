/*
 * Flattens the canvases into one list of placed nodes, then reads that list for hit tests and
 * drawing. Build opens a batch for each live root canvas, and Visit walks the batch depth first,
 * handing placement, clip, alpha and blocking down. A nested canvas with its own sorting leaves
 * its parent's batch and becomes a new one. The sorted batches are joined bottom first, so Draw
 * reads forwards and Raycast backwards. Nodes hold plain pointers, so the list is good only while
 * those objects live.
 */
#include "platform/ui/InterfaceTree.h"

#include <algorithm>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"

namespace platform::ui {
namespace {

// What a node hands to its children. Visit changes its own copy, so one sibling's mask or group
// cannot reach the next.
struct Context {
    Placement placement;
    Rect clip{};
    bool clipped = false;
    float alpha = 1.0f;
    bool blocks = true;
};

// A separately sorted piece of the tree. The context is what held where it split off, so a nested
// canvas keeps the clip and alpha of its parents.
struct Batch {
    int sortOrder = 0;
    Transform* root = nullptr;
    Context context;
    bool rootCanvas = false;
    std::vector<InterfaceNode> nodes;
};

// The upright box around the four placed corners. A turned rectangle gets a larger box: a 100 by
// 100 square at 45 degrees gives about 141 by 141.
Rect Bounds(const Placement& pl) {
    const Rect& r = pl.rect;
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (Vec2 c : {Vec2(r.x, r.y), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y + r.height),
                   Vec2(r.x + r.width, r.y)}) {
        const Vec2 p = pl.toScreen.Apply(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that don't meet give zero size, not a negative one: x 0 to 10 against 20 to 30 gives
// width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The batch is passed by index because a push below may move the vector's storage and leave a
// reference dangling.
void Visit(std::vector<Batch>& batches, std::size_t b, Transform& t, const Context& parent, bool batchRoot) {
    SceneObject& o = t.sceneObject();
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = RectTransform::Of(o);
    const ElementParts parts = rt ? rt->parts() : RectTransform::PartsOf(o);
    // The batchRoot test keeps a canvas from being queued again when its own batch starts at it;
    // without it Build would never finish.
    if (!batchRoot && parts.canvas && parts.canvas->isLive() && parts.canvas->overrideSorting) {
        batches.push_back(Batch{parts.canvas->sortOrder, &t, parent, false, {}});
        return;
    }

    Context ctx = parent;
    // A root canvas already has its final placement in the context, so placing it again would
    // apply it twice.
    if (rt && !(batchRoot && batches[b].rootCanvas)) ctx.placement = rt->PlaceIn(parent.placement);
    if (CanvasGroup* g = parts.group; g && g->isLive()) {
        // Alphas multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its parents stays
        // at 0.5.
        ctx.alpha = (g->ignoreParentGroups ? 1.0f : ctx.alpha) * g->alpha;
        ctx.blocks = (g->ignoreParentGroups || ctx.blocks) && g->blocksRaycasts;
    }

    InterfaceNode node;
    node.object = &o;
    node.rect = rt;
    node.graphic = parts.graphic && parts.graphic->isLive() ? parts.graphic : nullptr;
    node.placement = ctx.placement;
    node.clip = ctx.clip;
    node.clipped = ctx.clipped;
    node.alpha = ctx.alpha;
    node.blocksRaycasts = ctx.blocks;
    const bool mask = parts.mask && parts.mask->isLive();
    if (mask)
        if (auto* m = dynamic_cast<Mask*>(parts.mask); m && !m->showMaskGraphic) node.drawGraphic = false;
    // Kept as an index, since adding the children may move the nodes.
    const std::size_t index = batches[b].nodes.size();
    batches[b].nodes.push_back(node);

    // Narrowed only after the node is stored, so a mask cuts what is below it but not itself.
    // Nested masks intersect.
    if (mask) {
        const Rect bounds = Bounds(ctx.placement);
        ctx.clip = ctx.clipped ? Intersect(ctx.clip, bounds) : bounds;
        ctx.clipped = true;
    }
    for (Transform* child : t.children()) Visit(batches, b, *child, ctx, false);
    batches[b].nodes[index].subtreeEnd = std::uint32_t(batches[b].nodes.size());
}

}  // namespace

void InterfaceTree::Build() {
    nodes_.clear();
    std::vector<Batch> batches;
    for (Canvas* c : Canvas::All()) {
        if (!c->isLive() || !c->isRootCanvas()) continue;
        Context ctx;
        ctx.placement = c->RootPlacement();
        batches.push_back(Batch{c->sortOrder, &c->transform(), ctx, true, {}});
    }
    // The size is read again on each turn because Visit can append batches. The context is copied
    // for the same reason: Visit holds it by reference while the vector may grow.
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const Context ctx = batches[b].context;
        Visit(batches, b, *batches[b].root, ctx, true);
    }
    // Stable, so equal sort orders keep the order in which they were queued, with nested canvases
    // after the roots.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.sortOrder < b.sortOrder; });
    for (Batch& batch : batches) {
        const auto offset = std::uint32_t(nodes_.size());
        for (InterfaceNode& n : batch.nodes) {
            // From batch index to list index: a local end of 3 after 10 earlier nodes becomes 13.
            n.subtreeEnd += offset;
            nodes_.push_back(n);
        }
    }
}

bool InterfaceTree::Hits(const InterfaceNode& node, Vec2 p) {
    if (node.clipped && !(p.x >= node.clip.x && p.x <= node.clip.x + node.clip.width && p.y >= node.clip.y &&
                          p.y <= node.clip.y + node.clip.height))
        return false;
    const Affine2D& m = node.placement.toScreen;
    // An element scaled to nothing has no inverse transform and cannot be hit.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    const Vec2 local = m.Inverse().Apply(p);
    if (node.graphic) return node.graphic->Contains(local, node.placement.rect);
    const Rect& r = node.placement.rect;
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

const InterfaceNode* InterfaceTree::Raycast(Vec2 p) const {
    // Last drawn is on top, so the first hit from the end wins.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->graphic && it->graphic->raycastTarget && it->blocksRaycasts && Hits(*it, p)) return &*it;
    return nullptr;
}

std::optional<Rect> InterfaceTree::VisibleBounds(const InterfaceNode& node) {
    Rect r = Intersect(Bounds(node.placement), Rect{0, 0, float(Screen::width()), float(Screen::height())});
    if (node.clipped) r = Intersect(r, node.clip);
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return r;
}

void InterfaceTree::Draw(DrawList2D& list) const {
    MeshBuilder mesh(list);
    for (const InterfaceNode& n : nodes_) {
        if (!n.graphic || !n.drawGraphic) continue;
        if (n.graphic->DrawColor(n.alpha).a <= 0.0f) continue;
        if (!VisibleBounds(n)) continue;
        // An empty rectangle means no scissor. A clip with no area can't be mistaken for it,
        // because VisibleBounds has already dropped such nodes.
        mesh.SetClip(n.clipped ? n.clip : Rect{});
        n.graphic->Populate(mesh, n.placement, n.alpha);
    }
}

}  // namespace platform::ui
