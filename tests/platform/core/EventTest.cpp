// Notification lists and the weak reference.
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

using namespace platform;

TEST(Event, CallsInSubscriptionOrderAndCopesWithChangesDuringInvoke) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference; it gets its value further
    // down, before Invoke uses it.
    EventToken second;
    e.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        e.Unsubscribe(second);                                        // removed before its turn
        // Each run of this handler adds another late subscriber, which must wait for the next
        // Invoke.
        e.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });  // next time only
    });
    second = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    auto third = e.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    e.Unsubscribe(third);
    e.Unsubscribe(third);  // twice is harmless
    // The handler added during the first Invoke now runs once. The one added during this call
    // stays silent, and b and c are gone.
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
}

TEST(Event, ScopedSubscriptionUnsubscribes) {
    Event<> e;
    int n = 0;
    {
        // Takes the event and the token together, and unsubscribes when the scope ends.
        Subscription s(e, e.Subscribe([&] { ++n; }));
        e.Invoke();
    }
    e.Invoke();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Ref, ReadsNullOnceItsObjectIsGone) {
    struct Thing : Object {};
    auto thing = std::make_unique<Thing>();
    Ref<Thing> ref(thing.get());
    // Converted to the base type, yet it must still track the same object: both references turn
    // null when the owner is reset below.
    Ref<Object> base = ref;
    EXPECT_TRUE(ref);
    EXPECT_EQ(base.Get(), thing.get());
    thing.reset();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(base == nullptr);
}
