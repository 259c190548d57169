/*
 * Rates a device by its memory and translates between ratings, quality names and list positions. A
 * memory request is answered by the override if one is set, then by the cached reading, and only
 * then by /proc/meminfo. A reading that fails is replaced by a fixed mid-range size, so callers
 * get a positive number of MB in every case.
 */
#include "game/DeviceRatingRules.h"

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/Log.h"

namespace torvalo {
namespace {

/// What a memory reading falls back to when the system does not say (a mid-range device).
constexpr int kUnknownMemoryMb = 4096;

// Kept inside a function so that it is built on first use, whatever the start-up order of other
// static objects.
std::optional<int>& OverrideMb() {
    static std::optional<int> value;
    return value;
}

std::optional<int>& CachedMb() {
    static std::optional<int> value;
    return value;
}

constexpr std::array<std::pair<DeviceRating, std::string_view>, 4> kQualityNames{{
    {DeviceRating::VeryLow, "VeryLow"},
    {DeviceRating::Low, "Low"},
    {DeviceRating::Medium, "Medium"},
    {DeviceRating::High, "High"},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char can hold
        // for non-ASCII text.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

DeviceRating DeviceRatingRules::RatingForMemory(int memoryMb) {
    // Whole-number division drops the remainder: 3071 MB gives 2 and VeryLow, 3072 to 4095 MB give
    // 3 and Low, and 4096 MB gives 4 and Medium. High is never returned.
    const int gb = memoryMb / 1024;
    if (gb < 3) return DeviceRating::VeryLow;
    if (gb == 3) return DeviceRating::Low;
    return DeviceRating::Medium;
}

std::string_view DeviceRatingRules::QualityNameFor(DeviceRating rating) {
    for (const auto& [r, name] : kQualityNames)
        if (r == rating) return name;
    return "Medium";
}

int DeviceRatingRules::FindIndex(std::string_view value, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], value)) return static_cast<int>(i);
    // The same answer as a match on the first name, so callers cannot tell an unknown value or an
    // empty list from it.
    return 0;
}

std::optional<int> DeviceRatingRules::ReadMemTotalMb(const std::filesystem::path& meminfo, std::string& error) {
    std::ifstream in(meminfo);
    if (!in) {
        error = meminfo.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        long long amount = -1;
        std::string unit;
        fields >> amount >> unit;
        if (!fields && !fields.eof()) amount = -1;
        // A missing number leaves the amount at -1 or 0 and a missing unit leaves the text empty,
        // so this test refuses both.
        if (amount <= 0 || (unit != "kB" && unit != "KB")) {
            error = meminfo.string() + ":" + std::to_string(lineNo) + ": MemTotal is not a size in kB";
            return std::nullopt;
        }
        // 3900000 kB becomes 3808 MB, which rates as Low. Anything under 1024 kB becomes 0 and is
        // refused below.
        const long long mb = amount / 1024;
        if (mb <= 0 || mb > 0x7fffffffLL) {
            error = meminfo.string() + ":" + std::to_string(lineNo) + ": MemTotal is out of range";
            return std::nullopt;
        }
        return static_cast<int>(mb);
    }
    error = meminfo.string() + ": no MemTotal line";
    return std::nullopt;
}

int DeviceRatingRules::SystemMemoryMb() {
    // Checked before the cache, so an override also works after the real size has been read.
    if (OverrideMb()) return *OverrideMb();
    if (!CachedMb()) {
        std::string error;
        if (auto mb = ReadMemTotalMb("/proc/meminfo", error)) {
            CachedMb() = *mb;
        } else {
            platform::Log::Warning("Device memory unknown (" + error + "); rating as " +
                                   std::to_string(kUnknownMemoryMb) + " MB");
            // The fallback is cached too, so the file is not tried again and the warning is not
            // repeated until a reset.
            CachedMb() = kUnknownMemoryMb;
        }
    }
    return *CachedMb();
}

bool DeviceRatingRules::SetSystemMemoryMb(int memoryMb) {
    // A refused value leaves any earlier override in force.
    if (memoryMb <= 0) {
        platform::Log::Error("Device memory override " + std::to_string(memoryMb) +
                             " MB refused: it must be a positive number of MB");
        return false;
    }
    OverrideMb() = memoryMb;
    return true;
}

void DeviceRatingRules::ResetSystemMemory() {
    OverrideMb().reset();
    // With both values cleared, the next request reads the file again.
    CachedMb().reset();
}

}  // namespace torvalo
