/*
 * Keeps the tuning values in one table indexed by RemoteConfigType and answers typed reads from
 * it. A read goes from an accessor through GetValue to the service and then through InRange, which
 * puts the table's default in place of a number outside its range. The instance pointer, the
 * warned keys, the example list and the two repair numbers are shared static state.
 * CreateRemoteConfigService has to run before the repair numbers are first read, because a number
 * parsed from the default stays until ResetRunCaches.
 */
#include "data/ZBRemoteConfigData.h"

#include <array>
#include <cmath>
#include <set>
#include <limits>

#include "data/SaveValues.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/RemoteConfigService.h"

namespace torvalo {
namespace {

using Type = ZBRemoteConfigData::RemoteConfigType;
using platform::RemoteValue;

constexpr int kNever = std::numeric_limits<std::int32_t>::max();

// The key is a view, not a copy. The table fills it from string literals, which last for the whole
// run, so WarnedKeys can hold the same views.
struct Entry {
    std::string_view key;
    RemoteValue value;
    // The numbers that make sense for a number-valued key; a remote number outside reads as the
    // default (with one log line). Both zero: not a number.
    double min = 0, max = 0;
};

// By RemoteConfigType value. The two values read as real numbers have real defaults, so that a
// remote 12.5 fits them. The ranges are listed in docs/game-services.md.
const std::array<Entry, EnumCount<Type>()>& Table() {
    // A row's position is its kind's value, so rows must follow the order of the enum: AdCooldown
    // has value 7 and is the eighth row. A missing row would shift the later kinds onto wrong keys
    // and leave an empty key at the end. Key and enumerator may differ in spelling, as
    // LoadStraightIntoGame does.
    static const std::array<Entry, EnumCount<Type>()> table{{
        {"example_configKey_1", RemoteValue(false)},
        {"example_configKey_2", RemoteValue(1), 0, 1000},
        {"example_configKey_3", RemoteValue("500,800,1600")},
        {"ShouldCoinsRespawn", RemoteValue(false)},
        {"FixCarVideoStyle", RemoteValue(1), 0, 10},
        {"FixCarVideoFreq", RemoteValue("2,5")},
        {"FirstOpenStraightIntoGame", RemoteValue(true)},
        {"AdCooldown", RemoteValue(30.0), 0, 3600},
        {"UseAltCarSpeed", RemoteValue(false)},
        {"FastWhileSteering", RemoteValue(false)},
        {"iOSFastTurn", RemoteValue(false)},
        {"DayNightDuration", RemoteValue(8.0)},  // checked by its accessor: any positive number
        {"ForceCurve", RemoteValue(0.2), 0, 1},
        {"MaxSteerAngle", RemoteValue(30), 0, 90},
        {"MoneyMultiplier", RemoteValue(100), 0, 100000},
        {"TireFriction", RemoteValue(0.3), 0, 5},
        {"UseAltPortalSpawn", RemoteValue(false)},
        {"PlaySpawnPoint", RemoteValue(0), 0, 1000},
    }};
    return table;
}

std::set<std::string_view>& WarnedKeys() {
    static std::set<std::string_view> keys;
    return keys;
}

/// The remote value when it is a number inside its key's range (or not a number at all);
/// otherwise the default, with one log line per key and run.
RemoteValue InRange(const Entry& entry, RemoteValue value) {
    // Booleans, texts and DayNightDuration leave here unchecked.
    if (entry.min == 0 && entry.max == 0) return value;
    const double number = value.AsDouble();
    // Both ends are allowed: an AdCooldown of 0 or 3600 passes, while 3601 gives the default 30.
    if (std::isfinite(number) && number >= entry.min && number <= entry.max) return value;
    // The insertion succeeds only the first time, so a bad value that is read over and over logs
    // one line until ResetRunCaches empties the set.
    if (WarnedKeys().insert(entry.key).second) {
        std::string line = "Remote value ";
        line.append(entry.key)
            .append(": ")
            .append(value.AsText())
            .append(" is outside ")
            .append(platform::FormatInvariant(entry.min))
            .append(" to ")
            .append(platform::FormatInvariant(entry.max))
            .append("; using the default ")
            .append(entry.value.AsText());
        platform::Log::Warning(line);
    }
    return entry.value;
}

std::vector<int>& ExampleList() {
    static std::vector<int> list;
    return list;
}

// Index 0 is the first number and 1 the second. "2,5" gives 2 and 5; "2" gives kNever for index 1,
// and "0,5" gives kNever for index 0.
int ParseFixNumber(const std::string& text, std::size_t index) {
    const std::vector<std::string_view> pieces = save_codec::SplitList(text);
    if (index >= pieces.size()) return kNever;
    const auto value = save_codec::Codec<std::int32_t>::Parse(pieces[index]);
    if (!value || *value <= 0) return kNever;
    return *value;
}

}  // namespace

ZBRemoteConfigData::~ZBRemoteConfigData() {
    // The comparison keeps a second object of this class from clearing the pointer to the current
    // one. OnDestroy does the same, so whichever runs first clears it and the other finds nothing
    // to do.
    if (_instance == this) _instance = nullptr;
}

void ZBRemoteConfigData::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

std::map<int, std::string> ZBRemoteConfigData::ConfigKeys() const {
    std::map<int, std::string> keys;
    for (std::size_t i = 0; i < Table().size(); ++i) keys[static_cast<int>(i)] = std::string(Table()[i].key);
    return keys;
}

std::map<std::string, RemoteValue> ZBRemoteConfigData::ConfigDefaults() const {
    std::map<std::string, RemoteValue> defaults;
    for (const Entry& entry : Table()) defaults[std::string(entry.key)] = entry.value;
    return defaults;
}

ZBRemoteConfigData* ZBRemoteConfigData::Instance() {
    // The pointer is null again once the object is destroyed, so a later call builds a new one.
    if (!_instance) {
        platform::SceneObject* object = platform::SceneObject::Create("ZBRemoteConfigData");
        _instance = object->AddComponent<ZBRemoteConfigData>();
        platform::Scenes::DontDestroyOnLoad(object);
    }
    return _instance;
}

void ZBRemoteConfigData::CreateRemoteConfigService() { platform::RemoteConfigService::Create(*Instance()); }

std::string_view ZBRemoteConfigData::KeyOf(RemoteConfigType type) {
    // An undefined value would index past the table, so it gets an empty key here and an empty
    // RemoteValue in DefaultOf and GetValue.
    return IsDefined(type) ? Table()[static_cast<std::size_t>(type)].key : std::string_view();
}

RemoteValue ZBRemoteConfigData::DefaultOf(RemoteConfigType type) {
    return IsDefined(type) ? Table()[static_cast<std::size_t>(type)].value : RemoteValue();
}

RemoteValue ZBRemoteConfigData::GetValue(RemoteConfigType type) {
    if (!IsDefined(type)) return RemoteValue();
    // Before the service exists the default is returned straight from the table, without the range
    // check.
    if (!platform::RemoteConfigService::IsCreated()) return DefaultOf(type);
    return InRange(Table()[static_cast<std::size_t>(type)], platform::RemoteConfigService::GetValue(KeyOf(type)));
}

// Only the flag drops. The old numbers stay in the list until ExampleArrayConfigValue clears and
// refills it, and the repair numbers are not touched.
void ZBRemoteConfigData::ReloadData() { _exampleLoaded = false; }

bool ZBRemoteConfigData::ExampleBoolValue() { return GetValue(Type::ExampleConfigType1).AsBool(); }
int ZBRemoteConfigData::ExampleIntegerValue() { return GetValue(Type::ExampleConfigType2).AsInt(); }

std::vector<int> ZBRemoteConfigData::ExampleArrayConfigValue() {
    if (!_exampleLoaded) {
        std::vector<int>& list = ExampleList();
        list.clear();
        // Held in a local because the pieces are views: the text has to outlive the loop that
        // parses them.
        const std::string text = GetValue(Type::ExampleConfigType3).AsText();
        for (std::string_view piece : save_codec::SplitList(text)) {
            // A bad piece does not stop the loop: "500,x,1600" gives 500 and 1600.
            if (auto value = save_codec::Codec<std::int32_t>::Parse(piece)) {
                list.push_back(*value);
                continue;
            }
            std::string message = "Remote value example_configKey_3: \"";
            message.append(piece).append("\" is not a number");
            platform::Log::Error(message);
        }
        // Set even when pieces were refused, so their errors are not logged again on each call.
        _exampleLoaded = true;
    }
    return ExampleList();
}

bool ZBRemoteConfigData::ShouldCoinsRespawn() { return GetValue(Type::ShouldRespawnCoins).AsBool(); }
// Only 1 counts. 0 and 2 to 10 are in range but give false, while 11 is out of range, falls back
// to the default 1 and gives true.
bool ZBRemoteConfigData::IsPopupType() { return GetValue(Type::FixCarType).AsLong() == 1; }

int ZBRemoteConfigData::NumOfFirstFixesAllowed() {
    // -1 means not read yet. ParseFixNumber returns a positive number or kNever, so a parsed
    // result can't be mistaken for it.
    if (_numOfFirstFixes == -1) _numOfFirstFixes = ParseFixNumber(GetValue(Type::FixCarAfter).AsText(), 0);
    return _numOfFirstFixes;
}

int ZBRemoteConfigData::NumOfFixesAfter() {
    if (_numOfFixes == -1) _numOfFixes = ParseFixNumber(GetValue(Type::FixCarAfter).AsText(), 1);
    return _numOfFixes;
}

bool ZBRemoteConfigData::ShouldLoadStraightIntoGame() { return GetValue(Type::LoadStraightIntoGame).AsBool(); }
float ZBRemoteConfigData::TimeBetweenAds() { return GetValue(Type::AdCooldown).AsFloat(); }
bool ZBRemoteConfigData::UseAltCarSpeed() { return GetValue(Type::UseAltCarSpeed).AsBool(); }
bool ZBRemoteConfigData::UseAltCarSettings() { return GetValue(Type::FastWhileSteering).AsBool(); }
bool ZBRemoteConfigData::UseIOSAltTurning() { return GetValue(Type::iOSFastTurning).AsBool(); }
float ZBRemoteConfigData::DayNightDuration() {
    // The cycle divides by this and counts in whole ticks: zero would make the time of day not a
    // number, a negative value would run it backwards.
    const RemoteValue value = GetValue(Type::DayNightDuration);
    const float minutes = value.AsFloat();
    // The table gives this key no range, so this is its only check. It tests the float, which also
    // catches a tiny positive number that became zero in the conversion.
    if (std::isfinite(minutes) && minutes > 0.0f) return minutes;
    platform::Log::Warning("DayNightDuration \"" + value.AsText() + "\" is not a positive number of minutes; using " +
                           std::to_string(int(kDefaultDayNightDuration)));
    return kDefaultDayNightDuration;
}
float ZBRemoteConfigData::ForceCurve() { return GetValue(Type::ForceCurve).AsFloat(); }
float ZBRemoteConfigData::MaxSteerAngle() { return 45.f; }
int ZBRemoteConfigData::MoneyMultipler() { return GetValue(Type::MoneyMutlipler).AsInt(); }
float ZBRemoteConfigData::TireFriction() { return 0.45f; }
bool ZBRemoteConfigData::UseAltEventPosition() { return GetValue(Type::UseAltPortalSpawn).AsBool(); }
int ZBRemoteConfigData::PlayerSpawnPoint() { return GetValue(Type::PlayerSpawnPoint).AsInt(); }

// Clearing the warned keys lets each key log its range warning once more. The instance itself is
// kept.
void ZBRemoteConfigData::ResetRunCaches() {
    WarnedKeys().clear();
    _numOfFirstFixes = -1;
    _numOfFixes = -1;
    _exampleLoaded = false;
}

}  // namespace torvalo
