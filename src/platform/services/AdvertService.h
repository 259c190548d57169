#pragma once
// Adverts of the local build: a full-screen "house advert" that plays for a few seconds of real
// time. Rewarded adverts pay when they finish; a mode makes them fail or be unavailable, so every
// path of the game's advert flows can be reached. The screen itself is drawn by the game's
// interface from houseAdvertShowing() and HouseAdvertSecondsLeft().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

enum class AdvertCreationStatus { NotCreated = 0, InProgress = 1, Created = 2 };

/// How the local adverts answer.
enum class AdvertMode {
    Complete,    ///< adverts play to the end; rewarded ones pay
    Fail,        ///< an advert shows briefly, then fails with an error
    Unavailable  ///< nothing is ever ready; rewarded adverts fail at once
};

enum class HouseAdvertKind { None, BetweenPlays, Rewarded };

/// What one paid impression earned.
struct AdvertImpressionData {
    std::string adSourceName;
    std::string adUnitIdentifier;
    std::string currencyCode;
    double value = 0;
    std::int64_t valueMicros = 0;
    std::int32_t precision = 0;
};

class AdvertService {
public:
    /// Starts the advert layer (the mediation adapters are not used by the local adverts);
    /// it is Created a moment later. Ignored unless NotCreated.
    static void Create(const std::vector<std::string>& mediationAdapters = {});
    static AdvertCreationStatus CreationStatus();

    /// True as an advert is about to cover the screen, false once it has gone.
    static Event<bool>& advertBlocker();
    static Event<>& advertOpening();
    static Event<>& advertClosing();
    /// A rewarded advert was watched to the end (before its onComplete).
    static Event<>& rewardedEarned();
    static Event<const AdvertImpressionData&>& paidImpression();

    /// Advert volume 0..1.
    static void SetVolume(float volume);
    static float Volume();

    static bool IsBannerShowing();
    /// The banner's height in canvas units, for a canvas drawn at canvasScale screen pixels per
    /// unit; 0 when no banner shows.
    static float GetNonPaddedHeight(float canvasScale);
    /// The local build has no banner unless asked for one (to check layouts that leave room).
    static void SetBannerShowing(bool showing);
    /// Banner height (dp; 160 dp = 1 inch).
    static constexpr float kBannerHeightDp = 50.0f;

    /// Between-plays advert: ready once loaded and after a cool-down since the last one closed.
    static bool IsReady();
    /// Shows the between-plays advert when ready (otherwise one warning and nothing).
    static void Show();
    /// True while any advert covers the screen.
    static bool IsOpen();

    /// Rewarded advert: onComplete when the reward is earned, else onFail(error) with error false
    /// only when the player closed it early. Exactly one of them is called, never inside this call.
    static void Show(std::function<void()> onComplete, std::function<void(bool error)> onFail);

    static void SetMode(AdvertMode mode);
    static AdvertMode Mode();
    static const char* ModeName(AdvertMode mode);
    /// "complete", "fail" or "unavailable".
    static std::optional<AdvertMode> ParseMode(std::string_view text);

    /// The house advert on screen (None when no advert shows).
    static HouseAdvertKind HouseAdvertShowing();
    /// Real time left before it ends by itself (s).
    static double HouseAdvertSecondsLeft();
    /// Raised true when the house advert screen must appear and false when it must go.
    static Event<bool>& houseAdvertShowing();
    /// The player closed the house advert (its close button): a rewarded one pays nothing.
    static void CloseHouseAdvert();

    static constexpr double kCreateSeconds = 0.5;
    static constexpr double kFirstLoadSeconds = 2.0;
    static constexpr double kBetweenPlaysSeconds = 5.0;
    static constexpr double kRewardedSeconds = 5.0;
    /// How long an advert shows before failing in AdvertMode::Fail (s).
    static constexpr double kFailAfterSeconds = 1.0;
    /// A between-plays advert is ready again this long after the last one closed (s).
    static constexpr double kBetweenPlaysCooldownSeconds = 30.0;

    /// Back to not created, mode Complete, no subscribers, nothing showing.
    static void Reset();
};

}  // namespace platform
