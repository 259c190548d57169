/*
 * Keeps clips in a map keyed by each clip's own name, and has ClipSynth build the game's shared
 * set on the first request.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace platform {

void ClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    // std::move is only a cast here, so the name is still read from a full pointer before the
    // assignment empties it.
    clips_[clip->name()] = std::move(clip);
}

bool ClipLibrary::Contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }

AudioClipPtr ClipLibrary::Get(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Log::Warning("Audio: no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

const ClipLibrary& ClipLibrary::Standard() {
    // The first caller waits for the whole synthesis; later calls return the same object.
    static const ClipLibrary library = ClipSynth(ClipSynth::kGameSeed).BuildLibrary();
    return library;
}

}  // namespace platform
