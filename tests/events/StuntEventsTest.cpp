// The ramp jump and the box smash. Jumps are flown over real ground by a scripted car (a jump of
// exactly the target, a hair longer, a long descent above 0.5 m, a car held still in the air) and
// by the starter car at full throttle off a raised ledge on the test track; the result comes a
// second after the landing. Boxes score once each, a field ends at exactly its target, and the
// start marker comes back after a failure only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/MapSceneLayers.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/BoxSmashEvent.h"
#include "events/BoxSmashObject.h"
#include "events/EventHooks.h"
#include "events/JumpRampEvent.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AnalyticsService.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "vehicle/TestTrack.h"
#include "vehicle/VehicleController.h"

namespace torvalo::test {
namespace {

using platform::SceneObject;
using platform::Vec3;

// Masks are made of bits while layers are plain numbers, so the layer's number is shifted into its
// bit. Ground() puts its boxes on this same layer, which is how the jump finds them.
constexpr std::uint32_t kGroundMask = 1u << MapSceneLayers::kGround;

// The hooks that events call out through are replaced by lambdas writing to members: a test moves
// the car by assigning carAt and reads the outcome from calls, placedAt and overlay.
class StuntEventsTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // These stores are static and outlive a test, so each test starts by emptying them.
        // EventHooks::Reset has to come before the assignments below, or it would drop them again.
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::AnalyticsService::Reset();
        EventHooks::Reset();
        // Set to true first, so that the ramp jump turning it off can be seen in the test.
        UserEventController::hideUIOverlayOnEnd = true;
        EventHooks::displayRewardScreen = [this](int, EventStunt) { calls.push_back("reward"); };
        EventHooks::displayFailedScreen = [this] { calls.push_back("failed"); };
        EventHooks::resetCar = [this] { calls.push_back("reset car"); };
        EventHooks::placeCar = [this](const Vec3& at, const platform::Quat&) { placedAt.push_back(at); };
        EventHooks::overlayEventPlayScreen = [this](bool show, EventStunt, bool) { overlay = show; };
        EventHooks::playEventSound = [this] { calls.push_back("box sound"); };
        PickupHooks::playerPosition = [this] { return carAt; };
    }
    void TearDown() override {
        // The hooks hold lambdas that captured this fixture, so they must go before it does; a
        // hook called later would write to a dead object.
        EventHooks::Reset();
        PickupHooks::Reset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A solid box of ground (layer kGround) under a parent: centre, full size, rotation.
    static SceneObject* Ground(SceneObject& parent, const Vec3& centre, const Vec3& size,
                               const platform::Quat& rotation = platform::Quat(1, 0, 0, 0)) {
        // The box is placed by its centre, so its top lies half its height above that. A centre at
        // y = -0.5 with height 1 puts the surface at y = 0.
        SceneObject* o = SceneObject::Create("Ground", &parent.transform());
        o->transform().SetPositionAndRotation(centre, rotation);
        o->SetLayer(MapSceneLayers::kGround);
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
        return o;
    }
    /// A map with the controller and one event of kind K on it; built, not yet started.
    template <class K>
    K* AddEvent(const char* guid) {
        world_ = SceneObject::Create("Map");
        // Switched off before anything is added, so the caller can still fill in the event's
        // fields and children; StartMap then wakes the finished map in one go.
        world_->SetActive(false);
        controller_ = world_->AddComponent<UserEventController>();
        SceneObject* o = SceneObject::Create(guid, &world_->transform());
        auto* e = o->AddComponent<K>();
        e->guid = guid;
        controller_->allUserEvents.emplace_back(e);
        return e;
    }
    void StartMap() {
        world_->SetActive(true);
        Frames(1);
    }
    /// Activated with the countdown and run until it plays.
    void Play(UserEvents* e) {
        // The 4.4 s cover the countdown with a little play time left over, which the time limits
        // in the box test allow for. A failed ASSERT here leaves only this helper, not the calling
        // test.
        controller_->MarkEventAsActive(e, true);
        RunFor(4.4);
        ASSERT_TRUE(controller_->IsPlaying());
    }
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }

    TempDir dir_;
    SceneObject* world_ = nullptr;
    UserEventController* controller_ = nullptr;
    // Empty until a test sets it, and then the hook reports no player position at all.
    std::optional<Vec3> carAt;
    std::vector<std::string> calls;
    std::vector<Vec3> placedAt;
    bool overlay = false;
};

