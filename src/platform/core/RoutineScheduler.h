#pragma once
// Keeps every started routine and resumes each once per frame when its wait is over.
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

struct RoutineRecord {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost routine, where the chain is suspended
    RoutineWait wait;
    std::int64_t suspendedFrame = 0;
    bool running = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    /// Resumes every routine whose wait is over (step 4 of the frame).
    void ResumeDue();
    /// Ends every routine (at shutdown).
    void Clear();
    std::size_t LiveCount() const;

    /// The routine currently running, for the wait awaiters.
    static RoutineRecord* Current();
    static void SetWait(std::coroutine_handle<> leaf, RoutineWait wait);

private:
    bool Due(const RoutineRecord& r) const;
    void Step(RoutineRecord& r);
    void Compact();

    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace platform
