/*
 * Holds the window renderer's name in one function-local static shared by setter and getter, and
 * spots software renderers by searching a lower-cased copy of a name for known substrings.
 */
#include "platform/render/GraphicsDevice.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string& WindowRendererName() {
    static std::string name;
    return name;
}

}  // namespace

const std::string& GraphicsDevice::windowRenderer() { return WindowRendererName(); }

void GraphicsDevice::SetWindowRenderer(std::string name) { WindowRendererName() = std::move(name); }

bool GraphicsDevice::IsSoftwareRenderer(std::string_view name) {
    std::string lower(name);
    // Taking unsigned char matters: std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

}  // namespace platform
