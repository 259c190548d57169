#include "pickups/IndicatorUpdater.h"

#include <array>
#include <cmath>

#include "pickups/PickupHooks.h"
#include "platform/core/Format.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/WorldLabel.h"

namespace torvalo {

float IndicatorUpdater::EvaluateScale(float d) const {
    if (scaleSize.empty()) return 1.0f;
    if (d <= scaleSize.front().first) return scaleSize.front().second;
    for (std::size_t i = 1; i < scaleSize.size(); ++i) {
        const auto& [d1, s1] = scaleSize[i];
        if (d > d1) continue;
        const auto& [d0, s0] = scaleSize[i - 1];
        // Here d lies above d0 and no further than d1. With keys (10, 1) and (50, 3), d = 30 gives
        // t = 0.5 and a scale of 2.
        const float t = d1 > d0 ? (d - d0) / (d1 - d0) : 1.0f;
        return s0 + (s1 - s0) * t;
    }
    return scaleSize.back().second;
}

void IndicatorUpdater::Update() {
    if (!lookatTarget && PickupHooks::playerCar) lookatTarget = PickupHooks::playerCar();
    platform::SceneObject* target = lookatTarget.Get();
    if (!target) return;
    const platform::Vec3 to = target->transform().position() - transform().position();
    const float d = glm::length(to);
    if (d > 0.0f) transform().SetRotation(platform::LookRotation(to / d));
    if (canChangeSize) transform().SetLocalScale(platform::Vec3(EvaluateScale(d)));
    // Rewritten only when the shown metres change, and without the heap: every marker does this
    // each frame.
    const double shown = std::round(double(d));
    if (shown != shownMetres_ || txtDistance.empty()) {
        shownMetres_ = shown;
        std::array<char, platform::kWholeNumberChars> number{};
        if (const std::size_t n = platform::WriteWholeNumber(shown, number)) {
            txtDistance.assign(number.data(), n);
            txtDistance += 'm';
        } else {
            txtDistance = platform::Format("{0:N0}m", d);
        }
    }
    if (!label) return;
    if (label->text() != txtDistance) label->SetText(txtDistance);
    // The marker leads the player to an event over the driving view; while one is played, or
    // under a result screen or the pause menu (the HUD then hidden), it would only peek out from
    // behind a card.
    const bool show = !PickupHooks::EventRunning() && PickupHooks::HudShowing();
    if (label->enabled() != show) label->SetEnabled(show);
}

}  // namespace torvalo
