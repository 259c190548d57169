#pragma once
// A drag surface (the garage turns the car with it): reports each pointer movement as the
// previous position minus the current one.
#include <functional>

#include "platform/core/MathTypes.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIBehaviour.h"

namespace torvalo::vehicle {

class SwipeInput : public platform::ui::UIBehaviour, public platform::ui::IPointerHandler {
public:
    bool IsDown = false;
    std::function<void()> onSwipeStart;
    std::function<void()> onSwipeEnd;
    /// The movement of one drag event (screen pixels, previous minus current).
    std::function<void(platform::Vec2)> onSwipe;
    /// The last delta (screen pixels).
    platform::Vec2 cachedVector{0.0f};
    /// The last pointer position (screen pixels, origin top left).
    platform::Vec2 lastPosition{0.0f};

    /// Drags start at once, with no threshold.
    bool DragsImmediately() const override { return true; }
    void OnPointerDown(const platform::ui::PointerEventData& e) override;
    void OnDrag(const platform::ui::PointerEventData& e) override;
    void OnPointerUp(const platform::ui::PointerEventData& e) override;
    /// Forgets the last movement and tells the listener it is zero.
    void OnReset();
};

}  // namespace torvalo::vehicle
