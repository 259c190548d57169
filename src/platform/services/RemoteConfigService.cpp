/*
 * Answers lookups from two layers, the built-in defaults and the contents of one JSON file, with
 * the file winning. Creation stores the defaults and then fetches, because loading checks each
 * member of the file against the default of the same key. A load fills a local map and moves it
 * into the shared static state only after the whole file has passed, then raises the event. The
 * folder or named file has to be set before creation for that first fetch to find it.
 */
#include "platform/services/RemoteConfigService.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Values.h"

namespace platform {
namespace {

struct RemoteConfigState {
    bool created = false;
    std::map<std::string, RemoteValue, std::less<>> defaults;
    std::map<int, std::string> keys;
    std::map<std::string, RemoteValue, std::less<>> remote;
    bool arrived = false;
    std::filesystem::path folder;
    std::filesystem::path file;
    // Keys and kinds already warned about, kept until Reset, so a lookup repeated every frame logs
    // once.
    std::set<std::string, std::less<>> warnedKeys;
    std::set<int> warnedKinds;
};

RemoteConfigState& S() {
    static RemoteConfigState state;
    return state;
}

Event<>& Arrived() {
    static Event<> event;
    return event;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

std::string Describe(const nlohmann::json& value) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw while an
    // error message is being built.
    if (value.is_string()) return "the text " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_null()) return "null";
    if (value.is_array()) return "an array";
    return "an object";
}

// Infinity equals its own truncation, so the finite test is what rejects it.
bool IsWhole(double value) { return std::isfinite(value) && value == std::trunc(value); }

/// The remote value for one member, or the reason it does not fit the key's default.
bool Convert(const std::string& key, const nlohmann::json& value, const RemoteValue* def, RemoteValue& out,
             std::string& reason) {
    // The JSON type picks the form, and the default mostly just decides whether that form is
    // acceptable: the text "30" for an integer default stays Text and becomes a number when read.
    // Integers are tested before numbers in general because is_number holds for them too, and a
    // trip through double would lose exactness above 2^53.
    if (value.is_boolean()) out = RemoteValue(value.get<bool>());
    else if (value.is_number_integer()) out = RemoteValue(value.get<std::int64_t>());
    else if (value.is_number()) out = RemoteValue(value.get<double>());
    else if (value.is_string()) out = RemoteValue(value.get<std::string>());
    else {
        reason = "key " + Quoted(key) + ": expected true/false, a number or text, found " + Describe(value);
        return false;
    }
    // Without a default there is nothing to fit, so a boolean, number or text of any value is
    // accepted.
    if (!def) return true;
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    switch (def->form()) {
        case RemoteValue::Form::Bool:
            if (value.is_boolean() || (value.is_string() && Values::ParseBool(text))) return true;
            // Consoles that store switches as numbers send 0 and 1, as the text "0" and "1" are read.
            if (value.is_number() && (value.get<double>() == 0.0 || value.get<double>() == 1.0)) {
                // The one case where the default changes the form: 1 or 1.0 becomes true and 0
                // becomes false, while 2 goes on to the error.
                out = RemoteValue(value.get<double>() == 1.0);
                return true;
            }
            reason = "key " + Quoted(key) + ": expected true or false (or 0 or 1), found " + Describe(value);
            return false;
        case RemoteValue::Form::Integer: {
            std::optional<double> number;
            if (value.is_number()) number = value.get<double>();
            else if (value.is_string()) number = Values::ParseNumber(text);
            // For an integer default 30 and 30.0 both pass, the latter kept as a Real; 30.5 is
            // refused.
            if (number && IsWhole(*number)) return true;
            reason = "key " + Quoted(key) + ": expected a whole number, found " + Describe(value);
            return false;
        }
        case RemoteValue::Form::Real:
            if (value.is_number() || (value.is_string() && Values::ParseNumber(text))) return true;
            reason = "key " + Quoted(key) + ": expected a number, found " + Describe(value);
            return false;
        case RemoteValue::Form::Text:
            return true;
    }
    return true;
}

// Returns the message without the log's prefix and suffix, so a loading step can log and leave in
// one statement.
std::string Fail(const std::filesystem::path& path, const std::string& reason) {
    std::string message = path.string() + ": " + reason;
    Log::Error("Remote configuration: " + message + " (the file is ignored)");
    return message;
}

}  // namespace

void RemoteConfigService::Create(const IRemoteConfigSource& source) {
    Create(source.ConfigDefaults(), source.ConfigKeys());
}

