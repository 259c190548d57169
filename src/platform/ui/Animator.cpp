/*
 * Plays one clip at a time and moves between clips on parameters or elapsed time. Each Tick
 * advances the time, writes the clip's values to the object, makes the timed calls and then takes
 * at most one transition, through Enter. A current state of -1 means that none has been entered;
 * OnEnable, Tick or AddState then enters the default one. Applying values and making calls can
 * both change the state, so Tick compares the current state with the one it started from after
 * each.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ClipTracks.h"

namespace platform::ui {
namespace {

std::vector<Animator*>& Registry() {
    static std::vector<Animator*> all;
    return all;
}

}  // namespace

Animator::Animator() {
    Registry().push_back(this);
}
Animator::~Animator() {
    std::erase(Registry(), this);
}
const std::vector<Animator*>& Animator::All() {
    return Registry();
}

Animator& Animator::AddState(AnimationClip clip) {
    states_.push_back(std::move(clip));
    // On a live object the first state added starts at once, before the caller can add others. A
    // later SetDefaultState then only matters the next time the default is entered.
    if (current_ < 0 && isLive()) Enter(default_);
    return *this;
}

Animator& Animator::SetDefaultState(std::string_view state) {
    if (const int i = StateIndex(state); i >= 0) default_ = i;
    return *this;
}

Animator& Animator::AddBool(const std::string& name, bool initial) {
    parameters_.push_back(Parameter{name, false, initial, initial});
    return *this;
}

Animator& Animator::AddTrigger(const std::string& name) {
    parameters_.push_back(Parameter{name, true, false, false});
    return *this;
}

Animator& Animator::AddTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
    return *this;
}

Animator::Parameter* Animator::Find(std::string_view name, bool warn) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    // Each unknown name is logged once per animator, so a call repeated every frame does not flood
    // the log.
    if (warn && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator on '" + sceneObject().name + "': parameter '" + std::string(name) +
                     "' does not exist");
    }
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Find(name, true); p && !p->trigger) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    // Reads a trigger as well, true while it is set and not yet taken. An unknown name gives false
    // without a warning.
    return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Find(name, true); p && p->trigger) p->value = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Find(name, true); p && p->trigger) p->value = false;
}

int Animator::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

void Animator::Play(std::string_view state) {
    const int i = StateIndex(state);
    if (i < 0) {
        Log::Warning("Animator on '" + sceneObject().name + "': state '" + std::string(state) +
                     "' does not exist");
        return;
    }
    Enter(i);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[std::size_t(current_)].name : none;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const float len = states_[std::size_t(current_)].length();
    // A clip of no length counts as fully played, so a transition with an exit time of 1 can leave
    // it on the next tick.
    return len > 0 ? time_ / len : 1.0f;
}

void Animator::Enter(int state) {
    if (state < 0 || state >= int(states_.size())) return;
    current_ = state;
    time_ = 0.0f;
    const AnimationClip& clip = states_[std::size_t(state)];
    // Must come before Apply, which overwrites the very values that tracks starting from the
    // current value need to capture.
    starts_ = ClipTracks::CaptureStarts(sceneObject(), clip);
    Apply();
    // Calls at time zero are made here because the window in Tick leaves out its own start, so the
    // first tick would miss them.
    for (const AnimEvent& e : clip.events)
        if (e.time <= 0.0f && e.call) e.call();
}

void Animator::Apply() {
    if (current_ < 0) return;
    const AnimationClip& clip = states_[std::size_t(current_)];
    const float len = clip.length();
    // Looping time is wrapped only for sampling; the stored time keeps growing, and with it the
    // normalized time.
    ClipTracks::Apply(sceneObject(), clip, clip.loop && len > 0 ? std::fmod(time_, len) : time_, starts_);
}

// Conditions must all hold, and an empty list does; an unknown parameter makes the transition
// fail. Triggers are only looked at here, and the caller clears them once the transition is really
// taken.
bool Animator::Holds(const AnimatorTransition& tr, bool& usesTrigger) const {
    usesTrigger = false;
    for (const AnimatorCondition& c : tr.conditions) {
        const Parameter* p = Find(c.parameter);
        if (!p) return false;
        if (p->trigger) {
            if (!p->value) return false;
            usesTrigger = true;
        } else if (p->value != c.value) {
            return false;
        }
    }
    return tr.exitTime < 0.0f || normalizedTime() >= tr.exitTime;
}

void Animator::Tick(float dt) {
    if (states_.empty()) return;
    if (current_ < 0) Enter(default_);
    const AnimationClip& clip = states_[std::size_t(current_)];
    const float len = clip.length();
    const float before = time_;
    time_ += std::max(dt, 0.0f);
    const int state = current_;
    Apply();
    if (current_ != state) return;  // the tween switched its own object off
    // Timed calls between the last tick and this one (every lap of a looping clip).
    for (const AnimEvent& e : clip.events) {
        if (!e.call) continue;
        // Open at the start and closed at the end: ticks reaching 0.4, 0.5 and 0.6 call an event
        // at 0.5 on the second only.
        bool due = e.time > before && e.time <= time_;
        if (clip.loop && len > 0) {
            // When a step wraps, a is larger than b and the window has two parts. Going from 1.8
            // to 2.1 in a clip of 2 seconds gives 1.8 and 0.1, so events at 1.9 and 0.05 are both
            // due.
            const float a = std::fmod(before, len), b = std::fmod(time_, len);
            due = (a < b) ? (e.time > a && e.time <= b) : (e.time > a || e.time <= b);
            if (time_ - before >= len) due = true;
        }
        if (due) e.call();
        if (current_ != state) return;  // a call changed the state
    }
    auto take = [&](bool anyState) {
        for (const AnimatorTransition& tr : transitions_) {
            if (tr.from.empty() != anyState || (!anyState && tr.from != clip.name)) continue;
            bool usesTrigger = false;
            if (!Holds(tr, usesTrigger)) continue;
            const int to = StateIndex(tr.to);
            // Without this, an any-state transition on a bool would restart its own target on
            // every tick while the bool holds. A trigger may restart it, since it is used up.
            if (to < 0 || (anyState && to == current_ && !usesTrigger)) continue;
            // Cleared before Enter, so a trigger set again by a time-zero call of the new state is
            // not wiped here.
            for (const AnimatorCondition& c : tr.conditions)
                if (Parameter* p = Find(c.parameter, false); p && p->trigger) p->value = false;
            Enter(to);
            return true;
        }
        return false;
    };
    // Any-state transitions come first; within each group the order of adding decides.
    if (!take(true)) take(false);
}

void Animator::OnEnable() {
    if (current_ < 0 && !states_.empty()) Enter(default_);
}

void Animator::OnDisable() {
    if (keepStateOnDisable) return;
    for (Parameter& p : parameters_) p.value = p.initial;
    // Makes the next OnEnable enter the default state from its start. When the state is kept
    // instead, OnEnable finds it still current and does not enter it again.
    current_ = -1;
    time_ = 0.0f;
}

}  // namespace platform::ui
