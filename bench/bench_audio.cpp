// Audio costs: the device callback mixing many voices (it must finish well inside one device
// block), the per-frame hand-over from the game, and the start-up synthesis of every clip.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace {

using namespace platform;

/// A headless run with a listener and n playing 3D sources spread around it.
class Scene {
public:
    explicit Scene(int sources) : runtime_(std::make_unique<Runtime>(backend_)) {
        SceneObject::Create("Camera")->AddComponent<AudioListener>();
        const ClipLibrary& clips = ClipLibrary::Standard();
        const char* names[] = {"engine", "tyres", "road", "wind", "music_drive"};
        for (int i = 0; i < sources; ++i) {
            auto* o = SceneObject::Create("Source");
            o->transform().SetPosition({float(i % 8) * 4 - 16, 0, float(i / 8) * 4});
            auto* s = o->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = clips.Get(names[i % 5]);
            s->loop = true;
            s->spatialBlend = 1;
            s->pitch = 0.8f + 0.01f * float(i);
            s->Play();
        }
        runtime_->Frame();
    }
    ~Scene() { runtime_.reset(); }
    Runtime& runtime() { return *runtime_; }

private:
    HeadlessBackend backend_;
    std::unique_ptr<Runtime> runtime_;
};

void BM_MixerRender(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    constexpr int kFrames = 512;
    std::vector<float> block(2 * kFrames);
    for (auto _ : state) {
        AudioMixer::Render(block.data(), kFrames, 48000);
        benchmark::DoNotOptimize(block.data());
    }
    // Real time a block lasts, for comparison with the time it takes.
    state.counters["block_ms"] = 1000.0 * kFrames / 48000;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixerRender)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_AudioFrame(benchmark::State& state) {
    // A whole headless frame, dominated by the audio step when nothing else is in the scene.
    Scene scene(int(state.range(0)));
    for (auto _ : state) scene.runtime().Frame();
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEveryClip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ClipSynth().BuildLibrary().size());
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
