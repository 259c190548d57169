/*
 * Exercises the small scene helpers that answer to the device rating, the time of day, a car's hit
 * or a scrolled strip, on scenes built in code. A new rating set through TempData reaches its
 * listeners at once through the GlobalCallbacks hub, so those results are read without running a
 * frame, while delays, physics and layout need Frames or RunFor first. Helpers that read their
 * fields when enabled are added to an inactive object, filled in and then switched on. The rating,
 * the hub and the map hooks are shared by the whole process, so the fixture resets them around
 * every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/TempData.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/RuntimeFixture.h"
#include "content/MapSceneBreakable.h"
#include "world/BillBoard.h"
#include "world/DayNightController.h"
#include "world/DisableIfQuality.h"
#include "world/ExtensionMethods.h"
#include "world/FarPlaneAdjustor.h"
#include "world/FogToDrawDistance.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ReflectionProbe.h"
#include "world/ReflectionProbeUpdater.h"
#include "world/SceneryBreakable.h"
#include "world/ShadowToggle.h"
#include "world/ToggleObjectFromTime.h"
#include "world/UIViewportCuller.h"
#include "world/WorldAmbience.h"

namespace torvalo::test {
namespace {

using platform::SceneObject;
using platform::Vec3;

class WorldHelpersTest : public RuntimeFixture {
protected:
    void SetUp() override {
        TempData::Reset();
        GlobalCallbacks::Reset();
        MapHooks::Reset();
    }
    void TearDown() override {
        TempData::Reset();
        GlobalCallbacks::Reset();
        MapHooks::Reset();
    }
};

TEST_F(WorldHelpersTest, QualityDownAtRunTimeShortensTheDrawDistanceAndHidesCostlyObjectsAtOnce) {
    // Set before anything is created, so that the objects start at High and the later drop is a
    // real change.
    TempData::SetDeviceRating(DeviceRating::High);
    SceneObject* camObject = SceneObject::Create("Camera");
    auto* cam = camObject->AddComponent<platform::Camera>();
    auto* vcam = camObject->AddComponent<platform::VirtualCamera>();
    camObject->AddComponent<FarPlaneAdjustor>();  // takes the cameras of its object
    std::vector<SceneObject*> byRating;
    for (DeviceRating min : {DeviceRating::VeryLow, DeviceRating::Low, DeviceRating::Medium, DeviceRating::High}) {
        SceneObject* o = SceneObject::Create("Prop");
        // Inactive while the component is added, so that minRating is already in place when it is
        // first enabled.
        o->SetActive(false);
        o->AddComponent<DisableIfQuality>()->minRating = min;
        o->SetActive(true);
        byRating.push_back(o);
    }
    Frames(1);
    EXPECT_EQ(cam->farClipPlane, 225.0f);
    EXPECT_EQ(vcam->farClipPlane, 225.0f);
    for (SceneObject* o : byRating) EXPECT_TRUE(o->activeSelf());

    // No frame runs between this and the checks: the listeners must have acted before the call
    // returns.
    TempData::SetDeviceRating(DeviceRating::VeryLow);
    EXPECT_EQ(cam->farClipPlane, 100.0f);
    EXPECT_EQ(vcam->farClipPlane, 100.0f);
    EXPECT_TRUE(byRating[0]->activeSelf());
    // A prop shows while the rating is at least its minRating. The first one asks for VeryLow and
    // so stays on; the other three ask for more and go off.
    for (std::size_t i = 1; i < byRating.size(); ++i) EXPECT_FALSE(byRating[i]->activeSelf()) << i;

    // Switched off, they still listen: back up to Medium shows all but the High one.
    TempData::SetDeviceRating(DeviceRating::Medium);
    EXPECT_TRUE(byRating[2]->activeSelf());
    EXPECT_FALSE(byRating[3]->activeSelf());

    // Each leaves the hub when destroyed.
    const std::size_t listening = GlobalCallbacks::Instance()->onQualityChange.Count();
    // This prop is switched off at the moment, so it has to leave the hub on destruction, not
    // merely on being disabled. With the camera's FarPlaneAdjustor that makes two listeners fewer.
    SceneObject::Destroy(byRating[3]);
    SceneObject::Destroy(camObject);
    Frames(1);
    EXPECT_EQ(GlobalCallbacks::Instance()->onQualityChange.Count(), listening - 2);
}

TEST_F(WorldHelpersTest, DrawDistanceByRating) {
    EXPECT_EQ(FarPlaneAdjustor::GetFarClipPlane(DeviceRating::VeryLow), 100.0f);
    EXPECT_EQ(FarPlaneAdjustor::GetFarClipPlane(DeviceRating::Low), 150.0f);
    EXPECT_EQ(FarPlaneAdjustor::GetFarClipPlane(DeviceRating::Medium), 225.0f);
    EXPECT_EQ(FarPlaneAdjustor::GetFarClipPlane(DeviceRating::High), 225.0f);
    // A rating outside the enum falls back to the distance for Low.
    EXPECT_EQ(FarPlaneAdjustor::GetFarClipPlane(static_cast<DeviceRating>(7)), 150.0f);
}

TEST_F(WorldHelpersTest, TheFogEndsAtTheDrawDistanceButNeverBeyondTheMapsOwn) {
    struct Case {
        DeviceRating rating;
        float mapStart, mapEnd;
        float start, end;
    };
    // The end is the smaller of the map's own and the draw distance. When the draw distance wins,
    // the start is 0.45 of it and the map's start is not used: 225 gives 101.25, 100 gives 45, 150
    // gives 67.5. At High, 200 is already below 225, so both of the map's values stay.
    const Case cases[] = {
        {DeviceRating::Medium, 180, 1100, 101.25f, 225},
        {DeviceRating::VeryLow, 180, 1100, 45, 100},
        {DeviceRating::Low, 180, 1100, 67.5f, 150},
        {DeviceRating::High, 50, 200, 50, 200},  // the map's own fog is nearer already
    };
    SceneObject* o = SceneObject::Create("Fog");
    auto* fog = o->AddComponent<FogToDrawDistance>();
    for (const Case& c : cases) {
        TempData::SetDeviceRating(c.rating);
        fog->SetMapFog(c.mapStart, c.mapEnd);
        EXPECT_FLOAT_EQ(platform::RenderSettings::fogStartDistance, c.start);
        EXPECT_FLOAT_EQ(platform::RenderSettings::fogEndDistance, c.end);
    }
    // A later quality change follows the map's fog as loaded, not the fitted one.
    fog->SetMapFog(180, 1100);
    // Fits the end to 100. Had that replaced the map's stored 1100, going back up to Medium would
    // pick the smaller of 100 and 225 and leave the fog too near.
    TempData::SetDeviceRating(DeviceRating::VeryLow);
    TempData::SetDeviceRating(DeviceRating::Medium);
    EXPECT_FLOAT_EQ(platform::RenderSettings::fogEndDistance, 225);
}

TEST_F(WorldHelpersTest, ShadowToggleReachesTheActiveChildrenOnly) {
    auto mesh = std::make_shared<platform::Mesh>();
    SceneObject* root = SceneObject::Create("Post");
    auto* own = root->AddComponent<platform::MeshRenderer>(mesh, nullptr);
    SceneObject* on = SceneObject::Create("Lamp", &root->transform());
    auto* onRenderer = on->AddComponent<platform::MeshRenderer>(mesh, nullptr);
    SceneObject* off = SceneObject::Create("Spare", &root->transform());
    auto* offRenderer = off->AddComponent<platform::MeshRenderer>(mesh, nullptr);
    // Its renderer keeps casting shadows because the toggle passes over children that are inactive
    // when it is called.
    off->SetActive(false);
    auto* toggle = root->AddComponent<ShadowToggle>();
    toggle->OnShadowDisable();
    EXPECT_FALSE(own->castShadows);
    EXPECT_FALSE(onRenderer->castShadows);
    EXPECT_TRUE(offRenderer->castShadows);
    // OnShadowDisable applies whatever mode is set here, and the renderer only knows casting or
    // not casting. TwoSided therefore turns shadows back on, in spite of the method's name.
    toggle->shadowCastMode = ShadowToggle::ShadowCastingMode::TwoSided;
    toggle->OnShadowDisable();
    EXPECT_TRUE(own->castShadows);
}

TEST_F(WorldHelpersTest, BillBoardTurnsOnlyAboutTheVerticalAxis) {
    SceneObject* o = SceneObject::Create("Sign");
    o->transform().SetPosition({0, 5, 0});
    auto* board = o->AddComponent<BillBoard>();
    struct Case {
        Vec3 car;
        float offset, forceOffset;
        Vec3 angles;
    };
    // The yaw comes from the horizontal offset to the car, measured from +z towards +x. With the
    // sign at x = 0 and z = 0, a car at x = 10 gives 90, and one at x = -10 gives -90, stored as
    // 270. A forceOffset of -1 means no forced pitch; 20 is taken as the pitch itself.
    const Case cases[] = {
        {{10, 0, 0}, 0, -1, {0, 90, 0}},     // east, below: no pitch
        {{0, 0, -10}, 0, -1, {0, 180, 0}},   // south
        {{-10, 20, 0}, 0, -1, {0, 270, 0}},  // west, above: still no pitch, yaw made positive
        {{0, 0, 10}, 15, -1, {0, 15, 0}},    // the offset adds to the yaw
        {{0, 0, 10}, 0, 20, {20, 0, 0}},     // a forced pitch
    };
    for (const Case& c : cases) {
        board->offset = c.offset;
        board->forceOffset = c.forceOffset;
        board->Face(c.car);
        EXPECT_NEAR(board->localEulerAngles.x, c.angles.x, 1e-3f);
        EXPECT_NEAR(board->localEulerAngles.y, c.angles.y, 1e-3f);
        EXPECT_NEAR(board->localEulerAngles.z, 0.0f, 1e-3f);
    }
    // Exactly at the car (or straight above it): the last angles stay.
    const Vec3 last = board->localEulerAngles;
    board->Face({0, 5, 0});
    // Only the height differs here, so the horizontal offset has no length and gives no direction
    // to turn to.
    board->Face({0, -3, 0});
    EXPECT_EQ(board->localEulerAngles, last);
}

TEST_F(WorldHelpersTest, SceneryFliesAwayFromTheCarWhicheverWayItDrives) {
    struct Case {
        const char* what;
        float carSpeed;  // m/s, negative reversing
        bool canRestart;
        float pushX;     // velocity gained along +x (away from the car)
    };
    // The object stands 2 m east of the car; P - C = (2, 1.5, 0).
    const Case cases[] = {
        {"at rest", 0.0f, false, 0.0f},
        {"fast", 20.0f, false, 2.0f * 20.0f * 0.22f},
        {"reversing", -10.0f, false, 2.0f * 10.0f * 0.22f},
        {"restartable", 10.0f, true, 2.0f * 10.0f * 0.22f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = SceneObject::Create("Bin");
        o->transform().SetPosition({2, 0.5f, 0});
        auto* box = o->AddComponent<platform::BoxCollider>();
        // Until it is hit, the bin is a kinematic trigger: it stands still and does not block the
        // car.
        box->SetTrigger(true);
        auto* body = o->AddComponent<platform::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* breakable = o->AddComponent<SceneryBreakable>();
        breakable->canRestart = c.canRestart;
        Frames(1);
        // Car and bin are both at height 0.5, so the 1.5 m of height in P - C is added by Hit
        // itself. It gives the upward part of the push, 1.5 / 2 = 0.75 of the sideways part.
        breakable->Hit({0, 0.5f, 0}, c.carSpeed);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_NEAR(body->velocity().x, c.pushX, 1e-3f);
        EXPECT_NEAR(body->velocity().y, c.pushX * 0.75f, 1e-3f);
        RunFor(0.25);
        if (!c.canRestart) {
            EXPECT_FALSE(box->isTrigger());
            EXPECT_EQ(o->layer(), SceneryBreakable::kKnockedDownLayer);
        } else {
            EXPECT_FALSE(box->isTrigger());     // solid while it flies, so it lands
            EXPECT_FALSE(body->isKinematic());  // still flying
            // Slowed by hand to 0.1 m/s, which counts as having come to rest, so this case needs
            // no ground to land on.
            body->SetVelocity(Vec3(0.1f, 0, 0));
            RunFor(0.25);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_TRUE(box->isTrigger());  // ready to be hit again
            EXPECT_EQ(body->velocity(), Vec3(0.0f));
            EXPECT_NE(o->layer(), SceneryBreakable::kKnockedDownLayer);
        }
        // The next case puts its bin in the same place, so this one must be gone before then.
        SceneObject::Destroy(o);
        Frames(1);
    }
}

TEST_F(WorldHelpersTest, AKnockedBreakableLeavesTheCellsMergedMeshAndShowsItsOwn) {
    SceneObject* cell = SceneObject::Create("Breakables");
    auto* group = cell->AddComponent<MapSceneBreakableGroup>();
    std::vector<SceneObject*> bins;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = SceneObject::Create("Bin", &cell->transform());
        o->transform().SetPosition({float(i) * 3.0f, 0.5f, 0});
        // The bin's own renderer starts disabled because the cell's merged mesh draws it; leaving
        // it on would draw the bin twice.
        o->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box({0.6f, 1, 0.6f}), nullptr)->SetEnabled(false);
        o->AddComponent<platform::BoxCollider>()->SetTrigger(true);
        o->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        group->members.emplace_back(o);
        bins.push_back(o);
    }
    auto* merged = cell->AddComponent<platform::MeshRenderer>(std::shared_ptr<platform::Mesh>(), nullptr);
    // Builds the merged mesh from the members, so they all have to be in the list by now. A box
    // has 12 triangles: three bins make 36, and 24 remain once one is detached.
    group->Rebuild();
    ASSERT_TRUE(merged->mesh());
    const std::size_t all = merged->mesh()->triangleCount();
    EXPECT_EQ(all, 3 * 12u);
    auto* breakable = bins[1]->AddComponent<SceneryBreakable>();
    platform::Ref<MapSceneBreakableGroup> ref(group);
    // The breakable knows nothing of the group; this callback is the only link between them.
    // Detach both takes the bin out of the merged mesh and turns its own renderer on, so the bin
    // does not vanish when it is knocked loose.
    breakable->onKnockedLoose = [ref, bin = bins[1]] { ref->Detach(*bin); };
    Frames(1);
    breakable->Hit({3, 0.5f, -2}, 5.0f);
    EXPECT_EQ(merged->mesh()->triangleCount(), 2 * 12u);
    EXPECT_TRUE(bins[1]->GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_FALSE(bins[0]->GetComponent<platform::MeshRenderer>()->enabled());
    breakable->Hit({3, 0.5f, -2}, 5.0f);  // a second hit leaves the group as it is
    EXPECT_EQ(merged->mesh()->triangleCount(), 2 * 12u);
}

TEST_F(WorldHelpersTest, ARestartableBreakableLandsOnTheGroundAndCanBeHitAgain) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    // The slab is 1 m thick around y = -0.5, so its top is at y = 0. The bin's underside starts at
    // 0.6 - 0.5 = 0.1, just clear of it.
    ground->AddComponent<platform::BoxCollider>()->SetSize({200, 1, 200});
    SceneObject* o = SceneObject::Create("Bin");
    o->transform().SetPosition({2, 0.6f, 0});
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->SetSize({0.6f, 1.0f, 0.6f});
    box->SetTrigger(true);
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->SetIsKinematic(true);
    auto* breakable = o->AddComponent<SceneryBreakable>();
    breakable->canRestart = true;
    Frames(1);
    // Gives 2 * 8 * 0.22 = 3.52 m/s sideways and 1.5 * 8 * 0.22 = 2.64 m/s upwards. The six
    // seconds leave time to land, slide and come to rest.
    breakable->Hit({0, 0.6f, 0}, 8.0f);
    RunFor(6.0);
    EXPECT_TRUE(body->isKinematic()) << "came to rest";
    EXPECT_TRUE(box->isTrigger());
    // A bin that was still a trigger would drop through the slab and be many metres down by now.
    EXPECT_GT(o->transform().position().y, -0.1f) << "rests on the ground, not under it";
    EXPECT_GT(o->transform().position().x, 3.0f) << "flew away from the car";
}

TEST_F(WorldHelpersTest, LampsFollowTheTurnWithinTheirDelayAndAnInactiveOneAtOnce) {
    SceneObject* cycleObject = SceneObject::Create("Cycle");
    auto* cycle = cycleObject->AddComponent<DayNightController>();
    Frames(1);  // the cycle starts
    auto mesh = std::make_shared<platform::Mesh>();
    struct Lamp {
        ToggleObjectFromTime* toggle;
        platform::MeshRenderer* renderer;
    };
    auto make = [&](bool delay, bool active) {
        SceneObject* o = SceneObject::Create("LampGlow");
        auto* r = o->AddComponent<platform::MeshRenderer>(mesh, nullptr);
        // Switched off while the toggle is filled in, so that it has its renderer and delay
        // setting when it is first enabled.
        o->SetActive(false);
        auto* t = o->AddComponent<ToggleObjectFromTime>();
        t->useRandomDelay = delay;
        t->rendererer = platform::Ref<platform::MeshRenderer>(r);
        o->SetActive(true);
        // The parked lamp is active for a moment first, so its toggle has been enabled once before
        // it goes to sleep.
        if (!active) o->SetActive(false);
        return Lamp{t, r};
    };
    std::vector<Lamp> street;
    for (int i = 0; i < 12; ++i) street.push_back(make(true, true));
    const Lamp parked = make(true, false);
    const Lamp plain = make(false, true);
    // By day a lamp that shines by night is off from the start (within its delay).
    RunFor(0.46);
    for (const Lamp& l : street) EXPECT_FALSE(l.renderer->enabled());
    // The callbacks hold plain pointers to the toggles, so the lamps must live for as long as the
    // cycle may call them.
    for (const Lamp& l : street) cycle->AssignNightToggle([t = l.toggle](bool d) { t->OnDayNightSwitch(d); });
    cycle->AssignNightToggle([t = parked.toggle](bool d) { t->OnDayNightSwitch(d); });
    cycle->AssignNightToggle([t = plain.toggle](bool d) { t->OnDayNightSwitch(d); });

    // A fixed seed makes the delays the same on every run, so the check that not all twelve lamps
    // light at once cannot fail by chance.
    platform::Random::Seed(7);
    cycle->dayTime = 0.1f;
    // Ticked by hand, so the change to night reaches the lamps with no time passing. Those that
    // drew a delay are still dark when litAtOnce is counted.
    cycle->Tick();
    EXPECT_TRUE(parked.renderer->enabled());  // inactive: at once
    EXPECT_TRUE(plain.renderer->enabled());
    int litAtOnce = 0;
    // Adds one for each enabled renderer.
    for (const Lamp& l : street) litAtOnce += l.renderer->enabled();
    RunFor(0.46);
    int lit = 0;
    for (const Lamp& l : street) lit += l.renderer->enabled();
    EXPECT_EQ(lit, 12);
    EXPECT_LT(litAtOnce, 12) << "twelve lamps should not all draw no delay";
}

TEST_F(WorldHelpersTest, ALampWithoutACycleKeepsItsRenderer) {
    auto mesh = std::make_shared<platform::Mesh>();
    SceneObject* o = SceneObject::Create("LampGlow");
    auto* r = o->AddComponent<platform::MeshRenderer>(mesh, nullptr);
    o->SetActive(false);
    o->AddComponent<ToggleObjectFromTime>()->rendererer = platform::Ref<platform::MeshRenderer>(r);
    o->SetActive(true);
    // With no DayNightController in the scene there is no time of day to follow, so the toggle
    // leaves the renderer on instead of treating it as day and switching it off.
    Frames(2);
    EXPECT_TRUE(r->enabled());
}

TEST_F(WorldHelpersTest, TheProbeUpdaterAsksForARefreshEverySecondWhileEnabled) {
    SceneObject* o = SceneObject::Create("CarProbe");
    auto* probe = o->AddComponent<platform::ReflectionProbe>();
    auto* updater = o->AddComponent<ReflectionProbeUpdater>();  // takes the probe of its own object
    EXPECT_EQ(probe->requests(), 1u) << "one at once";
    // Two and a half seconds add the requests at 1 s and 2 s to the one made on enabling, three in
    // all.
    RunFor(2.5);
    EXPECT_EQ(probe->requests(), 3u) << "then one a second";
    updater->SetEnabled(false);
    RunFor(3.0);
    EXPECT_EQ(probe->requests(), 3u) << "none while disabled";
    updater->SetEnabled(true);
    // Enabling asks at once and does not wait out what was left of the old second.
    EXPECT_EQ(probe->requests(), 4u) << "enabled again, at once";
    o->SetActive(false);
    RunFor(2.0);
    EXPECT_EQ(probe->requests(), 4u) << "none while its object is inactive";

    // One given another object's probe refreshes that one; without any it does nothing.
    SceneObject* other = SceneObject::Create("Elsewhere");
    auto* given = other->AddComponent<ReflectionProbeUpdater>();
    given->reflectionProbe = platform::Ref<platform::ReflectionProbe>(probe);
    // The probe was handed over after the updater had already been enabled without one, so it is
    // switched off and on to make its immediate request with the new probe.
    given->SetEnabled(false);
    given->SetEnabled(true);
    SceneObject::Create("Bare")->AddComponent<ReflectionProbeUpdater>();
    RunFor(1.5);
    // The probe's own object is still inactive, so its own updater adds nothing; both new requests
    // come from the other object. They are counted although the probe itself is asleep.
    EXPECT_EQ(probe->requests(), 4u + 2u) << "at once when enabled with it, then a second later";
}

TEST_F(WorldHelpersTest, ACarProbeMadeInALiveSceneFollowsTheQualityFromItsFirstFrame) {
    struct Case { DeviceRating rating; bool draws; };
    for (const Case& c : {Case{DeviceRating::VeryLow, false}, Case{DeviceRating::Low, true}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        // Set before the car exists: no quality change follows, so the probe has to read the
        // current rating when it is made.
        TempData::SetDeviceRating(c.rating);
        SceneObject* car = SceneObject::Create("Car");
        platform::ReflectionProbe* probe = WorldAmbience::AddCarProbe(*car);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->sceneObject().activeInHierarchy(), c.draws);
        RunFor(1.5);
        // At Low, one request comes at once and one after a second. At VeryLow the probe's object
        // is off from the start, so not even the first is made.
        EXPECT_EQ(probe->requests(), c.draws ? 2u : 0u);
    }
}

TEST_F(WorldHelpersTest, TheStripShowsOnlyTheCardsInsideItsViewport) {
    platform::ui::Canvas* canvas = platform::ui::Build::Canvas("Canvas");
    platform::ui::ScrollRect* strip = platform::ui::Build::ScrollStrip(
        *canvas, "Strip", platform::ui::Place::Centre({1000.0f, 300.0f}), 0.0f, 0.0f);
    std::vector<platform::ui::RectTransform*> cards;
    for (int i = 0; i < 8; ++i)
        cards.push_back(platform::ui::Build::Element(*strip->content.Get(), "Card", platform::ui::Place::Centre({400.0f, 280.0f})));
    // Lets the layout group place the eight cards edge to edge, 3200 units in all, before it is
    // disabled.
    Frames(1);
    // The cards keep the places the strip gave them while some are switched off.
    strip->content->sceneObject().GetComponent<platform::ui::LayoutGroup>()->SetEnabled(false);
    auto* culler = strip->sceneObject().AddComponent<UIViewportCuller>();
    for (auto* c : cards) culler->cards.emplace_back(c);
    // Allows the culler to switch cards back on as well as off.
    culler->canShow = true;
    culler->UpdateCards();
    // 1000 wide: cards 0..2 (0-400, 400-800, 800-1200) show, the rest are off.
    std::vector<bool> shown;
    for (auto* c : cards) shown.push_back(c->sceneObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false, false, false}));
    EXPECT_TRUE(culler->IsCardVisible(*cards[2]));
    // Card 3 begins at 1200, past the view's right edge at 1000, while card 2 begins at 800 and is
    // partly inside. Partly inside is enough to show.
    EXPECT_FALSE(culler->IsCardVisible(*cards[3]));
    // Scrolled to the end, the last cards come back and the first go.
    strip->SetNormalizedPosition({1.0f, 0.0f});
    // The frame does the culling here, with no call to UpdateCards. The view now covers 2200 to
    // 3200: card 5 (2000 to 2400) overlaps it, card 4 ends at 2000 and stays off.
    Frames(1);
    shown.clear();
    for (auto* c : cards) shown.push_back(c->sceneObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, true, true, true}));
    // Without canShow an off card stays off when it scrolls back in.
    culler->canShow = false;
    strip->SetNormalizedPosition({0.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(cards[0]->sceneObject().activeSelf());
    // Card 7 has scrolled out and is still switched off: canShow holds back only the showing, not
    // the hiding.
    EXPECT_FALSE(cards[7]->sceneObject().activeSelf());
}

TEST_F(WorldHelpersTest, TransformToCarriesPointsBetweenObjects) {
    SceneObject* a = SceneObject::Create("A");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetEulerAngles({0, 90, 0});
    SceneObject* b = SceneObject::Create("B");
    b->transform().SetPosition({0, 0, 5});
    // Goes from the first object's space through the world into the second's. The w of 1 below
    // marks a point, so the positions count; with 0 only the turn would apply and the result would
    // be (1, 0, 0).
    const platform::Mat4 m = ExtensionMethods::TransformTo(a->transform(), b->transform());
    // A's forward (+z) is world +x: a point 1 m ahead of A sits at world (11, 0, 0), (11, 0, -5) in B.
    const platform::Vec4 p = m * platform::Vec4(0, 0, 1, 1);
    EXPECT_NEAR(p.x, 11.0f, 1e-4f);
    EXPECT_NEAR(p.z, -5.0f, 1e-4f);
}

}  // namespace
}  // namespace torvalo::test
