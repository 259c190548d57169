#pragma once
// The screen after a lost event: its buttons come after 2 s, retry starts the same event again
// with a fresh countdown (the run of failures is kept), continue goes back to driving.
#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"

namespace platform::ui {
class Animator;
class Button;
}  // namespace platform::ui

namespace torvalo {

class MenuUserEventFailed : public IMenu {
public:
    /// How long the buttons stay hidden (s of real time).
    static constexpr double kButtonsDelay = 2.0;

    platform::ui::Button* btnRetry = nullptr;
    platform::ui::Button* btnContinue = nullptr;
    platform::SceneObject* bottomButtons = nullptr;
    /// Brings the buttons in while its "Active" flag is on.
    platform::ui::Animator* anim = nullptr;

    void OnRetryPress();
    void OnContinuePress();

    void Show(bool animate) override;
    void Hide() override;
    std::string ClassName() const override { return "MenuUserEventFailed"; }

    void Start() override;

private:
    platform::Routine IShow();
    /// Once per show: the first retry or continue.
    bool BeginLeave();
    platform::RoutineHandle routine_{};
    bool wired_ = false;
    bool leaving_ = false;
};

}  // namespace torvalo
