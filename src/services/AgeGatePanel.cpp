/*
 * Builds the age gate's card and keeps the picked age within its bounds. Create lays out the
 * parts, attaches the panel while the root is inactive, wires the buttons and then activates it. A
 * step button's click goes through Step to SetAge, which is where the age, its label and the
 * buttons' state change together.
 */
#include "services/AgeGatePanel.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace torvalo {
namespace {

namespace ui = platform::ui;
using ui::Build;
using ui::Place;
using ui::Style;

/// The picker's buttons, left to right around the age: name, label, years moved.
struct StepButton {
    const char* name;
    const char* label;
    int years;
    // The panel member that holds this button, so that Create and SetAge can loop over the table
    // instead of naming each button.
    platform::Ref<ui::Button> AgeGatePanel::*field;
};
// Create fills its steps list in this order and pairs the two by index afterwards.
constexpr StepButton kSteps[] = {
    {"btnAgeMinusTen", "-10", -10, &AgeGatePanel::btnAgeMinusTen},
    {"btnAgeMinus", "-", -1, &AgeGatePanel::btnAgeMinus},
    {"btnAgePlus", "+", 1, &AgeGatePanel::btnAgePlus},
    {"btnAgePlusTen", "+10", 10, &AgeGatePanel::btnAgePlusTen},
};
constexpr float kStepSize = 150.0f;
constexpr float kStepGap = 24.0f;
constexpr float kAgeWidth = 240.0f;

}  // namespace

AgeGatePanel* AgeGatePanel::Create(platform::Transform& parent, ui::Canvas& canvas) {
    ui::Image* backdrop = Build::Image(parent, "ageGate", Place::Fill(), {}, Style::dim);
    platform::SceneObject& root = backdrop->sceneObject();
    ui::RectTransform* content = Build::Element(root, "content", Place::Fill());
    ui::RectTransform* card = Build::Panel(*content, "card", Place::Centre({1200.0f, 700.0f}));

    Build::Label(*card, "title", "How old are you?", Place::TopBand(110.0f, {60, 50, 60, 0}), Style::titleSize,
                 ui::TextAnchor::MiddleCenter, true);
    Build::Label(*card, "line", "We ask once, so the game can suit your age.",
                 Place::TopBand(70.0f, {60, 170, 60, 0}), Style::bodySize, ui::TextAnchor::MiddleCenter, false,
                 Style::textMuted);

    // The picker: two step buttons either side of the age.
    ui::RectTransform* picker = Build::Element(*card, "agePicker", Place::Centre({1100.0f, kStepSize}, {0, 10}));
    ui::Text* value = Build::Label(*picker, "txtAge", "", Place::Centre({kAgeWidth, kStepSize}), Style::titleSize * 1.3f,
                                   ui::TextAnchor::MiddleCenter, true);
    std::vector<ui::Button*> steps;
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        // Outer buttons furthest out; the two nearest sit just beside the age.
        const int side = kSteps[i].years < 0 ? -1 : 1;
        const int rank = std::abs(kSteps[i].years) == 1 ? 0 : 1;
        // The button's centre, measured from the middle of the picker: half the age's width, a gap
        // and half a button, plus one more button and gap for the outer rank. That is 120 + 24 +
        // 75 = 219 for the single steps and 219 + 174 = 393 for the tens. The outer edge, at 468,
        // stays inside the picker's half width of 550.
        const float x = side * (kAgeWidth * 0.5f + kStepGap + kStepSize * 0.5f + rank * (kStepSize + kStepGap));
        steps.push_back(Build::Button(*picker, kSteps[i].name, kSteps[i].label,
                                      Place::Centre({kStepSize, kStepSize}, {x, 0}), ui::ButtonStyle::Secondary));
    }
    ui::Button* confirm = Build::Button(*card, "btnAgeConfirm", "Confirm", Place::Bottom({0, 60}, {480, Style::buttonHeight}),
                                        ui::ButtonStyle::Primary);

    // The panel last, so that it wakes with every part in place.
    root.SetActive(false);
    auto* gate = root.AddComponent<AgeGatePanel>();
    gate->canvasParent = &canvas;
    gate->contentToAdjust = content;
    gate->txtAge = value;
    gate->btnAgeConfirm = confirm;
    platform::Ref<AgeGatePanel> self(gate);
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        gate->*kSteps[i].field = steps[i];
        // Captures a Ref and not the raw pointer, so a click that comes after the panel is gone
        // does nothing.
        steps[i]->onClick.Subscribe([self, years = kSteps[i].years] {
            if (self) self->Step(years);
        });
    }
    confirm->onClick.Subscribe([self] {
        if (self) self->Confirm();
    });
    // The label was built empty; this fills it and sets which buttons are on before the panel is
    // activated.
    gate->SetAge(kStartAge);
    root.SetActive(true);
    return gate;
}

void AgeGatePanel::SetAge(int years) {
    // A step past a bound stops at the bound: from 95, Step(10) asks for 105 and gets 99. That is
    // why the ten-year buttons stay on even when fewer than ten years are left.
    age_ = std::clamp(years, kMinAge, kMaxAge);
    if (txtAge) txtAge->SetText(platform::Format("{0}", age_));
    // At a bound the buttons that would pass it are off.
    for (const StepButton& step : kSteps) {
        const platform::Ref<ui::Button>& button = this->*step.field;
        if (button) button->SetInteractable(step.years < 0 ? age_ > kMinAge : age_ < kMaxAge);
    }
}

void AgeGatePanel::Show() {
    const int saved = platform::ConsentService::SelectedAge();
    // A saved age of 0 or less counts as no choice and gives kStartAge; one above kMaxAge is
    // clamped by SetAge.
    SetAge(platform::ConsentService::HasSelectedAge() && saved > 0 ? saved : kStartAge);
    GameConsentPanel::Show();
}

}  // namespace torvalo
