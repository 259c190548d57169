// The synthesised clips: audible, never clipping, loops without a seam, one-shots without a click,
// the same for a seed, and made without any outside program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

double Rms(const AudioClip& c) {
    double sum = 0;
    for (float x : c.samples()) sum += double(x) * x;
    return std::sqrt(sum / double(c.samples().size()));
}

/// The size of a typical step between neighbouring samples of a channel (the 99th percentile).
double TypicalStep(const AudioClip& c, int channel) {
    std::vector<float> steps;
    for (std::size_t i = 1; i < c.frames(); ++i) steps.push_back(std::abs(c.Sample(i, channel) - c.Sample(i - 1, channel)));
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100), steps.end());
    return steps[steps.size() * 99 / 100];
}

/// Every clip of the game, as the game makes them (once for the whole program).
AudioClipPtr Made(std::string_view name) { return ClipLibrary::Standard().Get(name); }

TEST(ClipSynth, EveryClipIsAudibleAndNeverClips) {
    for (const auto& r : ClipSynth::Recipes()) {
        SCOPED_TRACE(std::string(r.name));
        const AudioClipPtr& c = Made(r.name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name(), r.name);
        EXPECT_EQ(c->sampleRate(), 44100);
        float peak = 0;
        for (float x : c->samples()) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        EXPECT_GT(Rms(*c), 0.01);
        EXPECT_GT(c->length(), 0.04);
        EXPECT_LE(c->length(), r.name.starts_with("music") ? 16.0 : 4.0);
    }
}

TEST(ClipSynth, LoopsJoinWithoutAJumpAndOneShotsStartAndEndInSilence) {
    for (const auto& r : ClipSynth::Recipes()) {
        SCOPED_TRACE(std::string(r.name));
        const AudioClip& c = *Made(r.name);
        const std::size_t last = c.frames() - 1;
        for (int ch = 0; ch < c.channels(); ++ch) {
            if (r.loop) {
                const double join = std::abs(c.Sample(0, ch) - c.Sample(last, ch));
                EXPECT_LE(join, TypicalStep(c, ch)) << "channel " << ch;
            } else {
                EXPECT_LT(std::abs(c.Sample(0, ch)), 0.05f);
                EXPECT_LT(std::abs(c.Sample(last, ch)), 1e-3f);
            }
        }
    }
}

TEST(ClipSynth, MusicLoopsAreStereoAndLastEightToSixteenSeconds) {
    for (const char* name : {"music_menu", "music_drive"}) {
        SCOPED_TRACE(name);
        const AudioClip& c = *Made(name);
        EXPECT_EQ(c.channels(), 2);
        EXPECT_GE(c.length(), 8.0);
        EXPECT_LE(c.length(), 16.0);
        // The two sides differ (the pad and echoes are spread), but not wildly.
        double diff = 0;
        for (std::size_t i = 0; i < c.frames(); ++i) diff += std::abs(c.Sample(i, 0) - c.Sample(i, 1));
        EXPECT_GT(diff / double(c.frames()), 1e-3);
    }
}

TEST(ClipSynth, TheEngineRepeatsAtItsFiringRate) {
    // Played at pitch rpm / kEngineRpm, the loop must really be that engine: its waveform repeats
    // every firing, 1 / (kEngineRpm / 60 x 2) s.
    const AudioClip& c = *Made("engine");
    const auto lag = std::size_t(std::lround(c.sampleRate() / (ClipSynth::kEngineRpm / 60.0 * 2.0)));
    auto correlation = [&](std::size_t d) {
        double sum = 0, energy = 0;
        for (std::size_t i = 0; i < c.frames(); ++i) {
            sum += double(c.Sample(i, 0)) * c.Sample((i + d) % c.frames(), 0);
            energy += double(c.Sample(i, 0)) * c.Sample(i, 0);
        }
        return sum / energy;
    };
    EXPECT_GT(correlation(lag), 0.6);
    EXPECT_LT(correlation(lag / 2), correlation(lag) - 0.3);
}

TEST(ClipSynth, TheSameSeedGivesTheSameSamples) {
    const ClipSynth again(ClipSynth::kGameSeed);
    const ClipSynth other(ClipSynth::kGameSeed + 1);
    for (const auto& r : ClipSynth::Recipes()) {
        const std::string name(r.name);
        SCOPED_TRACE(name);
        const AudioClip& first = *Made(name);
        const AudioClipPtr second = again.Make(name);
        ASSERT_EQ(first.samples().size(), second->samples().size());
        EXPECT_TRUE(std::equal(first.samples().begin(), first.samples().end(), second->samples().begin()));
    }
    for (const char* name : {"engine", "tyres", "glass"}) {
        const AudioClipPtr a = again.Make(name), b = other.Make(name);
        EXPECT_FALSE(std::equal(a->samples().begin(), a->samples().end(), b->samples().begin())) << name;
    }
}

