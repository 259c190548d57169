// The progress record: keys and defaults as the save file holds them, the order of change
// notifications, the distance driven, and the coin purchase (atomic across a crash).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>

#include "DataTestSupport.h"
#include "data/Utils.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::DateTime;
using platform::Prefs;
using Ids = VehicleIds::Ids;

// Stored(key) in these tests gives the raw row as a pair of type and text, and Reopen() makes the
// getters read from the store again instead of from values held in memory.
class SaveDataTest : public StoreFixture {};

TEST_F(SaveDataTest, FirstRunReadsEveryDefault) {
    EXPECT_EQ(SaveData::Coins(), 0);
    // The fallbacks are not uniformly zero: a new player owns ten gems and both volumes start at
    // 100, so a getter that fell back to 0 would fail here.
    EXPECT_EQ(SaveData::Gems(), 10);
    EXPECT_EQ(SaveData::DistanceTravelled(), 0.f);
    EXPECT_EQ(SaveData::EventsCompleted(), 0);
    EXPECT_EQ(SaveData::RewardedVideosWatched(), 0);
    EXPECT_EQ(SaveData::SfxVolume(), 100);
    EXPECT_EQ(SaveData::MusicVolume(), 100);
    EXPECT_EQ(SaveData::CurrentVehicle(), Ids::DadgeChallenger);
    EXPECT_EQ(SaveData::DailyRewards(), 0);
    EXPECT_EQ(SaveData::LastDateOpened(), DateTime::MinValue());
    // The getters are static, so plain function pointers can walk the ten flags. A failure prints
    // just flag(), without the name of the getter.
    for (bool (*flag)() : {&SaveData::HasRated, &SaveData::HasSeenGarage, &SaveData::OnboardingFirstOpen,
                           &SaveData::OnboardingHome, &SaveData::OnboardingGarage, &SaveData::OnboardingGameModes,
                           &SaveData::OnboardingGameplay, &SaveData::OnboardingHasSeenOffroad,
                           &SaveData::OnboardingHasSeenIndustrial, &SaveData::OnboardingHasSeenGarage})
        EXPECT_FALSE(flag());
}

