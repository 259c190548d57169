/*
 * Advances the travelled time of playing clips, turns it into a point within the clip and writes
 * that pose through ClipTracks. Play captures starting values, shows the first pose and runs the
 * calls due at once; each Tick then moves the time by dt times speed, poses and runs the calls
 * passed on the way. Looping clips keep their time unwrapped, so Tick can tell which calls were
 * passed across laps, and Local wraps it for posing. Players also list themselves in a registry,
 * which All returns.
 */
#include "platform/ui/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform::ui {
namespace {

std::vector<ClipPlayer*>& Registry() {
    static std::vector<ClipPlayer*> all;
    return all;
}

float Wrap(float x, float period) {
    const float m = std::fmod(x, period);
    // fmod keeps the sign of x, so backward play needs the shift: -0.25 with period 1 becomes
    // 0.75.
    return m < 0.0f ? m + period : m;
}

/// Seconds into the clip for a travelled time.
float Local(float travelled, float len, WrapMode mode) {
    if (len <= 0.0f) return 0.0f;
    switch (mode) {
        case WrapMode::Once:
            return std::clamp(travelled, 0.0f, len);
        case WrapMode::Loop:
            return Wrap(travelled, len);
        case WrapMode::PingPong: {
            // One cycle is there and back. With a length of 2, a travelled time of 3 lies on the
            // way back, at 4 - 3 = 1.
            const float m = Wrap(travelled, 2.0f * len);
            return m <= len ? m : 2.0f * len - m;
        }
    }
    return 0.0f;
}

/// Whether x + k * period lies in (lo, hi] for some whole k.
bool Hits(float x, float period, float lo, float hi) {
    if (period <= 0.0f) return x > lo && x <= hi;
    // Picks the smallest k that puts x + k * period strictly above lo, so only hi is left to test.
    // For x 0.5, period 2 and the range (1, 3], k is 1 and 2.5 is a hit.
    const float k = std::floor((lo - x) / period) + 1.0f;
    return x + k * period <= hi;
}

}  // namespace

float ClipPlayer::ClipState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? Local(time, len, wrapMode) / len : 1.0f;
}

ClipPlayer::ClipPlayer() { Registry().push_back(this); }
ClipPlayer::~ClipPlayer() { std::erase(Registry(), this); }
const std::vector<ClipPlayer*>& ClipPlayer::All() { return Registry(); }

ClipPlayer& ClipPlayer::AddClip(AnimationClip clip, WrapMode wrap) {
    // Replacing keeps the state's speed, time, playing flag and place in the list. Adding a new
    // one can move the vector's storage, so ClipState pointers obtained earlier must not be used
    // afterwards.
    if (ClipState* s = Find(clip.name, false)) {
        s->clip = std::move(clip);
        s->wrapMode = wrap;
        return *this;
    }
    ClipState s;
    s.clip = std::move(clip);
    s.wrapMode = wrap;
    clips_.push_back(std::move(s));
    return *this;
}

ClipPlayer::ClipState* ClipPlayer::Find(std::string_view name, bool warn) {
    for (ClipState& s : clips_)
        if (s.clip.name == name) return &s;
    // Names already reported are remembered, so a call repeated every frame logs once per player.
    if (warn && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("ClipPlayer on '" + sceneObject().name + "': clip '" + std::string(name) + "' does not exist");
    }
    return nullptr;
}

ClipPlayer::ClipState* ClipPlayer::operator[](std::string_view name) { return Find(name, false); }

