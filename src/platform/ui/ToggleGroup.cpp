/*
 * Keeps the list of member toggles and switches the others off when one comes on. Toggle::Set
 * calls into the group, and the group calls Set on the other members.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

namespace platform::ui {

ToggleGroup::~ToggleGroup() {
    for (auto& t : toggles_)
        if (Toggle* toggle = t.Get()) toggle->group_.Reset();
}

void ToggleGroup::Add(Toggle& toggle) {
    for (auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Remove(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (Toggle* toggle = t.Get()) out.push_back(toggle);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // The caller's isOn_ is already true here, so AnyTogglesOn holds while each other toggle goes
    // off and none of them is put back on.
    for (Toggle* other : toggles())
        if (other != &toggle && other->isOn()) other->Set(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    // Without this the last toggle on would refuse to go off, as Toggle::Set would turn it on
    // again.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->Set(false, notify);
    allowSwitchOff = saved;
}

}  // namespace platform::ui
