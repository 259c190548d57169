#pragma once
// Gives a driving map its coin and gem controllers and every pickup the map scene placed its
// behaviour, and connects the pickups to the world car, the events and the HUD.
namespace platform {
class SceneObject;
}

namespace torvalo {

class MapScene;

struct PickupsScene {
    /// Countdown labels per map.
    static constexpr int kLabelPool = 8;

    /// Adds the controllers to the map root and a Coin or Gem to each pickup under the cells'
    /// "Coins" and "Gems" holders (nothing for the garage, nothing twice).
    static void Attach(platform::SceneObject& root, const MapScene& map);
    /// A coin object gives back its countdown label (what the cells call before hiding coins).
    static void ReleaseCoinLabel(platform::SceneObject& coin);
    /// Points the pickup hooks at the world controller, the game controller and the HUD.
    static void WireHooks();
    /// Coins.collected, Coins.total, Gems.collected, Gems.total and the action Coins.TeleportToNearest.
    static void RegisterScriptValues();
};

}  // namespace torvalo
