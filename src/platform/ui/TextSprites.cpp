/*
 * Keeps the inline pictures in one process-wide list that Find searches front to back, with a
 * counter that moves on each registration or clear so that texts can tell their copy is old.
 */
#include "platform/ui/TextSprites.h"

#include <algorithm>
#include <vector>

namespace platform::ui {
namespace {
struct Store {
    std::vector<TextSprites::Entry> entries;
    std::uint64_t generation = 1;
};
Store& S() {
    static Store store;
    return store;
}
}  // namespace

void TextSprites::Register(const std::string& name, int index, std::uint32_t image, Vec4 uv) {
    auto& e = S().entries;
    // Either match removes an entry, so one call can drop two: registering ("a", 2) removes both
    // ("a", 1) and ("b", 2). Pointers from an earlier Find are not valid afterwards.
    std::erase_if(e, [&](const Entry& x) { return x.name == name || x.index == index; });
    e.push_back(Entry{name, index, image, uv});
    ++S().generation;
}

const TextSprites::Entry* TextSprites::Find(std::string_view name) {
    for (const Entry& e : S().entries)
        if (e.name == name) return &e;
    return nullptr;
}

const TextSprites::Entry* TextSprites::Find(int index) {
    for (const Entry& e : S().entries)
        if (e.index == index) return &e;
    return nullptr;
}

void TextSprites::Clear() {
    S().entries.clear();
    ++S().generation;
}

std::uint64_t TextSprites::generation() {
    return S().generation;
}

}  // namespace platform::ui
