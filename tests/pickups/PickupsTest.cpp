// Coins and gems: pick-up once, the saved flags across a reopened store, the two-hour respawn
// with its countdown labels, and gems that never return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "pickups/Coin.h"
#include "pickups/CoinController.h"
#include "pickups/CoinUI.h"
#include "pickups/Gem.h"
#include "pickups/GemController.h"
#include "pickups/IndicatorUpdater.h"
#include "pickups/PickupHooks.h"
#include "pickups/PickupsScene.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficHooks.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/WorldLabel.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using platform::TimeSpan;

// A fixed start time, so that elapsed times such as 7201 s are counted from a known instant.
const platform::DateTime kStart(2024, 3, 1, 12, 0, 0);

// Each test gets its own store in a temporary folder, and the pickup hooks read from or write to
// the fixture's members. A test steers the game by assigning hudShowing, eventRunning or
// playerPos, and reads what the player was told from popups and notices.
class PickupsTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // Saved values are cached outside the store, so the caches are dropped once the new store
        // is open. Otherwise a test could read the coins or gems of the one before.
        SaveData::ResetAllCaches();
        TempData::Reset();
        PickupHooks::Reset();
        // The hooks capture this fixture, which is why TearDown resets them before the members
        // they point to are gone.
        PickupHooks::isHudShowing = [this] { return hudShowing; };
        PickupHooks::isEventRunning = [this] { return eventRunning; };
        PickupHooks::playerPosition = [this] { return std::optional<platform::Vec3>(playerPos); };
        PickupHooks::showCoinPopup = [this](const std::string& m) { popups.push_back(m); };
        PickupHooks::showCoinCollected = [this](int c, int t) { notices.push_back({c, t}); };
        platform::Clock::SetNow(kStart);
        player_ = platform::SceneObject::Create("PlayerCar");
        player_->tag = "Player";
        playerCollider_ = player_->AddComponent<platform::SphereCollider>();
        // A collider whose object gets no "Player" tag, used to show that a touch by anything else
        // pays nothing.
        stranger_ = platform::SceneObject::Create("Traffic")->AddComponent<platform::SphereCollider>();
    }
    void TearDown() override {
        PickupHooks::Reset();
        platform::Clock::ResetOffset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A map root with the two controllers, coins c0.. and gems g0.. at 10 m steps along x.
    void BuildMap(int coinCount, int gemCount, int labels = 4) {
        // Everything built here is a child of the map, so UnloadMap ends it all by destroying one
        // object.
        map_ = platform::SceneObject::Create("Map");
        coins_ = map_->AddComponent<CoinController>();
        gems_ = map_->AddComponent<GemController>();
        for (int i = 0; i < coinCount; ++i) {
            platform::SceneObject* o = platform::SceneObject::Create("c" + std::to_string(i), &map_->transform());
            o->transform().SetLocalPosition({10.0f * float(i), 0.3f, 0.0f});
            auto* coin = o->AddComponent<Coin>();
            // The guid ends up in the store's keys, as in "CoinCollected_c0". Building the map
            // again gives the same names, so the new coins find the records left by the old ones.
            coin->guid = o->name;
            coins_->worldCoins.emplace_back(coin);
        }
        for (int i = 0; i < gemCount; ++i) {
            platform::SceneObject* o = platform::SceneObject::Create("g" + std::to_string(i), &map_->transform());
            auto* gem = o->AddComponent<Gem>();
            gem->guid = o->name;
            gems_->worldGems.emplace_back(gem);
        }
        for (int i = 0; i < labels; ++i) {
            platform::SceneObject* o = platform::SceneObject::Create("CoinUI", &map_->transform());
            coins_->coinUI.push_back(o->AddComponent<CoinUI>());
            // Labels start hidden; a coin that counts down near the player brings one into view.
            o->SetActive(false);
        }
        // The lists must be complete before this first frame: by its end the controllers have
        // counted their items and applied the saved flags, and tests check both straight after
        // BuildMap.
        Frames(1);
    }
    /// Ends the map, as leaving it does.
    void UnloadMap() {
        // The map_, coins_ and gems_ pointers keep their old values, so CoinAt and GemAt must not
        // be used again until BuildMap has set new ones.
        platform::SceneObject::Destroy(map_);
        Frames(1);
    }
    Coin* CoinAt(int i) { return coins_->worldCoins[i].Get(); }
    Gem* GemAt(int i) { return gems_->worldGems[i].Get(); }
    /// What events call: the cells' toggle, over one loaded cell holding every coin and gem.
    void ToggleCollectables(bool visible) {
        // The cell is filled once, from the map that exists at the first call, so a test that
        // toggles collectables must stay with a single map.
        if (!cells_) {
            platform::SceneObject* o = platform::SceneObject::Create("Cells");
            o->SetActive(false);
            cells_ = o->AddComponent<Zebrik::Traffic::SpacialPartitioner>();
            Zebrik::Traffic::Container& cell = cells_->partitions.emplace_back();
            cell.isLoaded = true;
            for (const auto& c : coins_->worldCoins) cell.coins.emplace_back(&c.Get()->sceneObject());
            for (const auto& g : gems_->worldGems) cell.gems.emplace_back(&g.Get()->sceneObject());
            // Joins the cells to the pickups: hiding a coin through its cell must also let go of
            // the countdown label it holds, which the label test checks.
            Zebrik::Traffic::TrafficHooks::releaseCoinLabel = PickupsScene::ReleaseCoinLabel;
        }
        cells_->ToggleCollectables(visible);
    }
    // Calls the trigger handler directly, with no physics step. The pick-up therefore happens at
    // once, wherever the coin and the player stand, even on a coin whose object is inactive.
    void Touch(Coin* c) { c->OnTriggerEnter(*playerCollider_); }
    void Touch(Gem* g) { g->OnTriggerEnter(*playerCollider_); }

    TempDir dir_;
    platform::SceneObject* player_ = nullptr;
    platform::SphereCollider* playerCollider_ = nullptr;
    platform::SphereCollider* stranger_ = nullptr;
    platform::SceneObject* map_ = nullptr;
    CoinController* coins_ = nullptr;
    GemController* gems_ = nullptr;
    Zebrik::Traffic::SpacialPartitioner* cells_ = nullptr;
    bool hudShowing = true, eventRunning = false;
    // Stands apart from the transform of player_: the countdown labels go by this position, while
    // the indicator test moves player_ itself.
    platform::Vec3 playerPos{0.0f};
    std::vector<std::string> popups;
    // Pairs of coins collected so far and coins on the map, in that order.
    std::vector<std::pair<int, int>> notices;
};

