// Frame overhead of the runtime itself: many behaviours and many live routines.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {

struct Ticker : platform::Behaviour {
    float sum = 0;
    void Update() override { sum += platform::Time::deltaTime(); }
    void FixedUpdate() override { sum += 1; }
    void LateUpdate() override { sum -= 1; }
};

platform::Routine Loop(int& steps) {
    for (;;) {
        ++steps;
        if (steps % 3 == 0)
            co_await platform::Wait(0.05);
        else
            co_await platform::NextFrame();
    }
}

/// One frame with N behaviours on N objects (half of them nested) and N live routines.
void BM_Frame(benchmark::State& state) {
    const int n = int(state.range(0));
    platform::HeadlessBackend backend;
    platform::Runtime runtime(backend);
    int steps = 0;
    platform::SceneObject* parent = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* o = platform::SceneObject::Create("o" + std::to_string(i), i % 2 && parent ? &parent->transform() : nullptr);
        auto* t = o->AddComponent<Ticker>();
        t->StartRoutine(Loop(steps));
        parent = o;
    }
    runtime.Frame();
    for (auto _ : state) runtime.Frame();
    state.counters["routine_steps_per_frame"] = benchmark::Counter(double(steps) / double(state.iterations()));
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
