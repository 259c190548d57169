/*
 * Puts a cover over the screen and takes it away by a direct Hide, after a set time, or once a
 * list of async operations is done. The timed show and the operation show each start a routine
 * that looks once a frame and ends in Hide. All of them switch the same cover and no count of
 * shows is kept, so a Hide from one ends the cover for the others too.
 */
#include "game/LoadingPanel.h"

#include <algorithm>
#include <utility>

#include "data/TempData.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

namespace torvalo {
namespace {

/// A timed show lasts at least this long (s), so the cover never just flickers.
constexpr float kMinimumShowSeconds = 0.1f;
const platform::Vec4 kBackdrop = platform::ui::Style::Hex(0x0B1020FF);

}  // namespace

LoadingPanel::~LoadingPanel() {
    // Leaves Instance alone when a later panel has already replaced it.
    if (Instance == this) Instance = nullptr;
}

void LoadingPanel::Awake() { Instance = this; }

LoadingPanel* LoadingPanel::Create(platform::Transform& parent) {
    using platform::ui::Build;
    using platform::ui::Place;
    using platform::ui::Style;
    namespace ui = platform::ui;

    platform::SceneObject& root = Build::Element(parent, "loadingPanel", Place::Fill())->sceneObject();
    // The component sits on the root and only the child cover is switched, so hiding the cover
    // does not deactivate the object that runs the routines.
    auto* loading = root.AddComponent<LoadingPanel>();
    platform::SceneObject& cover = Build::Image(root, "panel", Place::Fill(), {}, kBackdrop)->sceneObject();
    loading->panel = &cover;

    // A soft band behind the title, an amber accent and the wordmark with its caption.
    Build::Panel(cover, "band", Place::Centre({1100.0f, 420.0f}), Style::panel, Style::panelRadius);
    Build::Image(cover, "icon", Place::Centre({140.0f, 140.0f}, {0.0f, -110.0f}),
                 ui::Icons::Get("garage", 128), Style::primary);
    Build::Label(cover, "title", "TORVALO", Place::Centre({1000.0f, 110.0f}, {0.0f, 20.0f}), Style::titleSize * 1.4f,
                 ui::TextAnchor::MiddleCenter, true, Style::text);
    Build::Panel(cover, "accent", Place::Centre({260.0f, 10.0f}, {0.0f, 100.0f}), Style::primary, 5.0f);
    Build::Label(cover, "caption", "Loading", Place::Centre({800.0f, 60.0f}, {0.0f, 150.0f}), Style::bodySize,
                 ui::TextAnchor::MiddleCenter, false, Style::textMuted);
    cover.SetActive(false);
    return loading;
}

void LoadingPanel::ShowIndefinitely() {
    // Releasing unused assets is the engine's own work at the next scene change.
    if (panel) panel->SetActive(true);
}

void LoadingPanel::Hide() {
    if (panel) panel->SetActive(false);
}

bool LoadingPanel::IsShowing() const { return panel && panel->activeSelf(); }

void LoadingPanel::ShowWithTimer(float time, std::function<void()> onComplete, float fillPreProgress,
                                 float fillModifier) {
    (void)fillPreProgress;
    (void)fillModifier;
    if (panel) panel->SetActive(true);
    // The minimum also keeps the routine's division away from zero: a time of 0 becomes 0.1.
    StartRoutine(TimerRoutine(std::max(time, kMinimumShowSeconds), std::move(onComplete)));
}

platform::Routine LoadingPanel::TimerRoutine(float time, std::function<void()> onComplete) {
    float progress = 0.0f;
    while (progress < 1.0f) {
        // progress is the share of the time that has passed. With a time of 0.5 s and frames of
        // 0.1 s each frame adds 0.2, so the cover stays for about five frames.
        progress += TempData::deltaTime / time;
        co_await platform::NextFrame();
    }
    // Runs while the cover is still up, so its changes happen behind it. A show requested from
    // inside the callback does not last, because Hide follows at once.
    if (onComplete) onComplete();
    Hide();
}

void LoadingPanel::ShowForAsyncOperation(platform::AsyncOp operation, float fillModifier) {
    std::vector<platform::AsyncOp> operations;
    // A null operation leaves the list empty, which counts as done, so the cover goes without
    // waiting for a frame.
    if (operation) operations.push_back(std::move(operation));
    ShowForAsyncOperation(std::move(operations), fillModifier);
}

void LoadingPanel::ShowForAsyncOperation(std::vector<platform::AsyncOp> operations, float fillModifier) {
    (void)fillModifier;
    if (panel) panel->SetActive(true);
    StartRoutine(WaitForOperations(std::move(operations)));
}

// The list is taken by value, so the routine keeps the operations alive across frames after the
// caller has returned.
platform::Routine LoadingPanel::WaitForOperations(std::vector<platform::AsyncOp> operations) {
    const auto allDone = [&operations] {
        return std::all_of(operations.begin(), operations.end(),
                           [](const platform::AsyncOp& op) { return !op || op->isDone(); });
    };
    while (!allDone()) co_await platform::NextFrame();
    // Only isDone was asked, so an operation that is done but failed also ends the cover; callers
    // check success themselves.
    Hide();
}

}  // namespace torvalo
