#pragma once
// Coloured line segments for a debug drawing, as plain data a renderer can draw.
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"

namespace Zebrik::Traffic {

struct DebugLines {
    /// World-space segments (m).
    std::vector<std::pair<platform::Vec3, platform::Vec3>> segments;
    /// One RGBA colour per segment.
    std::vector<platform::Vec4> colours;

    void Add(const platform::Vec3& from, const platform::Vec3& to, const platform::Vec4& colour) {
        segments.emplace_back(from, to);
        colours.push_back(colour);
    }
    std::size_t size() const { return segments.size(); }
};

}  // namespace Zebrik::Traffic
