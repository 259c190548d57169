#pragma once
// The event start screen, shown beside the stack when the player drives into a box smash, ramp
// jump or sprint: the event's name, its reward, the player's best time and a start button. It
// fades in over 1 s and out over 0.25 s.
#include <functional>

#include "data/EventStunt.h"
#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace platform::ui

namespace torvalo {

class UserEvents;

class MenuUserEvent : public IMenu {
public:
    /// The best-time read-out when there is none.
    static constexpr const char* kNoBestTime = "_ _:_ _:_ _";

    platform::ui::Text* txtEventName = nullptr;
    platform::ui::Text* txtReward = nullptr;
    platform::ui::Text* txtBestTime = nullptr;
    platform::ui::Text* txtEventBest = nullptr;
    platform::ui::Button* btnStart = nullptr;
    platform::ui::CanvasGroup* fadeGroup = nullptr;
    /// The event offered (only an event of the loaded map is ever asked about it).
    UserEvents* CachedEvent = nullptr;
    EventStunt eventType = EventStunt::BoxSmash;  ///< the kind last filled in
    int reward = 0;                              ///< coins

    /// Fills the screen for an event of a kind with its reward.
    void UpdateContent(EventStunt type, int reward, UserEvents* event);
    /// Starts the offered event with its countdown.
    void OnStartPressed();
    /// Fades fadeGroup to value over duration seconds, then runs onComplete.
    void FadeToValue(float value, float duration, std::function<void()> onComplete = {});

    /// The base show, then a fade in over 1 s.
    void Show(bool animate) override;
    /// A fade out over 0.25 s, then the base hide.
    void Hide() override;
    std::string ClassName() const override { return "MenuUserEvent"; }

    void Start() override;

    /// "Box Smash", "Ramp Jump", "Sprint", "Speed Trap"; empty for a chase (the name stays).
    static const char* EventName(EventStunt type);
    /// "<sprite=0>  {0:N0}".
    static std::string RewardText(int reward);
    /// mm:ss:ff above zero, otherwise the blanks.
    static std::string BestTimeText(double seconds);

private:
    platform::Routine IFade(float value, float duration, std::function<void()> onComplete);
    platform::RoutineHandle fade_{};
    bool wired_ = false;
};

}  // namespace torvalo
