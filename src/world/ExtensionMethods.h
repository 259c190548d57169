#pragma once
// Carrying places from one object's space into another's.
#include "platform/core/MathTypes.h"
#include "platform/core/Screen.h"
#include "platform/ui/Affine2D.h"

namespace platform {
class Transform;
}
namespace platform::ui {
class RectTransform;
}

namespace torvalo {

struct ExtensionMethods {
    /// The matrix from `from`'s local space to `to`'s: to's world-to-local times from's local-to-world.
    static platform::Mat4 TransformTo(const platform::Transform& from, const platform::Transform& to);
    /// The same for interface rectangles (units relative to each pivot, y up).
    static platform::ui::Affine2D TransformTo(const platform::ui::RectTransform& from, const platform::ui::RectTransform& to);
    /// The rectangle of `transform` with its lower-left and upper-right corners carried into
    /// `to`'s space (x, y the lower-left corner).
    static platform::Rect RectRelativeTo(const platform::ui::RectTransform& transform, const platform::ui::RectTransform& to);
};

}  // namespace torvalo