TEST(ClipSynth, NeedsNoOutsideProgram) {
    // No speech or sound tools: with nothing at all on the path the clips are still made.
    torvalo::test::TempDir empty;
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    ::setenv("PATH", empty.Path().c_str(), 1);
    const ClipSynth synth(3);
    const AudioClipPtr beep = synth.Make("countdown");
    const AudioClipPtr tyres = synth.Make("tyres");
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(beep && tyres);
    EXPECT_GT(Rms(*beep), 0.01);
    EXPECT_GT(Rms(*tyres), 0.01);
}

TEST(ClipSynth, EverySoundIsItsOwn) {
    // Two names must never be one sound made twice (paint and car purchases above all): compare
    // the loudness over the first 0.3 s in 10 ms steps, and the pitch by zero crossings.
    auto profile = [](const AudioClip& c) {
        std::vector<double> p;
        const std::size_t step = std::size_t(c.sampleRate() / 100);
        for (std::size_t f = 0; f + step <= c.frames() && p.size() < 30; f += step) {
            double sum = 0;
            for (std::size_t i = f; i < f + step; ++i) sum += std::abs(c.Sample(i, 0));
            p.push_back(sum / double(step));
        }
        return p;
    };
    auto crossingsPerSecond = [](const AudioClip& c) {
        int n = 0;
        for (std::size_t i = 1; i < c.frames(); ++i) n += (c.Sample(i - 1, 0) < 0) != (c.Sample(i, 0) < 0);
        return double(n) / c.length();
    };
    const auto recipes = ClipSynth::Recipes();
    for (std::size_t i = 0; i < recipes.size(); ++i)
        for (std::size_t j = i + 1; j < recipes.size(); ++j) {
            const AudioClip& a = *Made(recipes[i].name);
            const AudioClip& b = *Made(recipes[j].name);
            const auto pa = profile(a), pb = profile(b);
            double differ = std::abs(a.length() - b.length()) +
                            std::abs(crossingsPerSecond(a) - crossingsPerSecond(b)) / 2000.0;
            for (std::size_t k = 0; k < std::min(pa.size(), pb.size()); ++k) differ += std::abs(pa[k] - pb[k]);
            EXPECT_GT(differ, 0.05) << recipes[i].name << " and " << recipes[j].name;
        }
}

// The game starts making its library on a thread of its own at boot; what it gets is the library
// made in place, sample for sample.
TEST(ClipLibrary, TheLibraryMadeInTheBackgroundIsTheOneMadeInPlace) {
    ClipLibrary::PrepareStandard();
    ClipLibrary::PrepareStandard();  // a second start changes nothing
    const ClipLibrary& made = ClipLibrary::Standard();
    const ClipLibrary inPlace = ClipSynth(ClipSynth::kGameSeed).BuildLibrary();
    ASSERT_EQ(made.Names(), inPlace.Names());
    for (const std::string& name : inPlace.Names()) {
        SCOPED_TRACE(name);
        const AudioClipPtr a = made.Get(name), b = inPlace.Get(name);
        EXPECT_EQ(a->channels(), b->channels());
        ASSERT_EQ(a->samples().size(), b->samples().size());
        EXPECT_TRUE(std::equal(a->samples().begin(), a->samples().end(), b->samples().begin()));
    }
    ClipLibrary::PrepareStandard();  // once made, nothing is made again
    EXPECT_EQ(&ClipLibrary::Standard(), &made);
}

TEST(ClipLibrary, TheGameLibraryHoldsEveryClipByName) {
    const ClipLibrary& lib = ClipLibrary::Standard();
    EXPECT_EQ(lib.size(), ClipSynth::Recipes().size());
    // The names the game's sound controller plays (collectables, interface sounds, music).
    for (const char* name : {"engine", "tyres", "wind", "road", "coin", "gem", "event", "event_coin", "countdown",
                             "event_complete", "click", "click_negative", "purchase_paint", "purchase_car",
                             "scroll_positive", "scroll_negative", "phone_beep", "whoosh", "beep", "go", "fanfare",
                             "failure", "impact", "glass", "shutter", "horn", "music_menu", "music_drive"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib.Contains(name));
        EXPECT_EQ(lib.Get(name)->name(), name);
    }
    EXPECT_EQ(&ClipLibrary::Standard(), &lib);
    LogCapture log;
    EXPECT_EQ(lib.Get("siren"), nullptr);
    EXPECT_TRUE(log.Contains("siren"));
    EXPECT_EQ(ClipSynth().Make("siren"), nullptr);
}

TEST(AudioClip, RejectsMalformedSampleData) {
    EXPECT_THROW(AudioClip::Create("x", 3, 44100, {0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("x", 1, 0, {0}), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("x", 2, 44100, {0, 0, 0}), std::invalid_argument);
    const auto c = AudioClip::Create("x", 2, 100, std::vector<float>(100, 0.5f));
    EXPECT_EQ(c->frames(), 50u);
    EXPECT_DOUBLE_EQ(c->length(), 0.5);
}

}  // namespace