// Each property writes its own key, with its own encoding: this is the save format.
TEST_F(SaveDataTest, EveryPropertyWritesItsKey) {
    // The values written below differ from the first-run defaults, so a setter that stored nothing
    // could not pass.
    SaveData::SetCoins(1250);
    SaveData::SetGems(12);
    SaveData::SetDistanceTravelled(13.5f);
    // The distance setter changes memory alone. Without this call there would be no
    // DistanceTravelled row for the table to find.
    SaveData::WriteToPrefs();
    SaveData::SetEventsCompleted(4);
    SaveData::SetRewardedVideosWatched(2);
    SaveData::SetSfxVolume(35);
    // Zero is a legal volume and not the default of 100, so it must be stored like any other
    // number and not be taken for "unset".
    SaveData::SetMusicVolume(0);
    SaveData::SetCurrentVehicle(Ids::AldiR8);
    SaveData::SetHasRated(true);
    SaveData::SetDailyRewards(3);
    // The half past two is there to be dropped: the date is stored at midnight with the day before
    // the month, so 2 March becomes "02/03/2024 00:00:00".
    SaveData::SetLastDateOpened(DateTime(2024, 3, 2, 14, 30, 0));
    SaveData::SetHasSeenGarage(true);
    SaveData::SetOnboardingFirstOpen(true);
    SaveData::SetOnboardingHome(true);
    SaveData::SetOnboardingGarage(true);
    SaveData::SetOnboardingGameModes(true);
    SaveData::SetOnboardingGameplay(true);
    SaveData::SetOnboardingHasSeenOffroad(true);
    SaveData::SetOnboardingHasSeenIndustrial(true);
    SaveData::SetOnboardingHasSeenGarage(true);
    // The choice is an optional value, empty until set, so this has to be asked before the next
    // call fills it.
    EXPECT_FALSE(SaveData::QualityChoice()) << "no quality chosen yet";
    SaveData::SetQualityChoice(DeviceRating::High);

    // Keys are not always the property names: DailyRewards is kept under DailyReward,
    // OnboardingGameModes under OnboardingGameMode, and OnboardingHasSeenOffroad under
    // OnboardingSeenOffroad. Changing a key to match its property would make existing saves read
    // as defaults. Flags are stored as the integer 1, while the car, the date and the quality are
    // stored as text.
    const std::pair<std::string, StoredRow> expected[] = {
        {"Coins", {"int", "1250"}},
        {"Gems", {"int", "12"}},
        {"DistanceTravelled", {"float", "13.5"}},
        {"EventsCompleted", {"int", "4"}},
        {"RewardedVideosWatched", {"int", "2"}},
        {"SfxVolume", {"int", "35"}},
        {"MusicVolume", {"int", "0"}},
        {"CurrentVehicle", {"text", "AldiR8"}},
        {"HasRated", {"int", "1"}},
        {"DailyReward", {"int", "3"}},
        {"LastDateOpened", {"text", "02/03/2024 00:00:00"}},
        {"HasSeenGarage", {"int", "1"}},
        {"OnboardingFirstOpen", {"int", "1"}},
        {"OnboardingHome", {"int", "1"}},
        {"OnboardingGarage", {"int", "1"}},
        {"OnboardingGameMode", {"int", "1"}},
        {"OnboardingGameplay", {"int", "1"}},
        {"OnboardingSeenOffroad", {"int", "1"}},
        {"OnboardingSeenIndustrial", {"int", "1"}},
        {"OnboardingSeenGarage", {"int", "1"}},
        {"QualityChoice", {"text", "High"}},
    };
    for (const auto& [key, row] : expected) EXPECT_EQ(Stored(key), row) << key;
    // A property added to the record fails here until it gets a row above. This compares counts
    // alone; the names are checked by the loop.
    EXPECT_EQ(SaveData::RecordKeys().size(), std::size(expected));

    // From here the values come back from the store, which also tests parsing the car name, the
    // date and the quality from their text.
    Reopen();
    EXPECT_EQ(SaveData::Coins(), 1250);
    EXPECT_EQ(SaveData::CurrentVehicle(), Ids::AldiR8);
    EXPECT_EQ(SaveData::LastDateOpened(), DateTime(2024, 3, 2));
    EXPECT_TRUE(SaveData::OnboardingHasSeenGarage());
    EXPECT_EQ(SaveData::QualityChoice(), DeviceRating::High);
    // There is no reopen before the next check, so DeleteAll has to clear the value held in memory
    // as well as the row.
    SaveData::DeleteAll();
    EXPECT_FALSE(SaveData::QualityChoice()) << "DeleteAll forgets the choice";
}

// Listeners of four different events push into one list, which makes the order between events
// visible and not just their number.
TEST_F(SaveDataTest, NotificationsFollowTheWriteInOrder) {
    std::vector<std::string> calls;
    // The inner lambda copies the name because the parameter is gone once record returns, but
    // refers to the list, which must outlive the listeners.
    auto record = [&](std::string name) { return [&calls, name] { calls.push_back(name); }; };
    // The events are static, so a listener left behind would write into dead locals. The
    // Subscription objects are declared after the locals they use and are therefore destroyed
    // before them.
    platform::Subscription a(SaveData::currencyUpdated, SaveData::currencyUpdated.Subscribe(record("currency")));
    platform::Subscription b(SaveData::onCoinCollected, SaveData::onCoinCollected.Subscribe(record("coin")));
    platform::Subscription c(SaveData::onGemCollected, SaveData::onGemCollected.Subscribe(record("gem")));
    platform::Subscription d(SaveData::onCarChange, SaveData::onCarChange.Subscribe(record("car")));
    std::vector<float> sfx, music;
    platform::Subscription e(SaveData::onSFXChanged, SaveData::onSFXChanged.Subscribe([&](float v) { sfx.push_back(v); }));
    platform::Subscription f(SaveData::onMusicChanged,
                             SaveData::onMusicChanged.Subscribe([&](float v) { music.push_back(v); }));

    SaveData::SetCoins(100);
    SaveData::SetCoins(40);  // lowering notifies the same way
    SaveData::SetGems(11);
    SaveData::SetCurrentVehicle(Ids::PoliceCar);
    // Each notification runs after its write: a listener reads the new value.
    int seenInside = -1;
    // This second listener on the coin event joins late and leaves the list alone, so the recorded
    // order is not disturbed.
    platform::Subscription g(SaveData::onCoinCollected,
                             SaveData::onCoinCollected.Subscribe([&] { seenInside = SaveData::Coins(); }));
    SaveData::SetCoins(7);
    SaveData::SetSfxVolume(35);
    SaveData::SetMusicVolume(100);

    // Two coin writes give currency, coin twice; the gem write gives currency, gem; the car gives
    // car alone, with no currency call; the last coin write adds the final pair.
    EXPECT_EQ(calls, (std::vector<std::string>{"currency", "coin", "currency", "coin", "currency", "gem", "car",
                                               "currency", "coin"}));
    EXPECT_EQ(seenInside, 7);
    // Volumes are kept as whole percentages but announced as fractions, so 35 arrives as 0.35. The
    // comparison is exact.
    EXPECT_EQ(sfx, (std::vector<float>{0.35f}));
    // 100 is already the music volume on a fresh store, so this also shows that setting an
    // unchanged value still notifies.
    EXPECT_EQ(music, (std::vector<float>{1.f}));
}

