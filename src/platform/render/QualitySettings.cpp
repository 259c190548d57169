/*
 * Keeps a fixed table of graphics presets and the index of the one in use. Selection and lookup by
 * index both clamp to the table, so current() can index it without a check. Names and count derive
 * from the same table, whose row order defines the level numbers.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace platform {
namespace {
const std::array<QualityLevel, 4>& Levels() {
    static const std::array<QualityLevel, 4> levels = {{
        {"VeryLow", ShadowQuality::Disable, 0.0f, 512, 0, 0.7f, 1},
        {"Low", ShadowQuality::Disable, 0.0f, 512, 0, 0.85f, 2},
        {"Medium", ShadowQuality::HardOnly, 60.0f, 1024, 2, 1.0f, 4},
        {"High", ShadowQuality::All, 120.0f, 2048, 4, 1.0f, 4},
    }};
    return levels;
}

constexpr int kDefaultLevel = 2;
// Stays within 0..3: it is written only with the default or a clamped index.
int g_level = kDefaultLevel;
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (const QualityLevel& l : Levels()) out.push_back(l.name);
        return out;
    }();
    return n;
}

int QualitySettings::GetQualityLevel() { return g_level; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;
    const int clamped = std::clamp(index, 0, count() - 1);
    // An index in range logs nothing; 7 is clamped to 3 and the warning names "High".
    if (clamped != index)
        Log::Warning("Quality level " + std::to_string(index) + " does not exist; using " + Levels()[clamped].name);
    g_level = clamped;
}

const QualityLevel& QualitySettings::current() { return Levels()[std::size_t(g_level)]; }

const QualityLevel& QualitySettings::level(int index) {
    return Levels()[std::size_t(std::clamp(index, 0, count() - 1))];
}

int QualitySettings::count() { return int(Levels().size()); }

void QualitySettings::Reset() { g_level = kDefaultLevel; }

}  // namespace platform
