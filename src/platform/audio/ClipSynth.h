#pragma once
// Makes every sound of the game from code, so it ships no sound files: the engine and tyre
// loops, wind and road noise, pickups, interface sounds, event sounds and two music loops.
// The same seed always gives the same samples.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"

namespace platform {

class ClipSynth {
public:
    /// The seed the game's own library is made with.
    static constexpr std::uint64_t kGameSeed = 20240611;
    /// The engine loop sounds like a four-cylinder at this speed: play it at pitch rpm / kEngineRpm.
    static constexpr float kEngineRpm = 1800.0f;

    /// One clip the synthesiser can make.
    struct Recipe {
        std::string_view name;
        bool loop;  ///< made to repeat seamlessly
        AudioClipPtr (ClipSynth::*make)(std::string_view name) const;
    };

    explicit ClipSynth(std::uint64_t seed = kGameSeed, int sampleRate = 44100);

    /// Every clip this synthesiser makes.
    static std::span<const Recipe> Recipes();
    /// Makes one clip by name; null with a log line for an unknown name.
    AudioClipPtr Make(std::string_view name) const;
    /// Makes every clip into a library.
    ClipLibrary BuildLibrary() const;
    int sampleRate() const { return rate_; }

private:
    static const Recipe kRecipes[];

    AudioClipPtr Engine(std::string_view name) const;
    AudioClipPtr Tyres(std::string_view name) const;
    AudioClipPtr Wind(std::string_view name) const;
    AudioClipPtr Road(std::string_view name) const;
    AudioClipPtr Coin(std::string_view name) const;
    AudioClipPtr Gem(std::string_view name) const;
    AudioClipPtr Click(std::string_view name) const;
    AudioClipPtr ClickNegative(std::string_view name) const;
    AudioClipPtr Whoosh(std::string_view name) const;
    AudioClipPtr Beep(std::string_view name) const;
    AudioClipPtr Horn(std::string_view name) const;
    AudioClipPtr Go(std::string_view name) const;
    AudioClipPtr Countdown(std::string_view name) const;
    AudioClipPtr Fanfare(std::string_view name) const;
    AudioClipPtr Failure(std::string_view name) const;
    AudioClipPtr Impact(std::string_view name) const;
    AudioClipPtr Glass(std::string_view name) const;
    AudioClipPtr Shutter(std::string_view name) const;
    AudioClipPtr Checkpoint(std::string_view name) const;
    AudioClipPtr Purchase(std::string_view name) const;
    AudioClipPtr Phone(std::string_view name) const;
    AudioClipPtr PhoneBeep(std::string_view name) const;
    AudioClipPtr EventSound(std::string_view name) const;
    AudioClipPtr EventCoin(std::string_view name) const;
    AudioClipPtr EventComplete(std::string_view name) const;
    AudioClipPtr PurchasePaint(std::string_view name) const;
    AudioClipPtr PurchaseCar(std::string_view name) const;
    AudioClipPtr ScrollPositive(std::string_view name) const;
    AudioClipPtr ScrollNegative(std::string_view name) const;
    AudioClipPtr MenuMusic(std::string_view name) const;
    AudioClipPtr DriveMusic(std::string_view name) const;

    std::uint64_t seed_;
    int rate_;
};

}  // namespace platform
