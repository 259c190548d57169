/*
 * Holds a grid of heights that serves both as a heightfield shape and for height lookups.
 * SetHeights() checks its whole input before it stores anything, so a refused grid leaves the
 * previous one in use; SampleHeight() and Describe() then read the same stored grid.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ShapeDesc.h"

namespace platform {

void TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights, Vec2 cellSize) {
    const auto where = [&] { return "Terrain collider on '" + sceneObject().name + "': "; };
    if (columns < 2 || rows < 2 || heights.size() != std::size_t(columns) * std::size_t(rows)) {
        Log::Error(where() + std::to_string(heights.size()) + " heights do not fill a " + std::to_string(columns) +
                   " x " + std::to_string(rows) + " grid; the terrain is not used");
        return;
    }
    // Written as !(x > 0) so that NaN is refused too.
    if (!(cellSize.x > 0) || !(cellSize.y > 0)) {
        Log::Error(where() + "cell size must be positive; the terrain is not used");
        return;
    }
    for (float h : heights) {
        if (!std::isfinite(h)) {
            Log::Error(where() + "a height is not a number; the terrain is not used");
            return;
        }
    }
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    cellSize_ = cellSize;
    ShapeChanged();
}

float TerrainCollider::SampleHeight(float localX, float localZ) const {
    if (columns_ < 2 || rows_ < 2) return 0.0f;
    const float gx = std::clamp(localX / cellSize_.x, 0.0f, float(columns_ - 1));
    const float gz = std::clamp(localZ / cellSize_.y, 0.0f, float(rows_ - 1));
    // On the far edge the last cell is used with u = 1, so i + 1 stays inside the grid: 5 columns
    // and gx = 4 give i = 3.
    const int i = std::min(int(gx), columns_ - 2);
    const int j = std::min(int(gz), rows_ - 2);
    const float u = gx - float(i), v = gz - float(j);
    auto h = [&](int x, int z) { return heights_[std::size_t(z) * std::size_t(columns_) + std::size_t(x)]; };
    // Each cell is split along the diagonal from (i+1, j) to (i, j+1).
    if (u + v <= 1.0f) return h(i, j) + u * (h(i + 1, j) - h(i, j)) + v * (h(i, j + 1) - h(i, j));
    // The other triangle is measured from its far corner: u = v = 0.75 weighs that corner by 0.5
    // and its two neighbours by 0.25 each.
    return h(i + 1, j + 1) + (1.0f - u) * (h(i, j + 1) - h(i + 1, j + 1)) + (1.0f - v) * (h(i + 1, j) - h(i + 1, j + 1));
}

void TerrainCollider::Describe(detail::ShapeDesc& d) const {
    d.kind = detail::ShapeKind::Heightfield;
    // Lends the collider's own vector, not a copy: the pointer must not outlive this collider.
    d.heights = &heights_;
    d.columns = columns_;
    d.rows = rows_;
    d.cellSize = cellSize_;
}

}  // namespace platform
