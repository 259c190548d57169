// Every action that writes more than one saved value, killed right after each of the first
// commits it makes: the next start finds all of it or none of it, and nothing paid twice.
#include <cctype>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "CrashCheck.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

// A first start that drops the player in the city.
constexpr const char* kInCity =
    "wait-until CoreMap.currentMap == City 6\n"
    "wait-until WorldController.currentVehicle == DadgeChallenger 10\n"
    "wait-until LoadingPanel.showing == false 10\n"
    "wait 1\n";
// From the city home to the main menu, with the between-plays advert gone.
constexpr const char* kHome =
    "call GameController.EndGame\n"
    "wait-until MenuManager.CurrentMenu == MenuMain 15\n"
    "wait-until LoadingPanel.showing == false 10\n"
    "wait-until ui.advertCard.active == false 10\n"
    "wait 0.5\n";

struct Action {
    const char* name;
    int startCoins;
    std::string setUp;   // brings the game to where the action can be taken
    std::string action;  // takes it, then plays on for a moment
    const char* done;    // a key that exists exactly when the action has been saved ("" for any)
    /// Coins the action's own records say were paid, beyond coins, gems, adverts and the car.
    std::function<int(const StoreContent&)> paidBy = [](const StoreContent&) { return 0; };
};

// A later start with a daily reward due: the fourth step (500 coins) is claimed.
constexpr const char* kRewardDue =
    "set SaveData.OnboardingFirstOpen true\n"
    "clock set 20/07/2026 18:30:00\n"
    "wait-until CoreMap.currentMap == Garage 6\n"
    "wait-until LoadingPanel.showing == false 6\n"
    "set SaveData.Coins 75\n"
    "set SaveData.DailyRewards 3\n"
    "tap btnDailyRewards\n";

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"coin pick-up", 0, kInCity, "call Coins.TeleportToNearest\nwait 2\n", "CoinCollectedTime"},
        {"gem pick-up", 0, kInCity, "call Gems.TeleportToNearest\nwait 2\n", ""},
        {"free coins from an advert", 0, std::string(kInCity) + kHome,
         "tap btnFreeVid\nwait-until ZBMsgBox.showing == true 15\nwait 1\n", "RewardedVideosWatched"},
        {"car bought in the garage", 5000,
         std::string("set SaveData.Coins 5000\n") + kInCity + kHome +
             "set TempData.showCarInGarage AldiQ7\ntap btnGarage\nwait-until MenuManager.CurrentMenu == "
             "MenuGarage 5\nwait 0.5\n",
         "tap btnPurchase\nwait 1\n", ""},
        {"daily reward claimed", 75, kRewardDue, "tap btnClaim\nwait 6\n", "LastDateOpened",
         [](const StoreContent& store) {
             const bool claimed = Text(store, "DailyReward", "0") == "4";
             EXPECT_EQ(claimed, Text(store, "LastDateOpened", "") == "20/07/2026 00:00:00")
                 << "the step and the day were saved apart";
             return claimed ? 500 : 0;
         }},
        // The avenue's camera (80 mph) from the junction behind it at full throttle: it pays as it
        // measures, with its completion.
        {"speed camera passed", 0, kInCity, "call Player.Teleport 2 0.6 13 0\nwait 0.5\nkey W down\nwait 10\n",
         "SpeepTrapDone_c462849f-6519-4bbb-91ee-136e51f01e33",
         [](const StoreContent& store) {
             return Text(store, "SpeepTrapDone_c462849f-6519-4bbb-91ee-136e51f01e33", "0") == "1" ? 100 : 0;
         }},
        // Driven past the first distance car's 6 km on the autopilot: the car is owned and driven
        // from then on, both saved or neither.
        {"car unlocked by distance", 0, std::string(kInCity) + "set SaveData.DistanceTravelled 5.995\n",
         "call Player.Autopilot on\nwait-until Car.NordMoostang.IsPurchased == true 60\nwait 1\n",
         "CarNordMoostangPurchased",
         [](const StoreContent& store) {
             EXPECT_EQ(Text(store, "CarNordMoostangPurchased", "0") == "1",
                       Text(store, "CurrentVehicle", "DadgeChallenger") == "NordMoostang")
                 << "the unlocked car and the current car were saved apart";
             return 0;
         }},
        {"paint bought with coins", 1000,
         std::string("set Adverts.mode unavailable\n") + kInCity + kHome +
             "tap btnGarage\nwait-until Garage.spawnedVehicle == DadgeChallenger 5\ntap btnCustomize\n"
             "set SaveData.Coins 1000\ntap CustomisationPaintItem.4\nwait 0.5\n",
         "tap btnApplyCash\nwait 1\n", "",
         [](const StoreContent& store) {
             const std::string paid = Text(store, "DadgeChallengerPaidColors", "");
             return paid.starts_with("True,False,False,False,True,") ? -400 : 0;
         }},
    };
    return actions;
}

class SweepTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SweepTest, KilledAfterAnyCommitTheActionIsAllOrNothing) {
    const Action& a = Actions()[GetParam()];
    SCOPED_TRACE(a.name);
    bool everDone = false;
    for (int commit = 1; commit <= 3; ++commit) {
        SCOPED_TRACE("killed after commit " + std::to_string(commit) + " of the action");
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        const fs::path report = dir.Path() / "committed.txt";
        const fs::path script = dir.Path() / "action.scn";
        {
            std::ofstream out(script);
            out << a.setUp << "crash-report " << report.string() << "\ncrash-after-commits " << commit << "\n"
                << a.action << "quit\n";
        }
        const int status = PlayScript(script, data, 1);
        // An action saved in fewer commits than this has been swept whole.
        if (commit > 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the action made no commit " << commit << " (exit "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
        const StoreContent store = CheckAfterCrash(data, report, a.startCoins, a.paidBy);
        if (*a.done) everDone = everDone || store.count(a.done) > 0;
    }
    if (*a.done) {
        EXPECT_TRUE(everDone) << "no kill landed after the action was saved: the sweep proved nothing";
    }
}

// Each case is named after its action, in words run together: "CoinPickUp", "CarBoughtInTheGarage".
std::string ActionName(const ::testing::TestParamInfo<std::size_t>& action) {
    std::string name;
    bool upper = true;
    for (const char c : std::string(Actions()[action.param].name)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Actions, SweepTest, ::testing::Range<std::size_t>(0, Actions().size()), ActionName);

}  // namespace
}  // namespace torvalo::test
