#pragma once
// Tyre marks left on the ground: a ribbon of points, each with its width and strength, that fades
// with age and as the oldest points make room for new ones.
#include <deque>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Bounds.h"
#include "platform/render/LiveList.h"

namespace platform {

class Material;

class SkidTrail : public Component {
public:
    struct Point {
        Vec3 position{0.0f};
        Vec3 left{0.0f};   ///< ribbon edges (m, world)
        Vec3 right{0.0f};
        Vec3 normal{0.0f, 1.0f, 0.0f};
        float width = 0.2f;
        float intensity = 1.0f;  ///< 0..1
        double time = 0.0;       ///< game time it was laid (s)
        bool segmentStart = true;
    };

    SkidTrail();

    /// Points kept; the oldest go first.
    int maxPoints = 1000;
    /// Age at which a mark has faded out (s); 0 keeps marks until they are pushed out.
    float fadeTime = 30.0f;
    /// sRGB; alpha is the strength of a full-intensity mark.
    Vec4 color{0.04f, 0.04f, 0.04f, 0.85f};
    /// Lift above the ground against flicker (m).
    float groundOffset = 0.02f;
    /// A point closer than this to the last one replaces it (m).
    float minSpacing = 0.1f;
    /// "Particles" with a tyre-tread texture unless replaced.
    std::shared_ptr<Material> material;

    /// Lays a point where the tyre touches (position and ground normal, world; width m; intensity 0..1).
    void AddPoint(const Vec3& position, const Vec3& normal, float width, float intensity);
    /// The tyre stopped skidding or left the ground: the next point starts a new mark.
    void EndSegment() { breakNext_ = true; }
    void Clear();
    /// Drops points that have fully faded by game time now (s).
    void Prune(double now);

    const std::deque<Point>& points() const { return points_; }
    /// Opacity 0..1 of point i at game time now (s).
    float AlphaOf(std::size_t index, double now) const;
    Bounds bounds() const;

    static const std::vector<SkidTrail*>& Live();

private:
    friend class LiveList<SkidTrail>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
    static void SetEdges(Point& p, const Vec3& direction);

    std::deque<Point> points_;
    bool breakNext_ = true;
    std::size_t liveSlot_ = LiveList<SkidTrail>::kNotListed;
};

}  // namespace platform
