/*
 * Keeps clips in a map by name and builds one shared standard set per process. PrepareStandard can
 * start that build on another thread; Standard then takes over the future, or builds on the
 * calling thread if there is none. The mutex covers only this handover, not the map.
 */
#include "platform/audio/ClipLibrary.h"

#include <future>
#include <mutex>
#include <system_error>

#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace platform {

void ClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    // std::move is only a cast here, so the name is read before the assignment empties clip.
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

namespace {

ClipLibrary MakeStandard() { return ClipSynth(ClipSynth::kGameSeed).BuildLibrary(); }

struct Preparing {
    std::mutex mutex;
    std::future<ClipLibrary> library;  ///< valid while a thread makes the library
    bool made = false;
};

Preparing& P() {
    static Preparing preparing;
    return preparing;
}

}  // namespace

const ClipLibrary& ClipLibrary::Standard() {
    static const ClipLibrary library = [] {
        std::future<ClipLibrary> pending;
        {
            std::lock_guard lock(P().mutex);
            P().made = true;
            pending = std::move(P().library);
        }
        // Waits with the lock already released. If the build throws, the static stays unset and
        // the next call builds afresh, since the future is spent.
        return pending.valid() ? pending.get() : MakeStandard();
    }();
    return library;
}

void ClipLibrary::PrepareStandard() {
    std::lock_guard lock(P().mutex);
    if (P().made || P().library.valid()) return;
    try {
        P().library = std::async(std::launch::async, MakeStandard);
    } catch (const std::system_error&) {
        // No thread to spare: the first call makes the clips itself.
    }
}

}  // namespace platform
