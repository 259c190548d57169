/*
 * Keeps tyre marks as one queue of ground points, oldest first, from which opacity and world
 * bounds are worked out on request. AddPoint prunes, then either strengthens the last point or
 * appends a new one with its ribbon edges; segmentStart marks a point that is not joined to the
 * one before it. Points lie in the order they were laid, so Prune works from the front and stops
 * at the first one still young enough.
 */
#include "platform/render/SkidTrail.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"

namespace platform {
namespace {
LiveList<SkidTrail>& List() {
    static LiveList<SkidTrail> list;
    return list;
}

// The weak pointer lets trails share one material while anything holds it; once the last holder
// lets go it is freed, and the next trail builds it anew.
std::shared_ptr<Material> DefaultSkidMaterial() {
    static std::weak_ptr<Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = Material::Create("Particles");
    m->name = "Default-SkidMarks";
    m->SetMainTexture(ProceduralTextures::TyreTread());
    shared = m;
    return m;
}

// Marks also fade out over the oldest tenth of the buffer, so nothing pops when pushed out.
constexpr float kTailFraction = 0.1f;
}  // namespace

SkidTrail::SkidTrail() : material(DefaultSkidMaterial()) {}

void SkidTrail::SetEdges(Point& p, const Vec3& direction) {
    // The cross product has no length when the direction is zero or runs along the normal; the
    // world x axis then stands in, which avoids a division by zero.
    Vec3 side = glm::cross(p.normal, direction);
    const float len = glm::length(side);
    side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
    p.left = p.position - side * (p.width * 0.5f);
    p.right = p.position + side * (p.width * 0.5f);
}

void SkidTrail::AddPoint(const Vec3& position, const Vec3& normal, float width, float intensity) {
    const double now = Time::time();
    // Pruning first keeps the new point from being joined to one that has already faded out.
    Prune(now);
    Point p;
    const float nlen = glm::length(normal);
    p.normal = nlen > 1e-6f ? normal / nlen : Vec3(0, 1, 0);
    p.position = position + p.normal * groundOffset;
    p.width = std::max(width, 0.0f);
    p.intensity = std::clamp(intensity, 0.0f, 1.0f);
    p.time = now;
    p.segmentStart = breakNext_ || points_.empty();
    if (!p.segmentStart) {
        Point& last = points_.back();
        const Vec3 dir = p.position - last.position;
        if (glm::length(dir) < minSpacing) {
            // Too close to draw a new piece: strengthen the last point instead.
            last.intensity = std::max(last.intensity, p.intensity);
            // The fresh time keeps a slowly growing mark from fading. The position stays, so small
            // steps add up until minSpacing is reached.
            last.time = now;
            return;
        }
        SetEdges(p, dir);
        // The first point of a mark learns its direction from the second.
        if (last.segmentStart) SetEdges(last, dir);
    } else {
        SetEdges(p, Vec3(0, 0, 1));
    }
    breakNext_ = false;
    points_.push_back(p);
    while (int(points_.size()) > std::max(maxPoints, 2)) {
        // The new front has lost its predecessor, so it must begin a mark.
        points_.pop_front();
        points_.front().segmentStart = true;
    }
}

void SkidTrail::Clear() {
    points_.clear();
    breakNext_ = true;
}

void SkidTrail::Prune(double now) {
    if (fadeTime <= 0.0f) return;
    while (!points_.empty() && now - points_.front().time >= fadeTime) {
        points_.pop_front();
        if (!points_.empty()) points_.front().segmentStart = true;
    }
}

float SkidTrail::AlphaOf(std::size_t index, double now) const {
    if (index >= points_.size()) return 0.0f;
    const Point& p = points_[index];
    float a = color.a * p.intensity;
    if (fadeTime > 0.0f) a *= std::clamp(1.0f - float(now - p.time) / fadeTime, 0.0f, 1.0f);
    const float tail = float(std::max(maxPoints, 2)) * kTailFraction;
    // Slots still free count as distance from the tail, so the fade grows in as the buffer fills.
    const float fromTail = float(index) + float(std::max(maxPoints, 2)) - float(points_.size());
    // With maxPoints 1000 the tail is 100 points: in a full buffer index 0 gives 0 and index 50
    // gives 0.5, while with 950 points index 0 already gives 0.5.
    a *= std::clamp(fromTail / tail, 0.0f, 1.0f);
    return a;
}

Bounds SkidTrail::bounds() const {
    if (points_.empty()) return {};
    Vec3 lo = points_[0].left, hi = lo;
    for (const Point& p : points_) {
        lo = glm::min(lo, glm::min(p.left, p.right));
        hi = glm::max(hi, glm::max(p.left, p.right));
    }
    return Bounds::FromMinMax(lo, hi);
}

const std::vector<SkidTrail*>& SkidTrail::Live() { return List().items(); }

void SkidTrail::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

void SkidTrail::OnRemoved() { List().Remove(this); }

}  // namespace platform
