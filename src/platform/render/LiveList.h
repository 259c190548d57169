#pragma once
// The live components of one kind (renderers, lights, cameras), so the renderer never walks the
// scene. O(1) add and remove; order is not kept.
#include <cstddef>
#include <vector>

namespace platform {

/// T keeps a `std::size_t liveSlot_` member (initially kNotListed) and befriends LiveList<T>.
template <class T>
class LiveList {
public:
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    void Add(T* item) {
        if (item->liveSlot_ != kNotListed) return;
        item->liveSlot_ = items_.size();
        items_.push_back(item);
    }
    void Remove(T* item) {
        const std::size_t slot = item->liveSlot_;
        if (slot == kNotListed || slot >= items_.size() || items_[slot] != item) return;
        items_[slot] = items_.back();
        items_[slot]->liveSlot_ = slot;
        items_.pop_back();
        item->liveSlot_ = kNotListed;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace platform
