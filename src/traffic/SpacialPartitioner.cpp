/*
 * Switches the contents of map cells on and off around the player's car. ISlowLoop waits, then has
 * EvaluateActivePartitions find the cell under the car; a change of cell goes to MoveCentre, which
 * calls UnloadCell and LoadCell. Lights, coins and gems switch at once, while decorations go
 * through one routine per cell that spreads the work over frames. The isLoaded and decorLoaded
 * flags of a cell keep finished work from being repeated. Awake and Start subscribe callbacks that
 * hold this object, so OnDestroy has to leave both hubs.
 */
#include "traffic/SpacialPartitioner.h"

#include <algorithm>

#include "data/TempData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "traffic/Road.h"
#include "traffic/TrafficHooks.h"
#include "traffic/TrafficLight.h"

namespace Zebrik::Traffic {

using platform::SceneObject;
using torvalo::DeviceRating;
using torvalo::TempData;

SpacialPartitioner* SpacialPartitioner::Instance = nullptr;

namespace {

void ShowAll(const std::vector<platform::Ref<SceneObject>>& objects, bool visible) {
    for (const auto& ref : objects)
        if (SceneObject* o = ref.Get()) o->SetActive(visible);
}

bool WeakDevice(DeviceRating rating) { return rating == DeviceRating::Low || rating == DeviceRating::VeryLow; }

/// The game is slow enough that no decorations come on.
bool TooSlowForDecor() {
    // Both conditions must hold, and the count must exceed the limit: with a limit of 4, a count
    // of 5 is the first that blocks decorations.
    return TempData::currentPerformancePoor && TempData::lowPerformanceFrameDifference > SpacialPartitioner::kSlowFramesForNoDecor;
}

}  // namespace

bool Container::Contains(const platform::Vec3& point, const glm::ivec2& size) const {
    // One open and one closed border give a point on a shared edge to exactly one cell. With size
    // 500 and a centre at x = 0, x = 250 is inside and x = -250 belongs to the neighbour.
    const float hx = float(size.x) * 0.5f, hz = float(size.y) * 0.5f;
    return worldSpace.x - hx < point.x && point.x <= worldSpace.x + hx && worldSpace.z - hz < point.z &&
           point.z <= worldSpace.z + hz;
}

void SpacialPartitioner::Awake() {
    Instance = this;
    if (TrafficHooks::qualityChangeHub) qualityHub_ = TrafficHooks::qualityChangeHub();
    if (qualityHub_) qualityToken_ = qualityHub_->Subscribe([this](DeviceRating rating) { OnQualityChanged(rating); });
}

void SpacialPartitioner::Start() {
    if (WeakDevice(TempData::DeviceRating()))
        if (SceneObject* trees = treeHolder.Get()) trees->SetActive(false);
    // One routine slot per cell, at the same index as in partitions.
    decorRoutines_.assign(partitions.size(), {});
    for (Container& cell : partitions) {
        // UnloadCell skips decorations whose flag is already false, so the flag is raised first to
        // force the scenery to be hidden.
        cell.decorLoaded = true;
        cell.isLoaded = false;
        UnloadCell(cell);
    }
    StartRoutine(ISlowLoop());
    if (TrafficHooks::lowPerformanceHub) lowPerformanceHub_ = TrafficHooks::lowPerformanceHub();
    if (lowPerformanceHub_) lowPerformanceToken_ = lowPerformanceHub_->Subscribe([this] { HideDecorForPerformance(); });
}

void SpacialPartitioner::OnDestroy() {
    // The hub outlives the map: leave it, unless it was replaced meanwhile.
    if (qualityHub_ && TrafficHooks::qualityChangeHub && TrafficHooks::qualityChangeHub() == qualityHub_)
        qualityHub_->Unsubscribe(qualityToken_);
    if (lowPerformanceHub_ && TrafficHooks::lowPerformanceHub && TrafficHooks::lowPerformanceHub() == lowPerformanceHub_)
        lowPerformanceHub_->Unsubscribe(lowPerformanceToken_);
    qualityHub_ = nullptr;
    lowPerformanceHub_ = nullptr;
    if (Instance == this) Instance = nullptr;
}

platform::Routine SpacialPartitioner::ISlowLoop() {
    for (;;) {
        // The wait comes first, so the first evaluation runs one interval after Start has unloaded
        // the cells.
        co_await platform::Wait(TempData::waitForSlowUpdate);
        EvaluateActivePartitions();
    }
}

void SpacialPartitioner::EvaluateActivePartitions() {
    platform::Vec3 at(0.0f);
    // Without a player car the world origin is evaluated instead.
    if (platform::Transform* car = TrafficHooks::PlayerCar()) at = car->position();
    const auto here = std::find_if(partitions.begin(), partitions.end(),
                                   [&](const Container& cell) { return cell.Contains(at, partitionSize); });
    if (here == partitions.end()) {
        // Off the grid: no current cell (no roads offered); what is loaded stays until the car is back.
        currentPartition = kNoPartition;
        return;
    }
    if (here->spaceCode == currentPartition) return;
    currentPartition = here->spaceCode;
    // The old centre is lastCentre_, not currentPartition, because the latter is reset while the
    // car is off the grid. A car that returns to the cell it left then unloads nothing and finds
    // its neighbours still loaded.
    MoveCentre(lastCentre_, here->spaceCode);
    lastCentre_ = here->spaceCode;
}

void SpacialPartitioner::MoveCentre(glm::ivec2 from, glm::ivec2 to) {
    auto nextTo = [&](glm::ivec2 code) { return std::abs(code.x - to.x) <= 1 && std::abs(code.y - to.y) <= 1; };
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const glm::ivec2 code = from + glm::ivec2(i, j);
            if (nextTo(code)) continue;
            // Codes are looked up by scanning, so parts of a block that lie over the edge of the
            // grid simply match no cell.
            for (Container& cell : partitions) {
                if (cell.spaceCode != code || !cell.isLoaded) continue;
                cell.isLoaded = false;
                UnloadCell(cell);
            }
        }
    }
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            const glm::ivec2 code = to + glm::ivec2(i, j);
            for (Container& cell : partitions) {
                // Cells that are already loaded are passed over, so their decoration routines are
                // not restarted.
                if (cell.spaceCode != code || cell.isLoaded) continue;
                cell.isLoaded = true;
                LoadCell(cell);
            }
        }
    }
}

