/*
 * Exercises the asset manager's promise that requests for one asset share a single load while
 * every requester gets a separate copy. Requests go in through CreateAsset and wait in the asset's
 * pool until the load ends, then their callbacks run in order; DestroyAsset takes copies out again
 * and can drop the pool with the last one. Loads are given a simulated delay, so a test can act
 * while one is running and then call WaitForLoads to step past its end. Results are read from the
 * callbacks, the manager's objectPools, the count of pending loads and the objects left in the
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "services/AddressablesManager.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {
namespace {

using platform::SceneObject;

constexpr double kLatency = 0.1;  // s of simulated load time

// Gives each test a car prefab that counts its builds, and a delay that keeps a load open until
// the test runs time forward.
class AddressablesManagerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        platform::Assets::SetSimulatedLatency(kLatency);
        // The builder captures this fixture to reach its counter, so each test registers its own
        // in place of the previous one.
        platform::Assets::RegisterPrefab("test/car", [this](const platform::InstantiateParams& params) {
            ++builds;
            return platform::Assets::CreateRoot("TestCar", params);
        });
    }
    // The delay is shared by the whole process; left set, it would slow loads in tests that
    // follow.
    void TearDown() override { platform::Assets::SetSimulatedLatency(0); }

    AddressablesManager& loader() { return *AddressablesManager::Instance(); }
    /// Copies of the test car that still exist.
    std::size_t CarsInScene() {
        std::size_t n = 0;
        // An object marked for destruction can still be in the scene until a frame has run, so it
        // is left out. The name must match the one the prefab gives its root.
        runtime().ForEachObject([&](SceneObject& o) { n += o.name == "TestCar" && !o.IsDestroying(); });
        return n;
    }
    // Runs 0.15 s for a 0.1 s load; the margin keeps the end of the load from falling on the last
    // step.
    void WaitForLoads() { RunFor(kLatency + 0.05); }

    AssetReference car{"test/car"};
    int builds = 0;
};

TEST_F(AddressablesManagerTest, InstanceIsOnePersistentObject) {
    AddressablesManager* first = AddressablesManager::Instance();
    EXPECT_EQ(AddressablesManager::Instance(), first);
    SceneObject* object = SceneObject::Find("AddressablesManager");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<AddressablesManager>(), first);
}

TEST_F(AddressablesManagerTest, TwentyRequestsDuringALoadStartOneLoadAndArriveInOrder) {
    std::vector<int> order;
    std::vector<SceneObject*> copies;
    for (int i = 0; i < 20; ++i) {
        // The index is captured by value because the callback runs after the loop has ended, when
        // i is gone.
        loader().CreateAsset(car, false, [&, i](SceneObject* copy) {
            order.push_back(i);
            copies.push_back(copy);
            // A request made while the queue is handed out waits behind it.
            if (i == 0) loader().CreateAsset(car, false, [&](SceneObject*) { order.push_back(20); });
        });
    }
    // Twenty requests, one load: the later ones join the pool's queue.
    EXPECT_EQ(platform::Assets::PendingCount(), 1u);
    ASSERT_EQ(loader().objectPools.size(), 1u);
    EXPECT_EQ(loader().objectPools[0]->LoadingStage, AssetLoadingStage::Loading);
    EXPECT_TRUE(order.empty());

    WaitForLoads();
    std::vector<int> expected;
    // Runs to 20 inclusive: 0 to 19 from the loop, then the request made inside the first
    // callback, which must come last.
    for (int i = 0; i <= 20; ++i) expected.push_back(i);
    EXPECT_EQ(order, expected);
    // One build per request and as many live copies, so the load itself left no extra one.
    EXPECT_EQ(builds, 21);
    EXPECT_EQ(loader().objectPools[0]->LiveCount(), 21u);
    // Sorting brings equal pointers together, which std::unique needs; it returns the end when
    // there were no duplicates.
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end()) << "every requester gets its own copy";

    // Loaded: the next copy comes at once.
    bool now = false;
    loader().CreateAsset(car, false, [&](SceneObject*) { now = true; });
    // The callback has already run inside CreateAsset, with no frame in between.
    EXPECT_TRUE(now);
}

TEST_F(AddressablesManagerTest, SingletonRequests) {
    int calls = 0;
    auto count = [&](SceneObject*) { ++calls; };
    // The singleton check looks for a live copy. While the asset is loading there is none, so both
    // early requests are queued and served, and two cars result.
    loader().CreateAsset(car, true, count);
    loader().CreateAsset(car, true, count);  // loading: queued as well
    WaitForLoads();
    EXPECT_EQ(calls, 2);
    loader().CreateAsset(car, true, count);  // loaded with a live copy: nothing, no callback
    // Gives a late callback the chance to show up before the count is checked again.
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(CarsInScene(), 2u);
}

TEST_F(AddressablesManagerTest, ReleasingTheLastCopyForgetsThePoolSoTheNextRequestLoadsAgain) {
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    loader().CreateAsset(car, false, [&](SceneObject* copy) { a = copy; });
    loader().CreateAsset(car, false, [&](SceneObject* copy) { b = copy; });
    WaitForLoads();
    ASSERT_TRUE(a && b);

    loader().DestroyAsset(car, a, true);  // one copy left: the asset stays loaded
    ASSERT_EQ(loader().objectPools.size(), 1u);
    // Without a reference the manager has to search its pools for the copy. The pool goes at once,
    // before any frame runs.
    loader().DestroyAsset(b, true);  // found by its pool; the last copy
    EXPECT_TRUE(loader().objectPools.empty());
    Frames(1);
    EXPECT_EQ(CarsInScene(), 0u);

    SceneObject* c = nullptr;
    loader().CreateAsset(car, false, [&](SceneObject* copy) { c = copy; });
    // If the asset were still loaded, the callback would have run inside the call and set c.
    EXPECT_EQ(c, nullptr) << "the asset loads again";
    EXPECT_EQ(platform::Assets::PendingCount(), 1u);
    WaitForLoads();
    EXPECT_NE(c, nullptr);

    loader().DestroyAsset(car, c, false);  // without release the asset stays loaded
    ASSERT_EQ(loader().objectPools.size(), 1u);
    // Same last copy as before, but with release off the pool stays and a later request need not
    // load.
    EXPECT_EQ(loader().objectPools[0]->LoadingStage, AssetLoadingStage::Loaded);
}

TEST_F(AddressablesManagerTest, ObjectsNoPoolKnowsAreSimplyDestroyed) {
    SceneObject* stray = SceneObject::Create("Stray");
    SceneObject* other = SceneObject::Create("Other");
    // A Ref turns false once its object is gone, which the raw pointers could not show.
    platform::Ref<SceneObject> strayRef(stray), otherRef(other);
    // Three ways to miss: an object in no pool, a reference with no pool, and a null object, which
    // must be accepted quietly.
    loader().DestroyAsset(stray, true);
    loader().DestroyAsset(AssetReference("test/unknown"), other, true);
    loader().DestroyAsset(nullptr, true);
    Frames(1);
    EXPECT_FALSE(strayRef);
    EXPECT_FALSE(otherRef);
}

TEST_F(AddressablesManagerTest, ReferencesWithTheSameGuidInAnotherCaseShareAPool) {
    // The guids differ just in case, so they name one asset. The callbacks are empty, which a
    // request allows.
    AssetReference upper("test/car", "ABC-def");
    AssetReference lower("test/car", "abc-DEF");
    loader().CreateAsset(upper, false, {});
    loader().CreateAsset(lower, false, {});
    EXPECT_EQ(loader().objectPools.size(), 1u);
    EXPECT_EQ(platform::Assets::PendingCount(), 1u);
    EXPECT_NE(loader().FindPool(lower), nullptr);
    // Same address, other guid: no match, so the address alone does not identify a pool.
    EXPECT_EQ(loader().FindPool(AssetReference("test/car", "other")), nullptr);
}

TEST_F(AddressablesManagerTest, AFailedLoadKeepsItsRequestsForTheNextLoad) {
    // An address of its own, registered only halfway through.
    static int run = 0;
    // The address gets registered below and is not removed, so a repeated run in the same process
    // needs a new one for its first load to fail.
    const std::string address = "test/late" + std::to_string(++run);
    AssetReference late(address);
    int calls = 0;
    platform::LogCapture log;
    loader().CreateAsset(late, false, [&](SceneObject*) { ++calls; });
    WaitForLoads();
    EXPECT_TRUE(log.Contains("Something went wrong loading addressable asset \"" + address + "\""));
    EXPECT_EQ(calls, 0);
    ASSERT_NE(loader().FindPool(late), nullptr);
    // The pool survives the failure with its queue, and going back to NotLoaded lets the next
    // request start another load.
    EXPECT_EQ(loader().FindPool(late)->LoadingStage, AssetLoadingStage::NotLoaded);

    platform::Assets::RegisterPrefab(address, [](const platform::InstantiateParams& params) {
        return platform::Assets::CreateRoot("Late", params);
    });
    loader().CreateAsset(late, false, [&](SceneObject*) { ++calls; });
    WaitForLoads();
    // Both callbacks run after the second load, although the first request was made before the
    // failure.
    EXPECT_EQ(calls, 2) << "the first request was still waiting";
}

TEST_F(AddressablesManagerTest, ACopyIsNotMadeForAnOwnerThatWentWhileItLoaded) {
    SceneObject* leaving = SceneObject::Create("Leaving");
    SceneObject* staying = SceneObject::Create("Staying");
    std::vector<std::string> served;
    loader().CreateAsset(
        car, false, [&](SceneObject*) { served.push_back("leaving"); }, leaving);
    loader().CreateAsset(
        car, false, [&](SceneObject*) { served.push_back("staying"); }, staying);
    // Destroyed while the load is still running, so the owner has to be checked again when the
    // queue is served.
    SceneObject::Destroy(leaving);
    WaitForLoads();
    EXPECT_EQ(served, std::vector<std::string>{"staying"});
    // No copy is built and then thrown away for the missing owner: scene and pool both hold just
    // the one for staying.
    EXPECT_EQ(CarsInScene(), 1u);
    EXPECT_EQ(loader().objectPools[0]->LiveCount(), 1u);

    // Everyone gone: the load's own copy is not left behind either.
    SceneObject* gone = SceneObject::Create("Gone");
    AssetReference other("test/other");
    platform::Assets::RegisterPrefab("test/other", [](const platform::InstantiateParams& params) {
        // Uses the car's name on purpose, so that CarsInScene would also count a copy left over
        // from this load.
        return platform::Assets::CreateRoot("TestCar", params);
    });
    loader().CreateAsset(
        other, false, [&](SceneObject*) { served.push_back("gone"); }, gone);
    SceneObject::Destroy(gone);
    WaitForLoads();
    Frames(1);
    EXPECT_EQ(served.size(), 1u);
    // The one car is still the copy made for staying.
    EXPECT_EQ(CarsInScene(), 1u);
}

TEST_F(AddressablesManagerTest, EmptyingEverythingWhileALoadRunsLeavesNoCopyBehind) {
    loader().CreateAsset(car, false, {});
    WaitForLoads();
    int calls = 0;
    // A different guid makes a second pool, so one pool has a live copy and the other is loading
    // when everything is emptied.
    loader().CreateAsset(AssetReference("test/car", "second"), false, [&](SceneObject*) { ++calls; });
    loader().NuclearAnnihilation();
    EXPECT_TRUE(loader().objectPools.empty());
    // Waits past the point where the load would have finished, since a copy or callback could
    // still arrive then.
    WaitForLoads();
    Frames(1);
    EXPECT_EQ(calls, 0);
    // Covers both the car that was already in the scene and the one the interrupted load might
    // have made.
    EXPECT_EQ(CarsInScene(), 0u);
}

TEST_F(AddressablesManagerTest, ReleasingAStrayThroughALoadingPoolKeepsItsWaitingRequests) {
    int calls = 0;
    loader().CreateAsset(car, false, [&](SceneObject*) { ++calls; });
    // A loading pool has no live copies yet, so releasing through it looks like releasing the last
    // one. Dropping the pool here would lose the waiting request.
    loader().DestroyAsset(car, SceneObject::Create("Stray"), true);
    ASSERT_EQ(loader().objectPools.size(), 1u);
    WaitForLoads();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace torvalo::test
