#pragma once
// A button that also reports press and release: pedals and steering buttons are held, not
// clicked. Several fingers may hold it; it counts as down until the last one lets go.
#include <vector>

#include "platform/ui/Button.h"

namespace platform::ui {

class ExtendedButton : public Button {
public:
    /// Raised when the first pointer goes down on it.
    Event<> onDown;
    /// Raised when the last pointer holding it is released, or when it goes away while held.
    Event<> onUp;

    bool IsPointerDown() const { return !down_.empty(); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void OnDisable() override;

private:
    std::vector<int> down_;
};

}  // namespace platform::ui