/// Frames of car positions, one a frame.
using Path = std::vector<Vec3>;

// The start point is included and the end point is not: from z = -10 to 0 in 20 frames gives -10,
// -9.5 and so on up to -0.5. Callers push the end point themselves.
void Line(Path& path, const Vec3& from, const Vec3& to, int frames) {
    for (int i = 0; i < frames; ++i) path.push_back(glm::mix(from, to, float(i) / float(frames)));
}

// Four flights run through the same steps, each on a newly built map. The path index counts
// frames, so take-off and landing can be checked to the frame.
TEST_F(StuntEventsTest, AJumpIsMeasuredFromTakeOffToLandingAndJudgedASecondLater) {
    constexpr float kSlope = 0.2f;  // the descent falls 0.2 m a metre
    const float slopeAngle = std::atan(kSlope);
    struct Flight {
        const char* name;
        bool slope;  // ground that falls away past z = 0 instead of flat ground
        std::function<Path()> path;
        float expectedLength;
        bool won;
        /// Frames after the take-off frame during which the car is still in the air.
        int stillFlyingAfter;
    };
    // Captures by value, because the path is built long after this call has returned. Points 0 to
    // 20 are on the ground, 21 to 80 in the air and 81 is the landing, so the flight lasts 60
    // frames, one more than the 59 it must exceed.
    auto flat = [](float landZ, float flightHeight) {
        return [=] {
            Path p;
            Line(p, {0, 0, -10}, {0, 0, 0}, 20);
            p.push_back({0, 0, 0});                       // the last ground under 3.5 m
            Line(p, {0, 5, 0.5f}, {0, flightHeight, landZ - 0.5f}, 60);
            p.push_back({0, 0, landZ});                    // down
            return p;
        };
    };
    const Flight flights[] = {
        {"exactly the target fails", false, flat(25.0f, 1.0f), 25.0f, false, 59},
        {"a hair longer wins", false, flat(25.01f, 1.0f), 25.01f, true, 59},
        {"a long descent 1 m above the slope is one flight", true,
         [=] {
             Path p;
             Line(p, {0, 0, -10}, {0, 0, 0}, 20);
             p.push_back({0, 0, 0});
             // Only the first point is 4 m above the slope, enough to count as a take-off; the
             // other 159 stay 1 m above it. That is under the take-off height but over the landing
             // height, so the flight must go on.
             for (int i = 1; i <= 160; ++i) {
                 const float z = 0.5f * float(i);
                 p.push_back({0, -kSlope * z + (i == 1 ? 4.0f : 1.0f), z});
             }
             // At 0.1 m above the slope the car counts as landed. The length runs between the
             // points on the ground, not between car positions: 80.5 m along z and 16.1 m down
             // give about 82.1 m.
             p.push_back({0, -kSlope * 80.5f + 0.1f, 80.5f});
             return p;
         },
         std::sqrt(80.5f * 80.5f + (kSlope * 80.5f) * (kSlope * 80.5f)), true, 159},
        {"a car held still in the air lands after a second", false,
         [] {
             Path p;
             Line(p, {0, 0, -10}, {0, 0, 0}, 20);
             p.push_back({0, 0, 0});
             p.push_back({0, 4, 2});
             // The car hangs 2 m up, too high for an ordinary landing, so only standing still can
             // end the flight. The 90 frames outlast the wait, and the length is taken to the
             // ground below, 10 m from take-off.
             for (int i = 0; i < 90; ++i) p.push_back({0, 2, 10});
             return p;
         },
         10.0f, false, 60},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        calls.clear();
        platform::AnalyticsService::Reset();
        auto* jump = AddEvent<JumpRampEvent>("jump");
        jump->desiredDistance = 25.0f;
        jump->goundHitMask = kGroundMask;
        SceneObject* ramp = SceneObject::Create("ramp", &jump->transform());
        jump->ramp = ramp;
        Ground(*world_, {0, -0.5f, -50}, {20, 1, 100});
        if (f.slope) {
            const platform::Quat down = glm::angleAxis(slopeAngle, platform::kRight);
            // The centre lies 50 m down the slope and half a thickness beneath it, so the top
            // surface starts exactly at the origin and meets the flat ground there without a step.
            Ground(*world_, down * Vec3(0, 0, 50) - down * Vec3(0, 0.5f, 0), {20, 1, 100}, down);
        } else {
            Ground(*world_, {0, -0.5f, 50}, {20, 1, 100});
        }
        // Scenery on other layers is not ground: a wall the ray passes through.
        SceneObject* wall = SceneObject::Create("Wall", &world_->transform());
        // The wall reaches from 1.25 to 1.75 m up, and the flat flights pass over it at about 3 m.
        wall->transform().SetPosition({0, 1.5f, 12});
        wall->AddComponent<platform::BoxCollider>()->SetSize({20, 0.5f, 0.5f});
        carAt = Vec3(0, 0, -10);
        StartMap();
        EXPECT_FALSE(ramp->activeSelf()) << "the ramp waits for the event";
        Play(jump);
        EXPECT_TRUE(ramp->activeSelf());
        EXPECT_FALSE(UserEventController::hideUIOverlayOnEnd);

        const Path path = f.path();
        int landedAt = -1, tookOffAt = -1;
        for (std::size_t i = 0; i < path.size() && landedAt < 0; ++i) {
            // The position is set before the frame runs, so frame i sees point i, and the landing
            // frame is also the one in which the controller lets go of the event.
            carAt = path[i];
            Frames(1);
            if (jump->IsInAir() && tookOffAt < 0) tookOffAt = int(i);
            if (controller_->CurrentEvent() == nullptr) landedAt = int(i);
        }
        ASSERT_GE(landedAt, 0) << "never landed";
        // Index 21 holds for all four paths: twenty points of run-up are 0 to 19, the point at z =
        // 0 is 20, and the next one is the first in the air.
        EXPECT_EQ(tookOffAt, 21) << "the first frame 3.5 m or more above the ground";
        EXPECT_GT(landedAt - tookOffAt, f.stillFlyingAfter);
        EXPECT_NEAR(jump->currentDistance, f.expectedLength, 1e-3f);
        EXPECT_EQ(jump->lastGroundHit.point.z, 0.0f) << "taken off from the last ground under 3.5 m";
        EXPECT_FALSE(ramp->activeSelf());
        // The result waits a second after the landing; then the overlay goes and the car is reset.
        EXPECT_TRUE(jump->IsResultPending());
        EXPECT_EQ(platform::AnalyticsService::Last("StuntRampJump"), "action=started");
        // The two waits stand on either side of the one second: nothing may have happened after
        // 0.9 s, and everything must have after 1.1 s.
        RunFor(0.9);
        EXPECT_FALSE(Called("reward") || Called("failed"));
        EXPECT_FALSE(Called("reset car"));
        RunFor(0.2);
        EXPECT_EQ(Called("reward"), f.won);
        EXPECT_EQ(Called("failed"), !f.won);
        EXPECT_TRUE(Called("reset car"));
        EXPECT_FALSE(overlay);
        EXPECT_EQ(platform::AnalyticsService::Last("StuntRampJump"), f.won ? "action=pass" : "action=fail");
        EXPECT_EQ(jump->Completed(), f.won);
        EXPECT_EQ(SaveData::EventsCompleted(), f.won ? 1 : 0) << "counted after the completion is saved";
        // The saved completion outlives the map, and the next flight uses the same guid. Left set,
        // it would make a failed flight look completed and spoil the count of events.
        jump->SetCompleted(false);
        SceneObject::Destroy(world_);
        Frames(1);
    }
}

