#pragma once
// A map file rejected at load time: which file, which object, and why.
#include <stdexcept>
#include <string>

namespace torvalo {

class MapLoadError : public std::runtime_error {
public:
    MapLoadError(std::string file, std::string object, std::string reason)
        : std::runtime_error(file + ": " + object + ": " + reason),
          file_(std::move(file)),
          object_(std::move(object)),
          reason_(std::move(reason)) {}

    const std::string& file() const { return file_; }
    /// The object at fault ("road 'r_12'", "cell (2, 1)", "JSON").
    const std::string& object() const { return object_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string object_;
    std::string reason_;
};

}  // namespace torvalo
