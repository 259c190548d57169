#pragma once
// Base of the interface toolkit's components: makes sure the toolkit's frame pass runs for the
// current runtime, and tells the per-element caches when interface components come and go.
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace platform::ui {

class RectTransform;

class UIBehaviour : public Behaviour {
public:
    UIBehaviour();
    ~UIBehaviour() override;
    UIBehaviour(const UIBehaviour&) = delete;
    UIBehaviour& operator=(const UIBehaviour&) = delete;

    /// The element's rectangle, or null for an object that has none (it then fills its parent).
    RectTransform* rectTransform() const;

    /// Grows whenever an interface component is made or freed anywhere (caches compare it).
    static std::uint64_t Epoch();
    static void BumpEpoch();
};

}  // namespace platform::ui
