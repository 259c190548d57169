#pragma once
// Clips by name: the game's synthesised sounds, made once at start-up.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class ClipLibrary {
public:
    /// Adds a clip under its own name (replacing one of the same name).
    void Add(AudioClipPtr clip);
    bool Contains(std::string_view name) const;
    /// The clip of that name; null with a log line when there is none.
    AudioClipPtr Get(std::string_view name) const;
    /// Every name, sorted.
    std::vector<std::string> Names() const;
    /// Clips held.
    std::size_t size() const { return clips_.size(); }

    /// Every clip the game synthesises (names in docs/audio.md), made on the first call with the
    /// game's fixed seed and never changed after: call it once while the game starts.
    static const ClipLibrary& Standard();
    /// Starts making Standard() on a thread of its own, so that the first call finds it made, or
    /// waits only for the rest; nothing once started or made. The clips are the same either way.
    static void PrepareStandard();

private:
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace platform
