#pragma once
// Shown over the driving screen while play is paused: the run's distance, the collection
// counters, the next car that unlocks by distance, and the ways back to play, to the garage or
// home (or out of the challenge being played).
#include <functional>
#include <string>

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

class UserEvents;

class MenuPause : public IMenu {
public:
    platform::ui::Text* txtDistaneAmount = nullptr;
    platform::ui::Text* txtCarCollected = nullptr;
    platform::ui::Text* txtChallenges = nullptr;
    platform::ui::Text* txtClaimNow = nullptr;
    platform::ui::Text* txtUnlockDistance = nullptr;
    platform::ui::Text* txtStatus = nullptr;
    platform::ui::Button* btnHome = nullptr;
    platform::ui::Button* btnContinue = nullptr;
    platform::ui::Button* btnEndEvent = nullptr;
    platform::ui::Button* btnClaimNow2 = nullptr;
    platform::ui::Image* imgCar = nullptr;         ///< the next distance car
    platform::ui::Image* imgCircleFill = nullptr;  ///< radial fill of its progress

    // What the challenge events provide; unset ones are skipped.
    /// Ends the current challenge (argument: a forced end).
    static inline std::function<void(bool isForceEnd)> endCurrentEvent;
    /// The event is still offered to the player (its start screen or proposal is up).
    static inline std::function<bool(UserEvents*)> isEventOffered;

    void Show(bool animate) override;
    /// The back key continues, as the Continue button does, so play never stays frozen under
    /// the driving screen.
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuPause"; }

    void HomeOnClick();
    /// forceHide: do not bring the offered event's start screen back.
    void ContinueOnClick(bool forceHide);
    void EndEvent();
    void ClaimNowOnClick();

    /// The next-unlock progress shown for a distance (km) against the car's required distance:
    /// the fill kept within 0..1 (a required distance of 0 or less counts as reached).
    static float UnlockFill(float distanceKm, float requiredKm);

    void Start() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    void ShowNextUnlock();
    bool setUp_ = false;
};

}  // namespace torvalo