TEST_F(StuntEventsTest, AResultOwedWhenTheRampIsHiddenIsGivenAtOnceButNotWhenTheMapGoes) {
    auto* jump = AddEvent<JumpRampEvent>("jump");
    jump->desiredDistance = 5.0f;
    jump->goundHitMask = kGroundMask;
    Ground(*world_, {0, -0.5f, 0}, {20, 1, 200});
    carAt = Vec3(0, 0, 0);
    StartMap();
    Play(jump);
    // Take-off at z = 0 and landing at z = 10 make a 10 m jump, a win against the target of 5.
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 5, 2), Vec3(0, 3, 6), Vec3(0, 0, 10)}) {
        carAt = p;
        Frames(1);
    }
    ASSERT_EQ(controller_->CurrentEvent(), nullptr);
    ASSERT_TRUE(jump->IsResultPending());
    // Hiding the object stops the waiting routine, so the result has to be given during this very
    // call; no frame runs before the checks.
    jump->sceneObject().SetActive(false);
    EXPECT_TRUE(Called("reward")) << "the routine went with the object, not the result";
    EXPECT_TRUE(Called("reset car"));
    EXPECT_FALSE(jump->IsResultPending());
    jump->sceneObject().SetActive(true);
    // Longer than the one second wait, so a routine that resumed with the object would show up as
    // a second reward.
    RunFor(1.2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "reward"), 1);

    // The map unloaded during the wait: no result screen over the switch.
    Play(jump);
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 5, 2), Vec3(0, 0, 10)}) {
        carAt = p;
        Frames(1);
    }
    ASSERT_TRUE(jump->IsResultPending());
    // Here the whole map goes, not just the ramp, and the count must stay at the one reward from
    // the first jump.
    SceneObject::Destroy(world_);
    RunFor(1.2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "reward"), 1);
}