// A second call replaces defaults and keys but not the remote values: if its fetch finds no usable
// file, values from an earlier load still win over the new defaults.
void RemoteConfigService::Create(std::map<std::string, RemoteValue> defaults, std::map<int, std::string> keys) {
    RemoteConfigState& s = S();
    s.defaults.clear();
    for (auto& [key, value] : defaults) s.defaults.emplace(key, value.WithSource(RemoteValue::Source::Default));
    s.keys = std::move(keys);
    s.created = true;
    Fetch();
}

bool RemoteConfigService::IsCreated() { return S().created; }

RemoteValue RemoteConfigService::GetValue(std::string_view key) {
    RemoteConfigState& s = S();
    if (s.arrived)
        if (auto it = s.remote.find(key); it != s.remote.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    if (s.warnedKeys.insert(std::string(key)).second)
        Log::Warning("Remote configuration: no value or default for key " + Quoted(key));
    return RemoteValue();
}

// Goes through the key lookup, so a kind whose key has no value gives the key's warning, not the
// kind's.
RemoteValue RemoteConfigService::GetValue(int kind) {
    RemoteConfigState& s = S();
    if (auto it = s.keys.find(kind); it != s.keys.end()) return GetValue(std::string_view(it->second));
    if (s.warnedKinds.insert(kind).second)
        Log::Warning("Remote configuration: no key for value kind " + std::to_string(kind));
    return RemoteValue();
}

bool RemoteConfigService::HasArrived() { return S().arrived; }

Event<>& RemoteConfigService::valuesArrived() { return Arrived(); }

// Only stored; the next Fetch uses it.
void RemoteConfigService::SetDataFolder(const std::filesystem::path& folder) { S().folder = folder; }

void RemoteConfigService::SetOverridesFile(const std::filesystem::path& file) { S().file = file; }

std::string RemoteConfigService::Fetch() {
    RemoteConfigState& s = S();
    // A named file skips the existence test below, so a missing one is reported as an error, while
    // a missing remote_config.json is a normal start on the defaults.
    if (!s.file.empty()) return LoadOverrides(s.file);
    if (s.folder.empty()) return {};
    const std::filesystem::path path = s.folder / "remote_config.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Info("Remote configuration: no " + path.string() + "; using the built-in defaults");
        return {};
    }
    return LoadOverrides(path);
}

std::string RemoteConfigService::LoadOverrides(const std::filesystem::path& path) {
    std::error_code ec;
    // Tested before the size, because file_size on a folder is implementation-defined.
    if (std::filesystem::is_directory(path, ec)) return Fail(path, "is a folder, not a file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(path, "cannot read: " + ec.message());
    // A file of exactly 1048576 bytes is still read.
    if (size > kMaxFileBytes) return Fail(path, "larger than 1 MiB (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return Fail(path, "cannot read the file");

    nlohmann::json root;
    try {
        root = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // The library begins its messages with a bracketed identifier. For "[id] text" the search
        // gives 3, so 5 characters are erased and "text" is left.
        if (auto end = what.find("] "); what.starts_with("[") && end != std::string::npos) what.erase(0, end + 2);
        return Fail(path, what);
    }
    if (!root.is_object()) return Fail(path, "expected a JSON object of key: value, found " + Describe(root));

    RemoteConfigState& s = S();
    // With no defaults, as in a load before creation, every key would count as unknown, so the
    // warnings are left out.
    const bool knowDefaults = !s.defaults.empty();
    std::map<std::string, RemoteValue, std::less<>> values;
    std::vector<std::string> unknown;
    for (const auto& [key, value] : root.items()) {
        auto def = s.defaults.find(key);
        const RemoteValue* defaultValue = def == s.defaults.end() ? nullptr : &def->second;
        RemoteValue converted;
        std::string reason;
        if (!Convert(key, value, defaultValue, converted, reason)) return Fail(path, reason);
        if (knowDefaults && !defaultValue) unknown.push_back(key);
        values.emplace(key, converted.WithSource(RemoteValue::Source::Remote));
    }

    // Held back until the whole file has been accepted, so a rejected file logs just its error.
    for (const std::string& key : unknown)
        Log::Warning("Remote configuration: " + path.string() + ": key " + Quoted(key) +
                     " is not one this game reads (kept)");
    // Replaces the old set instead of merging: a key absent from the new file falls back to its
    // default. An empty object is accepted and counts as an arrival with 0 values.
    s.remote = std::move(values);
    s.arrived = true;
    Log::Info("Remote configuration: " + std::to_string(s.remote.size()) + " values from " + path.string());
    // Raised last, so a listener that calls GetValue gets the new values.
    Arrived().Invoke();
    return {};
}

// The listeners live outside the state object and need their own clearing. The warning records go
// with the state, so each key and kind can warn again.
void RemoteConfigService::Reset() {
    S() = RemoteConfigState{};
    Arrived().Clear();
}

}  // namespace platform
