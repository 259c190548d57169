#pragma once
// Notification lists: callbacks invoked synchronously in subscription order.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// Identifies one subscription; zero means none.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken, EventToken) = default;
};

/// An ordered list of callbacks. A callback added while the list is being invoked is first called
/// at the next invocation; one removed while it is being invoked is not called again.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a callback at the end of the list; the token removes it.
    EventToken Subscribe(Callback callback) {
        EventToken token{nextId_++};
        entries_.push_back({token.id, std::move(callback)});
        return token;
    }

    /// Removes a subscription; unknown or spent tokens are ignored.
    void Unsubscribe(EventToken token) {
        for (auto& entry : entries_) {
            if (entry.id == token.id && entry.id != 0) {
                entry.id = 0;
                dirty_ = true;
            }
        }
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].id == 0) continue;
            Callback callback = entries_[i].callback;  // the list may change under the call
            callback(args...);
        }
        --depth_;
        Compact();
    }

    void Clear() {
        for (auto& entry : entries_) entry.id = 0;
        dirty_ = true;
        Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& entry : entries_) n += entry.id != 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        Callback callback;
    };

    void Compact() {
        if (depth_ > 0 || !dirty_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

/// Unsubscribes when it goes out of scope.
class Subscription {
public:
    Subscription() = default;
    template <class... Args>
    Subscription(Event<Args...>& event, EventToken token)
        : unsubscribe_([&event, token] { event.Unsubscribe(token); }) {}
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            unsubscribe_ = std::exchange(other.unsubscribe_, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (unsubscribe_) std::exchange(unsubscribe_, {})();
    }

private:
    std::function<void()> unsubscribe_;
};

}  // namespace platform
