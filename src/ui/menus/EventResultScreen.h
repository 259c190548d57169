#pragma once
// What the two reward screens share (the event's and the speed camera's): the "finished" card
// that gives way to the reward figure, the figure counting up while its holder grows, shrinks
// back and turns from green to grey, the double-up by a rewarded advert, and a close that pops
// the screen exactly once, optionally after a between-plays advert. The game stays paused with
// the car silent while the screen is up; its routines run on real time.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/WaitForSecondsRealtimeCacheable.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class EventResultScreen : public IMenu {
public:
    /// How the figure reads: the coin picture and the amount with grouped digits.
    static std::string FigureText(int amount);
    /// The holder's colour once the count is over ("#4F4F4FB7").
    static platform::Vec4 SettledColour();
    static constexpr platform::Vec4 kCountingColour{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr float kGrowScale = 1.2f;
    /// The rewarded-advert error the player sees.
    static constexpr const char* kAdvertErrorTitle = "An Error Ocurred";
    static constexpr const char* kAdvertErrorText =
        "Something went wrong when showing the advert. Please try again later.";

    platform::ui::Text* rewardAmountText = nullptr;
    platform::ui::Text* finishedText = nullptr;
    platform::ui::Text* goodJobText = nullptr;
    platform::ui::Button* continueButton = nullptr;
    platform::ui::Button* noThanksButton = nullptr;
    platform::ui::Button* doubleUpButton = nullptr;
    platform::SceneObject* finishedPanel = nullptr;
    platform::SceneObject* rewardPanel = nullptr;
    /// The picture behind the figure; its scale and colour animate.
    platform::ui::Image* rewardAmountHolder = nullptr;

    /// The screen is counting (or doubling): the back key and continue do nothing.
    bool animating = false;
    bool attemptingToWatchDoubleUp = false;
    bool didWatchDoubleUpAd = false;
    WaitForSecondsRealtimeCacheable waitOneSecond{1.0f};

    /// Resumes the game and pops this screen, showing the HUD beneath; only the first call after
    /// a show does anything.
    void CloseMenu();
    /// True from the start of a close (advert or not) until the screen shows again.
    bool IsClosing() const { return closing_; }

    /// The double-up advert was watched / failed or was closed early (stale answers are ignored).
    virtual void VideoWatched() = 0;
    virtual void VideoFailed(bool error);

    /// The car silent, the game paused without the pause menu, the advert flags cleared; the
    /// reveal starts (ShowLook, then IShow).
    void Show(bool animate) override;
    /// The car's volume comes back over 1 s.
    void Hide() override;

protected:
    /// The screen's own show routine (the count of what was paid).
    virtual platform::Routine IShow() = 0;
    /// The page the show reports to analytics.
    virtual const char* PageName() const = 0;
    /// The look at the start of a show (texts filled in, buttons hidden).
    virtual void ShowLook() { ResetLook(); }
    /// The shared reveal: wait, fade the "finished" texts, count 0..amount, offer the double-up,
    /// wait again, then no-thanks unless an advert is asked for; counting until then.
    platform::Routine IReveal(WaitForSecondsRealtimeCacheable& wait, int amount);
    /// Asks for the double-up advert: the count stops where it is, the offer goes, and the screen
    /// stays counting (the back key ignored) through the advert. False when it cannot be asked.
    bool BeginDoubleUp();
    /// Pays amount again and counts the advert watched, in one save; the new count of adverts.
    static int PayDoubleUp(int amount);
    /// Replaces the screen's running routine.
    void Run(platform::Routine routine);
    void StopRun();
    /// The "finished" card up, the reward figure's panel down, the texts opaque, every button of
    /// the screen hidden.
    virtual void ResetLook();
    /// Fades the two "finished" texts out over 1 s.
    platform::Routine IFadeTexts();
    /// The figure panel comes up with figure, the holder at its size, the coin sound and a
    /// vibration of 1 s.
    void Reveal(const std::string& figure);
    /// Counts the figure from..to over 1 s while the holder grows to 1.2, shrinks it back over
    /// 0.2 s and turns it from green to grey over 0.5 s.
    platform::Routine ICount(int from, int to);
    /// Starts a close: hides the screen, shows a between-plays advert when one is ready and no
    /// advert pause remains, waits while it is open, then closes. False when a close has begun.
    bool BeginCloseThroughAdvert();
    /// Marks the close as begun; false when it already was.
    bool BeginClose();
    /// Shows button (nothing for a missing one).
    static void ShowButton(platform::ui::Button* button, bool show);
    /// The rewarded advert failed: the error message and the continue button back.
    void AdvertFailed();

private:
    platform::Routine IInterstitialThenClose();
    void SetTextsAlpha(float alpha);
    bool closing_ = false;
    bool closed_ = false;
    platform::RoutineHandle closeRoutine_{};

protected:
    platform::RoutineHandle routine_{};
};

}  // namespace torvalo
