/*
 * Holds one program-wide registry of named values, name families and actions, and routes
 * text-based reads, writes and calls to the registered functions. A value lookup tries the exact
 * name first, then the family with the longest matching prefix. Actions have their own map, so an
 * action and a value may share a name.
 */
#include "platform/core/Values.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace platform {
namespace {

// An empty set marks the value as read only.
struct Entry {
    Values::Getter get;
    Values::Setter set;
};
struct PrefixEntry {
    std::string prefix;
    Values::PrefixGetter get;
    Values::PrefixSetter set;
};
struct Registry {
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, Entry, std::less<>> values;
    std::vector<PrefixEntry> prefixes;  // longest prefix wins
    std::map<std::string, Actions::NamingAction, std::less<>> actions;
};

// Built on first call, so registration works even during static initialization.
Registry& R() {
    static Registry registry;
    return registry;
}

// With families "A." and "A.B.", the name "A.B.x" goes to "A.B.". The pointer holds only until the
// prefix list next changes.
const PrefixEntry* MatchPrefix(std::string_view name) {
    const PrefixEntry* best = nullptr;
    for (const auto& p : R().prefixes)
        if (name.starts_with(p.prefix) && (!best || p.prefix.size() > best->prefix.size())) best = &p;
    return best;
}

}  // namespace

void Values::Register(const std::string& name, Getter get, Setter set) {
    R().values[name] = Entry{std::move(get), std::move(set)};
}

void Values::RegisterPrefix(const std::string& prefix, PrefixGetter get, PrefixSetter set) {
    // The old entry has to go first: MatchPrefix keeps the earlier of two equal prefixes, so a
    // stale one would win.
    std::erase_if(R().prefixes, [&](const PrefixEntry& p) { return p.prefix == prefix; });
    R().prefixes.push_back({prefix, std::move(get), std::move(set)});
}

std::vector<Values::Listed> Values::List() {
    std::vector<Listed> all;
    for (const auto& [name, entry] : R().values) all.push_back({name, bool(entry.set)});
    for (const auto& p : R().prefixes) all.push_back({p.prefix + "*", bool(p.set)});
    std::sort(all.begin(), all.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return all;
}

std::vector<std::string> Actions::List() {
    std::vector<std::string> all;
    for (const auto& [name, action] : R().actions) all.push_back(name);
    return all;
}

// Drops both a plain value and a family of this name; a family is given by its bare prefix,
// without the "*" that List adds.
void Values::Unregister(const std::string& name) {
    R().values.erase(name);
    std::erase_if(R().prefixes, [&](const PrefixEntry& p) { return p.prefix == name; });
}

// A family getter receives only what follows its prefix: "SaveData.Coins" under "SaveData." asks
// for "Coins".
std::optional<std::string> Values::Get(std::string_view name) {
    if (auto it = R().values.find(name); it != R().values.end()) return it->second.get();
    if (const PrefixEntry* p = MatchPrefix(name)) return p->get(name.substr(p->prefix.size()));
    return std::nullopt;
}

ValueError Values::Set(std::string_view name, std::string_view text, std::string& reason) {
    if (auto it = R().values.find(name); it != R().values.end()) {
        if (!it->second.set) return ValueError::ReadOnly;
        return it->second.set(text, reason) ? ValueError::None : ValueError::BadValue;
    }
    if (const PrefixEntry* p = MatchPrefix(name)) {
        std::string_view rest = name.substr(p->prefix.size());
        // Asks the getter whether the rest exists, so a misspelt name reports Unknown and not
        // ReadOnly.
        if (!p->set) return p->get(rest) ? ValueError::ReadOnly : ValueError::Unknown;
        return p->set(rest, text, reason);
    }
    return ValueError::Unknown;
}

// Runs the getter, so a check costs as much as a read.
bool Values::IsKnown(std::string_view name) { return Get(name).has_value(); }

std::string Values::Text(bool value) { return value ? "true" : "false"; }
std::string Values::Text(int value) { return std::to_string(value); }
std::string Values::Text(long long value) { return std::to_string(value); }

// The zero test also catches -0, which compares equal to 0, so it prints without a sign.
std::string Values::Text(double value) { return value == 0 ? "0" : FormatInvariant(value); }

std::string Values::Text(float value) { return value == 0 ? "0" : FormatInvariant(value); }

std::string Values::Text(const Vec3& v) { return Text(v.x) + "," + Text(v.y) + "," + Text(v.z); }

// The whole text must be a number: "12px", a lone "+" and out-of-range values give nullopt. The
// plus sign is stripped because from_chars does not accept one.
std::optional<double> Values::ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> Values::ParseBool(std::string_view text) {
    if (text == "true" || text == "True" || text == "1") return true;
    if (text == "false" || text == "False" || text == "0") return false;
    return std::nullopt;
}

// Wraps the two-way result so that both kinds of action share one map. False becomes Refused, so
// an action registered here cannot report UnknownName.
void Actions::Register(const std::string& name, Action action) {
    R().actions[name] = [action = std::move(action)](const std::vector<std::string>& args, std::string& reason) {
        return action(args, reason) ? ActionResult::Ran : ActionResult::Refused;
    };
}

void Actions::Register(const std::string& name, NamingAction action) { R().actions[name] = std::move(action); }

bool Actions::IsKnown(std::string_view name) { return R().actions.find(name) != R().actions.end(); }

// Folds Refused and UnknownName into false; nullopt is left for a name with no registered action.
// Use Run to tell the two failures apart.
std::optional<bool> Actions::Call(std::string_view name, const std::vector<std::string>& args, std::string& reason) {
    const auto result = Run(name, args, reason);
    if (!result) return std::nullopt;
    return *result == ActionResult::Ran;
}

std::optional<ActionResult> Actions::Run(std::string_view name, const std::vector<std::string>& args,
                                         std::string& reason) {
    auto it = R().actions.find(name);
    if (it == R().actions.end()) return std::nullopt;
    return it->second(args, reason);
}

}  // namespace platform
