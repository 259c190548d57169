/*
 * Keeps a clock that runs from 0 to 1 and turns it into lighting and day or night notices. Awake
 * publishes the instance and the hooks that lead to the listeners, Start sets the pace and
 * launches the routine, and each Tick applies the ramps, looks for a turn and only then advances
 * the clock. The lighting follows dayTime directly, while isDay_ remembers the side last
 * announced, so a turn is told once.
 */
#include "world/DayNightController.h"

#include <cmath>

#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "game/NightToggle.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace torvalo {

namespace {

// Wraps negatives upward as well: 1.25 and -0.75 both give 0.25.
float Fraction(float v) { return v - std::floor(v); }

}  // namespace

DayNightController::DayNightController() = default;

DayNightController::~DayNightController() {
    // The comparison leaves Instance alone when another controller has taken it over.
    if (Instance == this) Instance = nullptr;
}

void DayNightController::Awake() {
    Instance = this;
    platform::Ref<DayNightController> self(this);
    // Each hook tests its reference before use; without a controller, assign hands back an empty
    // token.
    NightToggle::assign = [self](NightToggle::Listener listener) {
        return self ? self->AssignNightToggle(std::move(listener)) : platform::EventToken{};
    };
    NightToggle::deassign = [self](platform::EventToken token) {
        if (self) self->DeAssignNightToggle(token);
    };
    MapHooks::distributeDayTime = [self] {
        if (self) self->DistributeTime();
    };
}

void DayNightController::Start() {
    dayTime = 0.72f;
    // The remote value is in minutes: 8 becomes 480 seconds, so a tick adds 1/480, about 0.0021.
    // This comes before the routine starts because Tick relies on the increment.
    SetDuration(ZBRemoteConfigData::DayNightDuration() * 60.0f);
    StartRoutine(ICycle());
}

void DayNightController::OnDestroy() {
    NightToggle::assign = {};
    NightToggle::deassign = {};
    MapHooks::distributeDayTime = {};
    if (Instance == this) Instance = nullptr;
}

platform::EventToken DayNightController::AssignNightToggle(std::function<void(bool)> toAssign) {
    if (!toAssign) return {};
    // Copied first, because the subscription moves from toAssign and the immediate call below
    // still needs the function.
    std::function<void(bool)> first = toAssign;
    const platform::EventToken token = onNightToggle.Subscribe(std::move(toAssign));
    first(isDay_);
    return token;
}

void DayNightController::DeAssignNightToggle(platform::EventToken toAssign) { onNightToggle.Unsubscribe(toAssign); }

void DayNightController::DistributeTime() { onNightToggle.Invoke(isDay_); }

void DayNightController::SetDuration(float value) {
    duration = value;
    incrementAmount = updateTime / value;
}

// The first entry that matches the map wins, and an empty list gives null. The result points into
// sceneValues, so it must not be kept across a change to that vector.
const DayNightController::CycleSceneValues* DayNightController::CurrentSceneValues() const {
    if (sceneValues.empty()) return nullptr;
    for (const CycleSceneValues& values : sceneValues)
        if (values.name == CoreMap::currentMap) return &values;
    return &sceneValues.front();
}

void DayNightController::Tick() {
    const CycleSceneValues* values = CurrentSceneValues();
    // Returning here skips the clock as well as the lighting, so driving resumes at the same
    // dayTime.
    if (TempData::inGarage) return;
    if (values) {
        GlobalCallbacks::Instance()->UpdateDayTimeMaterials(values->materialValue.Evaluate(dayTime).a);
        // Doubling gives one full sweep per half cycle, once by night and once by day. With the
        // default angles, 0.72 becomes 1.44, then 0.44, and the angle is 10 + 160 * 0.44 = 80.4
        // degrees.
        const float f = std::clamp(Fraction(2.0f * dayTime), 0.0f, 1.0f);
        const float angle = startAngle + (endAngle - startAngle) * f;
        for (std::size_t i = 0; i < lightSource.size(); ++i) {
            platform::Light* light = lightSource[i].Get();
            if (!light) continue;
            light->transform().SetLocalEulerAngles({angle, 0.0f, 0.0f});
            if (i == 0) {
                const platform::Vec4 colour = values->lightColor.Evaluate(dayTime);
                light->color = platform::Vec4(colour.r, colour.g, colour.b, 1.0f);
                light->intensity = values->lightIntensity.Evaluate(dayTime).a;
            }
        }
        const platform::Vec4 ambient = values->ambientColor.Evaluate(dayTime);
        platform::RenderSettings::ambientLight = platform::Vec4(ambient.r, ambient.g, ambient.b, 1.0f);
        if (!values->fogColor.colorKeys().empty()) {
            const platform::Vec4 fog = values->fogColor.Evaluate(dayTime);
            platform::RenderSettings::fogColor = platform::Vec4(fog.r, fog.g, fog.b, 1.0f);
        }
    }
    // The turn: strictly either side of the middle, so exactly 0.5 changes nothing.
    bool turned = false;
    if (isDay_ && dayTime < 0.5f) {
        isDay_ = false;
        turned = true;
    } else if (!isDay_ && dayTime > 0.5f) {
        isDay_ = true;
        turned = true;
    }
    // isDay_ is already updated, so a listener that asks IsDay gets the same answer as its
    // argument.
    if (turned) onNightToggle.Invoke(isDay_);
    dayTime = std::fmod(dayTime + incrementAmount, 1.0f);
    // The negated test also catches NaN: a duration of 0 makes the increment infinite, fmod then
    // yields NaN, and the clock goes back to 0.
    if (!(dayTime >= 0.0f)) dayTime = 0.0f;
}

platform::Routine DayNightController::ICycle() {
    for (;;) {
        Tick();
        // updateTime has to match this wait for a cycle to last duration seconds.
        co_await platform::Wait(TempData::waitOneSecond);
    }
}

void DayNightController::RegisterScriptValues() {
    using platform::Values;
    // The lambdas look up Instance on every call, so registering does not need a controller to
    // exist yet.
    Values::Register(
        "DayNight.dayTime", [] { return Instance ? Values::Text(Instance->dayTime) : std::string("none"); },
        [](std::string_view text, std::string& reason) {
            const std::optional<double> v = Values::ParseNumber(text);
            if (!v || !std::isfinite(*v)) {
                reason = "not a number";
                return false;
            }
            if (!Instance) {
                reason = "no day-night cycle is running";
                return false;
            }
            // Only the clock moves here; the lighting and isDay_ catch up at the next tick outside
            // the garage.
            Instance->dayTime = Fraction(float(*v));
            return true;
        });
    Values::Register("DayNight.IsDay", [] { return Instance ? Values::Text(Instance->IsDay()) : std::string("none"); });
    Values::Register("DayNight.listeners",
                     [] { return Instance ? Values::Text(int(Instance->onNightToggle.Count())) : std::string("none"); });
}

}  // namespace torvalo
