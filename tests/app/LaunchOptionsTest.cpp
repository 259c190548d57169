// The command line: every option, and a clear message for each kind of mistake.
#include <gtest/gtest.h>

#include "LaunchOptions.h"

using torvalo::LaunchOptions;
using torvalo::ParseLaunchOptions;

// Giving all these options in one call also shows that they don't disturb one another; --render is
// accepted because --headless is there too.
TEST(LaunchOptions, ReadsEveryOption) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(ParseLaunchOptions({"--headless", "--render", "--script", "a.scn", "--data-dir", "/tmp/d", "--seed",
                                    "42", "--frames", "600", "--remote-config", "rc.json", "--memory-mb", "3072",
                                    "--scene", "testtrack", "--region", "EEA", "--adverts", "fail"},
                                   o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.render);
    EXPECT_EQ(o.script, "a.scn");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.remoteConfig, "rc.json");
    EXPECT_EQ(o.memoryMb, 3072);
    EXPECT_EQ(o.scene, "testtrack");
    EXPECT_EQ(o.region, "EEA");
    EXPECT_EQ(o.adverts, "fail");

    // A fresh object, so nothing from the first parse can leak in. --demo takes two words, and the
    // field keeps the second, the map's name.
    LaunchOptions map;
    ASSERT_TRUE(ParseLaunchOptions({"--demo", "map", "offroad"}, map, error)) << error;
    EXPECT_EQ(map.demo, "offroad");
}

TEST(LaunchOptions, RejectsMistakesWithTheOptionNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases include near neighbours: --script followed by another option counts as having no
    // value, while the -5 after --memory-mb is taken as a value and refused as a number. For
    // --frames, 0 is the first number below the allowed range.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--script"}, "--script needs a value"},
        {{"--script", "--headless"}, "--script needs a value"},
        {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--frames", "0"}, "--frames needs a whole number of 1 or more"},
        {{"--memory-mb", "-5"}, "--memory-mb needs a whole number"},
        {{"--render"}, "--render goes with --headless"},
        {{"--region", "Mars"}, "--region is EEA or Other"},
        {{"--adverts", "sometimes"}, "--adverts is complete, fail or unavailable"},
        {{"--demo", "map"}, "--demo needs a value"},
    };
    for (const Case& c : cases) {
        // Options and error start empty for each case, so a message left by an earlier one can't
        // satisfy the check.
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(ParseLaunchOptions(c.args, o, error)) << c.args.front();
        // The expected text may stand anywhere in the error, so wording around it is free to
        // change.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