void SpacialPartitioner::LoadCell(Container& cell) {
    for (const auto& ref : cell.trafficLights)
        if (TrafficLight* light = ref.Get()) light->SetEnabled(true);
    // During an event the collectables of a newly loaded cell stay as they are, hidden since the
    // unload.
    if (!TrafficHooks::EventIsCurrent()) {
        ShowAll(cell.coins, true);
        ShowAll(cell.gems, true);
    }
    if (!cell.decorLoaded && !WeakDevice(TempData::DeviceRating()) && !TooSlowForDecor()) {
        StartDecorations(cell, true);
        cell.decorLoaded = true;
    }
}

void SpacialPartitioner::UnloadCell(Container& cell) {
    for (const auto& ref : cell.trafficLights)
        if (TrafficLight* light = ref.Get()) light->SetEnabled(false);
    ShowAll(cell.coins, false);
    ShowAll(cell.gems, false);
    if (cell.decorLoaded) {
        StartDecorations(cell, false);
        cell.decorLoaded = false;
    }
}

void SpacialPartitioner::StartDecorations(Container& cell, bool show) {
    // The index is the cell's offset in partitions, so the argument must be an element of that
    // vector and not a copy.
    const std::size_t index = std::size_t(&cell - partitions.data());
    if (index >= partitions.size()) return;
    // Start sizes this list; the resize covers a call that arrives before it.
    if (decorRoutines_.size() < partitions.size()) decorRoutines_.resize(partitions.size());
    // A newer wish for the cell replaces one still being carried out.
    if (decorRoutines_[index]) StopRoutine(decorRoutines_[index]);
    decorRoutines_[index] = {};
    if (!isActiveAndEnabled()) return;
    decorRoutines_[index] = StartRoutine(IDecorations(index, show));
}