TEST_F(StuntEventsTest, TheStarterCarOffARaisedLedgeJumpsFromTheLedgesEdge) {
    // A ledge 4 m above the test track's ground beside its straight: more than the take-off height,
    // so the jump starts at the last point on the ledge, like a ramp's lip.
    vehicle::RegisterTestTrack();
    auto op = platform::Scenes::LoadAdditive(std::string(vehicle::TestTrack::kAddress));
    for (int i = 0; i < 20 && !op->isDone(); ++i) Frames(1);
    ASSERT_TRUE(op->succeeded());
    vehicle::VehicleController* car = vehicle::TestTrack::Player();
    ASSERT_NE(car, nullptr);
    constexpr float kLedgeX = 160.0f, kLedgeTop = 4.0f, kLedgeEnd = 60.0f;
    SceneObject* fixture = SceneObject::Create("LedgeFixture", *op->scene());
    // The ledge runs from z = -20 to 60 with its top at 4 m, which leaves the car 60 m of run-up
    // from its start at z = 0.
    Ground(*fixture, {kLedgeX, kLedgeTop * 0.5f, (kLedgeEnd - 20.0f) * 0.5f}, {10, kLedgeTop, kLedgeEnd + 20.0f});
    // The track's own ground has to be on the masked layer too, or the ray would find nothing
    // below the car once it has left the ledge.
    for (platform::Transform* root : op->scene()->roots())
        if (root->sceneObject().name == "Ground") root->sceneObject().SetLayer(MapSceneLayers::kGround);

    SceneObject* o = SceneObject::Create("jump", &fixture->transform());
    // No controller runs this event: the loop below calls OnUpdate and asks EventEndCriteria
    // itself.
    auto* jump = o->AddComponent<JumpRampEvent>();
    jump->guid = "ledge";
    jump->desiredDistance = 10.0f;
    jump->goundHitMask = kGroundMask;
    PickupHooks::playerPosition = [car] { return std::optional<Vec3>(car->transform().position()); };

    const Vec3 start(kLedgeX, kLedgeTop + 0.05f, 0.0f);
    // Both the transform and the rigidbody are moved, so that drawing and physics agree on the
    // start; the second that follows lets the car settle from 5 cm up.
    car->transform().SetPosition(start);
    car->rigidbody()->SetPosition(start);
    car->StopCar();
    RunFor(1.0);
    TempData::acceleratePressed = true;
    bool flew = false;
    // A landing counts only after a flight has been seen. The limit of 900 frames keeps a car that
    // never leaves the ledge from hanging the test.
    for (int frame = 0; frame < 60 * 15 && !(flew && jump->EventEndCriteria()); ++frame) {
        Frames(1);
        jump->OnUpdate();
        flew = flew || jump->IsInAir();
    }
    TempData::acceleratePressed = false;
    ASSERT_TRUE(flew) << "never left the ledge";
    ASSERT_TRUE(jump->EventEndCriteria()) << "never landed";
    const Vec3 takeOff = jump->lastGroundHit.point;
    EXPECT_NEAR(takeOff.y, kLedgeTop, 0.05f) << "the take-off point is on the ledge";
    EXPECT_LE(takeOff.z, kLedgeEnd);
    // The car covers some distance between two frames, so its last point on the ledge may fall a
    // little short of the edge.
    EXPECT_GT(takeOff.z, kLedgeEnd - 1.5f) << "and at its edge";
    const Vec3 landing = jump->currentHit.point;
    EXPECT_NEAR(landing.y, 0.0f, 0.05f) << "landed on the road below";
    EXPECT_GT(landing.z, kLedgeEnd + 5.0f);
    // The length is the straight line in space, so the 4 m drop counts along with the distance
    // forward.
    EXPECT_FLOAT_EQ(jump->currentDistance, glm::distance(takeOff, landing));
    EXPECT_TRUE(jump->SuccessCriteria());
}

