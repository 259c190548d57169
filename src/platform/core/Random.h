#pragma once
// The game's random numbers: one seeded generator, the same sequence on every platform for a seed.
#include <cstdint>

namespace platform {

struct Random {
    static void Seed(std::uint64_t seed);
    static std::uint64_t seed();
    /// Uniform in [0, 1).
    static float value();
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform integer in [min, max) (min when the range is empty).
    static int Range(int min, int max);
    static std::uint64_t Next();
};

}  // namespace platform
