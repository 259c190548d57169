#pragma once
// What the game hands the remote configuration layer: which keys exist and their built-in defaults.
#include <map>
#include <string>

#include "platform/services/RemoteValue.h"

namespace platform {

class IRemoteConfigSource {
public:
    virtual ~IRemoteConfigSource() = default;
    /// The key text of each value kind (the game's enumeration as an integer).
    virtual std::map<int, std::string> ConfigKeys() const = 0;
    /// The default of each key text, in the form the game reads it.
    virtual std::map<std::string, RemoteValue> ConfigDefaults() const = 0;
};

}  // namespace platform
