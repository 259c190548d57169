#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

/// Ground from a grid of heights. Sample (i, j) sits at local (i cellSize.x, height, j cellSize.y):
/// the grid starts at the object's origin and runs along +X and +Z.
class TerrainCollider : public Collider {
public:
    /// columns x rows samples (each at least 2), row after row (rows along +Z), heights in m.
    /// A grid of the wrong size is refused with a log line.
    void SetHeights(int columns, int rows, std::vector<float> heights, Vec2 cellSize);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    /// Spacing of the samples along X and Z (m).
    Vec2 cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    /// Height of the grid at a local (x, z) position, between samples as the triangles lie (m).
    float SampleHeight(float localX, float localZ) const;

protected:
    void Describe(detail::ShapeDesc& desc) const override;

private:
    std::vector<float> heights_;
    int columns_ = 0;
    int rows_ = 0;
    Vec2 cellSize_{1.0f};
};

}  // namespace platform
