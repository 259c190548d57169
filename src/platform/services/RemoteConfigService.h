#pragma once
// Remote configuration of the local build: the game's built-in defaults, overridden by a JSON
// object file (remote_config.json in the data folder, or a file named on the command line).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Event.h"
#include "platform/services/IRemoteConfigSource.h"
#include "platform/services/RemoteValue.h"

namespace platform {

class RemoteConfigService {
public:
    /// Takes the keys and defaults from the game's data object (copied: the source may go away),
    /// then fetches the remote values (see Fetch).
    static void Create(const IRemoteConfigSource& source);
    static void Create(std::map<std::string, RemoteValue> defaults, std::map<int, std::string> keys = {});
    static bool IsCreated();

    /// The remote value of a key once values have arrived, else its default; an unknown key gives
    /// false / 0 / "" (with one warning per key).
    static RemoteValue GetValue(std::string_view key);
    /// The value of a value kind, through the key the source gave for it.
    static RemoteValue GetValue(int kind);
    template <class E>
        requires std::is_enum_v<E>
    static RemoteValue GetValue(E kind) {
        return GetValue(static_cast<int>(kind));
    }

    /// True once a file of remote values has been read successfully.
    static bool HasArrived();
    /// Raised each time a file of remote values has been read successfully.
    static Event<>& valuesArrived();

    /// Where remote_config.json is looked for.
    static void SetDataFolder(const std::filesystem::path& folder);
    /// A file named on the command line: read instead of the data folder's (an empty path: none).
    static void SetOverridesFile(const std::filesystem::path& file);
    /// Reads the named file, else the data folder's remote_config.json when there is one.
    /// Returns the error message ("" when fine or when there was nothing to read).
    static std::string Fetch();
    /// Reads one JSON object file of key: value. A malformed file (not JSON, not an object, a
    /// value that is not a boolean, number or text, or that does not fit the key's default) is
    /// reported with its path and the reason and ignored whole: the values held before stay.
    /// Returns that message, or "" when the values were taken.
    static std::string LoadOverrides(const std::filesystem::path& path);

    /// Back to nothing created, no remote values, no folder and no file.
    static void Reset();

    /// Largest file read (bytes).
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
};

}  // namespace platform