TEST_F(SaveDataTest, DistanceIsDeferredAndCopiedForTheHud) {
    // This goes straight to the store, behind SaveData's back, so the reopen is needed before the
    // getter can see it.
    Prefs::SetFloat("DistanceTravelled", 10.f);
    Reopen();
    EXPECT_EQ(SaveData::DistanceTravelled(), 10.f);  // read once at start
    float copyWhenNotified = -1.f, notified = -1.f;
    platform::Subscription s(SaveData::onDistanceUpdate, SaveData::onDistanceUpdate.Subscribe([&](float km) {
        notified = km;
        // The copy is taken inside the listener, so TempData has to be updated before the
        // notification goes out. Updating it afterwards would leave a stale number here.
        copyWhenNotified = TempData::distanceTravelled;
    }));
    SaveData::SetDistanceTravelled(SaveData::DistanceTravelled() + 1.f);  // one more kilometre driven
    EXPECT_EQ(SaveData::DistanceTravelled(), 11.f);
    EXPECT_EQ(notified, 11.f);
    EXPECT_EQ(copyWhenNotified, 11.f);
    // Memory already says 11 while the row still holds the 10 written at the start; the two differ
    // until a flush.
    EXPECT_EQ(Stored("DistanceTravelled"), (StoredRow{"float", "10.0"})) << "waits for the focus loss";
    SaveData::FlushDeferred();
    EXPECT_EQ(Stored("DistanceTravelled"), (StoredRow{"float", "11.0"}));
}

TEST_F(SaveDataTest, StoredCarNamingNoCarReadsTheFirstMember) {
    Prefs::SetString("CurrentVehicle", "Roadster");
    Reopen();
    // An unknown name is a different case from a missing key, which gives DadgeChallenger as on a
    // first run.
    EXPECT_EQ(SaveData::CurrentVehicle(), Ids::NordMoostang);
}

TEST_F(SaveDataTest, KeysFormedForPlacedObjects) {
    // The id of the placed object is appended unchanged to a fixed prefix, so two objects sharing
    // an id would share their saved state.
    EXPECT_EQ(SaveData::CoinCollectedKey("c-12"), "CoinCollected_c-12");
    EXPECT_EQ(SaveData::GemCollectedKey("g1"), "GemCollected_g1");
    EXPECT_EQ(SaveData::GemTimeCollectedKey("g1"), "TimeCollected_g1");
    // Unlike the other keys here, this one has no underscore between prefix and id.
    EXPECT_EQ(SaveData::UserEventTimeKey("e7"), "UserEventTimee7");
    // The prefixes for RampJump and SpeedTrap are not spelled like their enum members. They are
    // stored text, so a respelled prefix would no longer find events already marked as done.
    const std::pair<EventStunt, const char*> done[] = {{EventStunt::BoxSmash, "BoxSmashDone_x"},
                                                       {EventStunt::RampJump, "JumpRampeDone_x"},
                                                       {EventStunt::Sprint, "SprintDone_x"},
                                                       {EventStunt::SpeedTrap, "SpeepTrapDone_x"},
                                                       {EventStunt::Chase, "ChaseDone_x"}};
    for (const auto& [kind, key] : done) EXPECT_EQ(SaveData::EventDoneKey(kind, "x"), key);
}

