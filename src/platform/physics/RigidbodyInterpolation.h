#pragma once

namespace platform {

/// How a body's transform is posed between physics steps.
enum class RigidbodyInterpolation {
    None,        ///< the transform jumps to each step's pose
    Interpolate  ///< the transform blends the last two step poses (smooth at any frame rate)
};

}  // namespace platform
