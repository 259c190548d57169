#pragma once
// A lock-free triple buffer: the main thread fills and publishes snapshots, the device callback
// takes the latest one. Neither side ever waits, and only the main thread writes (so only it
// frees the clips a snapshot held).
#include <array>
#include <atomic>

#include "platform/audio/AudioSnapshot.h"

namespace platform {

class SnapshotExchange {
public:
    /// Before the callback runs: room for this many voices in every slot.
    void Reserve(std::size_t voices) {
        for (auto& slot : slots_) slot.voices.reserve(voices);
    }
    /// Main thread: the slot to fill before Publish (it holds an older snapshot: clear it first).
    AudioSnapshot& Back() { return slots_[back_]; }
    /// Main thread: hands the filled slot over; the callback sees it at its next Acquire.
    void Publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }
    /// Callback: the latest published snapshot if one arrived since the last call, else null.
    const AudioSnapshot* Acquire() {
        if (!(middle_.load(std::memory_order_acquire) & kFresh)) return nullptr;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
        return &slots_[front_];
    }

private:
    static constexpr int kIndex = 3;
    static constexpr int kFresh = 4;
    std::array<AudioSnapshot, 3> slots_;
    int back_ = 0;   // main thread only
    int front_ = 1;  // callback only
    std::atomic<int> middle_{2};
};

}  // namespace platform