TEST(PickupAwards, FollowTheMoneyMultiplier) {
    struct Case {
        int multiplier, coins, gems;
    };
    // The awards fit 25 coins or 1 gem times multiplier / 100, with halves rounded to the even
    // number and at least 1 paid. For 150, 37.5 coins give 38 and 1.5 gems give 2; for 250, 62.5
    // gives 62 and 2.5 gives 2. For 10, 0.1 gem would round to 0, so the minimum of 1 applies, as
    // it does for zero and negative multipliers.
    const Case cases[] = {{100, 25, 1}, {10, 2, 1}, {0, 1, 1}, {-40, 1, 1}, {150, 38, 2}, {250, 62, 2}, {350, 88, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(Coin::AwardFor(c.multiplier), c.coins) << c.multiplier;
        EXPECT_EQ(Gem::AwardFor(c.multiplier), c.gems) << c.multiplier;
    }
}

TEST_F(PickupsTest, ACoinPaysOnceAndOnlyToThePlayer) {
    BuildMap(2, 0);
    EXPECT_EQ(Coin::CoinsToBeAwardedOnCollection, 25);
    EXPECT_EQ(coins_->totalCoins, 2);
    EXPECT_TRUE(CoinAt(0)->IsRaised());
    const int before = SaveData::Coins();

    CoinAt(0)->OnTriggerEnter(*stranger_);
    EXPECT_EQ(SaveData::Coins(), before);

    Touch(CoinAt(0));
    EXPECT_EQ(SaveData::Coins(), before + 25);
    EXPECT_EQ(platform::Prefs::GetInt("CoinCollected_c0", 0), 1);
    EXPECT_EQ(platform::Prefs::GetInt("CoinCollected_c1", 0), 0);
    EXPECT_EQ(coins_->coinsCollected, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(1, 2));

    // A collected coin is not checked for being hidden until 1.2 s have passed, as it does not
    // have to vanish on the frame of the touch.
    RunFor(1.2);
    // Coins do not respawn this run: the coin is gone and cannot pay again.
    EXPECT_FALSE(CoinAt(0)->sceneObject().activeSelf());
    Touch(CoinAt(0));
    EXPECT_EQ(SaveData::Coins(), before + 25);
    EXPECT_EQ(coins_->coinsCollected, 1);
}

TEST_F(PickupsTest, ACollectedCoinThatStaysOutTellsThePlayerToComeBack) {
    // With respawning on, a collected coin's object stays active but lowered, so it can still be
    // touched and answer with a message.
    TempData::coinsRespawnable = true;
    BuildMap(1, 0);
    Touch(CoinAt(0));
    RunFor(1.2);
    EXPECT_TRUE(CoinAt(0)->sceneObject().activeSelf());
    EXPECT_FALSE(CoinAt(0)->IsRaised());
    Touch(CoinAt(0));
    // The fresh store starts at no coins, so 25 means that the first touch paid and the second did
    // not.
    EXPECT_EQ(SaveData::Coins(), 25);
    EXPECT_EQ(popups, std::vector<std::string>{"Coin will be available later"});
}

TEST_F(PickupsTest, CollectedItemsStayCollectedAfterTheStoreIsReopened) {
    BuildMap(2, 2);
    // Gems are compared with the count before the touch, so the test does not depend on how many a
    // new player starts with.
    const int gemsBefore = SaveData::Gems();
    Touch(CoinAt(1));
    Touch(GemAt(0));
    RunFor(1.2);
    UnloadMap();
    platform::Prefs::Close();
    std::string error;
    ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
    // Without this the checks below could pass on cached values and prove nothing about what was
    // written to the store.
    SaveData::ResetAllCaches();

    BuildMap(2, 2);
    EXPECT_EQ(SaveData::Coins(), 25);
    EXPECT_EQ(SaveData::Gems(), gemsBefore + 1);
    // Nothing has been touched on this second map, so the count can come only from the saved
    // flags.
    EXPECT_EQ(coins_->coinsCollected, 1);
    EXPECT_EQ(gems_->gemsCollected, 1);
    EXPECT_EQ(gems_->totalGems, 2);
    EXPECT_TRUE(CoinAt(0)->sceneObject().activeSelf());
    EXPECT_FALSE(CoinAt(1)->sceneObject().activeSelf());
    EXPECT_FALSE(GemAt(0)->sceneObject().activeSelf());
    EXPECT_TRUE(GemAt(1)->sceneObject().activeSelf());
    EXPECT_EQ(platform::Prefs::GetString("TimeCollected_g0"), kStart.ToString());
}

TEST_F(PickupsTest, CoinsRespawnTwoHoursAfterTheFirstPickUpOnlyWhenSwitchedOn) {
    struct Case {
        bool respawn;
        double elapsed;  // s after the first pick-up
        bool back;
    };
    // The limit is strict: at exactly 7200 s the coins are still out, and one second later they
    // are back. With respawning off, even a whole day brings nothing back.
    const Case cases[] = {{true, 7199, false}, {true, 7200, false}, {true, 7201, true}, {false, 7201, false}, {false, 86400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.respawn << " " << c.elapsed);
        // Each case starts from an empty store, or the flags and the pick-up time of the previous
        // one would carry over.
        platform::Prefs::DeleteAll();
        SaveData::ResetAllCaches();
        platform::Clock::SetNow(kStart);
        TempData::coinsRespawnable = c.respawn;
        BuildMap(2, 1);
        Touch(CoinAt(0));
        Touch(GemAt(0));
        // Read straight after the touches, with no frame in between, because it is compared for
        // equality with the saved pick-up time below.
        const platform::DateTime first = platform::Clock::UtcNow();
        // A second coin later in the spell does not move the clock.
        platform::Clock::Advance(600);
        Touch(CoinAt(1));
        EXPECT_EQ(CoinController::CoinCollectedTime().Value(), first);
        RunFor(1.2);
        EXPECT_TRUE(CoinAt(0)->IsCollected());
        // Sets the time outright, counted from the first pick-up, so the 600 s advance does not
        // add to it. At 7201 s the second coin has been out for only 6601 s, yet it returns with
        // the first, since all coins share one clock.
        platform::Clock::SetNow(first.AddSeconds(c.elapsed));
        // Asked for directly, so the result belongs to this exact second and not to whenever the
        // controller next checks by itself.
        coins_->CheckRespawn(coins_->worldCoins.size());
        EXPECT_EQ(!CoinAt(0)->IsCollected(), c.back);
        EXPECT_EQ(!CoinAt(1)->IsCollected(), c.back);
        EXPECT_EQ(CoinAt(0)->IsRaised(), c.back);
        EXPECT_EQ(coins_->coinsCollected, c.back ? 0 : 2);
        EXPECT_TRUE(GemAt(0)->IsCollected());
        EXPECT_FALSE(GemAt(0)->sceneObject().activeSelf());
        if (c.back) {
            EXPECT_EQ(popups.back(), "All Coins Have Respawned");
            // MinValue means that no countdown is running; the next coin picked up starts a new
            // one.
            EXPECT_EQ(CoinController::CoinCollectedTime().Value(), platform::DateTime::MinValue());
        }
        RunFor(1.0);
        EXPECT_TRUE(GemAt(0)->IsCollected());
        UnloadMap();
        // Cleared so that a respawn message from one case cannot satisfy the check in a later one.
        popups.clear();
    }
}

TEST_F(PickupsTest, RespawnWaitsForTheHudAndForTheEventToEnd) {
    TempData::coinsRespawnable = true;
    BuildMap(1, 0);
    Touch(CoinAt(0));
    // Three hours is well past the two-hour limit, so from here only the HUD and the event can
    // hold the respawn back. No direct CheckRespawn call is made: the controller has to notice by
    // itself as frames run.
    platform::Clock::Advance(3 * 3600);
    hudShowing = false;
    RunFor(2.0);
    EXPECT_TRUE(CoinAt(0)->IsCollected());
    hudShowing = true;
    eventRunning = true;
    RunFor(2.0);
    EXPECT_TRUE(CoinAt(0)->IsCollected());
    eventRunning = false;
    RunFor(1.0);
    EXPECT_FALSE(CoinAt(0)->IsCollected());
}

TEST_F(PickupsTest, AMapStartedWithNoClockRunningRespawnsEveryCoin) {
    // The flags are written without any pick-up time, so there is no countdown that could ever end
    // for these coins. Starting the map has to free them at once.
    platform::Prefs::SetInt("CoinCollected_c0", 1);
    platform::Prefs::SetInt("CoinCollected_c2", 1);
    TempData::coinsRespawnable = true;
    BuildMap(3, 0);
    EXPECT_EQ(coins_->coinsCollected, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(CoinAt(i)->IsCollected()) << i;
        EXPECT_TRUE(CoinAt(i)->IsRaised()) << i;
    }
    // The default is 1, so reading 0 shows that the cleared flag was really written to the store.
    EXPECT_EQ(platform::Prefs::GetInt("CoinCollected_c2", 1), 0);
}

TEST_F(PickupsTest, CountdownLabelsFollowThePlayerAndShareTheLastOne) {
    TempData::coinsRespawnable = true;
    BuildMap(3, 0, 1);
    // The player stands at x = 0, with the first two coins at 0 m and 10 m. This one is moved from
    // 20 m to 200 m, out of label range.
    CoinAt(2)->transform().SetLocalPosition({200.0f, 0.3f, 0.0f});
    for (int i = 0; i < 3; ++i) Touch(CoinAt(i));
    platform::Clock::Advance(1800);
    RunFor(1.3);
    CoinUI* label = coins_->coinUI[0];
    // Both near coins hold the single label; the far one none.
    EXPECT_EQ(CoinAt(0)->coinUIHolder, label);
    EXPECT_EQ(CoinAt(1)->coinUIHolder, label);
    EXPECT_EQ(CoinAt(2)->coinUIHolder, nullptr);
    EXPECT_TRUE(label->IsShown());
    // 1800 s of the 7200 s have gone, which leaves 01:30:00, and the 1.3 s run takes it just below
    // that, to 01:29:5x. Only the first four characters are compared, so the exact second does not
    // matter.
    EXPECT_EQ(label->txtTimer.substr(0, 4), "01:2");
    for (const auto& [left, text] : {std::pair{TimeSpan(1, 2, 3), "01:02:03"}, std::pair{TimeSpan(0, 0, 0), "00:00:00"},
                                     std::pair{TimeSpan(1, 59, 59), "01:59:59"}, std::pair{TimeSpan(23, 5, 9), "23:05:09"}})
        EXPECT_EQ(Coin::CountdownText(left), text);

    // Now the nearest coin is 300 m away, so the label has to be given up and hidden.
    playerPos = {500.0f, 0.0f, 0.0f};
    RunFor(1.0);
    EXPECT_EQ(CoinAt(0)->coinUIHolder, nullptr);
    EXPECT_FALSE(label->IsShown());

    playerPos = {0.0f, 0.0f, 0.0f};
    RunFor(1.0);
    // The label must be held again before the toggle, or finding it hidden afterwards would prove
    // nothing.
    ASSERT_EQ(CoinAt(0)->coinUIHolder, label);
    ToggleCollectables(false);
    EXPECT_FALSE(label->IsShown());
    EXPECT_FALSE(CoinAt(0)->sceneObject().activeSelf());
    ToggleCollectables(true);
    EXPECT_TRUE(CoinAt(0)->sceneObject().activeSelf());
}

TEST_F(PickupsTest, ShowingCollectablesKeepsCollectedOnesHiddenWhenCoinsStayOut) {
    BuildMap(2, 2);
    Touch(CoinAt(0));
    Touch(GemAt(1));
    RunFor(1.2);
    ToggleCollectables(false);
    // Showing everything again must pass over the collected coin and gem, although the cell lists
    // them beside the others.
    ToggleCollectables(true);
    EXPECT_FALSE(CoinAt(0)->sceneObject().activeSelf());
    EXPECT_TRUE(CoinAt(1)->sceneObject().activeSelf());
    EXPECT_TRUE(GemAt(0)->sceneObject().activeSelf());
    EXPECT_FALSE(GemAt(1)->sceneObject().activeSelf());
}

TEST_F(PickupsTest, TheIndicatorFacesItsTargetAndReadsTheDistance) {
    platform::SceneObject* marker = platform::SceneObject::Create("Marker");
    auto* indicator = marker->AddComponent<IndicatorUpdater>();
    // Scale runs in a straight line from 1 at 0 m to 3 at 100 m, so 50 m gives 2. Past the last
    // key it holds its value, which is why 1250 m still gives 3.
    indicator->scaleSize = {{0.0f, 1.0f}, {100.0f, 3.0f}};
    player_->transform().SetPosition({0.0f, 0.0f, 1250.0f});
    PickupHooks::playerCar = [this] { return player_; };
    Frames(1);
    EXPECT_EQ(indicator->txtDistance, "1,250m");
    EXPECT_FLOAT_EQ(marker->transform().localScale().x, 3.0f);
    EXPECT_FLOAT_EQ(indicator->EvaluateScale(50.0f), 2.0f);
    // The marker is at the origin and the player straight along z, so a dot product of 1 means
    // that it faces the player.
    EXPECT_NEAR(glm::dot(marker->transform().forward(), platform::Vec3(0, 0, 1)), 1.0f, 1e-4f);
    // Its label stands down while an event is played or the HUD is covered, and comes back after.
    indicator->label = marker->AddComponent<platform::ui::WorldLabel>();
    // The label shows only with no event running and the HUD visible. The list returns to that
    // state twice, to show that the label comes back, and ends on it.
    for (const auto& [running, hudShown] : {std::pair{true, true}, {false, true}, {false, false}, {true, false}, {false, true}}) {
        eventRunning = running;
        hudShowing = hudShown;
        Frames(1);
        EXPECT_EQ(indicator->label->enabled(), !running && hudShown) << running << hudShown;
    }
    // The read-out follows the shown metres, a label attached late included.
    EXPECT_EQ(indicator->label->text(), "1,250m");
    // Metres are rounded to the nearest whole number: 30.6 reads 31 and 0.2 reads 0. The first
    // step moves the player by 0.4 m and must leave the text as it was.
    for (const auto& [z, shown] : {std::pair{1250.4f, "1,250m"}, {30.6f, "31m"}, {0.2f, "0m"}}) {
        player_->transform().SetPosition({0.0f, 0.0f, z});
        Frames(1);
        EXPECT_EQ(indicator->txtDistance, shown);
        EXPECT_EQ(indicator->label->text(), shown);
    }
}

}  // namespace
}  // namespace torvalo::test
