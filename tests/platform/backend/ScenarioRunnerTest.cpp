// The scenario language: what each command does to the game, and how a run ends.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/backend/headless/ScenarioRunner.h"
#include "platform/core/Automation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

/// Records what the game saw of keys and pointers.
struct Watcher : Behaviour {
    // Adding the bool results counts one per frame in which the call is true, so a key held for
    // three frames adds three to spaceHeldFrames and one to spaceDownFrames.
    int spaceDownFrames = 0, spaceHeldFrames = 0, pointerBegan = 0, pointerEnded = 0;
    // Starts at a place no script here points to, so a match with a script's coordinates shows
    // that a pointer really arrived.
    Vec2 lastPointer{-1.0f};
    void Update() override {
        spaceDownFrames += Input::GetKeyDown(Key::Space);
        spaceHeldFrames += Input::GetKey(Key::Space);
        for (const Pointer& p : Input::pointers()) {
            pointerBegan += p.phase == PointerPhase::Began;
            pointerEnded += p.phase == PointerPhase::Ended;
            lastPointer = p.position;
        }
    }
};

// Gives the scripts a small set of values and actions to work on, and turns a script text into a
// result plus the text left in out and err. The Watcher sits in the scene, so it sees input the
// way game code does.
class Runner : public torvalo::test::RuntimeFixture {
protected:
    Runner() {
        RegisterRuntimeValues();
        Values::Register(
            "Test.counter", [this] { return Values::Text(counter); },
            [this](std::string_view text, std::string& reason) {
                // Text that is no number leaves counter as it was and gives a reason. A fraction
                // is truncated, so 7.5 would store 7.
                auto v = Values::ParseNumber(text);
                if (!v) reason = "not a number";
                if (v) counter = int(*v);
                return v.has_value();
            });
        // Has spaces in it so that a script must quote the whole title to compare it with ==.
        Values::Register("Test.title", [] { return std::string("Not Enough Coins"); });
        // Answers with a plain bool; false together with a reason ends the run as CheckFailed, not
        // as BadScript.
        Actions::Register("Test.Add", [this](const std::vector<std::string>& args, std::string& reason) {
            if (args.size() != 1) {
                reason = "Test.Add takes one number";
                return false;
            }
            counter += std::stoi(args[0]);
            // The line that expect-log searches for: after "call Test.Add 3" it reads "added 3".
            Log::Info("added " + args[0]);
            return true;
        });
        // An action whose argument names a thing, as the coins and events have.
        Actions::Register("Test.Pick", [](const std::vector<std::string>& args, std::string& reason) {
            // Gives all three outcomes: "box" runs, any other single name is UnknownName (a bad
            // script), and no argument or several are Refused (a failed check).
            if (args.size() == 1 && args[0] == "box") return ActionResult::Ran;
            reason = "no thing " + (args.empty() ? std::string() : args[0]) + " here";
            return args.size() == 1 ? ActionResult::UnknownName : ActionResult::Refused;
        });
        watcher = SceneObject::Create("watcher")->AddComponent<Watcher>();
    }
    // The Test.counter callbacks hold this fixture's address, so they must be gone before it is.
    // The interface finder is shared by the whole program, and one set by a test would otherwise
    // still answer in the next.
    ~Runner() override {
        Values::Unregister("Test.counter");
        Values::Unregister("Test.title");
        Automation::FindInterfaceObject() = nullptr;
    }
    // Both streams are emptied first, so err and out hold only the latest run. The runtime is not
    // renewed: frame count, game time and counter carry on from one Play to the next within a
    // test.
    ScenarioResult Play(const std::string& script, std::int64_t frameLimit = 0) {
        out.str("");
        err.str("");
        ScenarioRunner runner(runtime(), out, err, frameLimit);
        return runner.RunText(script, "test.scn");
    }
    int counter = 0;
    Watcher* watcher;
    std::ostringstream out, err;
};

