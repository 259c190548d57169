#pragma once
// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

class Toggle;

class ToggleGroup : public UIBehaviour {
public:
    ~ToggleGroup() override;

    /// true: the toggle that is on can be switched off, leaving none on.
    bool allowSwitchOff = false;

    /// Switches every other toggle of the group off (raising their change notices when notify).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    /// The toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    std::vector<Toggle*> toggles() const;

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform::ui
