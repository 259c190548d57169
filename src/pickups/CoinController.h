#pragma once
// The coins of one map: counts them, starts them, and, while coins respawn for this run, brings
// them all back two hours after the first coin of a collecting spell was taken. The respawn clock
// ("CoinCollectedTime") is shared by every map; its smallest value means no clock runs.
#include <memory>
#include <vector>

#include "data/SaveData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TimeSpan.h"

namespace platform {
class Material;
}

namespace torvalo {

class Coin;
class CoinUI;

class CoinController : public platform::Behaviour {
public:
    /// The controller of the map loaded last; null when none.
    static inline CoinController* Instance = nullptr;
    /// How long after the first pick-up the coins come back.
    static platform::TimeSpan RespawnDelay() { return platform::TimeSpan::FromHours(2.0); }
    static constexpr const char* kAllRespawned = "All Coins Have Respawned";

    /// The map's coins, in the order they are started and checked.
    std::vector<platform::Ref<Coin>> worldCoins;
    /// The countdown label pool.
    std::vector<CoinUI*> coinUI;
    int totalCoins = 0;
    int coinsCollected = 0;
    std::shared_ptr<platform::Material> standardMat;
    std::shared_ptr<platform::Material> collectedMat;

    /// The respawn clock: when the first coin since the last respawn was taken (UTC).
    static SaveData::ZBSaveDateTime& CoinCollectedTime();
    /// Time until the coins respawn; negative once the clock ran out or when none runs.
    static platform::TimeSpan RemainingTime();

    /// A coin was taken: starts the clock when none runs, counts it and shows the notice.
    void CoinCollected();
    /// Every coin comes back; none counts as collected.
    void RespawnAllCoins();
    /// Every coin gives its countdown label back.
    void RelinquishAllUI();
    /// The first hidden label; the last one when all are in use; null without labels.
    CoinUI* GetFreeUI() const;
    const std::vector<platform::Ref<Coin>>& GetWorldCoinsList() const { return worldCoins; }
    /// One pass of the respawn check over the first `count` coins (what the routine runs each
    /// second); nothing unless coins respawn this run.
    void CheckRespawn(std::size_t count);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine IRespawnCheck();
};

}  // namespace torvalo
