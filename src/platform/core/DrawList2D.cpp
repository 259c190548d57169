/*
 * Holds the single draw list, one postponed fill and the table of images in function-local
 * statics. A fill left by FillWhenRead runs inside the next Current call, unless it is replaced or
 * cancelled first.
 */
#include "platform/core/DrawList2D.h"

#include <map>

namespace platform {
namespace {
struct ImageStore {
    std::map<std::uint32_t, std::shared_ptr<Image2D>> images;
    std::uint32_t next = 1;
};
ImageStore& Store() {
    static ImageStore store;
    return store;
}

std::function<void(DrawList2D&)>& PendingFill() {
    static std::function<void(DrawList2D&)> fill;
    return fill;
}
}  // namespace

DrawList2D& DrawList2D::Current() {
    static DrawList2D list;
    if (auto& pending = PendingFill()) {
        // The slot is emptied before the call, so a fill that itself calls Current gets the list
        // instead of running again.
        auto fill = std::move(pending);
        pending = nullptr;
        fill(list);
    }
    return list;
}

void DrawList2D::FillWhenRead(std::function<void(DrawList2D&)> fill) { PendingFill() = std::move(fill); }

void DrawList2D::CancelFill() { PendingFill() = nullptr; }

std::uint32_t Images2D::Add(std::shared_ptr<Image2D> image) {
    // Remove does not give ids back, so a removed id finds null, not a newer image.
    const std::uint32_t id = Store().next++;
    Store().images[id] = std::move(image);
    return id;
}

std::shared_ptr<Image2D> Images2D::Get(std::uint32_t id) {
    auto it = Store().images.find(id);
    return it == Store().images.end() ? nullptr : it->second;
}

void Images2D::Remove(std::uint32_t id) { Store().images.erase(id); }

std::vector<std::uint32_t> Images2D::Ids() {
    std::vector<std::uint32_t> ids;
    for (const auto& [id, image] : Store().images) ids.push_back(id);
    return ids;
}

}  // namespace platform