// Numbers no game could have written read as their defaults, each with one line naming the key.
TEST_F(SaveDataTest, StoredNumbersThatMakeNoSenseReadAsTheDefault) {
    // One bad row: the key expected in the log, the write that plants it, and a check that its
    // getter gives the default.
    struct Case {
        const char* key;
        std::function<void()> store;
        std::function<bool()> readsDefault;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so a test for "below zero" alone would let it through.
    // Infinity passes such a test too. The gem case must return 10, not 0, which tells the default
    // apart from clamping.
    const Case cases[] = {
        {"DistanceTravelled", [] { Prefs::SetFloat("DistanceTravelled", std::nanf("")); },
         [] { return SaveData::DistanceTravelled() == 0.f; }},
        {"DistanceTravelled", [inf] { Prefs::SetFloat("DistanceTravelled", inf); },
         [] { return SaveData::DistanceTravelled() == 0.f; }},
        {"DistanceTravelled", [] { Prefs::SetFloat("DistanceTravelled", -1000.f); },
         [] { return SaveData::DistanceTravelled() == 0.f; }},
        {"Coins", [] { Prefs::SetInt("Coins", -50); }, [] { return SaveData::Coins() == 0; }},
        {"Gems", [] { Prefs::SetInt("Gems", std::numeric_limits<std::int32_t>::min()); },
         [] { return SaveData::Gems() == 10; }},
        {"SfxVolume", [] { Prefs::SetInt("SfxVolume", 250); }, [] { return SaveData::SfxVolume() == 100; }},
        {"MusicVolume", [] { Prefs::SetInt("MusicVolume", -1); }, [] { return SaveData::MusicVolume() == 100; }},
        {"DailyReward", [] { Prefs::SetInt("DailyReward", -3); }, [] { return SaveData::DailyRewards() == 0; }},
    };
    // Bad rows from earlier cases may still be in the store. They add no log lines because a case
    // asks just its own getter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.store();
        Reopen();
        // Capturing starts after the reopen, so the message has to come from the first read of the
        // value and not from opening the store.
        platform::LogCapture log;
        EXPECT_TRUE(c.readsDefault());
        EXPECT_TRUE(c.readsDefault()) << "a second read differs";
        // This counts the lines of both reads together: the second must return the default without
        // complaining again.
        ASSERT_EQ(log.Lines().size(), 1u);
        // The quotes are part of the search, so the message must hold the exact key and not a
        // longer word containing it.
        EXPECT_NE(log.Lines()[0].find(std::string("\"") + c.key + "\""), std::string::npos) << log.Lines()[0];
    }
    // The edges of the ranges still read as stored.
    Prefs::SetInt("Coins", std::numeric_limits<std::int32_t>::max());
    // Reading back 0 proves that the lower edge is accepted, since a rejected volume would come
    // back as 100.
    Prefs::SetInt("SfxVolume", 0);
    Prefs::SetFloat("DistanceTravelled", 0.f);
    Reopen();
    EXPECT_EQ(SaveData::Coins(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SaveData::SfxVolume(), 0);
}

TEST_F(SaveDataTest, BalancesSaturateInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        int balance;
        std::int64_t amount;
        int result;
    };
    // 2147483600 + 100 is 2147483700, above the limit of 2147483647, so it stops there; 5 - 10
    // stops at 0. The amounts of 2 to the 40th need 64 bits throughout: cut to 32 bits they would
    // become 0 and leave the balance unchanged.
    const Case cases[] = {{2147483600, 100, kMax}, {kMax, kMax, kMax},           {5, -10, 0},
                          {100, -100, 0},          {0, std::int64_t(1) << 40, kMax}, {7, 0, 7},
                          {kMax, -(std::int64_t(1) << 40), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        // Setting the balance first makes the cases independent of each other. Coins and gems must
        // follow the same limits.
        SaveData::SetCoins(c.balance);
        SaveData::AddCoins(c.amount);
        EXPECT_EQ(SaveData::Coins(), c.result);
        SaveData::SetGems(c.balance);
        SaveData::AddGems(c.amount);
        EXPECT_EQ(SaveData::Gems(), c.result);
    }
    // One coin of room is left, so adding 5 has to clamp. The reopen then shows that the clamped
    // number was stored.
    SaveData::SetCoins(kMax - 1);
    SaveData::AddCoins(5);
    Reopen();
    EXPECT_EQ(SaveData::Coins(), kMax) << "the saturated balance is what is saved";
}

// --- purchases --------------------------------------------------------------------------------

class Purchase : public StoreFixture {
protected:
    // The hook is set after the base fixture is ready. It copies both texts, since a string_view
    // need not stay valid after the call.
    void SetUp() override {
        StoreFixture::SetUp();
        Utils::showMessageBox = [this](std::string_view title, std::string_view text) {
            shown.emplace_back(std::string(title), std::string(text));
        };
    }
    void TearDown() override {
        // The hook is static and captures this fixture, so it is emptied before the fixture goes
        // away.
        Utils::showMessageBox = {};
        StoreFixture::TearDown();
    }
    // Title and text of the message boxes raised since the last clear, in order.
    std::vector<std::pair<std::string, std::string>> shown;
};

TEST_F(Purchase, TakesCoinsOnlyWhenTheBalanceAllows) {
    // show asks for a message on refusal, while messageShown is what must really happen; the two
    // differ whenever the purchase succeeds or the price is negative.
    struct Case {
        int coins, cost;
        bool show, bought;
        int after;
        bool messageShown;
    };
    // A balance equal to the price is enough: 500 for 500 leaves 0, while 499 is refused. A price
    // of 0 counts as a purchase even with no coins. The refusal of -5 stays silent although a
    // message was asked for, because coins are not what is lacking.
    const Case cases[] = {
        {499, 500, true, false, 499, true},   {499, 500, false, false, 499, false}, {500, 500, false, true, 0, false},
        {10, 0, true, true, 10, false},       {0, 0, true, true, 0, false},         {1000, 1, true, true, 999, false},
        {10, -5, true, false, 10, false},  // a negative price would pay the player
    };
    for (const Case& c : cases) {
        SaveData::SetCoins(c.coins);
        shown.clear();
        // Spending reported by earlier cases is dropped, so the count and the sum below belong to
        // this case alone.
        platform::ServicesReset();
        EXPECT_EQ(Utils::AttemptToPurchase(c.cost, c.show), c.bought) << c.coins << " " << c.cost;
        EXPECT_EQ(SaveData::Coins(), c.after);
        // This reads the store directly; a balance changed in memory without being written would
        // show here, and a missing row would give -1.
        EXPECT_EQ(Prefs::GetInt("Coins", -1), c.after);
        EXPECT_EQ(!shown.empty(), c.messageShown);
        if (c.messageShown) {
            EXPECT_EQ(shown.front(), (std::pair<std::string, std::string>{
                                         "Not Enough Coins", "You do not have enough coins to complete this purchase!"}));
        }
        const auto spends = AnalyticsReports(platform::AnalyticsService::Kind::Spend);
        // Free purchases are reported too, with a spend of 0. The assertion stops the test before
        // spends[0] could be read from an empty list.
        ASSERT_EQ(spends.size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(spends[0].category, "Coin");
            EXPECT_EQ(platform::AnalyticsService::Spent("Coin"), c.cost);
        }
    }
}

TEST_F(Purchase, CoinsAndItemAreOneCommit) {
    SaveData::SetCoins(1000);
    SaveData::ZBSaveBool owned("CarTestPurchased", false);
    int commits = 0;
    // Installed after the starting balance is written, so that write is not counted.
    Prefs::SetCommitObserver([&] { ++commits; });
    // The grant runs inside the purchase's batch, so taking the coins and storing the item end in
    // a single commit. Two commits would leave a gap in which a crash could separate them.
    EXPECT_TRUE(Utils::AttemptToPurchase(300, false, [&] { owned.SetValue(true); }));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Stored("Coins"), (StoredRow{"int", "700"}));
    EXPECT_EQ(Stored("CarTestPurchased"), (StoredRow{"int", "1"}));

    // Not affordable: the grant never runs.
    bool granted = false;
    // 700 coins are left and the price is 5000.
    EXPECT_FALSE(Utils::AttemptToPurchase(5000, false, [&] { granted = true; }));
    EXPECT_FALSE(granted);
    // The refusal wrote nothing, so the count still stands at the one commit of the first
    // purchase.
    EXPECT_EQ(commits, 1);
}

