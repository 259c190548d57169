#pragma once
// Lines its active children up in a row or a column (each keeps its own size), and can size
// itself to them, as the content of a scroll strip needs.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

enum class LayoutAxis { Horizontal, Vertical };
/// Where children sit across the line: top/left, middle, bottom/right.
enum class LayoutAlign { Start, Center, End };

class LayoutGroup : public UIBehaviour {
public:
    LayoutGroup();
    ~LayoutGroup() override;

    LayoutAxis axis = LayoutAxis::Horizontal;
    float spacing = 0.0f;  ///< between children (units)
    Vec4 padding{0.0f};    ///< left, right, top, bottom (units)
    LayoutAlign childAlignment = LayoutAlign::Center;
    bool stretchChildren = false;  ///< children fill the cross direction (minus padding)
    /// Sizes the own rectangle along the axis to the children (when its anchors meet on that axis).
    bool fitContent = false;

    /// Places the children now (the toolkit does it every frame).
    void Arrange();
    /// Arranges every live group, innermost first so fitted sizes are known to outer groups.
    static void ArrangeAll();

private:
    static std::vector<LayoutGroup*>& Registry();
};

}  // namespace platform::ui
