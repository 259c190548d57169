// Trigger and collision callbacks: which behaviours hear them, in what order, and what happens
// when one side is switched off or destroyed.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Collision.h"

using namespace platform;

namespace {

// Turns trigger and collision callbacks into lines of text and compares them with the expected
// list. Listeners share this one log and append to it as they are called, so it shows the order
// between objects as well as what each one heard. Triggers clears it before a test starts, and
// Take returns the lines and empties it, so a check sees just what happened since the last one.
// Tests usually move a kinematic player with MovePosition, run steps or frames, and then Take.
std::vector<std::string> g_log;

/// Writes "<object>:<call>:<other's name>/<other's tag>".
struct Listener : Behaviour {
    // Off by default, because a stay comes with each step and would swamp the enter and exit
    // lines.
    bool stays = false;
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override {
        if (stays) Note("Stay", other);
    }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("Hit", *c.collider);
        // The reference is lent for the call, so a copy is kept for the test to look at after the
        // run.
        last = c;
    }
    // The first name is the object the listener sits on. The last is the object of the collider
    // itself, which may be a child of the body, giving for example "zone:Enter:car/Player".
    void Note(const char* what, Collider& other) {
        g_log.push_back(sceneObject().name + ":" + what + ":" + other.sceneObject().name + "/" + other.sceneObject().tag);
    }
    Collision last;
};

class Triggers : public torvalo::test::PhysicsFixture {
protected:
    Triggers() { g_log.clear(); }
    using V = std::vector<std::string>;
    // Leaves an empty log behind. A call whose result is ignored just drops the lines so far.
    V Take() { return std::exchange(g_log, {}); }

    /// A static trigger box with a listener.
    SceneObject* Zone(const std::string& name, Vec3 at, Vec3 size = Vec3(2.0f)) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        o->AddComponent<Listener>();
        return o;
    }
    /// A kinematic "Player" box that the test moves by hand.
    Rigidbody* Player(Vec3 at) {
        // The object is named "car" and tagged "Player", hence "car/Player" in the expected lines.
        auto* o = SceneObject::Create("car");
        o->tag = "Player";
        o->transform().SetPosition(at);
        auto* rb = o->AddComponent<Rigidbody>();
        // Keeps gravity and contacts from moving it, so it overlaps just what the test puts it
        // into.
        rb->SetIsKinematic(true);
        o->AddComponent<BoxCollider>();
        return rb;
    }
};

TEST_F(Triggers, EnterStayExitInOrderOnBothSides) {
    auto* zone = Zone("zone", {0, 0, 0})->GetComponent<Listener>();
    Rigidbody* player = Player({-5, 0, 0});
    player->sceneObject().AddComponent<Listener>();
    Frames(2);
    EXPECT_EQ(Take(), V{});
    // Sets a target that the next step carries out. Nothing is reported until that step has run.
    player->MovePosition({0, 0, 0});
    Physics::Simulate(0.02f);  // one step to arrive and be seen
    // The trigger's own side is told first, then the object that entered.
    EXPECT_EQ(Take(), (V{"zone:Enter:car/Player", "car:Enter:zone/Untagged"}));
    zone->stays = true;
    Frames(3);  // 60 fps over 50 Hz: three frames hold two or three steps
    const V stays = Take();
    // Only the zone's listener has stays on, so each step adds a single line.
    ASSERT_GE(stays.size(), 2u);
    for (const auto& line : stays) EXPECT_EQ(line.substr(line.find(':'), 6), ":Stay:");
    player->MovePosition({5, 0, 0});
    Frames(2);
    EXPECT_EQ(Take(), (V{"zone:Exit:car/Player", "car:Exit:zone/Untagged"}));
    Frames(5);
    EXPECT_EQ(Take(), V{});
}

