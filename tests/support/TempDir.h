#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
#include <filesystem>

namespace torvalo::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace torvalo::test
