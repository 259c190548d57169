#pragma once
// The six planes of a view volume, for culling boxes.
#include <array>

#include "platform/core/MathTypes.h"
#include "platform/core/Bounds.h"

namespace platform {

class Frustum {
public:
    /// From a view-projection matrix with OpenGL depth (-1..1); works for orthographic ones too.
    explicit Frustum(const Mat4& viewProjection);
    /// False only when the box is wholly outside one plane (may keep a few boxes near corners).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vec3& point) const;

private:
    std::array<Vec4, 6> planes_{};  // xyz inward normal, w offset
};

}  // namespace platform
