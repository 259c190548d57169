#pragma once
// A clipping rectangle that may hide its own graphic (a scroll view's viewport). Clipping is by
// the rectangle's screen bounds, like RectMask2D; the graphic's shape does not cut.
#include "platform/ui/RectMask2D.h"

namespace platform::ui {

class Mask : public RectMask2D {
public:
    /// false: the graphic on the mask's own object is not drawn (it still takes pointers).
    bool showMaskGraphic = true;
};

}  // namespace platform::ui