TEST_F(Triggers, LeavingByDeactivationOrDestructionStillSaysExit) {
    Zone("zone", {0, 0, 0});
    Rigidbody* player = Player({0, 0, 0});
    Frames(3);
    // This player has no listener, so the zone's side is the only one to report.
    EXPECT_EQ(Take(), V{"zone:Enter:car/Player"});
    player->sceneObject().SetActive(false);
    EXPECT_EQ(Take(), V{"zone:Exit:car/Player"});  // at once: the collider is gone from the world
    Frames(3);
    EXPECT_EQ(Take(), V{});
    player->sceneObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(Take(), V{"zone:Enter:car/Player"});
    SceneObject::Destroy(&player->sceneObject());
    EXPECT_EQ(Take(), V{});  // destruction waits for the end of the frame
    Frames(1);
    // The line still carries the name and tag, so the collider and its object must be readable
    // while the exit is delivered, even though they are being destroyed.
    EXPECT_EQ(Take(), V{"zone:Exit:car/Player"});
    Frames(3);
    EXPECT_EQ(Take(), V{});
}

TEST_F(Triggers, SwitchingTheTriggerOffTellsWhoWasInside) {
    SceneObject* zone = Zone("zone", {0, 0, 0});
    Rigidbody* player = Player({0, 0, 0});
    player->sceneObject().AddComponent<Listener>();
    Frames(3);
    // Drops the enter lines, which are not under test here.
    Take();
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    // The zone's own listener is still live and hears it too.
    EXPECT_EQ(Take(), (V{"zone:Exit:car/Player", "car:Exit:zone/Untagged"}));
    // The overlap is found afresh, so switching back on counts as a new enter though the player
    // never moved.
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Take(), (V{"zone:Enter:car/Player", "car:Enter:zone/Untagged"}));
    zone->SetActive(false);  // an inactive object's behaviours hear nothing
    EXPECT_EQ(Take(), V{"car:Exit:zone/Untagged"});
}

TEST_F(Triggers, PartsReportToEveryObjectUpToTheirBody) {
    Zone("zone", {0, 0, 0});
    Rigidbody* player = Player({-5, 0, 0});
    auto* root = &player->sceneObject();
    root->AddComponent<Listener>();
    auto* mid = SceneObject::Create("mid", &root->transform());
    mid->AddComponent<Listener>();
    auto* bumper = SceneObject::Create("bumper", &mid->transform());
    bumper->transform().SetLocalPosition({0, 0, 3});
    bumper->AddComponent<SphereCollider>()->SetRadius(0.3f);
    bumper->AddComponent<Listener>();
    Frames(2);
    // The player's own box ends at z = -2.5, short of the zone's edge at -1, while the bumper
    // arrives at -3 + 3 = 0.
    player->MovePosition({0, 0, -3});  // only the bumper reaches into the zone
    Frames(2);
    // The call starts at the collider's object and climbs to the one with the body. The object
    // "mid" hears it without having a collider. The zone is told about the bumper, not the car.
    EXPECT_EQ(Take(), (V{"zone:Enter:bumper/Untagged", "bumper:Enter:zone/Untagged", "mid:Enter:zone/Untagged",
                         "car:Enter:zone/Untagged"}));
}

TEST_F(Triggers, ATriggerRidingABodyFindsStaticThings) {
    auto* wall = SceneObject::Create("wall");
    wall->tag = "Wall";
    wall->transform().SetPosition({0, 0, 10});
    wall->AddComponent<BoxCollider>();
    Rigidbody* player = Player({0, 0, 0});
    player->sceneObject().AddComponent<Listener>();
    // The sensor has no listener of its own, so its events can only be heard on the car, the
    // object that holds the body.
    auto* sensor = SceneObject::Create("sensor", &player->transform());
    sensor->transform().SetLocalPosition({0, 0, 2});
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetTrigger(true);
    Frames(2);
    EXPECT_EQ(Take(), V{});
    // 30 steps of 0.25 m bring the body to 7.5 m and its front face to 8.0, still short of the
    // wall's face at 9.5. The sensor's centre is 2 m ahead and gets there.
    for (int i = 0; i < 30; ++i) {
        player->MovePosition(player->position() + Vec3(0, 0, 0.25f));
        Physics::Simulate(0.02f);
    }
    // The sensor reached the wall (at 7.5 m) long before the body did.
    EXPECT_EQ(Take(), V{"car:Enter:wall/Wall"});
    EXPECT_LT(player->position().z, 8.0f);
}

