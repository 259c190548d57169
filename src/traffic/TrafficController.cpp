/*
 * Keeps a stock of traffic cars and moves them between an active list and a pool as the player
 * drives around. The first Update with a player creates the cars; after that two countdowns drive
 * it, one asking active cars to give themselves up when far away, the other putting pooled cars on
 * roads near the player. FixedUpdate steps the active cars. A spawn takes a car from the pool to
 * the active list, and RecycleTraffic or HideTraffic takes it back, so a car must be in one list
 * at a time. Navigation cars are kept in a list of their own and are not stepped here. Script
 * values read all this through Instance.
 */
#include "traffic/TrafficController.h"

#include <algorithm>

#include "data/TempData.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "traffic/NavigationCar.h"
#include "traffic/Road.h"
#include "traffic/RoadTestObject.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficCarPrefab.h"
#include "traffic/TrafficHooks.h"

namespace Zebrik::Traffic {

using platform::SceneObject;
using platform::Vec3;

TrafficController* TrafficController::Instance = nullptr;

namespace {

/// Tries at finding a spawn road before giving up.
constexpr int kRoadDraws = 10;

// A missing neighbour counts as free of cars, so a road at the end of the network can still be
// drawn.
bool HasCarsIn(const Road* road, bool direction) { return road && road->IsThereCarsInDirection(direction); }

}  // namespace

bool TrafficController::DrawDirection() { return platform::Random::value() > 0.5f; }

// Without a player, distances are measured from the world origin. Update and FixedUpdate stop
// before that matters, but a car adopted late from an asynchronous load can still get here.
Vec3 TrafficController::PlayerPosition() const {
    const SceneObject* p = player.Get();
    return p ? p->transform().position() : Vec3(0.0f);
}

void TrafficController::Awake() { Instance = this; }

// Only registers prefabs; the cars are made later by InitalizeCars, which runs once. Call this
// before the first Update that has a player, or the new templates will not reach the traffic cars.
void TrafficController::UseTemplates(const std::vector<std::string>& carTemplates, const std::string& chaseCarTemplate) {
    aiCars.clear();
    for (const std::string& file : carTemplates) aiCars.push_back(TrafficCarPrefab::Register(file, false));
    navCar = chaseCarTemplate.empty() ? std::string() : TrafficCarPrefab::Register(chaseCarTemplate, true);
}

void TrafficController::ShowTraffic() { IsDisabled = false; }

void TrafficController::HideTraffic() {
    IsDisabled = true;
    // The list is cleared in one go after the loop instead of car by car, which keeps the
    // iterators valid. Nothing called in the loop may therefore hand a car back through
    // RecycleTraffic.
    for (auto it = activeCarList.rbegin(); it != activeCarList.rend(); ++it) {
        TrafficAICar* car = *it;
        car->sceneObject().SetActive(false);
        car->ResetCar();
        pooledCars.push_back(car);
    }
    activeCarList.clear();
}

void TrafficController::RecycleTraffic(TrafficAICar& car) {
    const auto it = std::find(activeCarList.begin(), activeCarList.end(), &car);
    // A car that is not active is ignored, so handing the same car back twice cannot put it in the
    // pool twice.
    if (it == activeCarList.end()) return;
    car.ResetCar();
    car.sceneObject().SetActive(false);
    activeCarList.erase(it);
    pooledCars.push_back(&car);
}

NavigationCar* TrafficController::MakeNavCar() {
    if (navCar.empty()) return nullptr;
    platform::InstantiateParams params;
    params.parent = &transform();
    SceneObject* object = platform::Assets::Instantiate(navCar, params);
    auto* car = object ? object->GetComponent<NavigationCar>() : nullptr;
    // A failed instantiation and an object without the component both end as null; the latter is
    // destroyed first so that it does not linger under the controller.
    if (!car) {
        if (object) SceneObject::Destroy(object);
        return nullptr;
    }
    car->Init();
    car->player = player;
    // A navigation car is placed by its route; until the chase gives it one it waits hidden and
    // off the roads, so that it keeps no road closed to the traffic.
    object->SetActive(false);
    navCars.emplace_back(car);
    return car;
}

NavigationCar* TrafficController::GetNavCar() {
    if (navCars.empty() || !navCars.front().Get()) {
        // Only the front entry decides whether a new car is made. Dead references are dropped
        // first, then MakeNavCar appends, and the rotation turns [A, B, N] into [N, A, B]. If no
        // car can be made, the first one still alive serves instead.
        std::erase_if(navCars, [](const platform::Ref<NavigationCar>& c) { return !c.Get(); });
        if (NavigationCar* made = MakeNavCar()) {
            // The new car goes first.
            std::rotate(navCars.begin(), navCars.end() - 1, navCars.end());
            return made;
        }
        return navCars.empty() ? nullptr : navCars.front().Get();
    }
    return navCars.front().Get();
}

// Last step of an asynchronous load. The car ends in exactly one list: on a road and active when a
// suitable road is found, otherwise hidden in the pool, where a later spawn pass picks it up.
void TrafficController::AdoptCar(TrafficAICar& car) {
    ++createdCars;
    car.transform().SetParent(&transform());
    car.Init();
    car.player = player;
    const bool direction = DrawDirection();
    if (Road* road = GetRandomRoadTile(direction)) {
        car.sceneObject().SetActive(true);
        car.SetUp(*road, direction, 0);
        activeCarList.push_back(&car);
    } else {
        car.sceneObject().SetActive(false);
        pooledCars.push_back(&car);
    }
}

void TrafficController::InitalizeCars() {
    if (isInitalized) return;
    // Set before any work, so the stock is ordered once even if some copies fail.
    isInitalized = true;
    for (int i = 0; i < kNavigationCars; ++i) MakeNavCar();
    if (aiCars.empty()) return;
    // A load can finish after the controller is gone, so the callback holds a reference it can
    // test instead of a bare pointer.
    platform::Ref<TrafficController> self(this);
    for (int i = 0; i < kTrafficCars; ++i) {
        const std::string& address = aiCars[std::size_t(platform::Random::Range(0, int(aiCars.size())))];
        platform::InstantiateParams params;
        params.parent = &transform();
        auto op = platform::Assets::InstantiateAsync(address, params);
        op->OnCompleted([self, op](platform::AsyncOperation&) {
            // A copy that could not be made was reported by the asset store: one line, and one car fewer.
            SceneObject* object = op->result.Get();
            if (!object) return;
            TrafficController* owner = self.Get();
            auto* car = object->GetComponent<TrafficAICar>();
            // Without a controller the car has no owner, and without the component it cannot
            // drive; either way the instance goes back to the asset store.
            if (!owner || !car) {
                platform::Assets::ReleaseInstance(object);
                return;
            }
            owner->AdoptCar(*car);
        });
    }
}

// Without a partitioner the list is empty, which makes GetRandomRoadTile return null and spawning
// do nothing.
std::vector<Road*> TrafficController::GetRoadsWithinRange() const {
    const SpacialPartitioner* cells = SpacialPartitioner::Instance;
    return cells ? cells->GetRoadsWithinRange() : std::vector<Road*>{};
}

// Draws with repetition, so the same road may come up twice and null does not prove that no road
// would fit. Callers have to accept null and try again later.
Road* TrafficController::GetRandomRoadTile(bool direction) const {
    const std::vector<Road*> roads = GetRoadsWithinRange();
    if (roads.empty()) return nullptr;
    const Vec3 at = PlayerPosition();
    for (int attempt = 0; attempt < kRoadDraws; ++attempt) {
        // The last road of a cell is never drawn (a one-road cell offers its only road).
        const int index = roads.size() == 1 ? 0 : platform::Random::Range(0, int(roads.size()) - 1);
        Road* road = roads[std::size_t(index)];
        const float distance = glm::distance(road->transform().position(), at);
        // Both limits are exclusive and measured to the road's own position, not to where a car
        // would appear; RecursivelyCheckRoad checks that point separately.
        if (distance <= kSpawnMinDistance || distance >= kSpawnMaxDistance) continue;
        // The road and both its neighbours must be free of cars going the same way; oncoming cars
        // do not rule it out.
        if (HasCarsIn(road, direction) || HasCarsIn(road->possitiveConnection.Get(), direction) ||
            HasCarsIn(road->negativeConnection.Get(), direction))
            continue;
        return road;
    }
    return nullptr;
}

// A failed draw uses up an attempt, so there are at most n draws, and fewer than n cars come out
// when roads or pooled cars run short.
int TrafficController::TryActivateCars(int n) {
    int spawned = 0;
    for (int attempt = 0; attempt < n && spawned < n; ++attempt) {
        const bool direction = DrawDirection();
        if (Road* road = GetRandomRoadTile(direction)) spawned += TrySpawnCarPattern(*road, direction);
    }
    return spawned;
}

// Depth 1 keeps both calls on this road, since the step to a neighbour returns 0 at once. Each
// call wants a road without assigned cars, so a car placed by one direction and counted on the
// road shuts out the other. The pair still helps when one entry is too close to the player and the
// opposite one is not.
int TrafficController::TrySpawnCarPattern(Road& road, bool direction) {
    return RecursivelyCheckRoad(direction, road, 0, 1) + RecursivelyCheckRoad(!direction, road, 0, 1);
}

// Places one car on the road and goes on to the connected roads until the depth runs out, a road
// is refused or the pool is empty; returns the number placed. All refusals come before the pool is
// touched, so a refused road leaves no car half set up.
int TrafficController::RecursivelyCheckRoad(bool direction, Road& road, std::int32_t lane, int depth) {
    if (depth <= 0) return 0;
    const bool chase = TrafficHooks::ChaseIsCurrent();
    // Where SetUp puts the car: the lane's entry in the direction of travel.
    bool isEnd = false;
    const Vec3 entry = road.GetLanePos(lane, direction, 0.0f, isEnd);
    // The entry can lie much nearer to the player than the road's own position, which is all
    // GetRandomRoadTile looked at.
    const float clearance = glm::distance(entry, PlayerPosition());
    // During a chase single-lane roads get no new cars.
    if (clearance < kSpawnClearance ||
        road.NumberOfAssignedCars() > 0 || road.length < kMinSpawnRoadLength || (chase && !road.isDoubleLane))
        return 0;
    const auto it = std::find_if(pooledCars.begin(), pooledCars.end(),
                                 [](const TrafficAICar* c) { return !c->sceneObject().activeSelf(); });
    if (it == pooledCars.end()) return 0;
    TrafficAICar* car = *it;
    // The reset must come before SetUp, because it would otherwise wipe the road and direction
    // just given to the car.
    car->ResetCar();
    car->player = player;  // the player may have swapped cars since this one was made
    car->DrawPaint();
    car->sceneObject().SetActive(true);
    car->SetUp(road, direction, lane);
    // A negative value means nothing has been spawned yet, so the first clearance is taken as it
    // is.
    if (closestSpawn < 0.0f || clearance < closestSpawn) closestSpawn = clearance;
    activeCarList.push_back(car);
    // The iterator dates from the search above, so nothing in between may add to or remove from
    // pooledCars.
    pooledCars.erase(it);
    Road* next = direction ? road.possitiveConnection.Get() : road.negativeConnection.Get();
    if (!next) return 1;
    // In a chase the lanes alternate along double-lane roads (0, 1, 0 and so on); otherwise the
    // next car takes lane 0. This only shows with a depth above 1.
    const std::int32_t nextLane = road.isDoubleLane && chase && lane != 1 ? 1 : 0;
    return 1 + RecursivelyCheckRoad(direction, *next, nextLane, depth - 1);
}

void TrafficController::Update() {
    // Returning here also freezes both countdowns, so time spent paused, hidden or without a
    // player brings no pass nearer.
    if (torvalo::TempData::gamePaused || IsDisabled || !player.Get()) return;
    if (!isInitalized) InitalizeCars();
    const float dt = platform::Time::deltaTime();
    timeToDestroyCars -= dt;
    timeToLoadCars -= dt;
    // Runs before the spawn pass, so cars given up now can be placed again in the same frame.
    // Walking backwards means that a car removing itself does not shift those still to be asked;
    // the index test covers several leaving at once.
    if (timeToDestroyCars <= 0.0f) {
        // Cars may leave the list while it is walked.
        for (std::size_t i = activeCarList.size(); i-- > 0;)
            if (i < activeCarList.size()) activeCarList[i]->SelfDestructWhenAwayFromThePlayer();
        // The countdown restarts from the full interval rather than carrying the overshoot, so one
        // long frame causes a single pass and not a burst.
        timeToDestroyCars = kDestroyInterval;
    }
    if (timeToLoadCars <= 0.0f) {
        // The count is tested once before the pass, so the pass itself may take it above the
        // limit.
        if (activeCars() <= kMaxActiveForSpawn) TryActivateCars(kCarsPerPass);
        timeToLoadCars = kLoadInterval;
    }
}

void TrafficController::FixedUpdate() {
    if (IsDisabled || !player.Get()) return;
    // A car handed back during its step leaves the list; every other car still gets its step.
    stepList_ = activeCarList;
    // Walks the copy because a hand-back erases from activeCarList and would invalidate its
    // iterators. A car hidden earlier in the same step is still in the copy, and the activeSelf
    // test skips it.
    for (TrafficAICar* car : stepList_)
        if (car->sceneObject().activeSelf()) car->MoveCar();
}

// Counts per cell, so a road listed in two cells adds its cars twice.
std::size_t TrafficController::RoadRecords() const {
    std::size_t sum = 0;
    if (const SpacialPartitioner* cells = SpacialPartitioner::Instance)
        for (const Container& cell : cells->partitions)
            for (const auto& ref : cell.roads)
                if (const Road* road = ref.Get()) sum += road->NumberOfAssignedCars();
    return sum;
}

void TrafficController::Release(SceneObject& car) { platform::Assets::ReleaseInstance(&car); }

void TrafficController::DestroyAllTraffic() {
    // Only pooled cars go; active ones stay on the road unless HideTraffic has moved them here
    // first. The list is taken out before the walk because a car leaves its controller's lists as
    // it is destroyed, which would otherwise change the vector being walked. InitalizeCars does
    // not run again to replace them.
    const std::vector<TrafficAICar*> pool = std::move(pooledCars);
    pooledCars.clear();
    for (TrafficAICar* car : pool) Release(car->sceneObject());
}

void TrafficController::CreateTesterObject() {
    const bool direction = true;
    Road* road = GetRandomRoadTile(direction);
    if (!road) {
        platform::Log::Warning("Traffic: no road around the player for the road test object");
        return;
    }
    // One tester is made the first time and moved to a new road on later calls.
    RoadTestObject* tester = testObject.Get();
    if (!tester) {
        tester = SceneObject::Create("RoadTestObject", &transform())->AddComponent<RoadTestObject>();
        testObject = tester;
    }
    // The upper bound is exclusive, so a double-lane road gives lane 0 or 1.
    const std::int32_t lane = road->isDoubleLane ? platform::Random::Range(0, 2) : 0;
    tester->PlaceOn(*road, lane, direction);
}

void TrafficController::OnDestroy() {
    // Each car leaves the lists as it goes.
    std::vector<TrafficAICar*> all = activeCarList;
    all.insert(all.end(), pooledCars.begin(), pooledCars.end());
    activeCarList.clear();
    pooledCars.clear();
    // Works on a copy with both lists already empty, so a car taking itself out of them cannot
    // disturb the loop.
    for (TrafficAICar* car : all) {
        car->ResetCar();
        Release(car->sceneObject());
    }
    // Another controller may have woken and taken over Instance already; that one must stay.
    if (Instance == this) Instance = nullptr;
}

namespace {

/// A value of the current controller, "none" without one.
template <class F>
void RegisterTraffic(const std::string& name, F read) {
    // Instance is looked up at each reading, so the values can be registered before a controller
    // exists and follow whichever one is current.
    platform::Values::Register(name, [read] {
        return TrafficController::Instance ? platform::Values::Text(read(*TrafficController::Instance)) : std::string("none");
    });
}

/// The largest of a measure over the active cars (0 without any).
template <class F>
float MaxOverCars(const TrafficController& t, F measure) {
    // Starting from 0 hides negative measures: if the cars are 5 and 12 km/h below their limits,
    // the largest excess reads 0, not -5.
    float most = 0.0f;
    for (const TrafficAICar* car : t.activeCarList) most = std::max(most, float(measure(*car)));
    return most;
}

template <class F>
int CountCars(const TrafficController& t, F holds) {
    return int(std::count_if(t.activeCarList.begin(), t.activeCarList.end(), [&](const TrafficAICar* c) { return holds(*c); }));
}

// A lamp that is switched on under a hidden car counts as off, and so does a missing one.
bool Lit(const SceneObject* lamp) { return lamp && lamp->activeInHierarchy(); }

}  // namespace

void TrafficController::RegisterScriptValues() {
    using platform::Values;
    RegisterTraffic("Traffic.activeCars", [](const TrafficController& t) { return int(t.activeCars()); });
    RegisterTraffic("Traffic.pooledCars", [](const TrafficController& t) { return int(t.pooledCars.size()); });
    RegisterTraffic("Traffic.createdCars", [](const TrafficController& t) { return t.createdCars; });
    RegisterTraffic("Traffic.roadRecords", [](const TrafficController& t) { return int(t.RoadRecords()); });
    RegisterTraffic("Traffic.longestStop", [](const TrafficController& t) {
        // timeStoped is the last moment the car was moving, so a driving car contributes about 0
        // and a waiting one its seconds at rest.
        const float now = float(platform::Time::time());
        return MaxOverCars(t, [now](const TrafficAICar& c) { return now - c.timeStoped; });
    });
    // Registered directly because it has a second reason to read "none": a controller that has not
    // spawned a car yet.
    platform::Values::Register("Traffic.closestSpawn", [] {
        const TrafficController* t = Instance;
        return t && t->closestSpawn >= 0.0f ? Values::Text(t->closestSpawn) : std::string("none");
    });
    RegisterTraffic("Traffic.maxOverLimit", [](const TrafficController& t) {
        return MaxOverCars(t, [](const TrafficAICar& c) { return c.GetSpeed() - c.SpeedLimit(); });
    });
    RegisterTraffic("Traffic.maxSpeedKmh", [](const TrafficController& t) {
        return MaxOverCars(t, [](const TrafficAICar& c) { return c.GetSpeed(); });
    });
    RegisterTraffic("Traffic.headlightsOn",
                    [](const TrafficController& t) { return CountCars(t, [](const TrafficAICar& c) { return Lit(c.frontLights); }); });
    RegisterTraffic("Traffic.brakeLightsOn",
                    [](const TrafficController& t) { return CountCars(t, [](const TrafficAICar& c) { return Lit(c.BreakLight); }); });
    // Counts requests rather than lit lamps, so the figure does not flicker with the blinking;
    // rammed cars with their hazards on are included.
    RegisterTraffic("Traffic.indicatorsOn", [](const TrafficController& t) {
        return CountCars(t, [](const TrafficAICar& c) { return c.IndicatorRequested(); });
    });
    Values::Register(
        "Traffic.IsDisabled", [] { return Instance ? Values::Text(Instance->IsDisabled) : std::string("none"); },
        [](std::string_view text, std::string& reason) {
            // Text and controller are both checked before anything changes. The write goes through
            // HideTraffic or ShowTraffic instead of setting the flag, because hiding also has to
            // move the active cars to the pool.
            const auto value = Values::ParseBool(text);
            if (!value) {
                reason = "expected true or false";
                return false;
            }
            if (!Instance) {
                reason = "no traffic controller";
                return false;
            }
            *value ? Instance->HideTraffic() : Instance->ShowTraffic();
            return true;
        });
}

}  // namespace Zebrik::Traffic
