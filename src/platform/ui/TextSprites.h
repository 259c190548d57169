#pragma once
// The inline pictures texts can show with <sprite name="coin"> or <sprite=0>.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace platform::ui {

struct TextSprites {
    struct Entry {
        std::string name;
        int index = 0;
        std::uint32_t image = 0;  ///< an Images2D id
        Vec4 uv{0, 0, 1, 1};      ///< u0, v0 (top), u1, v1
    };
    /// Registers (or replaces) the sprite with this name and index.
    static void Register(const std::string& name, int index, std::uint32_t image, Vec4 uv = {0, 0, 1, 1});
    static const Entry* Find(std::string_view name);
    static const Entry* Find(int index);
    static void Clear();
    /// Grows with every change, so texts that show sprites read them again.
    static std::uint64_t generation();
};

}  // namespace platform::ui
