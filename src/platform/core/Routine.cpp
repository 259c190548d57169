/*
 * Runs coroutines as chains: a started routine is the root, and a routine it awaits becomes the
 * leaf, the handle to resume next. Step publishes the chain's record in g_current while it runs,
 * which is how the wait awaiters find the record they belong to. Each wait stores its condition
 * and the current frame number, and ResumeDue tests it on later frames. Stopping only marks a
 * record; Compact destroys it once no Step or resume pass is active.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
RoutineRecord* g_current = nullptr;
}

// ---- Routine -------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    promise_type& p = handle_.promise();
    p.continuation = awaiting;
    p.record = g_current;
    if (g_current) g_current->leaf = handle_;
    // Returning the handle starts the awaited routine at once, in the same frame. The leaf is set
    // first so that the record already points at it.
    return handle_;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.finished = true;
    // The awaiting routine becomes the leaf again and continues in the same frame. For a root or a
    // stopped chain, the no-op handle returns control to Step instead.
    if (p.continuation && !(p.record && p.record->stopped)) {
        if (p.record) p.record->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine stopped by an exception: " + what);
    // Stops the whole chain, not just this routine: the final awaiter sees the flag and does not
    // resume the awaiting routine.
    if (record) record->stopped = true;
}

// ---- waits ---------------------------------------------------------------------------------

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::SetWait(h, {RoutineWait::Kind::NextFrame, 0, {}});
}

void Wait::await_suspend(std::coroutine_handle<> h) const {
    // The deadline is fixed on suspension: waiting 2 seconds at time 10 stores 12.
    RoutineScheduler::SetWait(h, {RoutineWait::Kind::GameTime, Time::time() + seconds, {}});
}

void WaitRealtime::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::SetWait(h, {RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds, {}});
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::SetWait(h, {RoutineWait::Kind::Until, 0, predicate});
}

void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::SetWait(h, {RoutineWait::Kind::While, 0, predicate});
}

// ---- scheduler -----------------------------------------------------------------------------

RoutineRecord* RoutineScheduler::Current() { return g_current; }

void RoutineScheduler::SetWait(std::coroutine_handle<> leaf, RoutineWait wait) {
    if (!g_current) {
        Log::Error("A routine waited without having been started; it will never resume");
        return;
    }
    g_current->leaf = leaf;
    g_current->wait = std::move(wait);
    g_current->suspendedFrame = Time::frameCount();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId_++;
    record->owner = &owner;
    record->root = std::move(routine);
    record->leaf = record->root.handle_;
    // The record lives on the heap, so this pointer and the reference below survive growth of
    // records_.
    record->root.handle_.promise().record = record.get();
    RoutineRecord& r = *record;
    records_.push_back(std::move(record));
    // The routine runs up to its first wait inside this call, before the caller has its handle.
    Step(r);
    // The id is read before Compact, which destroys the record if the routine has already
    // finished.
    RoutineHandle handle{r.id};
    Compact();
    return handle;
}

void RoutineScheduler::Step(RoutineRecord& r) {
    // A running routine may start another, so the outer record is put back afterwards.
    RoutineRecord* previous = g_current;
    g_current = &r;
    r.running = true;
    ++resumeDepth_;
    r.leaf.resume();
    --resumeDepth_;
    r.running = false;
    g_current = previous;
    if (r.root.done()) r.stopped = true;
    // Also covers a chain stopped by an exception, which sets stopped without touching dirty_.
    if (r.stopped) dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : records_) {
        if (r->id == handle.id && !r->stopped) {
            // A routine that stops itself is only marked here and runs on to its next suspension.
            r->stopped = true;
            dirty_ = true;
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& r : records_) {
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            dirty_ = true;
        }
    }
    Compact();
}

bool RoutineScheduler::Due(const RoutineRecord& r) const {
    // A wait set in frame 7 is first tested in frame 8, so a chain advances at most once per
    // frame.
    if (r.stopped || r.running || Time::frameCount() <= r.suspendedFrame) return false;
    switch (r.wait.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet
        // still meet a deadline of 1.0.
        case RoutineWait::Kind::GameTime: return Time::time() + 1e-9 >= r.wait.until;
        case RoutineWait::Kind::RealTime: return Time::realtimeSinceStartup() + 1e-9 >= r.wait.until;
        case RoutineWait::Kind::Until: return r.wait.predicate();
        case RoutineWait::Kind::While: return !r.wait.predicate();
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    // Holding the depth up for the whole pass defers removal, so indices stay valid while routines
    // stop others. Starts may still append, hence the index loop rather than iterators.
    ++resumeDepth_;
    // Routines started during this pass have already run up to their first wait this frame.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& r = *records_[i];
        if (Due(r)) Step(r);
    }
    --resumeDepth_;
    Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty_ || resumeDepth_ > 0) return;
    dirty_ = false;
    // Move the dead records out first: destroying a frame may run code that starts or stops routines.
    std::vector<std::unique_ptr<RoutineRecord>> dead;
    // The stable partition keeps the survivors in starting order, which is also the order they
    // resume in.
    auto it = std::stable_partition(records_.begin(), records_.end(),
                                    [](const auto& r) { return !r->stopped || r->running; });
    std::move(it, records_.end(), std::back_inserter(dead));
    records_.erase(it, records_.end());
    dead.clear();
    // Returns at once unless destroying those frames left dirty_ set again.
    Compact();
}

void RoutineScheduler::Clear() {
    for (auto& r : records_) r->stopped = true;
    dirty_ = true;
    Compact();
}

std::size_t RoutineScheduler::LiveCount() const {
    // Stopped records still awaiting removal are not counted.
    return std::size_t(std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->stopped; }));
}

}  // namespace platform
