// Tween states driven by bool and trigger parameters: slide, fade, pop, spin and switch off.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tweens.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Runs small state machines on one panel and checks what they do to its scale, rotation, position,
// alpha and children. Tests add states and transitions, set a parameter, then advance frames; the
// animator changes state during its tick and writes the clip's values to the panel and its
// CanvasGroup. The first state added is the starting one. Unless told otherwise the animator runs
// on real time, so a paused game does not stop it.
class AnimatorTest : public UiFixture {
protected:
    AnimatorTest() {
        panel = Build::Panel(*canvas, "fixCarPanel", Place::Centre({400, 300}));
        group = panel->sceneObject().AddComponent<CanvasGroup>();
        animator = panel->sceneObject().AddComponent<Animator>();
    }
    // The slide test leaves the time scale at 0. It is shared by the whole process, so later tests
    // would find game time stopped without this.
    ~AnimatorTest() override { Time::SetTimeScale(1); }
    RectTransform* panel;
    CanvasGroup* group;
    Animator* animator;
};

TEST_F(AnimatorTest, ATriggerPlaysAPopThatReturnsToIdle) {
    // An empty source name matches whatever state is current, Play included, which is what lets a
    // trigger restart it. The way back has no condition; its 1.0 lets it happen once the clip has
    // played through.
    animator->AddState(Tweens::Still("Idle"))
        .AddState(Tweens::Pop("Play", 0.25f))
        .AddTrigger("Play")
        .AddTransition({"", "Play", {{"Play"}}})
        .AddTransition({"Play", "Idle", {}, 1.0f});
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Play");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Play");
    // On the frame it enters, the pop already shows its first pose: 85% size and fully
    // transparent.
    EXPECT_NEAR(panel->transform().localScale().x, 0.85f, 1e-5f);
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5f);
    Frames(6);  // 0.1 s in: growing and fading in
    EXPECT_GT(panel->transform().localScale().x, 0.9f);
    EXPECT_GT(group->alpha, 0.3f);
    // 0.1 s plus 0.2 s passes the clip's 0.25 s, so the return to Idle has happened and size and
    // alpha are back to 1.
    RunFor(0.2);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    // The trigger was used up; firing it again plays again, even mid-play.
    Frames(10);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Play");
    // Four frames are about 0.07 s, well inside the pop. The second trigger must start it afresh,
    // so the state time afterwards is at most about one frame.
    Frames(4);
    animator->SetTrigger("Play");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Play");
    EXPECT_LT(animator->stateTime(), 0.02f);
}

TEST_F(AnimatorTest, ABoolHoldsALoopingStateWhileSet) {
    // Two opposite conditions on one bool: true enters Spin from anywhere, false leaves it. The
    // spin has no end of its own.
    animator->AddState(Tweens::Still("Idle"))
        .AddState(Tweens::Spin("Spin", 1.0f))
        .AddBool("Spin")
        .AddTransition({"", "Spin", {{"Spin", true}}})
        .AddTransition({"Spin", "Idle", {{"Spin", false}}});
    animator->SetBool("Spin", true);
    Frames(1);  // the state changes at the end of this frame's tick
    EXPECT_EQ(animator->currentState(), "Spin");
    RunFor(1.25);  // past one whole turn, a quarter into the next (clockwise)
    EXPECT_EQ(animator->currentState(), "Spin");
    // 1.25 turns are 450 degrees, which leaves 90 after one full turn. Clockwise is negative about
    // z, and -90 reads as 270.
    EXPECT_NEAR(panel->transform().localEulerAngles().z, 270.0f, 0.01f);
    animator->SetBool("Spin", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    // Going inactive resets parameters and state.
    animator->SetBool("Spin", true);
    // No frame runs between setting the bool and switching off, so this also shows that a
    // parameter not yet acted on is dropped.
    panel->sceneObject().SetActive(false);
    panel->sceneObject().SetActive(true);
    EXPECT_FALSE(animator->GetBool("Spin"));
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, SlideFadeAndSwitchOffOnRealTime) {
    // The flag on the position track makes it start from where the panel is, in place of its first
    // key. The Active track uses a step, so Content stays on right up to the last key at 0.5 s.
    AnimationClip hide{"Hide"};
    hide.Track(AnimProperty::AnchoredPosition, {{0, Vec4(0.0f)}, {0.5f, Vec4(0, -400, 0, 0), Ease::InQuad}},
               {}, true)
        .Track(AnimProperty::Alpha, {{0, Vec4(1.0f)}, {0.5f, Vec4(0.0f)}})
        .Track(AnimProperty::Active, {{0, Vec4(1.0f)}, {0.5f, Vec4(0.0f), Ease::Step}}, "Content");
    int calls = 0;
    hide.Event(0.25f, [&] { ++calls; });
    Build::Element(*panel, "Content", Place::Fill());
    panel->anchoredPosition = Vec2(100, 50);
    animator->AddState(Tweens::Still("Shown"))
        .AddState(std::move(hide))
        .AddTrigger("Hide")
        .AddTransition({"", "Hide", {{"Hide"}}});
    Frames(1);

    Time::SetTimeScale(0);  // the game is paused: interface tweens still run
    animator->SetTrigger("Hide");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Hide");
    EXPECT_EQ(panel->anchoredPosition, Vec2(100, 50));  // it starts from where it was
    // 0.3 s lies past the call at 0.25 s but before the end at 0.5 s: the call has fired, the
    // panel is between (100, 50) and (0, -400), and Content is still on.
    RunFor(0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(panel->anchoredPosition.x, 100);
    EXPECT_GT(panel->anchoredPosition.x, 0);
    EXPECT_LT(panel->anchoredPosition.y, 50);
    EXPECT_GT(panel->anchoredPosition.y, -400);
    EXPECT_TRUE(panel->transform().Find("Content")->sceneObject().activeSelf());
    // The total of 0.55 s is past the end, so the final values are exact, and the call has not
    // fired a second time.
    RunFor(0.25);
    EXPECT_EQ(panel->anchoredPosition, Vec2(0, -400));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(panel->transform().Find("Content")->sceneObject().activeSelf());
    EXPECT_EQ(calls, 1);

    // On game time it waits for the game.
    animator->updateMode = AnimatorUpdateMode::Normal;
    // The time scale is still 0 here, so with the animator on game time 0.3 s of frames must leave
    // the panel where it is.
    animator->Play("Hide");
    const float y = panel->anchoredPosition.y;
    RunFor(0.3);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, y);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOnce) {
    animator->AddState(Tweens::Still("Idle"));
    LogCapture log;
    animator->SetTrigger("Stop");
    animator->SetTrigger("Stop");
    // An unknown state is refused and the current one is kept.
    animator->Play("Nowhere");
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("'Stop'") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.Contains("state 'Nowhere' does not exist"));
    EXPECT_EQ(animator->currentState(), "Idle");
}

}  // namespace
