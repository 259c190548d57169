#pragma once
// The chase proposal, shown beside the stack when the player stops by a parked getaway car: four
// seconds later the phone rings with the job, to accept (the chase counts down) or decline. The
// menus reach the events only through the hooks the events set.
#include <functional>
#include <string>

#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class UserEvents;

class MenuChaseProposal : public IMenu {
public:
    /// Seconds from showing to the phone ringing (two waits of 2 s).
    static constexpr double kRingDelay = 2.0;

    /// Accepting starts the chase with its countdown; declining drops the offer (set by the events).
    static inline std::function<void(UserEvents* chase)> startChase;
    static inline std::function<void(UserEvents* chase)> declineChase;

    platform::SceneObject* phonePanel = nullptr;
    /// The line shown while the phone is quiet (optional).
    platform::SceneObject* hintPanel = nullptr;
    platform::ui::Button* btnNo = nullptr;
    platform::ui::Button* btnYes = nullptr;
    /// The chase offered; set by the chase before it shows the proposal.
    UserEvents* currentChaseEvent = nullptr;

    /// The panel without the phone; the phone rings 4 s later if the proposal is still up.
    void Show(bool animate) override;
    void Hide() override;
    std::string ClassName() const override { return "MenuChaseProposal"; }

    void OnYesPress();
    void OnNoPress();

    void Start() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);
    /// Puts this menu on the menu canvas in place of its empty panel (before the canvas is built).
    static void Install();

private:
    void SetUp();
    platform::Routine IRing();

    platform::RoutineHandle ring_{};
    bool setUp_ = false;
};

}  // namespace torvalo
