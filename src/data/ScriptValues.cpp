/*
 * Turns the game's saved, per-run and catalogue data into named text values that can be read and
 * set by string. Helper templates wrap getters, setters, fields and record members in closures
 * that print a value or parse a text into it; the closures are gathered in name tables, which are
 * then registered with platform::Values under a prefix. A request goes from the prefix handler to
 * a table lookup and then to the closure, which touches the live data at that moment, so nothing
 * is copied at registration. A failed write leaves the value alone and explains itself in the
 * reason string.
 */
#include "data/ScriptValues.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "platform/core/Values.h"
#include "platform/prefs/Prefs.h"

namespace torvalo::data {
namespace {

using platform::Values;
using platform::ValueError;

/// One named value: how it prints and, when writable, how a text sets it.
struct Named {
    // Runs on each read, so the text shows the value as it is then, not as it was when the table
    // was built.
    std::function<std::string()> get;
    // Left empty for a read-only value. Otherwise returns true once the value is written, or false
    // with the reason filled and the value unchanged.
    std::function<bool(std::string_view, std::string&)> set;
};
using Table = std::map<std::string, Named, std::less<>>;

/// "\"TEXT\" " + what, built by appending (GCC 12 at -O3 misreads "literal" + std::string).
std::string Quoted(std::string_view text, std::string_view what) {
    // Starts with the opening quote; with text 2.5 and the message of ParseInt the result is "2.5"
    // is not a 32-bit whole number.
    std::string out(1, '"');
    out.append(text).append("\" ").append(what);
    return out;
}

// Parses as a general number first and then narrows, so 2.5 is refused because its floor, 2,
// differs from it.
std::optional<int> ParseInt(std::string_view text, std::string& reason) {
    const auto number = Values::ParseNumber(text);
    // These tests must come before the cast, since converting an out-of-range floating value to
    // int is undefined. NaN fails the floor comparison because it is unequal to itself, and
    // infinity fails the range comparison.
    if (!number || std::floor(*number) != *number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        reason = Quoted(text, "is not a 32-bit whole number");
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// Has no whole-number or range test, unlike ParseInt; the parsed number is simply narrowed to
// float, so digits beyond float precision are lost.
std::optional<float> ParseFloat(std::string_view text, std::string& reason) {
    const auto number = Values::ParseNumber(text);
    if (!number) reason = Quoted(text, "is not a number");
    return number ? std::optional<float>(static_cast<float>(*number)) : std::nullopt;
}

// The reason is written only on failure; a success leaves whatever the caller had in it.
std::optional<bool> ParseBool(std::string_view text, std::string& reason) {
    const auto value = Values::ParseBool(text);
    if (!value) reason = Quoted(text, "is not true or false");
    return value;
}

// Goes through the parser that takes a number as well as a member name, whereas the vehicle id
// inside a "Car." or "Custom." name goes through TryParseEnum in SplitCar.
template <NamedEnum E>
std::optional<E> ParseMember(std::string_view text, std::string& reason) {
    const auto value = TryParseEnumOrNumber<E>(text);
    if (!value) reason = Quoted(text, "is not a " + std::string(EnumTypeName<E>()) + " member");
    return value;
}

// One overload per value type lets Property, Field and Choice print any T under the same name.
// Without the bool overload a flag would promote to int and print as a number.
std::string Text(int value) { return Values::Text(value); }
std::string Text(float value) { return Values::Text(value); }
std::string Text(bool value) { return Values::Text(value); }
template <NamedEnum E>
std::string Text(E value) {
    return EnumText(value);
}

// The unnamed pointer is a type tag: C++ cannot overload on return type, so callers pass a null T*
// to pick the parser. It is not dereferenced.
std::optional<int> Parse(std::string_view text, std::string& reason, int*) { return ParseInt(text, reason); }
std::optional<float> Parse(std::string_view text, std::string& reason, float*) { return ParseFloat(text, reason); }
std::optional<bool> Parse(std::string_view text, std::string& reason, bool*) { return ParseBool(text, reason); }
// Constrained to NamedEnum, so a T that is neither a named enum nor one of the three types above
// fails to compile.
template <NamedEnum E>
std::optional<E> Parse(std::string_view text, std::string& reason, E*) {
    return ParseMember<E>(text, reason);
}

/// A property read by get and written by set (the setter raises the property's notifications).
template <class T>
Named Property(T (*get)(), void (*set)(T)) {
    Named named;
    named.get = [get] { return Text(get()); };
    // A null setter leaves named.set empty, which RegisterTable reports as ReadOnly.
    if (set)
        named.set = [set](std::string_view text, std::string& reason) {
            auto value = Parse(text, reason, static_cast<T*>(nullptr));
            // The setter runs only after a successful parse, so a refused text raises no
            // notifications.
            if (value) set(*value);
            return value.has_value();
        };
    return named;
}

/// A plain field.
template <class T>
Named Field(T* field) {
    // Both closures keep the raw pointer, so the field must outlive the registration; the TempData
    // statics passed here live as long as the program.
    return {[field] { return Text(*field); },
            [field](std::string_view text, std::string& reason) {
                auto value = Parse(text, reason, static_cast<T*>(nullptr));
                // Assigns directly with no notification, so a value whose listeners must hear of
                // changes belongs in Property instead.
                if (value) *field = *value;
                return value.has_value();
            }};
}

// The empty second member is what marks the entry as read-only.
Named ReadOnly(std::function<std::string()> get) { return {std::move(get), {}}; }

// A null record prints as "none", the same word the garageData setter accepts, so a text read from
// there can be written back.
std::string RecordText(const VehicleData::Data* record) {
    return record ? std::string(EnumName(record->vehicleId)) : std::string("none");
}

/// "Id.Rest" split at the first dot, with the id parsed.
std::optional<std::pair<VehicleIds::Ids, std::string_view>> SplitCar(std::string_view rest) {
    // For "DadgeChallenger.IsPurchased" the dot is at index 15, giving that id and the rest
    // "IsPurchased". The rest is a view into the argument, so it is valid only as long as the
    // caller's text.
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto id = TryParseEnum<VehicleIds::Ids>(rest.substr(0, dot));
    if (!id) return std::nullopt;
    return std::make_pair(*id, rest.substr(dot + 1));
}

// Keys are the part after "SaveData." and match exactly, including case. Entries go through the
// accessors rather than the stored data, so a script write has the same effects as one from game
// code.
Table SaveDataTable() {
    Table t;
    t["Coins"] = Property<int>(&SaveData::Coins, &SaveData::SetCoins);
    t["Gems"] = Property<int>(&SaveData::Gems, &SaveData::SetGems);
    t["DistanceTravelled"] = Property<float>(&SaveData::DistanceTravelled, &SaveData::SetDistanceTravelled);
    t["EventsCompleted"] = Property<int>(&SaveData::EventsCompleted, &SaveData::SetEventsCompleted);
    t["RewardedVideosWatched"] = Property<int>(&SaveData::RewardedVideosWatched, &SaveData::SetRewardedVideosWatched);
    t["SfxVolume"] = Property<int>(&SaveData::SfxVolume, &SaveData::SetSfxVolume);
    t["MusicVolume"] = Property<int>(&SaveData::MusicVolume, &SaveData::SetMusicVolume);
    t["CurrentVehicle"] = Property<VehicleIds::Ids>(&SaveData::CurrentVehicle, &SaveData::SetCurrentVehicle);
    t["HasRated"] = Property<bool>(&SaveData::HasRated, &SaveData::SetHasRated);
    t["DailyRewards"] = Property<int>(&SaveData::DailyRewards, &SaveData::SetDailyRewards);
    // Written by hand because Text and Parse have no DateTime overload here.
    t["LastDateOpened"] = {[] { return SaveData::LastDateOpened().ToString(); },
                           [](std::string_view text, std::string& reason) {
                               const auto moment = platform::DateTime::TryParse(text);
                               if (!moment) reason = Quoted(text, "is not dd/MM/yyyy HH:mm:ss");
                               else SaveData::SetLastDateOpened(*moment);
                               return moment.has_value();
                           }};
    t["HasSeenGarage"] = Property<bool>(&SaveData::HasSeenGarage, &SaveData::SetHasSeenGarage);
    t["OnboardingFirstOpen"] = Property<bool>(&SaveData::OnboardingFirstOpen, &SaveData::SetOnboardingFirstOpen);
    t["OnboardingHome"] = Property<bool>(&SaveData::OnboardingHome, &SaveData::SetOnboardingHome);
    t["OnboardingGarage"] = Property<bool>(&SaveData::OnboardingGarage, &SaveData::SetOnboardingGarage);
    t["OnboardingGameModes"] = Property<bool>(&SaveData::OnboardingGameModes, &SaveData::SetOnboardingGameModes);
    t["OnboardingGameplay"] = Property<bool>(&SaveData::OnboardingGameplay, &SaveData::SetOnboardingGameplay);
    t["OnboardingHasSeenOffroad"] =
        Property<bool>(&SaveData::OnboardingHasSeenOffroad, &SaveData::SetOnboardingHasSeenOffroad);
    t["OnboardingHasSeenIndustrial"] =
        Property<bool>(&SaveData::OnboardingHasSeenIndustrial, &SaveData::SetOnboardingHasSeenIndustrial);
    t["OnboardingHasSeenGarage"] =
        Property<bool>(&SaveData::OnboardingHasSeenGarage, &SaveData::SetOnboardingHasSeenGarage);
    return t;
}

// Plain statics are bound with Field. DeviceRating and IsHeadlightsOn use their setters instead,
// because those raise the events that other objects follow.
Table TempDataTable() {
    Table t;
    // The pairs share one pointer type, so this list can hold bool fields only; the float fields
    // have their own list below, and the int and enum fields are bound singly.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, bool*>>{
             {"acceleratePressed", &TempData::acceleratePressed},
             {"brakePressed", &TempData::brakePressed},
             {"handbrakePressed", &TempData::handbrakePressed},
             {"steerLeftPressed", &TempData::steerLeftPressed},
             {"steerRightPressed", &TempData::steerRightPressed},
             {"tractionControlEnabled", &TempData::tractionControlEnabled},
             {"gamePaused", &TempData::gamePaused},
             {"inGarage", &TempData::inGarage},
             {"coinsRespawnable", &TempData::coinsRespawnable},
             {"currentPerformancePoor", &TempData::currentPerformancePoor},
             {"isForceLoadingIntoGame", &TempData::isForceLoadingIntoGame},
             {"cinematicNewDistanceCar", &TempData::cinematicNewDistanceCar},
             {"unlockedNewCar", &TempData::unlockedNewCar},
             {"showCTAForGarage", &TempData::showCTAForGarage},
             {"isShowingAd", &TempData::isShowingAd},
             {"withTraffic", &TempData::withTraffic},
             {"isFromGameplay", &TempData::isFromGameplay}})
        t[name] = Field(field);
    t["lowPerformanceFrameDifference"] = Field(&TempData::lowPerformanceFrameDifference);
    t["numOfFailedEventAttempts"] = Field(&TempData::numOfFailedEventAttempts);
    for (auto [name, field] : std::initializer_list<std::pair<const char*, float*>>{
             {"deltaTime", &TempData::deltaTime},
             {"adTimeRemaining", &TempData::adTimeRemaining},
             {"distanceTravelled", &TempData::distanceTravelled},
             {"timeSinceAd", &TempData::timeSinceAd}})
        t[name] = Field(field);
    t["previousType"] = Field(&TempData::previousType);
    // Points into the catalogue and is chosen by the unlock logic, so scripts can read it but not
    // set it.
    t["nextCar"] = ReadOnly([] { return RecordText(TempData::nextCar); });
    // The value is a pointer to a catalogue record, so the text is a vehicle id that has to be
    // looked up; Field could not do this.
    t["garageData"] = {[] { return RecordText(TempData::garageData); },
                       [](std::string_view text, std::string& reason) {
                           // Tested before the id parser, so clearing the selection works even
                           // when no catalogue lives.
                           if (text == "none") {
                               TempData::garageData = nullptr;
                               return true;
                           }
                           const auto id = ParseMember<VehicleIds::Ids>(text, reason);
                           // Null can mean a bad id, no catalogue or no such record. ParseMember
                           // has already given the reason for the first; the next line covers the
                           // other two.
                           VehicleData::Data* record =
                               id && VehicleData::Instance ? VehicleData::Instance->GetDataForId(*id) : nullptr;
                           if (id && !record) reason = "the catalogue has no record for " + std::string(text);
                           // On failure the previous selection stays in place.
                           if (record) TempData::garageData = record;
                           return record != nullptr;
                       }};
    t["playersPos"] = {[] { return Values::Text(TempData::playersPos); },
                       [](std::string_view text, std::string& reason) {
                           // Filled locally and copied at the end, so a text whose third part is
                           // bad does not leave a half-changed position.
                           platform::Vec3 position{};
                           std::size_t start = 0;
                           for (int axis = 0; axis < 3; ++axis) {
                               // The first two parts end at the next comma and the last at the end
                               // of the text: "1,20,3" is cut at 0 to 1, 2 to 4 and 5 to 6.
                               const std::size_t end = axis < 2 ? text.find(',', start) : text.size();
                               // A missing comma is caught here, before substr is given a length
                               // made from npos; "1,2" stops at the second part.
                               const auto number = end == std::string_view::npos
                                                       ? std::nullopt
                                                       : Values::ParseNumber(text.substr(start, end - start));
                               // The extra comma test refuses a fourth part, as in "1,2,3,4",
                               // whatever the number parser makes of "3,4".
                               if (!number || (axis == 2 && text.find(',', start) != std::string_view::npos)) {
                                   reason = Quoted(text, "is not x,y,z");
                                   return false;
                               }
                               position[axis] = static_cast<float>(*number);
                               // Steps over the comma. After the last axis this is one past the
                               // text's size, but the loop ends before it is used.
                               start = end + 1;
                           }
                           TempData::playersPos = position;
                           return true;
                       }};
    // Holds an id instead of a record pointer, so unlike garageData it can be set before a
    // catalogue exists and is not checked against one.
    t["showCarInGarage"] = {[] {
                                return TempData::showCarInGarage ? EnumText(*TempData::showCarInGarage)
                                                                 : std::string("none");
                            },
                            [](std::string_view text, std::string& reason) {
                                if (text == "none") {
                                    // Empties the optional, which the getter then prints as
                                    // "none".
                                    TempData::showCarInGarage.reset();
                                    return true;
                                }
                                const auto id = ParseMember<VehicleIds::Ids>(text, reason);
                                if (id) TempData::showCarInGarage = *id;
                                return id.has_value();
                            }};
    t["DeviceRating"] = Property<DeviceRating>(&TempData::DeviceRating, &TempData::SetDeviceRating);
    t["IsHeadlightsOn"] = Property<bool>(&TempData::IsHeadlightsOn, &TempData::SetIsHeadlightsOn);
    // Counted from the catalogue on each read, so there is nothing to set.
    t["TotalCarsUnlocked"] = ReadOnly([] { return Text(TempData::TotalCarsUnlocked()); });
    return t;
}

/// A catalogue record's property.
struct CarProperty {
    // The record is passed in at call time, so a single table of properties serves all cars.
    std::function<std::string(VehicleData::Data&)> get;
    // Empty for a read-only property, as in Named.
    std::function<bool(VehicleData::Data&, std::string_view, std::string&)> set;
};

// The member-function counterpart of Property: it keeps pointers to the accessors and applies them
// to the record given on each call.
template <class T>
CarProperty Choice(T (VehicleData::Data::*get)(), void (VehicleData::Data::*set)(T)) {
    return {[get](VehicleData::Data& record) { return Text((record.*get)()); },
            [set](VehicleData::Data& record, std::string_view text, std::string& reason) {
                auto value = Parse(text, reason, static_cast<T*>(nullptr));
                // As with Property, a text that does not parse never reaches the record's setter.
                if (value) (record.*set)(*value);
                return value.has_value();
            }};
}

std::map<std::string, CarProperty, std::less<>> CarTable() {
    using D = VehicleData::Data;
    std::map<std::string, CarProperty, std::less<>> t;
    t["IsPurchased"] = Choice<bool>(&D::IsPurchased, &D::SetIsPurchased);
    t["CanShowUnlockPanel"] = Choice<bool>(&D::CanShowUnlockPanel, &D::SetCanShowUnlockPanel);
    t["PlayerSelected"] = Choice<bool>(&D::PlayerSelected, &D::SetPlayerSelected);
    t["CurrentPaint"] = Choice<ColorIds::PaintID>(&D::CurrentPaint, &D::SetCurrentPaint);
    t["MaterialType"] = Choice<ColorIds::MaterialPreset>(&D::MaterialType, &D::SetMaterialType);
    t["CurrentRim"] = Choice<RimIds::Ids>(&D::CurrentRim, &D::SetCurrentRim);
    t["CurrentRimColor"] = Choice<ColorIds::PaintID>(&D::CurrentRimColor, &D::SetCurrentRimColor);
    t["CurrentWindowColor"] = Choice<ColorIds::WindowID>(&D::CurrentWindowColor, &D::SetCurrentWindowColor);
    t["CurrentWindowTransparency"] =
        Choice<ColorIds::WindowTransparency>(&D::CurrentWindowTransparency, &D::SetCurrentWindowTransparency);
    t["CurrentSmokeColor"] = Choice<ColorIds::SmokeID>(&D::CurrentSmokeColor, &D::SetCurrentSmokeColor);
    t["CurrentGlow"] = Choice<ColorIds::UnderCarLightID>(&D::CurrentGlow, &D::SetCurrentGlow);
    t["CurrentSkinIndex"] = Choice<int>(&D::CurrentSkinIndex, &D::SetCurrentSkinIndex);
    // This and the entries below have an empty setter, because they describe the car in the
    // catalogue and are not choices of the player.
    t["name"] = {[](D& record) { return record.name; }, {}};
    t["saveString"] = {[](D& record) { return record.saveString; }, {}};
    t["isSkinOnly"] = {[](D& record) { return Text(record.isSkinOnly); }, {}};
    // Shows the first option only, since that is the one that decides the unlock; a record without
    // options prints "none" instead of calling front() on an empty vector.
    t["UnlockType"] = {[](D& record) {
                           const auto& options = record.UnlockOption();
                           return options.empty() ? std::string("none") : EnumText(options.front().unlockType);
                       },
                       {}};
    t["UnlockValue"] = {[](D& record) {
                            const auto& options = record.UnlockOption();
                            return options.empty() ? std::string("none") : Text(options.front().value);
                        },
                        {}};
    // The garage scripts' spelling of the same two.
    t["unlockType"] = t["UnlockType"];
    // Reading one entry while inserting another is sound here because std::map keeps references
    // valid on insertion; a container that moves its elements would break it.
    t["unlockValue"] = t["UnlockValue"];
    return t;
}

// Both closures hold the shared_ptr, so the table lives as long as either handler does. It is
// const, so lookups cannot add entries.
void RegisterTable(const std::string& prefix, std::shared_ptr<const Table> table) {
    Values::RegisterPrefix(
        prefix,
        [table](std::string_view rest) -> std::optional<std::string> {
            // Table compares with std::less<>, so the string_view is looked up without building a
            // std::string.
            auto it = table->find(rest);
            if (it == table->end()) return std::nullopt;
            return it->second.get();
        },
        [table](std::string_view rest, std::string_view text, std::string& reason) {
            auto it = table->find(rest);
            if (it == table->end()) return ValueError::Unknown;
            // Must come before the call below, as invoking an empty std::function throws
            // std::bad_function_call.
            if (!it->second.set) return ValueError::ReadOnly;
            return it->second.set(text, reason) ? ValueError::None : ValueError::BadValue;
        });
}

// Names have the form "Car.<id>.<property>". The table is shared, while the record is found anew
// on each request.
void RegisterCars() {
    auto table = std::make_shared<const std::map<std::string, CarProperty, std::less<>>>(CarTable());
    // The record and the property, or nothing when either is unknown (or no catalogue lives yet).
    auto find = [table](std::string_view rest) -> std::optional<std::pair<VehicleData::Data*, const CarProperty*>> {
        const auto split = SplitCar(rest);
        // Instance is read per request, so names registered before the catalogue exists start to
        // work once it does. Until then a read gives nothing and a write gives Unknown.
        if (!split || !VehicleData::Instance) return std::nullopt;
        VehicleData::Data* record = VehicleData::Instance->GetDataForId(split->first);
        auto it = table->find(split->second);
        if (!record || it == table->end()) return std::nullopt;
        // The property pointer stays valid because the const table is kept alive by the shared_ptr
        // inside find, which both handlers copy.
        return std::make_pair(record, &it->second);
    };
    Values::RegisterPrefix(
        "Car.",
        [find](std::string_view rest) -> std::optional<std::string> {
            auto found = find(rest);
            if (!found) return std::nullopt;
            return found->second->get(*found->first);
        },
        [find](std::string_view rest, std::string_view text, std::string& reason) {
            auto found = find(rest);
            if (!found) return ValueError::Unknown;
            // The record accessors do not decide this; a property is read-only when CarTable gave
            // it no setter.
            if (!found->second->set) return ValueError::ReadOnly;
            return found->second->set(*found->first, text, reason) ? ValueError::None : ValueError::BadValue;
        });
}

// Works on the save data alone, so these names resolve by id even when no catalogue lives.
void RegisterCustomisation() {
    auto find = [](std::string_view rest) -> SaveData::ZBSaveArray<bool>* {
        const auto split = SplitCar(rest);
        if (!split) return nullptr;
        // The list name is checked before the car's data is asked for, so an unknown name yields
        // null without reaching GetDataForCar or ListByName.
        for (std::string_view name : SaveData::ZBCarCustomisationData::ListNames())
            if (name == split->second) return SaveData::GetDataForCar(split->first).ListByName(name);
        return nullptr;
    };
    Values::RegisterPrefix(
        "Custom.",
        [find](std::string_view rest) -> std::optional<std::string> {
            auto* list = find(rest);
            if (!list) return std::nullopt;
            // Reads the text in the store under the list's key and does not format the list object
            // itself.
            return platform::Prefs::GetString(list->Key());
        },
        [find](std::string_view rest, std::string_view text, std::string& reason) {
            auto* list = find(rest);
            if (!list) return ValueError::Unknown;
            // Collects the whole list before storing, so one bad piece leaves the old list intact.
            std::vector<bool> flags;
            // An empty text skips the splitter and stores an empty list.
            if (!text.empty()) {
                for (std::string_view piece : save_codec::SplitList(text)) {
                    const auto flag = save_codec::Codec<bool>::Parse(piece);
                    if (!flag) {
                        // Quotes the offending piece, not the whole text, so the mistake can be
                        // found in a long list.
                        reason = Quoted(piece, "is not True or False");
                        return ValueError::BadValue;
                    }
                    flags.push_back(*flag);
                }
            }
            list->SetValue(std::move(flags));
            return ValueError::None;
        });
}

// Adapts a parameterless function to the action signature. Any argument is refused before run is
// called, so a mistyped call to something like SaveData.DeleteAll has no effect.
platform::Actions::Action NoArguments(std::function<void()> run) {
    // The function object is moved into the closure, so the registered action owns it.
    return [run = std::move(run)](const std::vector<std::string>& args, std::string& reason) {
        if (!args.empty()) {
            reason = "takes no arguments";
            return false;
        }
        run();
        return true;
    };
}

}  // namespace

// Building the tables stores only addresses and closures. No getter or setter runs here, so this
// code needs neither a catalogue nor loaded progress.
void RegisterScriptValues() {
    RegisterTable("SaveData.", std::make_shared<const Table>(SaveDataTable()));
    RegisterTable("TempData.", std::make_shared<const Table>(TempDataTable()));
    RegisterCars();
    RegisterCustomisation();
    platform::Actions::Register("SaveData.DeleteAll", NoArguments(&SaveData::DeleteAll));
    platform::Actions::Register("SaveData.WriteToPrefs", NoArguments(&SaveData::WriteToPrefs));
    platform::Actions::Register("SaveData.Save", NoArguments(&SaveData::Save));
}

}  // namespace torvalo::data
