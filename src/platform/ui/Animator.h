#pragma once
// A small state machine of tweens: named states (each an AnimationClip), bool and trigger
// parameters, and transitions between states on those parameters or when a clip ends.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/ClipTracks.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  ///< a bool must equal it; a trigger must be set (value ignored)
};

struct AnimatorTransition {
    std::string from;  ///< empty: from any state (never into the current state, except on a trigger)
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// Fires only once the clip of `from` has played this fraction of its length; below 0: any time.
    float exitTime = -1.0f;
};

class Animator : public UIBehaviour {
public:
    Animator();
    ~Animator() override;

    /// Interface tweens run on real time by default, so menus animate while the game is paused.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::UnscaledTime;
    /// false: going inactive resets the state and parameters to their defaults.
    bool keepStateOnDisable = false;

    /// Adds a state named after its clip; the first added is the default state.
    Animator& AddState(AnimationClip clip);
    Animator& SetDefaultState(std::string_view state);
    Animator& AddBool(const std::string& name, bool initial = false);
    Animator& AddTrigger(const std::string& name);
    Animator& AddTransition(AnimatorTransition transition);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Starts a state now from its beginning.
    void Play(std::string_view state);

    const std::string& currentState() const;
    /// Seconds into the current state.
    float stateTime() const { return time_; }
    /// The fraction of the current clip played (grows past 1 for a looping clip).
    float normalizedTime() const;

    /// Advances the current state by dt seconds, applies it and takes a transition if one holds.
    void Tick(float dt);
    static const std::vector<Animator*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        std::string name;
        bool trigger = false;
        bool initial = false;
        bool value = false;
    };
    Parameter* Find(std::string_view name, bool warn);
    const Parameter* Find(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    void Enter(int state);
    void Apply();
    bool Holds(const AnimatorTransition& t, bool& usesTrigger) const;

    std::vector<AnimationClip> states_;
    std::vector<Parameter> parameters_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::string> warned_;
    std::vector<ClipTracks::Start> starts_;
    int default_ = 0;
    int current_ = -1;
    float time_ = 0.0f;
};

}  // namespace platform::ui
