#pragma once
// How the boot rates the device from its memory and finds the matching graphics quality level.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DeviceRating.h"

namespace torvalo {

struct DeviceRatingRules {
    /// The rating for a device with that much memory (MB): whole GB below 3 VeryLow, 3 Low, else Medium.
    static DeviceRating RatingForMemory(int memoryMb);
    /// The quality level name the boot looks up for a rating ("VeryLow", "Low", "Medium", "High").
    static std::string_view QualityNameFor(DeviceRating rating);
    /// Index of the first name equal to value ignoring ASCII case; 0 when none is.
    static int FindIndex(std::string_view value, const std::vector<std::string>& names);
    /// MemTotal of a meminfo file in MB; nullopt with a reason naming the file when unreadable.
    static std::optional<int> ReadMemTotalMb(const std::filesystem::path& meminfo, std::string& error);
    /// The device memory (MB): the override when set, else /proc/meminfo (read once; 4096 when unreadable).
    static int SystemMemoryMb();
    /// Overrides the memory the rating sees (MB, from --memory-mb); a value of 0 or less is refused.
    static bool SetSystemMemoryMb(int memoryMb);
    /// Drops the override and the cached reading (tests).
    static void ResetSystemMemory();
    /// Whole gigabytes of device memory (MB / 1024, rounded down).
    static int SystemMemoryGb() { return SystemMemoryMb() / 1024; }
};

}  // namespace torvalo
