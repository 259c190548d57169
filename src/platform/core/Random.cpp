/*
 * Draws every random value from one shared state, which starts from seed 1 until Seed replaces it.
 * Each result uses up one Next, except an empty integer range, which uses none, so adding or
 * dropping a call shifts all later values.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {

struct State {
    std::uint64_t seed = 1;
    std::uint64_t s[4] = {};
};

void Spread(State& st, std::uint64_t seed) {
    // splitmix64 spreads the seed over xoshiro256**'s state.
    st.seed = seed;
    std::uint64_t z = seed;
    for (auto& word : st.s) {
        z += 0x9e3779b97f4a7c15ull;
        std::uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        word = x ^ (x >> 31);
    }
}

State& St() {
    static State state = [] {
        State st;
        Spread(st, 1);
        return st;
    }();
    return state;
}

// k must lie in 1 to 63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) { Spread(St(), seed); }

std::uint64_t Random::seed() { return St().seed; }

std::uint64_t Random::Next() {
    auto& s = St().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

// The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24, just below 1.
float Random::value() { return float(Next() >> 40) / float(1ull << 24); }

float Random::Range(float min, float max) {
    // Dividing by 2^24 - 1 instead of 2^24 lets t reach 1, which makes max attainable.
    const float t = float(Next() >> 40) / float((1ull << 24) - 1);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps max - min from overflowing int. For Range(3, 7) the span is 4, and a
    // draw of 10 gives 3 + 10 % 4 = 5.
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    return int(std::int64_t(min) + std::int64_t(Next() % span));
}

}  // namespace platform
