#pragma once
// Keeps the cells around the player's car loaded: traffic lights running, coins and gems shown,
// scenery decorations shown. Once a second it finds the cell under the car; when that changes it
// unloads the cells that fell out of range and loads the 5 x 5 block around the new one. It also
// offers the traffic the roads of the current cell, hides collectables while an event runs and
// drops decorations on weak devices and when the frame rate sags.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "data/DeviceRating.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace Zebrik::Traffic {

class Road;
class TrafficLight;

/// One cell: its grid code, centre and the objects it switches.
struct Container {
    glm::ivec2 spaceCode{0};
    /// Centre of the cell (m); only x and z count.
    platform::Vec3 worldSpace{0.0f};
    std::vector<platform::Ref<TrafficLight>> trafficLights;
    /// The coin and gem objects.
    std::vector<platform::Ref<platform::SceneObject>> coins;
    std::vector<platform::Ref<platform::SceneObject>> gems;
    std::vector<platform::Ref<Road>> roads;
    /// Switchable scenery groups; the high-impact ones are switched first.
    std::vector<platform::Ref<platform::SceneObject>> decorations;
    std::vector<platform::Ref<platform::SceneObject>> highImpactDecorations;
    /// The cell's events (kept with the cell; the partitioner does not switch them).
    std::vector<platform::Ref<platform::SceneObject>> events;
    bool isLoaded = false;
    bool decorLoaded = false;

    /// The point lies in a cell of that size (m): lower borders excluded, upper included.
    bool Contains(const platform::Vec3& point, const glm::ivec2& size) const;
};

class SpacialPartitioner : public platform::Behaviour {
public:
    /// Grid code before the first evaluation.
    static constexpr glm::ivec2 kNoPartition{-100, -100};
    /// Decorations switched before a frame's pause: after each index that is a multiple of this.
    static constexpr std::size_t kDecorationsPerFrame = 5;
    /// The slow-frame count above which decorations are not shown.
    static constexpr int kSlowFramesForNoDecor = 4;

    /// The partitioner created last (null once it is gone).
    static SpacialPartitioner* Instance;

    std::vector<Container> partitions;
    /// Cell size (m) along world x and z.
    glm::ivec2 partitionSize{500, 500};
    /// Cells along x and z (informational).
    glm::ivec2 gridSize{5, 3};
    glm::ivec2 currentPartition = kNoPartition;
    /// The parent of every cell's trees, hidden on weak devices.
    platform::Ref<platform::SceneObject> treeHolder;

    /// The current cell's roads; none before the first evaluation or off the grid.
    std::vector<Road*> GetRoadsWithinRange() const;
    /// Shows or hides the coins and gems of every loaded cell (hiding gives the coins' countdown
    /// labels back first). What events call while they run.
    void ToggleCollectables(bool visible);
    /// Hides the decorations of every loaded cell.
    void HideDecorForPerformance();
    /// A rating below Medium hides the decorations.
    void OnQualityChanged(torvalo::DeviceRating rating);
    /// Finds the cell under the player's car and loads and unloads around it when it changed.
    void EvaluateActivePartitions();
    /// Loads the 5 x 5 block around a centre after unloading the old 3 x 3 block's cells that are
    /// not next to the new centre.
    void MoveCentre(glm::ivec2 from, glm::ivec2 to);
    void LoadCell(Container& cell);
    void UnloadCell(Container& cell);
    /// The number of loaded cells.
    int LoadedCells() const;
    /// The cell with a grid code, or null.
    Container* FindCell(glm::ivec2 code);

    /// Partition.current, Partition.roads, Partition.loadedCells.
    static void RegisterScriptValues();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine ISlowLoop();
    platform::Routine IDecorations(std::size_t cellIndex, bool show);
    void StartDecorations(Container& cell, bool show);

    std::vector<platform::RoutineHandle> decorRoutines_;
    /// The centre the cells were last loaded around (kept while the car is off the grid).
    glm::ivec2 lastCentre_ = kNoPartition;
    platform::Event<torvalo::DeviceRating>* qualityHub_ = nullptr;
    platform::Event<>* lowPerformanceHub_ = nullptr;
    platform::EventToken qualityToken_, lowPerformanceToken_;
};

}  // namespace Zebrik::Traffic
