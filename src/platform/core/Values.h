#pragma once
// Named values and actions that scenario scripts read, write and call. Each subsystem registers
// its names when it is built; a name nobody registered is unknown.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

/// Why a read or write of a named value failed.
enum class ValueError { None, Unknown, ReadOnly, BadValue };

struct Values {
    using Getter = std::function<std::string()>;
    /// Returns false (with a reason) when the text is not a valid value.
    using Setter = std::function<bool(std::string_view text, std::string& reason)>;
    /// For a family of names ("SaveData." + property): nullopt when the rest names nothing.
    using PrefixGetter = std::function<std::optional<std::string>(std::string_view rest)>;
    /// Unknown when the rest names nothing; BadValue with a reason for a bad text.
    using PrefixSetter = std::function<ValueError(std::string_view rest, std::string_view text, std::string& reason)>;

    static void Register(const std::string& name, Getter get, Setter set = {});
    static void RegisterPrefix(const std::string& prefix, PrefixGetter get, PrefixSetter set = {});
    static void Unregister(const std::string& name);

    static std::optional<std::string> Get(std::string_view name);
    static ValueError Set(std::string_view name, std::string_view text, std::string& reason);
    static bool IsKnown(std::string_view name);
    /// Every registered name, sorted: plain names as they are, families as their prefix and "*"
    /// ("SaveData.*"), each marked settable or read only.
    struct Listed {
        std::string name;
        bool settable = false;
    };
    static std::vector<Listed> List();

    // The invariant texts values print as.
    static std::string Text(bool value);
    static std::string Text(int value);
    static std::string Text(long long value);
    static std::string Text(double value);
    static std::string Text(float value);
    static std::string Text(const Vec3& value);
    static std::optional<double> ParseNumber(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);
};

/// Registers the runtime's own names (Time.time, Time.frameCount, Time.timeScale).
void RegisterRuntimeValues();

/// What an action made of its call: it ran; it refused (it cannot run now, the run fails); or
/// its arguments name nothing it knows (a bad script, like an unknown value name).
enum class ActionResult { Ran, Refused, UnknownName };

struct Actions {
    /// Returns false with a reason when the arguments are wrong or the action cannot run now.
    using Action = std::function<bool(const std::vector<std::string>& args, std::string& reason)>;
    /// For actions whose arguments name things (a coin, an event): the reason is filled unless it ran.
    using NamingAction = std::function<ActionResult(const std::vector<std::string>& args, std::string& reason)>;
    static void Register(const std::string& name, Action action);
    static void Register(const std::string& name, NamingAction action);
    static bool IsKnown(std::string_view name);
    /// nullopt when unknown; otherwise whether it ran (reason filled when not).
    static std::optional<bool> Call(std::string_view name, const std::vector<std::string>& args, std::string& reason);
    /// nullopt when unknown; otherwise what the action made of the call.
    static std::optional<ActionResult> Run(std::string_view name, const std::vector<std::string>& args,
                                           std::string& reason);
    /// Every registered action, sorted.
    static std::vector<std::string> List();
};

}  // namespace platform
