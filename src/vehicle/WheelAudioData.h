#pragma once

namespace torvalo::vehicle {

/// Per-wheel memory of the suspension sound: a sudden rise in load plays a bump.
struct WheelAudioData {
    /// Suspension force of the last step (N).
    float lastDownforce = 0.0f;
    /// Game time of the last bump sound (s).
    float lastWheelBumpTime = 0.0f;
};

}  // namespace torvalo::vehicle
