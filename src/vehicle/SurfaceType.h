#pragma once
#include <cstdint>

namespace torvalo::vehicle {

/// How a ground feels under the tyres: hard roads leave marks and squeal, soft ground throws dust.
enum class SurfaceType : std::int32_t { Hard = 0, Soft = 1 };

}  // namespace torvalo::vehicle