// A trigger riding a kinematic body that stands still (a breakable waiting to be hit) is no longer
// looked at against static things, yet keeps reporting what it found, leaves it when the body moves,
// and still meets anything that moves into it.
TEST_F(Triggers, ATriggerOnABodyAtRestKeepsWhatItFoundAndStillMeetsMovers) {
    auto* wall = SceneObject::Create("wall");
    wall->AddComponent<BoxCollider>();
    Rigidbody* bin = Player({0, 0, 0.5f});
    bin->sceneObject().name = "bin";
    auto* listener = bin->sceneObject().AddComponent<Listener>();
    listener->stays = true;
    bin->sceneObject().GetComponent<BoxCollider>()->SetTrigger(true);
    for (int i = 0; i < 40; ++i) Physics::Simulate(0.02f);
    V log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "bin:Enter:wall/Untagged");
    EXPECT_EQ(std::count(log.begin(), log.end(), "bin:Stay:wall/Untagged"), 39) << "one stay a step after the enter";
    // A ball dropped through it while it rests.
    auto* ball = SceneObject::Create("ball");
    ball->transform().SetPosition({0, 4, 0.9f});  // clear of the wall
    ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<Rigidbody>();
    listener->stays = false;
    for (int i = 0; i < 60; ++i) Physics::Simulate(0.02f);
    EXPECT_EQ(Take(), (V{"bin:Enter:ball/Untagged", "bin:Exit:ball/Untagged"}));
    SceneObject::Destroy(ball);
    Frames(1);
    // Moved away and back by its body.
    bin->MovePosition({0, 0, 5});
    Physics::Simulate(0.02f);
    Physics::Simulate(0.02f);
    EXPECT_EQ(Take(), V{"bin:Exit:wall/Untagged"});
    for (int i = 0; i < 5; ++i) Physics::Simulate(0.02f);
    bin->transform().SetPosition({0, 0, 0.5f});
    Physics::Simulate(0.02f);
    Physics::Simulate(0.02f);
    EXPECT_EQ(Take(), V{"bin:Enter:wall/Untagged"});
}

TEST_F(Triggers, MovingFromOneZoneToTheNextExitsBeforeEntering) {
    Zone("a", {0, 0, 0});
    Zone("b", {10, 0, 0});
    Rigidbody* player = Player({0, 0, 0});
    Frames(3);
    EXPECT_EQ(Take(), V{"a:Enter:car/Player"});
    // The jump goes from one zone straight into the other in a single step, so both events fall
    // together and their order has to be settled by the world.
    player->MovePosition({10, 0, 0});
    Frames(2);
    EXPECT_EQ(Take(), (V{"a:Exit:car/Player", "b:Enter:car/Player"}));
}

TEST_F(Triggers, StaticThingsNeverTriggerEachOther) {
    Zone("zone", {0, 0, 0});
    auto* post = SceneObject::Create("post");
    // The post sits inside the zone from the start, but neither has a Rigidbody, so the pair is
    // never reported.
    post->AddComponent<BoxCollider>();
    post->AddComponent<Listener>();
    Frames(5);
    EXPECT_EQ(Take(), V{});
}

TEST_F(Triggers, CollisionEnterOnceOnLandingWithTheImpact) {
    BoxCollider* ground = Ground();
    ground->sceneObject().AddComponent<Listener>();
    Rigidbody* box = Box("box", {0, 2.5f, 0});
    auto* boxListener = box->sceneObject().AddComponent<Listener>();
    RunFor(2.0);
    // The box stays in contact for the rest of the two seconds, yet each side is told just once.
    EXPECT_EQ(Take(), (V{"Ground:Hit:box/Untagged", "box:Hit:Ground/Untagged"}));
    const Collision& c = boxListener->last;
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.thisCollider, box->sceneObject().GetComponent<BoxCollider>());
    // Fell 2 m: about 6.3 m/s; the ground comes up at the box.
    EXPECT_NEAR(c.relativeVelocity.y, 6.3f, 0.4f);
    // Has to stop the test when it fails, as the next lines read the first contact.
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.06f);
    EXPECT_GT(c.impulse.y, 0.0f);
}

}  // namespace
