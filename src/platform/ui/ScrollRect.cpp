/*
 * Moves a content rectangle behind a viewport by changing its anchoredPosition. Drag events place
 * the content directly, while Tick measures its speed during the drag and, once the pointer is
 * released, glides or springs it back. Limits are worked out in the viewport's units:
 * ContentBounds maps the content's screen corners into them and Offset gives the correction
 * needed. Tick also raises onValueChanged by comparing with the position it stored on its previous
 * run.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"

namespace platform::ui {
namespace {

std::vector<ScrollRect*>& Registry() {
    static std::vector<ScrollRect*> all;
    return all;
}

/// How far an over-stretched content follows the pointer: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // The result grows with the overshoot but never reaches viewSize: 100 units past the edge of a
    // 500 unit view gives about 49.5.
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring toward target that takes about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime, x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has reached or passed the target, from either side; the value then lands
    // on it with no speed left, so the spring does not swing back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

ScrollRect::ScrollRect() {
    Registry().push_back(this);
}
ScrollRect::~ScrollRect() {
    std::erase(Registry(), this);
}
const std::vector<ScrollRect*>& ScrollRect::All() {
    return Registry();
}

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* v = View();
    if (!v) return {};
    const Rect r = v->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    if (!v || !c) return {};
    // Going through screen pixels takes in the content's scale and rotation and those of its
    // ancestors.
    const Affine2D toView = v->Resolve().toScreen.Inverse();
    Bounds b{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
    for (const Vec2& corner : c->GetWorldCorners()) {
        const Vec2 p = toView.Apply(corner);
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests at its pivot's side.
    const Bounds view = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        const float diff = view.size()[a] - b.size()[a];
        if (diff > 0) {
            // With a 500 unit view and 300 unit content, the missing 200 all go to the right for
            // pivot 0, and 100 to each side for pivot 0.5.
            b.min[a] -= diff * c->pivot[a];
            b.max[a] += diff * (1.0f - c->pivot[a]);
        }
    }
    return b;
}

Vec2 ScrollRect::Offset(Vec2 delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const Bounds view = ViewBounds(), c = ContentBounds();
    const Vec2 axes = Axes();
    for (int a = 0; a < 2; ++a) {
        if (axes[a] == 0.0f) continue;
        const float lo = c.min[a] + delta[a], hi = c.max[a] + delta[a];
        // ContentBounds makes the content at least as large as the view, so a gap can open on one
        // side at a time. A view of 0..500 with content at 20..820 gives -20.
        if (lo > view.min[a] + 0.001f)
            offset[a] = view.min[a] - lo;
        else if (hi < view.max[a] - 0.001f)
            offset[a] = view.max[a] - hi;
    }
    return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size()[a] - view.size()[a];
        if (std::abs(hidden) < 0.001f)
            out[a] = view.min[a] > c.min[a] + 0.001f ? 1.0f : 0.0f;
        else
            out[a] = (view.min[a] - c.min[a]) / hidden;
    }
    return out;
}

// Sets both axes whatever the horizontal and vertical flags say, which is why the single-axis
// setters pass the other axis's current value back in. The velocity is kept, so a gliding view
// glides on from the new place.
void ScrollRect::SetNormalizedPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Bounds view = ViewBounds(), b = ContentBounds();
    for (int a = 0; a < 2; ++a) {
        const float hidden = b.size()[a] - view.size()[a];
        const float wantMin = view.min[a] - std::clamp(position[a], 0.0f, 1.0f) * hidden;
        c->anchoredPosition[a] += wantMin - b.min[a];
    }
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

std::optional<Vec2> ScrollRect::ViewPoint(Vec2 screen) const {
    const RectTransform* v = View();
    return v ? v->ScreenToLocal(screen) : std::nullopt;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    // The first pointer to drag keeps the view until it is released; a second finger is ignored.
    if (!isLive() || dragPointer_ >= 0 || !content) return;
    // Measuring from the press point lets the content catch up with the distance moved before the
    // drag began.
    const auto p = ViewPoint(e.pressPosition);
    if (!p) return;
    dragPointer_ = e.pointerId;
    velocity_ = Vec2(0.0f);
    dragStartPointer_ = *p;
    dragStartContent_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (e.pointerId != dragPointer_ || !c || !isLive()) return;
    const auto p = ViewPoint(e.position);
    if (!p) return;
    const Vec2 axes = Axes();
    // Worked out from the start of the drag rather than added up per event, so errors do not build
    // up.
    Vec2 position = dragStartContent_ + (*p - dragStartPointer_) * axes;
    // A locked axis keeps the content's present position, not the one it had when the drag began.
    position = c->anchoredPosition + (position - c->anchoredPosition) * axes;
    const Vec2 offset = Offset(position - c->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view.size()[a]);
    }
    c->anchoredPosition = position;
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    // velocity_ is kept, so the next Tick can carry on the glide.
    if (e.pointerId == dragPointer_) dragPointer_ = -1;
}

void ScrollRect::OnDisable() {
    dragPointer_ = -1;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::Tick(float dt) {
    RectTransform* c = content.Get();
    if (!c || dt <= 0) return;
    const Vec2 axes = Axes();
    if (!IsDragging()) {
        const Vec2 offset = Offset(Vec2(0.0f));
        if (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f)) {
            Vec2 position = c->anchoredPosition;
            for (int a = 0; a < 2; ++a) {
                if (axes[a] == 0.0f) {
                    velocity_[a] = 0;
                    continue;
                }
                if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                    float speed = velocity_[a];
                    position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                    velocity_[a] = std::abs(speed) < 1.0f ? 0.0f : speed;
                } else if (inertia) {
                    // Raising the rate to dt makes the glide independent of frame rate: at 0.135,
                    // a speed of 1000 is 135 after one second however many frames that took.
                    velocity_[a] *= std::pow(decelerationRate, dt);
                    if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0;
                    position[a] += velocity_[a] * dt;
                } else {
                    velocity_[a] = 0;
                }
            }
            if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
            c->anchoredPosition = position;
        }
    } else if (inertia) {
        // Blends in the speed since the last Tick, a sixth of it at 60 frames per second, so one
        // uneven frame does not decide the glide.
        const Vec2 now = (c->anchoredPosition - previousContent_) / dt;
        velocity_ = glm::mix(velocity_, now, std::min(1.0f, dt * 10.0f));
    }
    // A change of position, or of the content's size, is reported (not the first look).
    const Vec2 normalized = normalizedPosition();
    if (measured_ && (c->anchoredPosition != previousContent_ || normalized != previousNormalized_))
        onValueChanged.Invoke(normalized);
    measured_ = true;
    previousNormalized_ = normalized;
    // Stored last, after the comparison above and the speed measurement, which both need the
    // previous frame's value.
    previousContent_ = c->anchoredPosition;
}

}  // namespace platform::ui