class BoxSmashTest : public StuntEventsTest {
protected:
    /// A field of boxes scoring 2, 1 and 3 with a target of 5, a marker and a bench to clear.
    BoxSmashEvent* BuildField() {
        auto* smash = AddEvent<BoxSmashEvent>("smash");
        SceneObject& o = smash->sceneObject();
        o.AddComponent<platform::BoxCollider>()->SetTrigger(true);
        // The boxes add up to 6, so the target can be met exactly by the first and last (2 + 3)
        // with one box left standing.
        smash->desiredScore = 5;
        SceneObject* spawn = SceneObject::Create("SpawnPosition", &o.transform());
        spawn->transform().SetPosition({0, 0.5f, -70});
        smash->spawnPosition = &spawn->transform();
        smash->hightlightArea = SceneObject::Create("HighlightArea", &o.transform());
        SceneObject* holder = SceneObject::Create("boxSmashHolder", &o.transform());
        smash->boxSmashHolder = holder;
        bench_ = SceneObject::Create("bench", &world_->transform());
        smash->objectsToHide.emplace_back(bench_);
        const int scores[] = {2, 1, 3};
        for (int i = 0; i < 3; ++i) {
            SceneObject* b = SceneObject::Create("Box" + std::to_string(i), &holder->transform());
            auto* box = b->AddComponent<BoxSmashObject>();
            box->score = scores[i];
            box->box = &SceneObject::Create("box", &b->transform())->transform();
            // The burst hangs beside its box, not under it, so it can play on after the box has
            // been switched off.
            SceneObject* burst = SceneObject::Create("hitExplostion" + std::to_string(i), &holder->transform());
            box->hitExplostion = burst->AddComponent<platform::ParticleSystem>();
            // Otherwise the burst could already be playing without a hit, and the check for it
            // would prove nothing.
            box->hitExplostion->playOnAwake = false;
            smash->boxes.emplace_back(box);
        }
        player_ = SceneObject::Create("PlayerCar");
        player_->tag = "Player";
        playerCollider_ = player_->AddComponent<platform::SphereCollider>();
        // Comes last, once the collider, the boxes and the references are all in place for the
        // event to find.
        StartMap();
        return smash;
    }
    // Calls the trigger directly instead of driving into the box, so the moment of the hit is
    // exact and a box can be struck twice in a row.
    void Hit(BoxSmashEvent* smash, int box) { smash->boxes[std::size_t(box)].Get()->OnTriggerEnter(*playerCollider_); }
    BoxSmashObject* Box(BoxSmashEvent* smash, int box) { return smash->boxes[std::size_t(box)].Get(); }

    SceneObject* bench_ = nullptr;
    SceneObject* player_ = nullptr;
    platform::Collider* playerCollider_ = nullptr;
};

