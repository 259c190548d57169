#pragma once
// Graphics quality levels "VeryLow", "Low", "Medium", "High": shadows, anti-aliasing, render scale.
#include <string>
#include <vector>

namespace platform {

enum class ShadowQuality { Disable, HardOnly, All };

/// What one quality level turns on.
struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::Disable;
    /// Shadows are drawn up to this far from the camera (m).
    float shadowDistance = 0.0f;
    /// Shadow map size (pixels per side).
    int shadowResolution = 1024;
    /// Multisample count for the screen (0 = off); limited to what the device offers.
    int antiAliasing = 0;
    /// The 3D scene is drawn at this fraction of the screen resolution, then scaled up.
    float renderScale = 1.0f;
    /// Point and spot lights per object, nearest first (at most 4).
    int pixelLightCount = 4;
};

struct QualitySettings {
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    /// Selects a level by index; an index out of range is clamped (and logged).
    /// applyExpensiveChanges is accepted for symmetry; every change applies at the next frame.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static const QualityLevel& level(int index);
    static int count();
    /// Back to the default level ("Medium").
    static void Reset();
};

}  // namespace platform
