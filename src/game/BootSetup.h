#pragma once
// What the program sets up for the boot: the two cover panels and the script values of the boot.
namespace torvalo {

class LoadingPanel;
class LevelTransitionPanel;

struct BootPanels {
    LoadingPanel* loading = nullptr;
    LevelTransitionPanel* transition = nullptr;
};

/// Builds the loading and level transition panels on their own canvas above every menu, kept for
/// the whole run, and lets the menu manager show the loading panel for a time. Call once.
BootPanels CreateLoadingPanels();

/// Registers the boot's script values: LoadingPanel.showing, LevelTransitionPanel.isVisible,
/// LevelTransitionPanel.dotsShown, Device.memoryMB and Quality.level.
void RegisterBootValues();

}  // namespace torvalo
