#pragma once
// Plays named clips straight through, without a state machine: the older way of animating a
// piece of interface (the event countdown). Each clip keeps its own playback speed (0 freezes it,
// negative plays it backwards) and wrap mode, and can be sampled at any point.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/ClipTracks.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

/// What a clip does at its end.
enum class WrapMode {
    Once,      ///< stops at the end (or at the start when playing backwards), holding that pose
    Loop,      ///< starts over
    PingPong,  ///< turns round at either end, forever
};

class ClipPlayer : public UIBehaviour {
public:
    /// One clip and how it plays.
    struct ClipState {
        AnimationClip clip;
        WrapMode wrapMode = WrapMode::Once;
        float speed = 1.0f;  ///< playback speed: 1 as keyed, 0 frozen, negative backwards
        float time = 0.0f;   ///< seconds travelled into the clip (not wrapped)
        bool playing = false;
        std::vector<ClipTracks::Start> starts;
        float length() const { return clip.length(); }
        /// Where the pose is, as a fraction of the clip (0..1 after wrapping).
        float normalizedTime() const;
    };

    ClipPlayer();
    ~ClipPlayer() override;

    /// Game time by default: a clip stops with the time scale as well as with speed 0.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// Plays the default clip whenever the object becomes active.
    bool playAutomatically = false;

    /// Adds (or replaces) a clip under its own name; the first added is the default clip.
    ClipPlayer& AddClip(AnimationClip clip, WrapMode wrap = WrapMode::Once);
    /// The state of a clip, to set its speed, wrap mode or time; null for an unknown name.
    ClipState* operator[](std::string_view name);
    const ClipState* operator[](std::string_view name) const;

    /// Plays the default clip from its start; false if there is none.
    bool Play();
    /// Stops every other clip and plays this one from its start (from its end when its speed is
    /// negative). false, with one log line, for an unknown name.
    bool Play(std::string_view name);
    /// Stops every clip, leaving the pose where it is and rewinding the clips.
    void Stop();
    void Stop(std::string_view name);
    /// Whether any clip is playing.
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    /// Sets a clip's playback speed (a clip freezes at 0 and still counts as playing).
    void SetSpeed(std::string_view name, float speed);
    /// Poses the object as the clip is at this fraction of its length, without playing it.
    void Sample(std::string_view name, float normalizedTime);

    /// Advances every playing clip by dt seconds times its speed and applies it.
    void Tick(float dt);
    static const std::vector<ClipPlayer*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ClipState* Find(std::string_view name, bool warn);
    void Pose(ClipState& state);
    void FireEvents(ClipState& state, float from, float to);

    std::vector<ClipState> clips_;
    std::vector<std::string> warned_;
};

}  // namespace platform::ui
