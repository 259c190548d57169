#pragma once
// The tuning values that remote configuration may change without a new build: each kind with its
// key, its built-in default and one typed accessor. The remote configuration service takes the keys
// and defaults from this object (RemoteConfigService::Create) and answers every read; until it is
// created, a read gives the built-in default.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/EnumNames.h"
#include "platform/core/Behaviour.h"
#include "platform/services/IRemoteConfigSource.h"
#include "platform/services/RemoteValue.h"

namespace torvalo {

class ZBRemoteConfigData : public platform::Behaviour, public platform::IRemoteConfigSource {
public:
    TORVALO_NESTED_ENUM(ZBRemoteConfigData, RemoteConfigType, ExampleConfigType1, ExampleConfigType2,
                        ExampleConfigType3, ShouldRespawnCoins, FixCarType, FixCarAfter, LoadStraightIntoGame,
                        AdCooldown, UseAltCarSpeed, FastWhileSteering, iOSFastTurning, DayNightDuration, ForceCurve,
                        MaxSteerAngle, MoneyMutlipler, TireFriction, UseAltPortalSpawn, PlayerSpawnPoint)

    ~ZBRemoteConfigData() override;
    void OnDestroy() override;

    /// The key text of each kind (by its value).
    std::map<int, std::string> ConfigKeys() const override;
    /// Key text → built-in default, built anew on every call.
    std::map<std::string, platform::RemoteValue> ConfigDefaults() const override;

    /// Created on first access (a scene object "ZBRemoteConfigData" kept across scene changes).
    static ZBRemoteConfigData* Instance();
    /// Creates the remote configuration service from this object's keys and defaults (at boot);
    /// the service then reads remote_config.json or the --remote-config file.
    static void CreateRemoteConfigService();

    static std::string_view KeyOf(RemoteConfigType type);
    /// The built-in default, in its own form (boolean, whole number, real number or text).
    static platform::RemoteValue DefaultOf(RemoteConfigType type);
    /// The service's current value of that kind; the built-in default before the service exists.
    static platform::RemoteValue GetValue(RemoteConfigType type);
    /// The example integer list is read again on its next use.
    static void ReloadData();

    static bool ExampleBoolValue();
    static int ExampleIntegerValue();
    /// "500,800,1600" as numbers; a piece that is no number is logged and left out.
    static std::vector<int> ExampleArrayConfigValue();
    static bool ShouldCoinsRespawn();
    /// The repair offer is a pop-up (FixCarVideoStyle equals 1).
    static bool IsPopupType();
    /// Free repairs before the first repair advert, then repairs between adverts: the first and
    /// second number of FixCarVideoFreq, read once per run. A missing, unreadable, zero or negative
    /// number gives 2147483647 (never).
    static int NumOfFirstFixesAllowed();
    static int NumOfFixesAfter();
    static bool ShouldLoadStraightIntoGame();
    /// Cool-down between adverts (s).
    static float TimeBetweenAds();
    static bool UseAltCarSpeed();
    static bool UseAltCarSettings();
    static bool UseIOSAltTurning();
    /// Length of a day-night cycle (min): the remote value when it is a finite positive number,
    /// otherwise the default 8 with one warning in the log.
    static float DayNightDuration();
    static constexpr float kDefaultDayNightDuration = 8.0f;
    static float ForceCurve();
    /// Always 45 (degrees); the remote value is not read.
    static float MaxSteerAngle();
    static int MoneyMultipler();
    /// Always 0.45; the remote value is not read.
    static float TireFriction();
    static bool UseAltEventPosition();
    static int PlayerSpawnPoint();

    /// Forgets the values read once per run (a new run; tests).
    static void ResetRunCaches();

private:
    static inline ZBRemoteConfigData* _instance = nullptr;
    static inline bool _exampleLoaded = false;
    static inline int _numOfFirstFixes = -1;
    static inline int _numOfFixes = -1;
};

}  // namespace torvalo
