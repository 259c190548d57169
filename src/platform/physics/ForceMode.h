#pragma once

namespace platform {

/// How Rigidbody::AddForce and friends read their vector.
enum class ForceMode {
    Force,          ///< N, spread over the next step (mass matters)
    Acceleration,   ///< m/s², spread over the next step (mass ignored)
    Impulse,        ///< N s, applied at once (mass matters)
    VelocityChange  ///< m/s, applied at once (mass ignored)
};

}  // namespace platform
