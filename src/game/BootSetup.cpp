/*
 * Builds the two covers that hide the screen during map changes and publishes the boot values that
 * scripts can read. Both panels sit on one canvas that outlives scene changes, so a cover can stay
 * up while the scenes beneath it are swapped. The registered values look the panels up when they
 * are read, so they can be registered before or after the panels are created.
 */
#include "game/BootSetup.h"

#include "game/DeviceRatingRules.h"
#include "game/LevelTransitionPanel.h"
#include "game/LoadingPanel.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {
namespace {

/// Above the menus, the top bar and the message box.
constexpr int kCoverSortOrder = 1000;

}  // namespace

BootPanels CreateLoadingPanels() {
    platform::ui::Canvas* canvas = platform::ui::Build::Canvas("loadingCanvas", kCoverSortOrder);
    platform::Scenes::DontDestroyOnLoad(&canvas->sceneObject());
    BootPanels panels;
    // The transition panel first, so the loading panel covers it when both show.
    panels.transition = LevelTransitionPanel::Create(canvas->transform());
    panels.loading = LoadingPanel::Create(canvas->transform());
    // Looks the panel up on each call instead of capturing it, so a call while there is no panel
    // does nothing.
    MenuManager::showLoadingPanelWithTimer = [](float seconds) {
        if (LoadingPanel::Instance) LoadingPanel::Instance->ShowWithTimer(seconds);
    };
    return panels;
}

void RegisterBootValues() {
    using platform::Values;
    Values::Register("LoadingPanel.showing", [] {
        return Values::Text(LoadingPanel::Instance != nullptr && LoadingPanel::Instance->IsShowing());
    });
    Values::Register("LevelTransitionPanel.isVisible", [] {
        return Values::Text(LevelTransitionPanel::Instance != nullptr && LevelTransitionPanel::Instance->isVisible);
    });
    // Reads as 0 dots while there is no transition panel.
    Values::Register("LevelTransitionPanel.dotsShown", [] {
        return Values::Text(LevelTransitionPanel::Instance ? LevelTransitionPanel::Instance->ShownDotCount() : 0);
    });
    Values::Register("Device.memoryMB", [] { return Values::Text(DeviceRatingRules::SystemMemoryMb()); });
    Values::Register("Quality.level", [] { return platform::QualitySettings::current().name; });
}

}  // namespace torvalo
