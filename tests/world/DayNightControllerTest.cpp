/*
 * Checks how the day-night cycle moves its clock, turns its lights, picks a map's ramps and tells
 * its listeners when day and night change over. The fixture builds one cycle with two lights after
 * resetting the static game state and the services. Some tests set dayTime and call Tick, which
 * makes a single step exact; others run frames, so that the component's start and its one-second
 * pace take part. Day or night is a state that changes in a tick, so setting dayTime alone does
 * not turn it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/MapBase.h"
#include "game/MapHooks.h"
#include "game/NightToggle.h"
#include "game/WorldController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "support/RuntimeFixture.h"
#include "world/DayNightController.h"

namespace torvalo::test {
namespace {

using Maps = SceneIds::Maps;
using platform::Gradient;
using platform::Vec3;
using platform::Vec4;

/// Ramps with one flat colour each, so a test can tell which map's ramps were used.
DayNightController::CycleSceneValues Flat(Maps name, float shade) {
    DayNightController::CycleSceneValues v;
    v.name = name;
    v.ambientColor = Gradient({{Vec3(shade), 0.0f}}, {{1.0f, 0.0f}});
    v.lightColor = Gradient({{Vec3(shade, 0.5f, 0.25f), 0.0f}}, {{1.0f, 0.0f}});
    // Gradient keys hold the value first and the time second. This alpha runs from 0 at time 0 to
    // 2 at time 1, so it reads 2 * dayTime, and the material alpha below runs from 1 down to 0, so
    // it reads 1 - dayTime. The slopes let a test tell at which time a ramp was read.
    v.lightIntensity = Gradient({{Vec3(1.0f), 0.0f}}, {{0.0f, 0.0f}, {2.0f, 1.0f}});
    v.materialValue = Gradient({{Vec3(1.0f), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    return v;
}

class DayNightTest : public RuntimeFixture {
protected:
    // The statics are cleared before the cycle is created, so nothing left by an earlier test
    // reaches it. No frame runs here: a test that needs the component started has to run one
    // itself.
    void SetUp() override {
        TempData::Reset();
        GlobalCallbacks::Reset();
        CoreMap::ResetStatics();
        MapHooks::Reset();
        platform::ServicesReset();
        ZBRemoteConfigData::CreateRemoteConfigService();
        CoreMap::currentMap = Maps::City;
        platform::SceneObject* o = platform::SceneObject::Create("DayNightController");
        cycle = o->AddComponent<DayNightController>();
        cycle->sceneValues = {Flat(Maps::City, 0.2f), Flat(Maps::Industrial, 0.6f)};
        platform::SceneObject* sunObject = platform::SceneObject::Create("Sun");
        sun = sunObject->AddComponent<platform::Light>(platform::LightType::Directional);
        moon = platform::SceneObject::Create("Moon")->AddComponent<platform::Light>(platform::LightType::Directional);
        cycle->lightSource = {platform::Ref<platform::Light>(sun), platform::Ref<platform::Light>(moon)};
    }
    void TearDown() override {
        platform::ServicesReset();
        TempData::Reset();
        CoreMap::ResetStatics();
        MapHooks::Reset();
        GlobalCallbacks::Reset();
    }

    /// Records every call a listener gets.
    std::vector<bool>& Listen() {
        // AssignNightToggle calls a new listener at once, and that call lands in this vector too.
        // The second clear drops it, so a count of 0 later means that no turn happened.
        calls.clear();
        cycle->AssignNightToggle([this](bool isDay) { calls.push_back(isDay); });
        calls.clear();  // the call at assignment is checked on its own
        return calls;
    }

    DayNightController* cycle = nullptr;
    platform::Light* sun = nullptr;
    platform::Light* moon = nullptr;
    std::vector<bool> calls;
};

// The expected angle is 10 + 160 * the fraction of 2 * dayTime, so the lights sweep the same arc
// in each half of the cycle. For 0.72 that is 2 * 0.72 = 1.44, fraction 0.44, angle 80.4 degrees.
// Lights, ramps and the turn use the time before the tick advances it.
TEST_F(DayNightTest, OneTickTurnsTheLightsAndTellsTheListenersOnlyAtATurn) {
    struct Case {
        const char* what;
        float dayTime;
        bool wasDay;
        Maps map;
        float angle;        // degrees about x
        bool isDay;         // after the tick
        int calls;          // listener calls
        float nextDayTime;  // after the tick
        float ambient;      // ambient shade: which map's ramps
    };
    const float step = 1.0f / 480.0f;
    const Case cases[] = {
        {"the start", 0.72f, true, Maps::City, 10 + 160 * 0.44f, true, 0, 0.72f + step, 0.2f},
        {"just below 0.5 by day turns to night", 0.49f, true, Maps::City, 10 + 160 * 0.98f, false, 1, 0.49f + step, 0.2f},
        {"just above 0.5 by night turns to day", 0.51f, false, Maps::City, 10 + 160 * 0.02f, true, 1, 0.51f + step, 0.2f},
        {"exactly 0.5 by day stays day", 0.5f, true, Maps::City, 10.0f, true, 0, 0.5f + step, 0.2f},
        {"exactly 0.5 by night stays night", 0.5f, false, Maps::City, 10.0f, false, 0, 0.5f + step, 0.2f},
        {"the wrap past 1", 0.9995f, true, Maps::City, 10 + 160 * 0.999f, true, 0, 0.9995f + step - 1.0f, 0.2f},
        {"a map of its own", 0.72f, true, Maps::Industrial, 10 + 160 * 0.44f, true, 0, 0.72f + step, 0.6f},
        {"a map without its own values", 0.72f, true, Maps::Offroad, 10 + 160 * 0.44f, true, 0, 0.72f + step, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cycle->SetDuration(480.0f);
        CoreMap::currentMap = c.map;
        // Reach the wanted starting side through real turns.
        cycle->dayTime = c.wasDay ? 0.75f : 0.25f;
        // One tick is enough, since 0.75 by night or 0.25 by day forces a turn. The time it leaves
        // behind does not matter, as dayTime is set again before the measured tick.
        if (cycle->IsDay() != c.wasDay) cycle->Tick();
        ASSERT_EQ(cycle->IsDay(), c.wasDay);
        Listen();
        cycle->dayTime = c.dayTime;
        cycle->Tick();
        const platform::Quat want = platform::EulerToQuat({c.angle, 0.0f, 0.0f});
        // q and -q are the same rotation, so the sign of the dot product is dropped; 0.99999
        // allows about half a degree.
        EXPECT_GT(std::abs(glm::dot(sun->transform().localRotation(), want)), 0.99999f);
        EXPECT_GT(std::abs(glm::dot(moon->transform().localRotation(), want)), 0.99999f);
        EXPECT_EQ(cycle->IsDay(), c.isDay);
        ASSERT_EQ(int(calls.size()), c.calls);
        if (c.calls) {
            EXPECT_EQ(calls[0], c.isDay);
        }
        EXPECT_NEAR(cycle->dayTime, c.nextDayTime, 1e-5f);
        EXPECT_NEAR(platform::RenderSettings::ambientLight.r, c.ambient, 1e-5f);
        // Colour and intensity go to the first light only.
        EXPECT_NEAR(sun->color.r, c.ambient, 1e-5f);
        EXPECT_NEAR(sun->intensity, 2.0f * c.dayTime, 1e-4f);
        EXPECT_EQ(moon->intensity, 1.0f);
        // The listener of this case would otherwise stay and record each later turn a second time.
        cycle->onNightToggle.Clear();
    }
}

// The cycle starts at 0.72, which is 0.28 * 480 = 134.4 ticks short of the wrap. The 135th tick
// therefore leaves it at about 0.00125, and the 136th is the first to see a time below 0.5. The
// turn back to day is about 240 ticks later, outside the run, hence exactly one call.
TEST_F(DayNightTest, AtTheDefaultDurationThe136thTickTurnsToNightOnce) {
    std::vector<std::pair<std::int64_t, bool>> heard;
    int ticks = 0;
    cycle->AssignNightToggle([&](bool isDay) { heard.push_back({ticks, isDay}); });
    ASSERT_EQ(heard.size(), 1u);  // told the current state at once
    EXPECT_TRUE(heard[0].second);
    heard.clear();
    float last = -1.0f;
    // One frame starts the cycle and runs the first tick; then a tick a second.
    for (int frame = 0; frame < 137 * 60 + 30; ++frame) {
        Frames(1);
        if (cycle->dayTime != last) {
            ++ticks;
            last = cycle->dayTime;
        }
    }
    EXPECT_NEAR(cycle->incrementAmount, 1.0f / 480.0f, 1e-7f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].second);
    EXPECT_EQ(heard[0].first, 135);  // heard during the 136th tick, before it advanced
}

TEST_F(DayNightTest, TheGarageFreezesTheTimeOfDayAndLeavingResumesIt) {
    Frames(1);
    const float before = cycle->dayTime;
    TempData::inGarage = true;
    RunFor(5.0);
    EXPECT_EQ(cycle->dayTime, before);
    // The garage's start tells every listener the time it stands at.
    int told = 0;
    cycle->AssignNightToggle([&](bool) { ++told; });
    ASSERT_TRUE(MapHooks::distributeDayTime);
    MapHooks::distributeDayTime();
    EXPECT_EQ(told, 2);
    TempData::inGarage = false;
    // The five frozen seconds are not caught up: two seconds after leaving, the time has moved by
    // two ticks, 2 / 480.
    RunFor(2.0);
    EXPECT_NEAR(cycle->dayTime, before + 2.0f / 480.0f, 1e-5f);
}

TEST_F(DayNightTest, AListenerRemovedDuringATurnIsNotCalled) {
    int second = 0;
    platform::EventToken secondToken;
    // The assignment calls this listener while secondToken is still empty, so removing an empty
    // token has to be harmless. At the turn it runs before the second listener, whose count must
    // stay at the 1 from its own assignment.
    cycle->AssignNightToggle([&](bool) { cycle->DeAssignNightToggle(secondToken); });
    secondToken = cycle->AssignNightToggle([&](bool) { ++second; });
    ASSERT_EQ(second, 1);
    cycle->dayTime = 0.1f;
    cycle->Tick();
    EXPECT_FALSE(cycle->IsDay());
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cycle->onNightToggle.Count(), 1u);
}

TEST_F(DayNightTest, ABadRemoteDurationFallsBackToEightMinutesWithOneLogLine) {
    struct Case {
        const char* what;
        platform::RemoteValue value;
        float seconds;
        bool warned;
    };
    // The remote value is in minutes, so 2.0 gives 120 seconds.
    const Case cases[] = {
        {"zero", platform::RemoteValue(0.0), 480.0f, true},
        {"negative", platform::RemoteValue(-3.0), 480.0f, true},
        {"not a number", platform::RemoteValue(std::numeric_limits<double>::quiet_NaN()), 480.0f, true},
        {"infinite", platform::RemoteValue(std::numeric_limits<double>::infinity()), 480.0f, true},
        {"two minutes", platform::RemoteValue(2.0), 120.0f, false},
    };
    Frames(1);  // the fixture's own cycle starts on the defaults
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ServicesReset();
        platform::RemoteConfigService::Create({{"DayNightDuration", c.value}}, ZBRemoteConfigData::Instance()->ConfigKeys());
        platform::LogCapture log;
        platform::SceneObject* o = platform::SceneObject::Create("Cycle");
        auto* other = o->AddComponent<DayNightController>();
        Frames(1);
        EXPECT_EQ(other->Duration(), c.seconds);
        EXPECT_TRUE(std::isfinite(other->dayTime));
        RunFor(3.0);
        EXPECT_GT(other->dayTime, 0.72f);
        int warnings = 0;
        // Adds 1 for each line that names the key, so a warning repeated during the three seconds
        // would fail the test as well.
        for (const std::string& line : log.Lines()) warnings += line.find("DayNightDuration") != std::string::npos;
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
        platform::SceneObject::Destroy(o);
        Frames(1);
    }
}

TEST_F(DayNightTest, TheMaterialValueReachesEveryMapsDayNightMaterials) {
    class PlainMap : public MapBase {};
    platform::SceneObject* m = platform::SceneObject::Create("Map");
    auto* map = m->AddComponent<PlainMap>();
    auto sky = platform::Material::Create("Sky");
    map->dayNightMaterials.push_back(sky);
    cycle->dayTime = 0.25f;
    cycle->Tick();
    EXPECT_NEAR(sky->GetFloat(MapBase::dayTimeProperty), 0.75f, 1e-5f);
}

TEST_F(DayNightTest, EachDriveKeepsOneRegistrationOfTheWorldControllersNightHandler) {
    Frames(1);
    platform::SceneObject* o = platform::SceneObject::Create("WorldController");
    auto* world = o->AddComponent<WorldController>();
    for (int drive = 0; drive < 3; ++drive) world->registerNightToggle();
    EXPECT_EQ(cycle->onNightToggle.Count(), 1u);
    // Cleared after the registrations, so that only the turn below can switch the headlights on.
    TempData::SetIsHeadlightsOn(false);
    cycle->dayTime = 0.1f;
    cycle->Tick();
    EXPECT_TRUE(TempData::IsHeadlightsOn());
    platform::SceneObject::Destroy(o);
    Frames(1);
    // Destroying the controller has to take its handler off the event, or the next turn would call
    // into a destroyed object.
    EXPECT_EQ(cycle->onNightToggle.Count(), 0u);
}

TEST_F(DayNightTest, ScriptsReadAndSetTheTimeOfDay) {
    DayNightController::RegisterScriptValues();
    std::string reason;
    EXPECT_EQ(platform::Values::Set("DayNight.dayTime", "0.3", reason), platform::ValueError::None);
    EXPECT_NEAR(cycle->dayTime, 0.3f, 1e-6f);
    EXPECT_EQ(platform::Values::Set("DayNight.dayTime", "1.25", reason), platform::ValueError::None);
    EXPECT_NEAR(cycle->dayTime, 0.25f, 1e-6f);
    EXPECT_NE(platform::Values::Set("DayNight.dayTime", "nan", reason), platform::ValueError::None);
    // dayTime was last set to 0.25, yet it is still day, because no tick has run since.
    EXPECT_EQ(platform::Values::Get("DayNight.IsDay"), "true");
    cycle->AssignNightToggle([](bool) {});
    EXPECT_EQ(platform::Values::Get("DayNight.listeners"), "1");
}

}  // namespace
}  // namespace torvalo::test