platform::Routine SpacialPartitioner::IDecorations(std::size_t cellIndex, bool show) {
    if (show && TempData::lowPerformanceFrameDifference > kSlowFramesForNoDecor) co_return;
    // These list pointers live across the frame pauses, so partitions must not be reallocated
    // while a routine runs.
    for (auto* list : {&partitions[cellIndex].highImpactDecorations, &partitions[cellIndex].decorations}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (SceneObject* o = (*list)[i].Get()) o->SetActive(show);
            // The pause follows indices 0, 5, 10 and so on: a list of 12 is switched in groups of
            // 1, 5, 5 and 1, and the last group runs straight on into the next list.
            if (i % kDecorationsPerFrame == 0) co_await platform::NextFrame();
        }
    }
    partitions[cellIndex].decorLoaded = show;
}

std::vector<Road*> SpacialPartitioner::GetRoadsWithinRange() const {
    std::vector<Road*> roads;
    for (const Container& cell : partitions) {
        // kNoPartition matches no cell of the grid, which gives the empty result when there is no
        // current cell.
        if (cell.spaceCode != currentPartition) continue;
        for (const auto& ref : cell.roads)
            if (Road* road = ref.Get()) roads.push_back(road);
        break;
    }
    return roads;
}

void SpacialPartitioner::ToggleCollectables(bool visible) {
    for (Container& cell : partitions) {
        // Showing the coins of an unloaded cell would light up objects that are out of range.
        if (!cell.isLoaded) continue;
        if (!visible && TrafficHooks::releaseCoinLabel)
            for (const auto& ref : cell.coins)
                if (SceneObject* coin = ref.Get()) TrafficHooks::releaseCoinLabel(*coin);
        ShowAll(cell.coins, visible);
        ShowAll(cell.gems, visible);
    }
}

void SpacialPartitioner::HideDecorForPerformance() {
    for (Container& cell : partitions) {
        if (!cell.isLoaded) continue;
        StartDecorations(cell, false);
        // Clearing the flag lets a later LoadCell show the scenery again. MoveCentre skips loaded
        // cells, so through it that happens only after the cell has been unloaded once.
        cell.decorLoaded = false;
    }
}

void SpacialPartitioner::OnQualityChanged(DeviceRating rating) {
    // A better rating starts nothing here; LoadCell reads the rating afresh when it next loads a
    // cell.
    if (WeakDevice(rating)) HideDecorForPerformance();
}

int SpacialPartitioner::LoadedCells() const {
    return int(std::count_if(partitions.begin(), partitions.end(), [](const Container& c) { return c.isLoaded; }));
}

Container* SpacialPartitioner::FindCell(glm::ivec2 code) {
    for (Container& cell : partitions)
        if (cell.spaceCode == code) return &cell;
    return nullptr;
}

void SpacialPartitioner::RegisterScriptValues() {
    using platform::Values;
    // The callbacks read Instance when they are called, so they can be registered before a
    // partitioner exists and still answer after it is gone.
    Values::Register("Partition.current", [] {
        if (!Instance) return std::string("none");
        return Values::Text(Instance->currentPartition.x) + "," + Values::Text(Instance->currentPartition.y);
    });
    Values::Register("Partition.roads",
                     [] { return Instance ? Values::Text(int(Instance->GetRoadsWithinRange().size())) : std::string("none"); });
    Values::Register("Partition.loadedCells",
                     [] { return Instance ? Values::Text(Instance->LoadedCells()) : std::string("none"); });
}

}  // namespace Zebrik::Traffic