TEST_F(BoxSmashTest, EachBoxScoresOnceAndTheTargetExactlyWinsWithTheTime) {
    BoxSmashEvent* smash = BuildField();
    EXPECT_FALSE(smash->boxSmashHolder.Get()->activeSelf()) << "the boxes wait for the event";
    Hit(smash, 0);
    EXPECT_EQ(smash->currentScore, 0) << "no event, no score";
    EXPECT_FALSE(Box(smash, 0)->isHit);

    Play(smash);
    EXPECT_TRUE(smash->boxSmashHolder.Get()->activeSelf());
    EXPECT_FALSE(smash->thisCollider->enabled()) << "its own trigger is off while it runs";
    EXPECT_FALSE(smash->hightlightArea.Get()->activeSelf());
    EXPECT_FALSE(bench_->activeSelf());
    EXPECT_TRUE(UserEventController::hideUIOverlayOnEnd);
    ASSERT_FALSE(placedAt.empty());
    EXPECT_EQ(placedAt.back(), Vec3(0, 0.5f, -70)) << "the car starts at the spawn";

    Hit(smash, 0);
    Hit(smash, 0);
    EXPECT_EQ(smash->currentScore, 2) << "a box hit twice scores once";
    EXPECT_TRUE(Box(smash, 0)->hitExplostion->isPlaying());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "box sound"), 1);
    // The hit box shrinks away in about a third of a second.
    RunFor(0.2);
    // After 0.2 s of a shrink lasting about a third of a second the box is well under full size
    // but still there; by 0.5 s it is gone.
    EXPECT_LT(Box(smash, 0)->box->localScale().x, 0.6f);
    EXPECT_TRUE(Box(smash, 0)->sceneObject().activeSelf());
    RunFor(0.3);
    EXPECT_FALSE(Box(smash, 0)->sceneObject().activeSelf());

    RunFor(0.5);
    Hit(smash, 2);  // 2 + 3 = 5: exactly the target
    // The hit only adds to the score; the controller needs a frame to notice the target and end
    // the event.
    Frames(1);
    EXPECT_EQ(controller_->CurrentEvent(), nullptr);
    EXPECT_TRUE(Called("reward"));
    EXPECT_EQ(platform::AnalyticsService::Last("StuntBoxSmash"), "action=pass");
    EXPECT_TRUE(smash->Completed());
    EXPECT_NEAR(smash->PersonalBestTime().TotalSeconds(), smash->currentTime, 1e-4);
    EXPECT_GT(smash->currentTime, 1.0f) << "the time counts from the start of play";
    // The waits add up to 1.0 s since Play returned. The rest, up to 0.4 s, is what Play ran on
    // after the countdown.
    EXPECT_LT(smash->currentTime, 1.4f);
    EXPECT_TRUE(smash->thisCollider->enabled());
    EXPECT_FALSE(smash->boxSmashHolder.Get()->activeSelf());
    EXPECT_FALSE(smash->hightlightArea.Get()->activeSelf()) << "a won field's marker stays away";
    EXPECT_TRUE(bench_->activeSelf());

    // A replay starts afresh: every box up, full size, unhit.
    const double best = smash->PersonalBestTime().TotalSeconds();
    Play(smash);
    EXPECT_EQ(smash->currentScore, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Box(smash, i)->sceneObject().activeSelf());
        EXPECT_FALSE(Box(smash, i)->isHit);
        EXPECT_EQ(Box(smash, i)->box->localScale(), Vec3(1.0f));
    }
    // Two seconds before the first hit make this run slower than the first, which took under 1.4
    // s.
    RunFor(2.0);
    Hit(smash, 0);
    Hit(smash, 2);
    Frames(1);
    EXPECT_EQ(controller_->CurrentEvent(), nullptr);
    EXPECT_DOUBLE_EQ(smash->PersonalBestTime().TotalSeconds(), best) << "a slower win keeps the best";
}

TEST_F(BoxSmashTest, AFieldEndedFromThePauseMenuShowsItsMarkerAgain) {
    BoxSmashEvent* smash = BuildField();
    Play(smash);
    // One point of the five needed, so ending now is a loss with a score on the board.
    Hit(smash, 1);
    controller_->EndEvent(true);
    EXPECT_FALSE(smash->Completed());
    EXPECT_EQ(platform::AnalyticsService::Last("StuntBoxSmash"), "action=fail");
    EXPECT_TRUE(smash->hightlightArea.Get()->activeSelf());
    EXPECT_TRUE(bench_->activeSelf());
    EXPECT_FALSE(smash->boxSmashHolder.Get()->activeSelf());
    EXPECT_TRUE(smash->thisCollider->enabled());
    // A negative time means that none has been saved.
    EXPECT_LT(smash->PersonalBestTime().TotalSeconds(), 0.0) << "no best time from a lost field";
    EXPECT_EQ(placedAt.back(), Vec3(0, 0.5f, -70)) << "the car goes back to the start";
}

}  // namespace
}  // namespace torvalo::test
