#pragma once
// The age gate: the player picks an age with minus and plus buttons and confirms it, and the
// age goes to the consent layer, which closes the gate.
#include "platform/core/Object.h"
#include "services/GameConsentPanel.h"

namespace platform {
class Transform;
}
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace torvalo {

class AgeGatePanel : public GameConsentPanel {
public:
    /// The ages the picker offers (years).
    static constexpr int kMinAge = 1;
    static constexpr int kMaxAge = 99;
    /// Where the picker starts when no age was chosen before (years).
    static constexpr int kStartAge = 13;

    platform::Ref<platform::ui::Text> txtAge;
    platform::Ref<platform::ui::Button> btnAgeMinusTen, btnAgeMinus, btnAgePlus, btnAgePlusTen, btnAgeConfirm;

    AgeGatePanel() { screen = platform::ConsentScreen::AgeGate; }

    /// Builds the gate (object "ageGate") under the parent, drawn on the canvas.
    static AgeGatePanel* Create(platform::Transform& parent, platform::ui::Canvas& canvas);

    /// The age on the picker (years).
    int age() const { return age_; }
    /// Moves the picker to this age, kept within kMinAge..kMaxAge.
    void SetAge(int years);
    /// Moves the picker by this many years, within its bounds.
    void Step(int years) { SetAge(age_ + years); }
    /// Hands the picked age to the consent layer.
    void Confirm() { SubmitAge(age_); }

    /// Starts the picker at the age chosen before, if any, and shows the gate.
    void Show() override;

private:
    int age_ = kStartAge;
};

}  // namespace torvalo
