#pragma once
// The sound identifiers as named numbers, for callers that pass them as plain integers.
#include <cstdint>

namespace torvalo {

struct AudioIds {
    // Music.
    static constexpr std::int32_t MenuMusic = 0;
    static constexpr std::int32_t GameMusic = 1;
    // Collectable sounds.
    static constexpr std::int32_t CoinSFX = 0;
    static constexpr std::int32_t GemSFX = 1;
    static constexpr std::int32_t EventSFX = 2;
    static constexpr std::int32_t EventCoinSFX = 3;
    static constexpr std::int32_t EventCountdown = 4;
    // Interface sounds.
    static constexpr std::int32_t PossitiveUI = 0;
    static constexpr std::int32_t NegativeUI = 1;
    static constexpr std::int32_t BuyPaint = 2;
    static constexpr std::int32_t BuyFeedback = 3;
    static constexpr std::int32_t ScrollPossitive = 4;
    static constexpr std::int32_t ScrollNegative = 5;
    static constexpr std::int32_t PhoneBeep = 6;
};

}  // namespace torvalo