TEST_F(Purchase, AFailingGrantTakesNoCoins) {
    SaveData::SetCoins(1000);
    SaveData::SetDistanceTravelled(3.5f);  // a deferred change that must survive the rollback
    SaveData::ZBSaveBool owned("CarTestPurchased", false);
    // The listener reads the balance anew at each call, so the last call decides. Without a
    // notification after the rollback, the screen would be left at 700 or untouched at -1.
    int balanceShown = -1;
    platform::Subscription s(SaveData::currencyUpdated,
                             SaveData::currencyUpdated.Subscribe([&] { balanceShown = SaveData::Coins(); }));
    EXPECT_THROW(Utils::AttemptToPurchase(300, false,
                                          [&] {
                                              // The item is set before the throw, so there is a
                                              // real change to undo, both in the batch and in the
                                              // value held by the object.
                                              owned.SetValue(true);
                                              throw std::runtime_error("the item cannot be granted");
                                          }),
                 std::runtime_error);
    // The exception reaches the caller, but by then memory is back to its earlier state; no reopen
    // is needed to see the old balance.
    EXPECT_EQ(SaveData::Coins(), 1000);
    EXPECT_FALSE(owned.Value());
    EXPECT_EQ(balanceShown, 1000) << "the top bar is told the balance is back";
    EXPECT_EQ(Stored("Coins"), (StoredRow{"int", "1000"}));
    // The row must be absent, not 0: it did not exist before the purchase, and a rollback restores
    // that.
    EXPECT_FALSE(Stored("CarTestPurchased").has_value());
    // Spending may be reported only once the grant has succeeded, or the figures would include a
    // purchase that was undone.
    EXPECT_TRUE(AnalyticsReports(platform::AnalyticsService::Kind::Spend).empty());
    EXPECT_EQ(SaveData::DistanceTravelled(), 3.5f);
}

