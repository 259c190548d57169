#pragma once
// Owns a city map's traffic: a fixed set of cars made once, driving on the roads around the
// player or waiting hidden in a pool, handed back when they drift away.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}

namespace Zebrik::Traffic {

class NavigationCar;
class Road;
class RoadTestObject;
class TrafficAICar;

class TrafficController : public platform::Behaviour {
public:
    /// Traffic cars made once.
    static constexpr int kTrafficCars = 20;
    /// Navigation cars made once.
    static constexpr int kNavigationCars = 3;
    /// A spawn pass runs only while at most this many cars drive.
    static constexpr std::size_t kMaxActiveForSpawn = 14;
    /// Cars a spawn pass tries to add.
    static constexpr int kCarsPerPass = 10;
    /// Seconds between spawn passes and between distance checks.
    static constexpr float kLoadInterval = 2.5f;
    static constexpr float kDestroyInterval = 1.0f;
    /// A spawn road's object lies within this band around the player (m).
    static constexpr float kSpawnMinDistance = 50.0f;
    static constexpr float kSpawnMaxDistance = 150.0f;
    /// No car appears with its entry point closer than this to the player (m).
    static constexpr float kSpawnClearance = 75.0f;
    /// Roads shorter than this get no car (m).
    static constexpr float kMinSpawnRoadLength = 10.0f;

    /// The controller created last (null once it is gone).
    static TrafficController* Instance;

    /// Debug road follower (made by CreateTesterObject).
    platform::Ref<RoadTestObject> testObject;
    /// Prefab addresses of the traffic car templates.
    std::vector<std::string> aiCars;
    /// Prefab address of the chased car's template.
    std::string navCar;
    /// Hidden cars ready to spawn.
    std::vector<TrafficAICar*> pooledCars;
    /// Cars driving now.
    std::vector<TrafficAICar*> activeCarList;
    std::vector<platform::Ref<NavigationCar>> navCars;
    /// No driving and no spawning while set.
    bool IsDisabled = false;
    bool isInitalized = false;
    /// Countdowns (s) to the next distance check and the next spawn pass.
    float timeToDestroyCars = 3.0f;
    float timeToLoadCars = 2.5f;
    /// The player's car.
    platform::Ref<platform::SceneObject> player;
    /// Traffic cars made so far (navigation cars not counted): each is driving or pooled.
    int createdCars = 0;
    /// Distance (m) from the player of the nearest car a spawn pass placed; negative before any.
    float closestSpawn = -1.0f;

    std::size_t activeCars() const { return activeCarList.size(); }

    /// The map's traffic: registers a prefab per template and makes them aiCars and navCar.
    void UseTemplates(const std::vector<std::string>& carTemplates, const std::string& chaseCarTemplate);

    void ShowTraffic();
    /// Disables the traffic and returns every driving car to the pool at once.
    void HideTraffic();
    /// Returns a driving car to the pool (other cars are left alone).
    void RecycleTraffic(TrafficAICar& car);
    /// The first navigation car, made now when there is none.
    NavigationCar* GetNavCar();
    /// Destroys every pooled car.
    void DestroyAllTraffic();
    /// Puts the road test object on a random road around the player.
    void CreateTesterObject();

    /// The roads of the player's current cell (none before the cells are first evaluated, off
    /// the grid, or on a map without cells).
    std::vector<Road*> GetRoadsWithinRange() const;
    /// A road of the player's cell 50..150 m away, with no car on it or on its neighbours in that
    /// direction; null after ten failed draws.
    Road* GetRandomRoadTile(bool direction) const;
    /// Up to n attempts at spawning; the cars spawned.
    int TryActivateCars(int n);
    /// Spawns along the road in both directions; the cars spawned.
    int TrySpawnCarPattern(Road& road, bool direction);
    /// Spawns a car on the road and on up to depth - 1 roads beyond it; the cars spawned.
    int RecursivelyCheckRoad(bool direction, Road& road, std::int32_t lane, int depth);
    /// Makes the cars (once).
    void InitalizeCars();
    /// Takes in a newly made traffic car: readied, then driving on a road or waiting in the pool.
    void AdoptCar(TrafficAICar& car);

    /// Registers the Traffic.* values (each "none" without a controller).
    static void RegisterScriptValues();

    /// Cars booked on the map's roads, summed over the roads.
    std::size_t RoadRecords() const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    /// A fresh direction: positive when a random value exceeds 0.5.
    static bool DrawDirection();
    platform::Vec3 PlayerPosition() const;
    NavigationCar* MakeNavCar();
    void Release(platform::SceneObject& car);

    std::vector<TrafficAICar*> stepList_;
};

}  // namespace Zebrik::Traffic
