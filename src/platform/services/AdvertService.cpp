/*
 * Plays out local house adverts with timers and reports them through events and callbacks. Create
 * leads after a delay to the first load, which makes the between-plays advert ready; either Show
 * ends in Open, and the end timer or CloseHouseAdvert ends in Finish. One shared state allows a
 * single advert on screen at a time. Handlers may call back into the service while events are
 * being sent, so two counters, generation and epoch, tell the running code whether the state it
 * started from still holds.
 */
#include "platform/services/AdvertService.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/services/ServiceClock.h"

namespace platform {
namespace {

struct Events {
    Event<bool> blocker;
    Event<> opening;
    Event<> closing;
    Event<> earned;
    Event<const AdvertImpressionData&> impression;
    Event<bool> houseShowing;
};

struct AdvertState {
    AdvertCreationStatus status = AdvertCreationStatus::NotCreated;
    AdvertMode mode = AdvertMode::Complete;
    float volume = 1.0f;
    bool banner = false;
    // Applies to the between-plays advert alone; a rewarded one can open without any load.
    bool betweenPlaysLoaded = false;
    ServiceClock::TimerId createTimer = 0;
    ServiceClock::TimerId loadTimer = 0;
    // The advert on screen.
    HouseAdvertKind showing = HouseAdvertKind::None;
    // Taken from the mode when the advert opens, so a later SetMode does not change how this one
    // ends.
    bool failing = false;
    ServiceClock::TimerId endTimer = 0;
    std::uint64_t generation = 0;  // grows with every advert opened or closed and every reset
    std::uint64_t epoch = 0;       // grows with every reset: pending work of before is dropped
    std::function<void()> onComplete;
    std::function<void(bool)> onFail;
};

AdvertState& S() {
    static AdvertState state;
    return state;
}

Events& E() {
    static Events events;
    return events;
}

struct ModeName {
    AdvertMode mode;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {AdvertMode::Complete, "complete"},
    {AdvertMode::Fail, "fail"},
    {AdvertMode::Unavailable, "unavailable"},
};

// Made-up earnings of the house adverts: well-formed as a mediation network reports them.
struct ImpressionTemplate {
    HouseAdvertKind kind;
    const char* unit;
    double value;  // US dollars per impression
};
constexpr ImpressionTemplate kImpressions[] = {
    {HouseAdvertKind::BetweenPlays, "house-between-plays-01", 0.0042},
    {HouseAdvertKind::Rewarded, "house-rewarded-01", 0.0125},
};
constexpr const char* kSourceName = "Torvalo House Adverts";
constexpr std::int32_t kPrecisionEstimated = 1;

// A kind without a row in the table gives default data.
AdvertImpressionData ImpressionFor(HouseAdvertKind kind) {
    AdvertImpressionData data;
    for (const ImpressionTemplate& t : kImpressions) {
        if (t.kind != kind) continue;
        data.adSourceName = kSourceName;
        data.adUnitIdentifier = t.unit;
        data.currencyCode = "USD";
        // Rounding matters because the product may land just below a whole number: 0.0042 dollars
        // becomes 4200 micros, and the value is then derived back from that so the two agree.
        data.valueMicros = std::llround(t.value * 1e6);
        data.value = double(data.valueMicros) / 1e6;
        data.precision = kPrecisionEstimated;
    }
    return data;
}

void StartLoading(double seconds) {
    AdvertState& s = S();
    s.betweenPlaysLoaded = false;
    // Cancelling the earlier timer leaves one load pending at most, so an old one cannot set the
    // flag early.
    ServiceClock::Cancel(s.loadTimer);
    s.loadTimer = ServiceClock::After(seconds, [] {
        S().loadTimer = 0;
        S().betweenPlaysLoaded = true;
    });
}

// endedByItself is true from the end timer and false when the advert is closed early. A rewarded
// advert pays only if it ran to its end without failing. Otherwise onFail gets true for a failure
// that ran its time and false for an early close, even in the failing mode.
void Finish(bool endedByItself) {
    AdvertState& s = S();
    if (s.showing == HouseAdvertKind::None) return;
    const HouseAdvertKind kind = s.showing;
    const bool paid = kind == HouseAdvertKind::Rewarded && endedByItself && !s.failing;
    const bool error = endedByItself && s.failing;
    // The callbacks are moved out and the state is cleared before anyone is told, so a handler
    // already sees no advert showing and a repeated Finish returns at once.
    auto onComplete = std::move(s.onComplete);
    auto onFail = std::move(s.onFail);
    s.onComplete = {};
    s.onFail = {};
    ServiceClock::Cancel(s.endTimer);
    s.endTimer = 0;
    s.showing = HouseAdvertKind::None;
    s.failing = false;
    if (kind == HouseAdvertKind::BetweenPlays) StartLoading(AdvertService::kBetweenPlaysCooldownSeconds);

    // Tells an Open that is still sending its events that its advert is gone.
    ++s.generation;
    const std::uint64_t epoch = s.epoch;
    auto still = [epoch] { return S().epoch == epoch; };  // no reset from a handler
    if (paid) E().earned.Invoke();
    // Only a reset stops the remaining news. A handler that opens another advert raises the
    // generation but not the epoch, so the caller of this one still gets its result.
    if (still()) E().closing.Invoke();
    if (still()) E().houseShowing.Invoke(false);
    if (still()) E().blocker.Invoke(false);
    if (!still() || kind != HouseAdvertKind::Rewarded) return;
    if (paid) {
        if (onComplete) onComplete();
    } else if (onFail) {
        onFail(error);
    }
}

void Open(HouseAdvertKind kind, std::function<void()> onComplete, std::function<void(bool)> onFail) {
    AdvertState& s = S();
    s.showing = kind;
    s.failing = s.mode == AdvertMode::Fail;
    s.onComplete = std::move(onComplete);
    s.onFail = std::move(onFail);
    const double seconds = s.failing ? AdvertService::kFailAfterSeconds
                           : kind == HouseAdvertKind::Rewarded ? AdvertService::kRewardedSeconds
                                                               : AdvertService::kBetweenPlaysSeconds;
    s.endTimer = ServiceClock::After(seconds, [] {
        // The spent timer's id is forgotten first, so Finish does not hand it to Cancel.
        S().endTimer = 0;
        Finish(true);
    });
    // Copied because a handler below may clear or replace the shared state before the impression
    // is due.
    const bool failing = s.failing;
    const std::uint64_t generation = ++s.generation;
    // A handler may close the advert (or reset everything): stop telling once it has.
    auto still = [generation] { return S().generation == generation; };
    // If a blocker handler closes the advert, Finish has already sent its false events by the time
    // this call returns; going on would announce a closed advert as showing. A failing advert
    // opens like the others but reports no impression.
    E().blocker.Invoke(true);
    if (still()) E().houseShowing.Invoke(true);
    if (still()) E().opening.Invoke();
    if (still() && !failing) E().impression.Invoke(ImpressionFor(kind));
}

}  // namespace

void AdvertService::Create(const std::vector<std::string>& mediationAdapters) {
    (void)mediationAdapters;  // the house adverts need no network
    AdvertState& s = S();
    // Repeated calls are ignored while creation is running and after it is done; Reset makes a new
    // start possible.
    if (s.status != AdvertCreationStatus::NotCreated) return;
    s.status = AdvertCreationStatus::InProgress;
    Log::Info("Adverts: starting the local house adverts");
    s.createTimer = ServiceClock::After(kCreateSeconds, [] {
        S().createTimer = 0;
        S().status = AdvertCreationStatus::Created;
        StartLoading(kFirstLoadSeconds);
    });
}

AdvertCreationStatus AdvertService::CreationStatus() { return S().status; }

Event<bool>& AdvertService::advertBlocker() { return E().blocker; }
Event<>& AdvertService::advertOpening() { return E().opening; }
Event<>& AdvertService::advertClosing() { return E().closing; }
Event<>& AdvertService::rewardedEarned() { return E().earned; }
Event<const AdvertImpressionData&>& AdvertService::paidImpression() { return E().impression; }
Event<bool>& AdvertService::houseAdvertShowing() { return E().houseShowing; }

void AdvertService::SetVolume(float volume) {
    // NaN and infinities leave the old volume in place; other values are clamped, so 1.5 becomes
    // 1.
    if (!std::isfinite(volume)) return;
    S().volume = std::fmin(1.0f, std::fmax(0.0f, volume));
}

float AdvertService::Volume() { return S().volume; }

bool AdvertService::IsBannerShowing() { return S().banner; }

float AdvertService::GetNonPaddedHeight(float canvasScale) {
    if (!S().banner) return 0;
    // A dp is one pixel at 160 dpi, so at 320 dpi the banner takes two pixels per dp, and a canvas
    // scale of 2 halves that again. An unusable scale returns plain pixels.
    const float pixels = kBannerHeightDp * Screen::dpi() / 160.0f;
    if (!std::isfinite(canvasScale) || canvasScale <= 0) return pixels;
    return pixels / canvasScale;
}

void AdvertService::SetBannerShowing(bool showing) { S().banner = showing; }

// Speaks for the between-plays advert only. The failing mode still counts as ready, since the
// failure shows once the advert is open.
bool AdvertService::IsReady() {
    const AdvertState& s = S();
    return s.status == AdvertCreationStatus::Created && s.mode != AdvertMode::Unavailable && s.betweenPlaysLoaded &&
           s.showing == HouseAdvertKind::None;
}

void AdvertService::Show() {
    if (!IsReady()) {
        Log::Warning("Adverts: the between-plays advert was asked for but is not ready");
        return;
    }
    // The load is used up here; the next one starts when Finish begins the cooldown.
    S().betweenPlaysLoaded = false;
    Open(HouseAdvertKind::BetweenPlays, {}, {});
}

bool AdvertService::IsOpen() { return S().showing != HouseAdvertKind::None; }

void AdvertService::Show(std::function<void()> onComplete, std::function<void(bool error)> onFail) {
    const AdvertState& s = S();
    // The first matching reason wins, and null means the advert can open.
    const char* reason = s.status != AdvertCreationStatus::Created ? "the advert layer is not created"
                         : s.mode == AdvertMode::Unavailable    ? "no rewarded advert is available"
                         : s.showing != HouseAdvertKind::None   ? "another advert is showing"
                                                                : nullptr;
    if (!reason) {
        Open(HouseAdvertKind::Rewarded, std::move(onComplete), std::move(onFail));
        return;
    }
    Log::Warning(std::string("Adverts: rewarded advert failed: ") + reason);
    const std::uint64_t epoch = s.epoch;
    // A refusal is put off through NextFrame instead of being reported from inside this call. No
    // timer id is kept for it, so the epoch check is what drops it after a reset.
    ServiceClock::NextFrame([onFail = std::move(onFail), epoch] {
        if (onFail && S().epoch == epoch) onFail(true);
    });
}

void AdvertService::SetMode(AdvertMode mode) { S().mode = mode; }
AdvertMode AdvertService::Mode() { return S().mode; }

const char* AdvertService::ModeName(AdvertMode mode) {
    for (const auto& m : kModeNames)
        if (m.mode == mode) return m.name;
    // A value outside the table reads as the default mode's name.
    return "complete";
}

// The match is exact, including case; other text gives no value and leaves the choice to the
// caller.
std::optional<AdvertMode> AdvertService::ParseMode(std::string_view text) {
    for (const auto& m : kModeNames)
        if (text == m.name) return m.mode;
    return std::nullopt;
}

HouseAdvertKind AdvertService::HouseAdvertShowing() { return S().showing; }

double AdvertService::HouseAdvertSecondsLeft() {
    return S().showing == HouseAdvertKind::None ? 0.0 : ServiceClock::Remaining(S().endTimer);
}

// An early close: a rewarded advert gives no reward and its onFail gets false. Does nothing when
// no advert is showing.
void AdvertService::CloseHouseAdvert() { Finish(false); }

// Returns mode, volume and banner to their defaults as well, and drops the open advert's callbacks
// without calling them. Subscribers are cleared, so they must subscribe again.
void AdvertService::Reset() {
    AdvertState& s = S();
    // The timers go first, because the assignment below wipes their ids.
    ServiceClock::Cancel(s.createTimer);
    ServiceClock::Cancel(s.loadTimer);
    ServiceClock::Cancel(s.endTimer);
    // Both counters carry on instead of restarting at 0; otherwise work from before the reset
    // could find its old number matching again.
    const std::uint64_t generation = s.generation + 1;
    const std::uint64_t epoch = s.epoch + 1;
    s = AdvertState{};
    s.generation = generation;
    s.epoch = epoch;
    Events& e = E();
    e.blocker.Clear();
    e.opening.Clear();
    e.closing.Clear();
    e.earned.Clear();
    e.impression.Clear();
    e.houseShowing.Clear();
}

}  // namespace platform
