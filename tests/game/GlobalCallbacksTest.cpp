/*
 * Checks the hub that passes calls from the game flow to the maps. Maps join the hub's active list
 * when they are created; wake-up and start calls go straight to the maps with the wanted id, or
 * wait in a queue and are tried again, one a frame, until such a map appears. The tests drive this
 * with journal maps, which record their calls in one shared list, and with a runner that works the
 * queue. The hub is a single static instance, so the fixture resets it before and after each test.
 * Device rating, garage camera and day time notices are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TempData.h"
#include "game/GlobalCallbacks.h"
#include "game/MapBase.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {
namespace {

using Maps = SceneIds::Maps;

/// A map that writes every call it gets into a shared journal ("City.awake", "City.start", ...).
class JournalMap : public MapBase {
public:
    JournalMap(Maps id, std::vector<std::string>& journal, std::string label)
        : id_(id), journal_(journal), label_(std::move(label)) {}
    Maps MapID() const override { return id_; }
    void OnAwake() override { journal_.push_back(label_ + ".awake"); }
    void OnStart() override { journal_.push_back(label_ + ".start"); }
    // Completes before returning, so a test can check the outcome straight after the removal
    // without running frames.
    void RemoveScene(std::function<void()> onComplete) override {
        journal_.push_back(label_ + ".remove");
        if (onComplete) onComplete();
    }

private:
    Maps id_;
    // Shared by the maps of a test, so the order of calls between different maps can be read from
    // one list.
    std::vector<std::string>& journal_;
    std::string label_;
};

/// Runs one queued hub action a frame, as the core map does.
class QueueRunner : public platform::Behaviour {
public:
    // Asks for the instance each frame instead of keeping it, so it follows the new hub when a
    // test resets the old one. One action a frame is what the frame counts in the tests rest on.
    void Update() override { GlobalCallbacks::Instance()->RunQueuedAction(); }
};

class GlobalCallbacksTest : public RuntimeFixture {
protected:
    void SetUp() override {
        GlobalCallbacks::Reset();
        TempData::Reset();
        platform::SceneObject::Create("CoreMap")->AddComponent<QueueRunner>();
    }
    void TearDown() override { GlobalCallbacks::Reset(); }

    // The map joins the hub during this call, with no frame needed. The label names both the scene
    // object, which the hub's log lines show, and the journal entries.
    JournalMap* AddMap(Maps id, std::string label) {
        return platform::SceneObject::Create(label)->AddComponent<JournalMap>(id, journal, label);
    }
    GlobalCallbacks& hub() { return *GlobalCallbacks::Instance(); }

    std::vector<std::string> journal;
};

TEST_F(GlobalCallbacksTest, InstanceIsCreatedOnceAndKept) {
    GlobalCallbacks* first = GlobalCallbacks::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GlobalCallbacks::Instance(), first);
    EXPECT_TRUE(first->activeMaps.empty());
    EXPECT_TRUE(first->queuedActions.empty());
}

// A call with no matching map puts itself back in the queue. Each frame takes one entry out and
// adds one, so the size stays at 1 however long the wait is.
TEST_F(GlobalCallbacksTest, WakeUpBeforeTheMapRegistersRunsOnceOnTheFirstFrameAfter) {
    hub().OnAwakeMaps(Maps::Offroad);
    ASSERT_EQ(hub().queuedActions.size(), 1u);
    Frames(3);
    EXPECT_EQ(hub().queuedActions.size(), 1u) << "each unmatched retry queues the next one";
    EXPECT_TRUE(journal.empty());

    platform::LogCapture log;
    AddMap(Maps::Offroad, "OffroadMap");
    EXPECT_TRUE(log.Contains("Adding OffroadMap this to active map"));
    EXPECT_TRUE(journal.empty()) << "registering alone wakes nothing";
    Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"OffroadMap.awake"});
    EXPECT_TRUE(hub().queuedActions.empty());
    // More frames with the map present show that the delivered call is not queued again.
    Frames(5);
    EXPECT_EQ(journal, std::vector<std::string>{"OffroadMap.awake"});
}

TEST_F(GlobalCallbacksTest, StartWaitingForTheSameMapNeverOvertakesItsWakeUp) {
    // Both calls retry while the scene loads; wherever the map appears between them, it wakes first.
    for (int framesBeforeRegister : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(framesBeforeRegister);
        GlobalCallbacks::Reset();
        journal.clear();
        hub().OnAwakeMaps(Maps::City);
        Frames(1);
        hub().OnStartMaps(Maps::City);
        Frames(framesBeforeRegister);
        JournalMap* map = AddMap(Maps::City, "CityMap");
        // Six frames leave room for both calls to come up again after the map has registered.
        Frames(6);
        EXPECT_EQ(journal, (std::vector<std::string>{"CityMap.awake", "CityMap.start"}));
        EXPECT_TRUE(hub().queuedActions.empty());
        // The old map goes before the next round, which needs the city to be missing again when
        // its calls are made.
        platform::SceneObject::Destroy(&map->sceneObject());
        Frames(1);
    }
}

// No frames run here: with the map already present both calls are delivered inside the call
// itself. The log names the garage map too, although only the city map wakes.
TEST_F(GlobalCallbacksTest, RegisteredMapsWakeAndStartAtOnceWithALogLinePerMap) {
    AddMap(Maps::Garage, "GarageMap");
    AddMap(Maps::City, "CityMap");
    platform::LogCapture log;
    hub().OnAwakeMaps(Maps::City);
    EXPECT_TRUE(log.Contains("MAP GarageMap"));
    EXPECT_TRUE(log.Contains("MAP CityMap"));
    hub().OnStartMaps(Maps::City);
    EXPECT_EQ(journal, (std::vector<std::string>{"CityMap.awake", "CityMap.start"}));
    EXPECT_TRUE(hub().queuedActions.empty());
}

// Unlike waking and starting, a removal that finds no map is not queued, and its completion is not
// called. A caller must not count on hearing back in that case.
TEST_F(GlobalCallbacksTest, RemovingAnUnregisteredMapChangesNothing) {
    AddMap(Maps::Garage, "GarageMap");
    bool removed = false;
    hub().OnRemoveMaps(Maps::City, [&] { removed = true; });
    EXPECT_FALSE(removed);
    EXPECT_EQ(hub().activeMaps.size(), 1u);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(hub().queuedActions.empty());
}

// Waking goes to every map with the id, in the order they registered, while a removal stops at the
// first match.
TEST_F(GlobalCallbacksTest, TwoMapsWithOneIdBothWakeButOnlyTheFirstIsRemoved) {
    JournalMap* first = AddMap(Maps::City, "CityA");
    JournalMap* second = AddMap(Maps::City, "CityB");
    hub().OnAwakeMaps(Maps::City);
    EXPECT_EQ(journal, (std::vector<std::string>{"CityA.awake", "CityB.awake"}));

    int completions = 0;
    hub().OnRemoveMaps(Maps::City, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "the completion goes to the map's RemoveScene";
    ASSERT_EQ(hub().activeMaps.size(), 1u);
    EXPECT_EQ(hub().activeMaps[0].Get(), second);
    EXPECT_NE(hub().activeMaps[0].Get(), first);
    EXPECT_EQ(journal.back(), "CityA.remove");
}

// The call itself clears the dead entry from the active list. With nothing left to match, it waits
// in the queue as if the map had never registered.
TEST_F(GlobalCallbacksTest, AMapWhoseObjectWentIsDroppedAndItsCallsWaitAgain) {
    JournalMap* map = AddMap(Maps::Industrial, "IndustrialMap");
    platform::SceneObject::Destroy(&map->sceneObject());
    Frames(1);
    hub().OnAwakeMaps(Maps::Industrial);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(hub().activeMaps.empty());
    EXPECT_EQ(hub().queuedActions.size(), 1u);
}

// The rating is written to TempData, not to the hub; the hub listens there and passes it on. Both
// subscribers hear Low (1) before either hears High (3).
TEST_F(GlobalCallbacksTest, DeviceRatingWritesReachQualitySubscribersInOrder) {
    std::vector<std::string> heard;
    hub().onQualityChange.Subscribe([&](DeviceRating r) { heard.push_back("a" + std::to_string(int(r))); });
    hub().onQualityChange.Subscribe([&](DeviceRating r) { heard.push_back("b" + std::to_string(int(r))); });
    TempData::SetDeviceRating(DeviceRating::Low);
    TempData::SetDeviceRating(DeviceRating::High);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a3", "b3"}));

    GlobalCallbacks::Reset();  // the old hub stops listening to the rating
    TempData::SetDeviceRating(DeviceRating::VeryLow);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(GlobalCallbacksTest, GarageCameraAndDayTimeReachTheirListeners) {
    hub().SwitchGarageCam(2);  // nobody listens: nothing happens
    std::vector<std::int32_t> positions;
    hub().switchGarageCam.Subscribe([&](std::int32_t p) { positions.push_back(p); });
    hub().SwitchGarageCam(1);
    EXPECT_EQ(positions, std::vector<std::int32_t>{1});

    auto lit = platform::Material::Create("Unlit");
    auto other = platform::Material::Create("Unlit");
    // The empty entry has to be skipped without stopping the update. The second map shows that the
    // value reaches the maps whatever their id.
    AddMap(Maps::City, "CityMap")->dayNightMaterials = {lit, nullptr};
    AddMap(Maps::Garage, "GarageMap")->dayNightMaterials = {other};
    hub().UpdateDayTimeMaterials(0.25f);
    EXPECT_FLOAT_EQ(lit->GetFloat("_Day_Night"), 0.25f);
    EXPECT_FLOAT_EQ(other->GetFloat("_Day_Night"), 0.25f);
}

}  // namespace
}  // namespace torvalo::test
