#pragma once
// The interface sounds the shared menu pieces play. The audio controller sets the hook when it
// starts; until then the sounds are only counted (tests read the last one).
#include <functional>

namespace torvalo {

struct UISound {
    /// Interface sound ids: Positive = 0 (confirm, OK), Negative = 1 (back, No).
    static constexpr int Positive = 0;
    static constexpr int Negative = 1;
    /// The ring of the chase proposal's phone.
    static constexpr int PhoneBeep = 6;

    /// Plays one interface one-shot by id; set by the audio controller.
    static inline std::function<void(int id)> play;
    /// The last id asked for (-1: none yet) and how many were asked for.
    static inline int lastPlayed = -1;
    static inline int playedCount = 0;

    static void Play(int id) {
        lastPlayed = id;
        ++playedCount;
        if (play) play(id);
    }
};

}  // namespace torvalo
