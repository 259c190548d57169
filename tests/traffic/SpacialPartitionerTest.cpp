// The cells around the player: which cell holds the car, what loads and unloads as it moves,
// decorations a few a frame, quality and performance, collectables, traffic lights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrafficFixture.h"
#include "data/TempData.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficHooks.h"
#include "traffic/TrafficLight.h"

namespace torvalo::test {
namespace {

using platform::SceneObject;
using platform::Vec3;
using Zebrik::Traffic::Container;
using Zebrik::Traffic::SpacialPartitioner;
using Zebrik::Traffic::TrafficHooks;
using Zebrik::Traffic::TrafficLight;

// Tests share one pattern: Grid builds the cells, MoveTo places the car, and time or a direct call
// makes the partitioner act. It reaches the car and both events through the static TrafficHooks,
// so those hooks are part of the state every test depends on.
class SpacialPartitionerTest : public TrafficFixture {
protected:
    // Both resets come first because the hooks and TempData are static and may still hold values
    // from an earlier test. The hooks are then filled here, before Grid starts a partitioner that
    // subscribes through them.
    SpacialPartitionerTest() {
        TrafficHooks::Reset();
        TempData::Reset();
        player = SceneObject::Create("PlayerCar");
        TrafficHooks::playerCar = [this] { return &player->transform(); };
        TrafficHooks::qualityChangeHub = [this] { return &quality; };
        TrafficHooks::lowPerformanceHub = [this] { return &lowPerformance; };
    }
    // The hook lambdas capture this, so they have to be cleared before the fixture's members go
    // away.
    ~SpacialPartitionerTest() override {
        TrafficHooks::Reset();
        TempData::Reset();
    }

    /// A grid of cells of 500 m, cell (0, 0) centred on the origin; each cell holds a road, a coin,
    /// a gem, a traffic light and `decorations` decoration groups.
    SpacialPartitioner* Grid(int nx, int nz, int decorations = 2) {
        SceneObject* holder = SceneObject::Create("Cells");
        // The holder is inactive while the component is added and filled, and is activated after
        // the loops. The partitioner therefore starts with the full list of cells.
        holder->SetActive(false);
        cells = holder->AddComponent<SpacialPartitioner>();
        for (int x = 0; x < nx; ++x) {
            for (int z = 0; z < nz; ++z) {
                Container& c = cells->partitions.emplace_back();
                c.spaceCode = {x, z};
                // This is the cell's centre. Cell (2, 1) lies at (1000, 0, 500) and reaches 250 m
                // to either side, so its x range ends at 750 and 1250.
                c.worldSpace = {500.0f * float(x), 0.0f, 500.0f * float(z)};
                const std::string name = std::to_string(x) + "_" + std::to_string(z);
                c.roads.emplace_back(MakeRoad("road" + name, c.worldSpace, {{0, 0, 0}, {0, 0, 40}}));
                c.coins.emplace_back(SceneObject::Create("coin" + name));
                c.gems.emplace_back(SceneObject::Create("gem" + name));
                SceneObject* light = SceneObject::Create("light" + name);
                auto* behaviour = light->AddComponent<TrafficLight>();
                behaviour->amberLamp = SceneObject::Create("Amber", &light->transform());
                c.trafficLights.emplace_back(behaviour);
                // The groups of one cell share a name, so tests count them with Shown instead of
                // looking them up.
                for (int d = 0; d < decorations; ++d) c.decorations.emplace_back(SceneObject::Create("decor" + name));
                // One high-impact group comes on top of `decorations`, so a default cell has 2 + 1
                // = 3 groups in all.
                c.highImpactDecorations.emplace_back(SceneObject::Create("high" + name));
            }
        }
        holder->SetActive(true);
        Frames(5);  // starts: every cell unloaded, its decorations hidden a few a frame
        return cells;
    }
    // Moving the car loads nothing by itself. The cells change at the next timed check or when a
    // test calls EvaluateActivePartitions.
    void MoveTo(float x, float z) { player->transform().SetPosition({x, 0.0f, z}); }
    // The result of FindCell is dereferenced unchecked, so ask only for cells inside the grid that
    // was built.
    Container& Cell(int x, int z) { return *cells->FindCell({x, z}); }
    // Counts the groups whose own active flag is set; each true adds one. The references must
    // still point to live objects.
    static int Shown(const std::vector<platform::Ref<SceneObject>>& objects) {
        int n = 0;
        for (const auto& o : objects) n += o.Get()->activeSelf();
        return n;
    }