// A child process buys with the process killed at each moment of the write sequence; a new run
// always finds either the coins taken and the item owned, or neither.
TEST_F(Purchase, AKillAtAnyMomentLeavesBothOrNeither) {
    // The moments in the order they occur. The first three come before the commit and must leave
    // the old state; the last must leave the new one.
    enum KillAt { BeforePurchase, AfterCoinsInsideBatch, AfterItemInsideBatch, AfterCommit };
    for (KillAt killAt : {BeforePurchase, AfterCoinsInsideBatch, AfterItemInsideBatch, AfterCommit}) {
        // The store is closed before its directory is removed, and the child then opens it for
        // itself. Each round starts from an empty directory, so an item bought in one cannot
        // appear in the next.
        platform::Prefs::Close();
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(Dir());
        // SIGKILL cannot be caught and runs no destructors, so the child gets no chance to finish
        // or undo its writes on the way out.
        const int status = RunChild([&] {
            std::string error;
            // An ordinary exit code makes the signal check below fail, so a store that did not
            // open is not mistaken for a kill.
            if (!Prefs::Open(Dir(), &error)) return 3;
            ResetGameData();
            // This write must already be durable when the kill comes, since the parent expects
            // 1000 coins in the rounds where the purchase is lost.
            SaveData::SetCoins(1000);
            if (killAt == BeforePurchase) std::raise(SIGKILL);
            SaveData::ZBSaveBool owned("CarTestPurchased", false);
            // Installed after the starting balance is stored; any earlier and that commit would
            // trigger the kill. The observer runs on the purchase's commit, before
            // AttemptToPurchase returns.
            if (killAt == AfterCommit) Prefs::SetCommitObserver([] { std::raise(SIGKILL); });
            Utils::AttemptToPurchase(300, false, [&] {
                if (killAt == AfterCoinsInsideBatch) std::raise(SIGKILL);
                owned.SetValue(true);
                if (killAt == AfterItemInsideBatch) std::raise(SIGKILL);
            });
            // Reached only if no kill took place, which the parent then reports as a failure.
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt;
        Reopen();
        const int coins = SaveData::Coins();
        const bool owned = Prefs::GetInt("CarTestPurchased", 0) == 1;
        // The coins must match the item that was found: 700 with it, 1000 without it.
        EXPECT_EQ(coins, 1000 - (owned ? 300 : 0)) << killAt;
        // Consistency alone would also accept a purchase that was never saved, so the expected
        // outcome is fixed for each moment as well.
        EXPECT_EQ(owned, killAt == AfterCommit) << killAt;
    }
}

}  // namespace
}  // namespace torvalo::test