const ClipPlayer::ClipState* ClipPlayer::operator[](std::string_view name) const {
    for (const ClipState& s : clips_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

bool ClipPlayer::Play() { return !clips_.empty() && Play(clips_.front().clip.name); }

bool ClipPlayer::Play(std::string_view name) {
    ClipState* state = Find(name, true);
    if (!state) return false;
    for (ClipState& s : clips_) s.playing = false;
    state->playing = true;
    state->time = state->speed < 0.0f ? state->length() : 0.0f;
    // Must come before Pose, which overwrites the very values being captured.
    state->starts = ClipTracks::CaptureStarts(sceneObject(), state->clip);
    Pose(*state);
    if (state->speed >= 0.0f) {
        // Calls at the very start happen as it starts.
        std::vector<std::function<void()>> due;
        // Tick leaves out the lower end of its time range, so a call at 0 would be missed as the
        // clip starts. The calls are copied out first because one of them may change the clips.
        for (const AnimEvent& e : state->clip.events)
            if (e.time <= 0.0f && e.call) due.push_back(e.call);
        for (auto& call : due) call();
    }
    return true;
}

void ClipPlayer::Stop() {
    for (ClipState& s : clips_) {
        s.playing = false;
        s.time = 0.0f;
    }
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* s = Find(name, true)) {
        s->playing = false;
        s->time = 0.0f;
    }
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const ClipState& s) { return s.playing; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const ClipState* s = (*this)[name];
    return s && s->playing;
}

void ClipPlayer::SetSpeed(std::string_view name, float speed) {
    // An infinite or NaN speed would spoil the travelled time for good, so it freezes the clip
    // instead.
    if (ClipState* s = Find(name, true)) s->speed = std::isfinite(speed) ? speed : 0.0f;
}

void ClipPlayer::Sample(std::string_view name, float normalizedTime) {
    ClipState* s = Find(name, true);
    if (!s) return;
    s->time = std::clamp(normalizedTime, 0.0f, 1.0f) * s->length();
    // Captures only when the stored starts do not match the track count, as before the first Play.
    // Otherwise the old ones stay, so repeated sampling does not start from its own output.
    if (s->starts.size() != s->clip.tracks.size()) s->starts = ClipTracks::CaptureStarts(sceneObject(), s->clip);
    Pose(*s);
}

void ClipPlayer::Pose(ClipState& s) {
    ClipTracks::Apply(sceneObject(), s.clip, Local(s.time, s.length(), s.wrapMode), s.starts);
}

void ClipPlayer::Tick(float dt) {
    dt = std::max(dt, 0.0f);
    // Indexed, with the size read afresh, because a timed call may add clips and move the storage;
    // s is not touched once the calls run.
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (!clips_[i].playing) continue;
        ClipState& s = clips_[i];
        const float len = s.length(), before = s.time;
        s.time += dt * s.speed;
        bool ended = false;
        if (s.wrapMode == WrapMode::Once) {
            // Only a Once clip ends, and speed 0 never ends it. Clamping keeps the final call in
            // range: with length 1, going from 0.9 by 0.2 stops at 1.0, and a call at 1.0 still
            // runs.
            ended = (s.speed > 0.0f && s.time >= len) || (s.speed < 0.0f && s.time <= 0.0f);
            s.time = std::clamp(s.time, 0.0f, len);
        }
        Pose(s);
        const float after = s.time;
        // Cleared before the calls run, so a call that restarts this clip is not undone.
        if (ended) s.playing = false;
        // Timed calls passed on the way (in either direction, every lap); run after the pose, as
        // a call may play or stop clips.
        std::vector<std::function<void()>> due;
        const float lo = std::min(before, after), hi = std::max(before, after);
        if (hi > lo)
            for (const AnimEvent& e : s.clip.events) {
                if (!e.call) continue;
                bool hit = false;
                switch (s.wrapMode) {
                    case WrapMode::Once:
                        hit = e.time > lo && e.time <= hi;
                        break;
                    case WrapMode::Loop:
                        hit = Hits(e.time, len, lo, hi);
                        break;
                    case WrapMode::PingPong:
                        // A ping-pong cycle passes each moment twice, at e.time going out and at 2
                        // * len - e.time coming back.
                        hit = Hits(e.time, 2.0f * len, lo, hi) || Hits(2.0f * len - e.time, 2.0f * len, lo, hi);
                        break;
                }
                if (hit) due.push_back(e.call);
            }
        for (auto& call : due) call();
    }
}

void ClipPlayer::OnEnable() {
    if (playAutomatically) Play();
}

void ClipPlayer::OnDisable() {
    // The time is kept but the flag is not, so enabling the object again does not resume a clip;
    // playAutomatically starts the default one afresh.
    for (ClipState& s : clips_) s.playing = false;
}

}  // namespace platform::ui