    SceneObject* player = nullptr;
    SpacialPartitioner* cells = nullptr;
    platform::Event<DeviceRating> quality;
    platform::Event<> lowPerformance;
};

TEST_F(SpacialPartitionerTest, TheCarsCellGivesTheRoadsLowerBordersBelongToTheNeighbour) {
    Grid(2, 1);
    // Grid runs just five frames, so the first timed check has not come yet and no cell is
    // current.
    EXPECT_EQ(cells->currentPartition, SpacialPartitioner::kNoPartition);
    EXPECT_TRUE(cells->GetRoadsWithinRange().empty()) << "no roads before the first evaluation";
    struct Case {
        const char* what;
        float x, z;
        glm::ivec2 cell;  // kNoPartition: off the grid
    };
    const Case cases[] = {
        {"inside the west cell", 0, 0, {0, 0}},
        {"on the east cell's lower x border", 250, 0, {0, 0}},
        {"just past it", 250.01f, 0, {1, 0}},
        {"on the upper z border", 500, 250, {1, 0}},
        {"on the west cell's lower x border", -250, 0, SpacialPartitioner::kNoPartition},
        {"on the lower z border", 0, -250, SpacialPartitioner::kNoPartition},
        {"far east", 900, 0, SpacialPartitioner::kNoPartition},
    };
    for (const Case& c : cases) {
        MoveTo(c.x, c.z);
        // The direct call spares a wait for the timed check, so each case is judged on its own
        // position.
        cells->EvaluateActivePartitions();
        EXPECT_EQ(cells->currentPartition, c.cell) << c.what;
        const std::vector<Zebrik::Traffic::Road*> roads = cells->GetRoadsWithinRange();
        if (c.cell == SpacialPartitioner::kNoPartition) {
            EXPECT_TRUE(roads.empty()) << c.what;
        } else {
            // Every cell of the grid was given one road, so a single road is expected, and it must
            // be the one of the cell that holds the car.
            ASSERT_EQ(roads.size(), 1u) << c.what;
            EXPECT_EQ(roads[0], Cell(c.cell.x, c.cell.y).roads[0].Get()) << c.what;
        }
    }
}

TEST_F(SpacialPartitionerTest, StartsUnloadedAndLoadsAroundTheCarOnceASecond) {
    Grid(2, 1);
    for (const Container& c : cells->partitions) {
        EXPECT_FALSE(c.isLoaded);
        EXPECT_FALSE(c.coins[0].Get()->activeSelf());
        EXPECT_FALSE(c.gems[0].Get()->activeSelf());
        EXPECT_FALSE(c.trafficLights[0].Get()->enabled());
    }
    // Grid's five frames and this half second make about 0.58 s, short of the first check. The
    // next 0.6 s bring the total to about 1.18 s, just past it.
    RunFor(0.5);
    EXPECT_EQ(cells->LoadedCells(), 0) << "the first check comes a second after the start";
    RunFor(0.6);
    EXPECT_EQ(cells->currentPartition, glm::ivec2(0, 0));
    EXPECT_EQ(cells->LoadedCells(), 2);
    // Decorations are switched on over several frames, so they need a little time after the check
    // that loaded the cell.
    Frames(3);
    for (const Container& c : cells->partitions) {
        EXPECT_TRUE(c.coins[0].Get()->activeSelf());
        EXPECT_TRUE(c.trafficLights[0].Get()->enabled());
        EXPECT_EQ(Shown(c.decorations) + Shown(c.highImpactDecorations), 3);
        EXPECT_TRUE(c.decorLoaded);
    }
}

// Loading and unloading use different ranges: a block of 5 x 5 around the car is loaded, but cells
// left behind are not all dropped at once. The three positions show a first load, a short step and
// a long jump.
TEST_F(SpacialPartitionerTest, DrivingOneCellEastLoadsTheNewBlockAndKeepsTheColumnThreeBehind) {
    Grid(7, 5);
    MoveTo(1000, 1000);  // cell (2, 2)
    RunFor(1.1);
    // Two steps each way from (2, 2) cover columns 0 to 4 and rows 0 to 4, which is 5 x 5 = 25
    // cells. Column 5 is three steps away and stays unloaded.
    EXPECT_EQ(cells->LoadedCells(), 25);
    EXPECT_FALSE(Cell(5, 2).isLoaded);
    MoveTo(1500, 1000);  // cell (3, 2)
    RunFor(1.0);
    EXPECT_EQ(cells->currentPartition, glm::ivec2(3, 2));
    for (int z = 0; z < 5; ++z) {
        EXPECT_TRUE(Cell(0, z).isLoaded) << "three steps behind, outside the old 3 x 3: stays";
        EXPECT_TRUE(Cell(5, z).isLoaded) << "two steps ahead";
        EXPECT_FALSE(Cell(6, z).isLoaded);
    }
    // Columns 0 to 5 with five rows each: the 25 cells from before plus the new column 5.
    EXPECT_EQ(cells->LoadedCells(), 30);
    // Far enough that the old block's corner falls out of range.
    MoveTo(3000, 0);  // cell (6, 0)
    RunFor(1.0);
    // The old 3 x 3 around (3, 2) spans columns 2 to 4 and rows 1 to 3, so (2, 1) is one of its
    // corners. It is four columns from the new centre (6, 0).
    EXPECT_FALSE(Cell(2, 1).isLoaded) << "in the old 3 x 3, more than one step from the new centre";
    EXPECT_FALSE(Cell(2, 1).coins[0].Get()->activeSelf());
    EXPECT_FALSE(Cell(2, 1).trafficLights[0].Get()->enabled());
    // Cell (4, 0) is two columns from the new centre, so it belongs to the new block. Its row 0
    // also lies outside the old 3 x 3.
    EXPECT_TRUE(Cell(4, 0).isLoaded);
}

TEST_F(SpacialPartitionerTest, DecorationsComeOnAFewAFrameHighImpactFirst) {
    Grid(1, 1, 12);
    Container& cell = Cell(0, 0);
    cells->LoadCell(cell);  // runs until its first pause: the first high-impact group
    EXPECT_EQ(Shown(cell.highImpactDecorations), 1);
    EXPECT_EQ(Shown(cell.decorations), 0);
    // Holds the running total after each frame, not the number added in that frame.
    std::vector<int> shown;
    for (int f = 0; f < 4; ++f) {
        Frames(1);
        shown.push_back(Shown(cell.decorations));
    }
    // A pause after each index that is a multiple of five: 0 | 1..5 | 6..10 | 11.
    EXPECT_EQ(shown, (std::vector<int>{1, 6, 11, 12}));
    EXPECT_TRUE(cell.decorLoaded);
}

// Two inputs matter here. The events hide decorations already shown, while the rating and
// performance values in TempData decide whether a later load shows them. The short frame runs
// after the first check add up to 24 frames, about 0.4 s, so no second timed check falls in
// between.
TEST_F(SpacialPartitionerTest, LowQualityAndSlowFramesHideDecorationsUntilACellLoadsAgain) {
    Grid(2, 1);
    RunFor(1.1);
    Frames(3);
    quality.Invoke(DeviceRating::Medium);
    Frames(3);
    EXPECT_EQ(Shown(Cell(0, 0).decorations), 2) << "Medium keeps them";
    TempData::SetDeviceRating(DeviceRating::Low);
    quality.Invoke(DeviceRating::Low);
    Frames(3);
    for (const Container& c : cells->partitions) {
        EXPECT_EQ(Shown(c.decorations) + Shown(c.highImpactDecorations), 0);
        EXPECT_FALSE(c.decorLoaded);
    }
    // Loading a cell on a weak device shows none; back on Medium only a fresh load does.
    cells->UnloadCell(Cell(1, 0));
    cells->LoadCell(Cell(1, 0));
    Frames(3);
    EXPECT_EQ(Shown(Cell(1, 0).decorations), 0);
    TempData::SetDeviceRating(DeviceRating::High);
    // Raising the stored rating sends no event and loads no cell, so cell (0, 0) stays bare.
    Frames(3);
    EXPECT_EQ(Shown(Cell(0, 0).decorations), 0);
    // LoadCell has already run on this cell since it was unloaded. Calling it again still brings
    // the decorations on, now that the rating allows them.
    cells->LoadCell(Cell(1, 0));
    Frames(3);
    EXPECT_EQ(Shown(Cell(1, 0).decorations), 2);

    lowPerformance.Invoke();
    Frames(3);
    EXPECT_EQ(Shown(Cell(1, 0).decorations), 0) << "a slow frame drops them";
    // The rating is still High at this point, so the refusal below comes from the performance
    // values alone.
    TempData::currentPerformancePoor = true;
    TempData::lowPerformanceFrameDifference = 5;
    cells->LoadCell(Cell(1, 0));
    Frames(3);
    EXPECT_EQ(Shown(Cell(1, 0).decorations), 0) << "not while the game is this slow";
}

TEST_F(SpacialPartitionerTest, WeakDevicesLoseTheTrees) {
    for (DeviceRating rating : {DeviceRating::VeryLow, DeviceRating::Low, DeviceRating::Medium}) {
        // The rating is stored before the holder becomes active, because the trees are dealt with
        // when the partitioner starts. Medium is the one rating of the three that keeps them.
        TempData::SetDeviceRating(rating);
        SceneObject* trees = SceneObject::Create("TreeHolder");
        SceneObject* holder = SceneObject::Create("Cells");
        holder->SetActive(false);
        holder->AddComponent<SpacialPartitioner>()->treeHolder = trees;
        holder->SetActive(true);
        Frames(1);
        EXPECT_EQ(trees->activeSelf(), rating == DeviceRating::Medium) << EnumName(rating);
    }
}

TEST_F(SpacialPartitionerTest, CollectablesHideForEventsAndLoadedCellsKeepThemHiddenMeanwhile) {
    Grid(2, 1);
    RunFor(1.1);
    std::vector<std::string> released;
    // The lambda holds a reference to a local list. It stays valid to the end of the test body,
    // after which the fixture's destructor clears the hook.
    TrafficHooks::releaseCoinLabel = [&](SceneObject& coin) { released.push_back(coin.name); };
    cells->ToggleCollectables(false);
    EXPECT_EQ(released, (std::vector<std::string>{"coin0_0", "coin1_0"})) << "labels go back first";
    for (const Container& c : cells->partitions) {
        EXPECT_FALSE(c.coins[0].Get()->activeSelf());
        EXPECT_FALSE(c.gems[0].Get()->activeSelf());
    }
    // A cell loaded while the event runs keeps its collectables hidden.
    bool event = true;
    TrafficHooks::eventIsCurrent = [&] { return event; };
    // The flag is cleared by hand, and the last check relies on it: ToggleCollectables(true) must
    // pass over this cell although LoadCell has run on it.
    Cell(1, 0).isLoaded = false;
    cells->UnloadCell(Cell(1, 0));
    cells->LoadCell(Cell(1, 0));
    EXPECT_FALSE(Cell(1, 0).coins[0].Get()->activeSelf());
    event = false;
    cells->ToggleCollectables(true);
    EXPECT_TRUE(Cell(0, 0).coins[0].Get()->activeSelf());
    EXPECT_FALSE(Cell(1, 0).coins[0].Get()->activeSelf()) << "only loaded cells are shown";
}

TEST_F(SpacialPartitionerTest, LoadedCellsLightsBlinkAmberUnloadedOnesAreDark) {
    Grid(1, 1);
    MoveTo(5000, 0);  // off the grid: nothing loads
    TrafficLight* light = Cell(0, 0).trafficLights[0].Get();
    int lit = 0;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        lit += light->IsLit();
    }
    EXPECT_EQ(lit, 0) << "dark while unloaded";
    MoveTo(0, 0);
    RunFor(1.0);
    lit = 0;
    // The 120 frames are two seconds, or two full blink periods. The count therefore comes to
    // about 60 wherever in the period it begins, and the tolerance of 2 covers frames at the
    // edges.
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        lit += light->IsLit();
    }
    EXPECT_NEAR(lit, 60, 2) << "lit half of each second";
    cells->UnloadCell(Cell(0, 0));
    // No frame runs in between, so unloading has to darken the light at once.
    EXPECT_FALSE(light->IsLit());
}

// The two events belong to the fixture and outlive the partitioner. A subscription left behind
// would call into a destroyed object at the next Invoke.
TEST_F(SpacialPartitionerTest, LeavesTheHubWhenDestroyed) {
    Grid(1, 1);
    EXPECT_EQ(quality.Count(), 1u);
    EXPECT_EQ(lowPerformance.Count(), 1u);
    EXPECT_EQ(SpacialPartitioner::Instance, cells);
    SceneObject::Destroy(&cells->sceneObject());
    // The destruction is given one frame to take effect before the counts are read.
    Frames(1);
    EXPECT_EQ(quality.Count(), 0u);
    EXPECT_EQ(lowPerformance.Count(), 0u);
    EXPECT_EQ(SpacialPartitioner::Instance, nullptr);
    quality.Invoke(DeviceRating::Low);  // nobody left to call
    lowPerformance.Invoke();
}

}  // namespace
}  // namespace torvalo::test
