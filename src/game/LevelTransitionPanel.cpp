/*
 * Builds a full-screen cover with a row of dots and steps the dots from a routine while the cover
 * shows. Create leaves the cover inactive; ShowPanel and HidePanel switch it and set isVisible,
 * which the routine reads once per step. The routine's handle tells ShowPanel whether a row is
 * already running, so at most one routine drives the dots.
 */
#include "game/LevelTransitionPanel.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

namespace torvalo {
namespace {

const platform::Vec4 kBackdrop = platform::ui::Style::Hex(0x0B1020FF);
constexpr float kDotSize = 44.0f;     ///< units
constexpr float kDotSpacing = 84.0f;  ///< centre to centre (units)

}  // namespace

LevelTransitionPanel::~LevelTransitionPanel() {
    // A newer panel may have taken over Instance, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void LevelTransitionPanel::Awake() { Instance = this; }

LevelTransitionPanel* LevelTransitionPanel::Create(platform::Transform& parent) {
    using platform::ui::Build;
    using platform::ui::Place;
    using platform::ui::Style;
    namespace ui = platform::ui;

    platform::SceneObject& root = Build::Element(parent, "levelTransitionPanel", Place::Fill())->sceneObject();
    auto* transition = root.AddComponent<LevelTransitionPanel>();
    platform::SceneObject& cover = Build::Image(root, "panel", Place::Fill(), {}, kBackdrop)->sceneObject();
    transition->panel = &cover;

    Build::Label(cover, "title", "Driving on", Place::Centre({1000.0f, 90.0f}, {0.0f, -90.0f}), Style::headingSize,
                 ui::TextAnchor::MiddleCenter, true, Style::text);
    // Each dot sits on a dim socket, so the empty row still reads as progress to come.
    const float firstX = -0.5f * kDotSpacing * float(kDotCount - 1);
    for (int i = 0; i < kDotCount; ++i) {
        // With five dots 84 units apart, firstX is -168 and the centres fall at -168, -84, 0, 84
        // and 168, which keeps the row centred.
        const platform::Vec2 offset{firstX + kDotSpacing * float(i), 40.0f};
        Build::Panel(cover, "socket" + std::to_string(i), Place::Centre({kDotSize, kDotSize}, offset),
                     Style::panelLight, 0.5f * kDotSize);
        auto* dot = Build::Panel(cover, "dot" + std::to_string(i), Place::Centre({kDotSize, kDotSize}, offset),
                                 Style::primary, 0.5f * kDotSize);
        dot->sceneObject().SetActive(false);
        transition->dots.push_back(&dot->sceneObject());
    }
    cover.SetActive(false);
    return transition;
}

void LevelTransitionPanel::ShowPanel() {
    if (panel) panel->SetActive(true);
    if (isVisible && dotRoutine_) return;  // already showing: the dots go on
    isVisible = true;
    // HidePanel leaves the old routine waiting. Setting isVisible again would keep it alive, and
    // two routines would then step the same dots.
    if (dotRoutine_) StopRoutine(dotRoutine_);  // hidden but not yet stepped: start the row afresh
    dotRoutine_ = StartRoutine(DotRoutine());
}

void LevelTransitionPanel::HidePanel() {
    if (panel) panel->SetActive(false);
    // The routine is not stopped here: it reads the flag after its current wait, leaves its loop
    // and clears its handle.
    isVisible = false;
}

int LevelTransitionPanel::ShownDotCount() const {
    int shown = 0;
    // Counts each dot's own active flag, which hiding the cover does not touch, so the count can
    // stay above zero after HidePanel.
    for (const platform::SceneObject* dot : dots)
        if (dot && dot->activeSelf()) ++shown;
    return shown;
}

platform::Routine LevelTransitionPanel::DotRoutine() {
    int counter = 0;
    while (isVisible) {
        // Dots with an index below counter show. With five dots counter runs 0, 1, 2, 3, 4 and
        // wraps to 0, so the first step shows none.
        for (std::size_t i = 0; i < dots.size(); ++i)
            if (dots[i]) dots[i]->SetActive(static_cast<int>(i) < counter);
        ++counter;
        if (counter >= static_cast<int>(dots.size())) counter = 0;
        co_await platform::Wait(kDotStepSeconds);
    }
    // An empty handle tells the next ShowPanel that no routine is left to stop.
    dotRoutine_ = {};
}

}  // namespace torvalo
