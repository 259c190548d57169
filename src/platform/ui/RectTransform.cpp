/*
 * Works out where an element lies on screen from its anchors, pivot, size delta and Transform.
 * Resolve climbs through the parents to a root canvas or the screen, and PlaceIn adds one level on
 * the way back. Nothing of this is cached, so each query sees current values at the cost of a
 * climb. Only the component lookups are kept, until the shared epoch changes.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Interface.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"

namespace platform::ui {
namespace {

/// The element's own turn (degrees about z) and scale, from its Transform.
Affine2D LocalTRS(const Transform& t, Vec2 position) {
    const Quat& q = t.localRotation();
    float degrees = 0.0f;
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
        // The turn is read from where the x axis lands, so only its direction in the screen plane
        // counts.
        const Vec3 x = q * Vec3(1, 0, 0);
        degrees = glm::degrees(std::atan2(x.y, x.x));
    }
    const Vec3& s = t.localScale();
    return Affine2D::TRS(position, degrees, Vec2(s.x, s.y));
}

Rect ParentRect(const RectTransform& rt) {
    return RectTransform::PlacementOf(rt.transform().parent()).rect;
}

}  // namespace

RectTransform::RectTransform() {
    // Cached parts everywhere are looked up again after this.
    UIBehaviour::BumpEpoch();
    Interface::Install();
}

RectTransform::~RectTransform() {
    UIBehaviour::BumpEpoch();
}

// Moves the low corner and leaves the high one in place. With a middle pivot, moving it by 10
// shrinks the size by 10 and shifts the pivot by 5.
void RectTransform::SetOffsetMin(Vec2 value) {
    const Vec2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

// Takes off what the anchors already span: 600 wide in an 800 wide parent with anchors 0 and 1
// gives -200. It holds for the parent's present size only.
void RectTransform::SetSize(Vec2 size) {
    const Rect p = ParentRect(*this);
    sizeDelta = size - Vec2(p.width, p.height) * (anchorMax - anchorMin);
}

const ElementParts& RectTransform::parts() const {
    // Code that changes an object's components must bump the epoch, or stale pointers stay here.
    if (partsEpoch_ != UIBehaviour::Epoch()) {
        const SceneObject& o = sceneObject();
        parts_.graphic = o.GetComponent<Graphic>();
        parts_.group = o.GetComponent<CanvasGroup>();
        parts_.mask = o.GetComponent<RectMask2D>();
        parts_.canvas = o.GetComponent<Canvas>();
        parts_.layout = o.GetComponent<LayoutGroup>();
        partsEpoch_ = UIBehaviour::Epoch();
    }
    return parts_;
}

RectTransform* RectTransform::Of(const SceneObject& o) {
    const auto& comps = o.components();
    // Tries the first component before the general search, which is quicker when the RectTransform
    // was added first.
    if (!comps.empty())
        if (auto* rt = dynamic_cast<RectTransform*>(comps.front().get()); rt && !rt->IsDestroying())
            return rt;
    return o.GetComponent<RectTransform>();
}

// Objects without a RectTransform have nowhere to keep the cache, so each call searches again.
ElementParts RectTransform::PartsOf(const SceneObject& o) {
    if (const RectTransform* rt = Of(o)) return rt->parts();
    ElementParts p;
    p.graphic = o.GetComponent<Graphic>();
    p.group = o.GetComponent<CanvasGroup>();
    p.mask = o.GetComponent<RectMask2D>();
    p.canvas = o.GetComponent<Canvas>();
    p.layout = o.GetComponent<LayoutGroup>();
    return p;
}

// The rectangle is measured from the pivot, so turn and scale act around it. In an 800 by 600
// parent starting at (0, 0), a centred 100 by 50 element has its pivot at (400, 300) and rectangle
// (-50, -25, 100, 50).
Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Rect& p = parent.rect;
    const Vec2 pmin(p.x, p.y), psize(p.width, p.height);
    const Vec2 amin = pmin + anchorMin * psize, amax = pmin + anchorMax * psize;
    const Vec2 size = amax - amin + sizeDelta;
    const Vec2 local = amin + (amax - amin) * pivot + anchoredPosition;
    Placement out;
    out.rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    out.toScreen = parent.toScreen * LocalTRS(transform(), local);
    return out;
}

Placement RectTransform::Resolve() const {
    // A root canvas ends the climb; its own anchors are not used.
    if (Canvas* c = parts().canvas; c && c->isRootCanvas()) return c->RootPlacement();
    return PlaceIn(PlacementOf(transform().parent()));
}

Placement RectTransform::PlacementOf(const Transform* t) {
    // Objects without a RectTransform or root canvas are passed over, so their own Transform has
    // no effect on the placement.
    for (; t; t = t->parent()) {
        if (auto* rt = Of(t->sceneObject())) return rt->Resolve();
        if (auto* c = t->sceneObject().GetComponent<Canvas>(); c && c->isRootCanvas())
            return c->RootPlacement();
    }
    return Canvas::ScreenPlacement();
}

// Screen pixels, in the order low-low, low-high, high-high, high-low of the local x and y.
std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    const Placement pl = Resolve();
    const Rect& r = pl.rect;
    return {pl.toScreen.Apply({r.x, r.y}), pl.toScreen.Apply({r.x, r.y + r.height}),
            pl.toScreen.Apply({r.x + r.width, r.y + r.height}), pl.toScreen.Apply({r.x + r.width, r.y})};
}

// The middle of the rectangle, which differs from the pivot unless the pivot is (0.5, 0.5).
Vec2 RectTransform::ScreenCentre() const {
    const Placement pl = Resolve();
    return pl.toScreen.Apply({pl.rect.x + pl.rect.width * 0.5f, pl.rect.y + pl.rect.height * 0.5f});
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
    // Binding to a member of the returned value keeps that value alive to the end of the function.
    const Affine2D& m = Resolve().toScreen;
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return std::nullopt;
    return m.Inverse().Apply(screen);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    const Placement pl = Resolve();
    const Affine2D& m = pl.toScreen;
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    const Vec2 p = m.Inverse().Apply(screen);
    const Rect& r = pl.rect;
    // The min and max let a rectangle with a negative size still contain points.
    return p.x >= std::min(r.x, r.x + r.width) && p.x <= std::max(r.x, r.x + r.width) &&
           p.y >= std::min(r.y, r.y + r.height) && p.y <= std::max(r.y, r.y + r.height);
}

// The same sum as in PlaceIn, in the parent's space; the two must stay in step.
Vec2 RectTransform::localPosition() const {
    const Rect p = ParentRect(*this);
    const Vec2 pmin(p.x, p.y), psize(p.width, p.height);
    const Vec2 amin = pmin + anchorMin * psize, amax = pmin + anchorMax * psize;
    return amin + (amax - amin) * pivot + anchoredPosition;
}

void RectTransform::SetLocalPosition(Vec2 position) {
    // Shifts by the difference, so anchors and size stay as they were.
    anchoredPosition += position - localPosition();
}

}  // namespace platform::ui
