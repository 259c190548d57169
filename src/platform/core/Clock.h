#pragma once
// The UTC "now" of the game: a source clock plus an offset that tests and scenario scripts move.
#include <functional>

#include "platform/core/DateTime.h"

namespace platform {

/// UtcNow() = source time + offset. The source is the system clock unless a backend substitutes
/// its own (the headless backend uses a deterministic one). Safe to use from any thread.
struct Clock {
    /// The source time plus the offset.
    static DateTime UtcNow();
    /// The system clock's UTC time, whatever the source and offset.
    static DateTime SystemUtcNow();

    /// Replaces the source (an empty function restores the system clock); the offset is kept.
    static void SetSource(std::function<DateTime()> source);
    static void ResetSource();

    /// Moves UtcNow() by this many seconds (negative goes back).
    static void Advance(double seconds);
    /// Sets the offset so that UtcNow() reads this moment now.
    static void SetNow(DateTime moment);
    /// The current offset (s).
    static double OffsetSeconds();
    static void ResetOffset();
};

}  // namespace platform
