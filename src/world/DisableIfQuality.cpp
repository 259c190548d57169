/*
 * Compares ratings as integers, so the enumerators must rise with quality.
 */
#include "world/DisableIfQuality.h"

#include "platform/core/SceneObject.h"

namespace torvalo {

void DisableIfQuality::OnQualityChange(DeviceRating rating) {
    sceneObject().SetActive(static_cast<int>(rating) >= static_cast<int>(minRating));
}

}  // namespace torvalo
