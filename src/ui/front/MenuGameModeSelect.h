#pragma once
// Where the player chooses how to drive: free roam with traffic, the traffic-free mode that
// unlocks by distance driven, and the checkpoint mode that is still to come.
#include <string>

#include "platform/ui/Sprite.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class MenuGameModeSelect : public IMenu {
public:
    platform::ui::Button* btnNoTraffic = nullptr;
    platform::ui::Button* btnCheckpoint = nullptr;
    platform::ui::Button* btnTraffic = nullptr;
    platform::ui::Text* txtNoTrafficDistance = nullptr;
    platform::ui::Text* txtCheckpointDistance = nullptr;
    platform::ui::Text* txtCarCollected = nullptr;
    platform::ui::Text* txtChallengesComplete = nullptr;
    platform::SceneObject* noTrafficLock = nullptr;          ///< shown while the mode is locked
    platform::SceneObject* noTrafficLockDistance = nullptr;  ///< shown while the mode is locked
    platform::ui::Image* imgNoTrafficImage = nullptr;
    platform::ui::Sprite sprNoTraffic;    ///< the mode's picture once unlocked
    platform::ui::Sprite sprBwNoTraffic;  ///< its grey picture while locked

    void Show(bool animate) override;
    std::string ClassName() const override { return "MenuGameModeSelect"; }

    void NoTrafficOnClick();
    void CheckpointsOnClick();
    void FreeRoamOnClick();
    /// A free-coins advert that pays 75 coins; no button of this screen offers it.
    void FreeCoinsOnClick();

    /// The traffic-free mode is open at this total distance (km).
    static bool IsNoTrafficUnlocked(float distanceKm);

    void Start() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    void FreeCoinsWatched();
    bool setUp_ = false;
};

}  // namespace torvalo