TEST_F(Runner, PlaysCommandsInOrderAgainstTheLiveGame) {
    EXPECT_EQ(Play("frames 2\n"
                   "# a comment\n"
                   "\n"
                   "\v \f\n"  // blanks of other kinds are blank lines too
                   "set Test.counter 5\n"
                   "call Test.Add 3\n"
                   "expect Test.counter == 8\n"
                   "expect Test.counter >= 7.5\n"
                   "expect Test.title == \"Not Enough Coins\"\n"
                   "expect Test.title ~ Enough\n"
                   "expect-log added 3\n"
                   "get Test.counter\n"
                   "wait 0.5\n"
                   "expect Time.time >= 0.5\n"
                   "quit\n"
                   "expect Test.counter == 999\n"),
              ScenarioResult::Passed)
        << err.str();
    // Only get writes to out; the passing checks leave nothing there.
    EXPECT_EQ(out.str(), "Test.counter = 8\n");
    // wait 0.5 takes 30 frames at 60 a second, on top of the 2 asked for. The check for 999 after
    // quit would fail the run if it were reached.
    EXPECT_EQ(Time::frameCount(), 2 + 30);
}

TEST_F(Runner, BadLinesAreFoundBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Each message is matched as a part of err, so it may stop short of the full text. The first
    // script has a good line before the bad one, which the frame count after the loop relies on.
    // 86401 is one second over the limit, and 31/02/2024 has the right shape but is no real day.
    const Case cases[] = {
        {"frames 1\nfly away\n", "test.scn:2: unknown command 'fly'"},
        {"wait soon\n", "test.scn:1: 'soon' is not a number of seconds"},
        {"key Banana down\n", "test.scn:1: unknown key 'Banana'"},
        {"expect Test.counter === 1\n", "test.scn:1: '===' is not one of"},
        {"wait-until Test.counter == 1\n", "test.scn:1: expected: wait-until NAME OP VALUE TIMEOUT"},
        {"clock set 31/02/2024 10:00:00\n", "test.scn:1: expected: clock set DD/MM/YYYY HH:MM:SS"},
        {"expect-log \"unclosed\n", "test.scn:1: unclosed quote"},
        {"crash-after-commits 0\n", "test.scn:1: '0' is not a commit count of 1 or more"},
        // Waits that would never end in practice.
        {"wait 1e308\n", "test.scn:1: wait '1e308' is longer than a day (86400 s) of game time"},
        {"wait 86401\n", "test.scn:1: wait '86401' is longer than a day"},
        {"wait-until Test.counter == 1 1e308\n", "test.scn:1: timeout '1e308' is longer than a day"},
        {"hold btnDrive 1e308\n", "test.scn:1: hold '1e308' is longer than a day"},
        {"frames 1e11\n", "test.scn:1: '1e11' frames is more than a day"},
        {"wait inf\n", "test.scn:1: 'inf' is not a number of seconds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Play(c.script), ScenarioResult::BadScript) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_EQ(Time::frameCount(), 0) << "a bad script ran frames";
}

TEST_F(Runner, UnknownNamesStopTheRunAsABadScript) {
    // These lines are well formed; what fails is the name or value they use.
    for (const char* script : {"get SaveData.Coins\n", "set Nope.value 1\n", "call Nope.Action\n",
                               "expect Time.time < abc\n", "set Time.frameCount 5\n"}) {
        EXPECT_EQ(Play(script), ScenarioResult::BadScript) << script;
    }
    // Played again because err now holds the message of the loop's last script, not of this one.
    EXPECT_EQ(Play("get SaveData.Coins\n"), ScenarioResult::BadScript);
    EXPECT_NE(err.str().find("unknown value SaveData.Coins"), std::string::npos);
    // An action handed a name it does not know is a bad script too, said where and why; one
    // that cannot run now is a failed run.
    EXPECT_EQ(Play("call Test.Pick box\ncall Test.Pick ghost\nframes 1\n"), ScenarioResult::BadScript);
    EXPECT_NE(err.str().find("test.scn:2: call Test.Pick: no thing ghost here"), std::string::npos) << err.str();
    EXPECT_EQ(Time::frameCount(), 0) << "the run stopped at the unknown name";
    EXPECT_EQ(Play("call Test.Pick\n"), ScenarioResult::CheckFailed);
}

TEST_F(Runner, TimeScalesAboveAHundredAreABadScript) {
    // nan needs its own case, since every ordered comparison with it is false and a check written
    // as "below 0 or above 100" would let it through.
    for (const char* script : {"set Time.timeScale 1e30\n", "set Time.timeScale 100.5\n", "set Time.timeScale nan\n"}) {
        EXPECT_EQ(Play(script), ScenarioResult::BadScript) << script;
        EXPECT_NE(err.str().find("a time scale is a number from 0 to 100"), std::string::npos) << err.str();
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    // The limit itself is allowed. The script ends by setting the scale back to 1.
    EXPECT_EQ(Play("set Time.timeScale 100\nwait 2\nset Time.timeScale 1\n"), ScenarioResult::Passed) << err.str();
}

TEST_F(Runner, AHugeLineIsEchoedCutAndTheRunStillEnds) {
    std::string name(10'000'000, 'x');
    // The message opens with the 17 bytes of "unknown command '", so byte 382 of the name is at
    // offset 399 and the letter's second byte at 400. A plain cut after 400 bytes would keep the
    // first half only.
    name.replace(382, 2, "\xC3\xA9");  // a two-byte letter across the cut, 400 bytes into the message
    EXPECT_EQ(Play("frames 1\n" + name + " 1\n"), ScenarioResult::BadScript);
    EXPECT_LT(err.str().size(), 1000u);
    EXPECT_NE(err.str().find("test.scn:2: unknown command 'xxx"), std::string::npos) << err.str().substr(0, 600);
    // The size is that of the message without its "test.scn:2: " prefix: 17 bytes before the name,
    // 10000000 of name and the closing quote make 10000018.
    EXPECT_NE(err.str().find("... (10000018 bytes)"), std::string::npos) << err.str().substr(0, 600);
    EXPECT_EQ(err.str().find("\xC3..."), std::string::npos) << "cut inside a letter";

    // The same name as an expected value takes the other path: the line is valid, the comparison
    // fails, and that report must be cut too.
    EXPECT_EQ(Play("expect Test.title == " + name + "\n"), ScenarioResult::CheckFailed);
    EXPECT_LT(err.str().size(), 1000u);
}

TEST_F(Runner, AByteOrderMarkStartsAScriptLikeAnyOtherFirstLine) {
    // The mark can run straight on into "set" because s is no hex digit. Before "frames" the f
    // would be read as part of the escape, so that literal is split in two.
    EXPECT_EQ(Play("\xEF\xBB\xBFset Test.counter 4\nexpect Test.counter == 4\n"), ScenarioResult::Passed) << err.str();
    EXPECT_EQ(counter, 4);
    // Only at the very start: anywhere else it is part of a word.
    EXPECT_EQ(Play("frames 1\n\xEF\xBB\xBF" "frames 1\n"), ScenarioResult::BadScript);
}

TEST_F(Runner, AFolderOrAMissingFileIsNoScript) {
    torvalo::test::TempDir dir;
    // Made directly because Play only takes text. err is not emptied between the two files, so
    // each check looks for words that only its own message has.
    ScenarioRunner runner(runtime(), out, err);
    EXPECT_EQ(runner.RunFile(dir.Path()), ScenarioResult::BadScript);
    EXPECT_NE(err.str().find(dir.Path().string() + ": is a folder, not a script"), std::string::npos) << err.str();
    EXPECT_EQ(runner.RunFile(dir.Path() / "none.scn"), ScenarioResult::BadScript);
    EXPECT_NE(err.str().find("none.scn: cannot be read"), std::string::npos) << err.str();
}

TEST_F(Runner, FailedChecksReportNameExpectedAndActual) {
    EXPECT_EQ(Play("expect Test.counter == 3\nexpect-log never written\nexpect Test.counter == 0\n"),
              ScenarioResult::CheckFailed);
    EXPECT_NE(err.str().find("test.scn:1: expect Test.counter == 3 failed: it is 0"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("test.scn:2: expect-log"), std::string::npos);

    // wait-until gives up after its timeout in game time and stops the run there.
    EXPECT_EQ(Play("wait-until Test.counter == 1 0.5\nset Test.counter 7\n"), ScenarioResult::CheckFailed);
    EXPECT_NE(err.str().find("timed out after 0.5 s: it is 0"), std::string::npos) << err.str();
    EXPECT_EQ(counter, 0);
    // The script before ran no frames, so time started at 0. The wait may overshoot by up to one
    // frame of 1/60 s, plus rounding.
    EXPECT_NEAR(Time::time(), 0.5, 1.0 / 60 + 1e-9);

    EXPECT_EQ(Play("call Test.Add\n"), ScenarioResult::CheckFailed);
    EXPECT_NE(err.str().find("call Test.Add failed: Test.Add takes one number"), std::string::npos);
}

TEST_F(Runner, WaitUntilEndsAsSoonAsTheConditionHolds) {
    struct Bump : Behaviour {
        int* counter;
        void Update() override {
            if (Time::frameCount() == 10) *counter = 1;
        }
    };
    // The pointer has no initial value, so it must be set before the first frame calls Update.
    SceneObject::Create("bump")->AddComponent<Bump>()->counter = &counter;
    EXPECT_EQ(Play("wait-until Test.counter == 1 5\n"), ScenarioResult::Passed) << err.str();
    // The timeout of 5 s would be 300 frames; stopping at 10 shows the condition is tested after
    // each frame.
    EXPECT_EQ(Time::frameCount(), 10);
}

TEST_F(Runner, WaitsStillEndWhileTheGameIsPaused) {
    EXPECT_EQ(Play("set Time.timeScale 0\nwait 1\nexpect Time.time == 0\n"), ScenarioResult::Passed) << err.str();
    // Game time stands still at scale 0, so the wait cannot go by Time.time: one second still
    // costs 60 frames.
    EXPECT_EQ(Time::frameCount(), 60);
    Time::SetTimeScale(1);
}

TEST_F(Runner, KeysAndPointersReachTheGame) {
    ASSERT_EQ(Play("key Space press\nframes 1\nkey space down\nframes 3\nkey Space up\nframes 1\n"
                   "pointer down 960 540 3\nframes 1\npointer up 960 540 3\nframes 1\n"),
              ScenarioResult::Passed)
        << err.str();
    // One for the press and one for the later down. Key names ignore case, as "space" and "Space"
    // are the same key here.
    EXPECT_EQ(watcher->spaceDownFrames, 2);
    // press holds the key for a single frame, and down holds it for the 3 frames until up: 1 + 3 =
    // 4.
    EXPECT_EQ(watcher->spaceHeldFrames, 4);
    EXPECT_EQ(watcher->pointerBegan, 1);
    EXPECT_EQ(watcher->pointerEnded, 1);
    EXPECT_EQ(watcher->lastPointer, Vec2(960, 540));
}

TEST_F(Runner, TapPressesAndReleasesTheNamedObject) {
    EXPECT_EQ(Play("tap btnDrive\n"), ScenarioResult::CheckFailed);
    EXPECT_NE(err.str().find("no active interface object named btnDrive"), std::string::npos);
    // The return type is written out because the two returns, a Vec2 and nullopt, have different
    // types and could not be deduced.
    Automation::FindInterfaceObject() = [](std::string_view name) -> std::optional<Vec2> {
        if (name == "btnDrive") return Vec2(100, 200);
        return std::nullopt;
    };
    EXPECT_EQ(Play("hold btnDrive 0.5\n"), ScenarioResult::Passed) << err.str();
    EXPECT_EQ(watcher->pointerBegan, 1);
    // hold releases by itself, and the game gets a frame that sees the release before the run
    // ends.
    EXPECT_EQ(watcher->pointerEnded, 1);
    EXPECT_EQ(watcher->lastPointer, Vec2(100, 200));
}

TEST_F(Runner, ClockCommandsMoveTheCalendar) {
    // 7200 s is two hours, and -86400 s goes back one day to 24/12/2023 02:00:00, of which ~
    // matches the date alone. No frames run in between, so exact seconds can be compared.
    EXPECT_EQ(Play("clock set 25/12/2023 00:00:00\nexpect Clock.now == 25/12/2023 00:00:00\n"
                   "clock advance 7200\nexpect Clock.now == 25/12/2023 02:00:00\n"
                   "clock advance -86400\nexpect Clock.now ~ 24/12/2023\n"),
              ScenarioResult::Passed)
        << err.str();
}

TEST_F(Runner, AFrameLimitEndsTheRunAsAFailure) {
    // The script is valid, so running out of frames counts as a failed check and not as a bad
    // script. The run stops at exactly 30 of the 100 frames.
    EXPECT_EQ(Play("frames 100\n", 30), ScenarioResult::CheckFailed);
    EXPECT_NE(err.str().find("frame limit of 30 frames reached"), std::string::npos);
    EXPECT_EQ(Time::frameCount(), 30);
}

TEST_F(Runner, ScreenshotWithoutRenderingIsABadScript) {
    EXPECT_EQ(Play("screenshot out.png\n"), ScenarioResult::BadScript);
    EXPECT_NE(err.str().find("screenshot needs --render"), std::string::npos);
}

}  // namespace
