/*
 * Shows the marker over the volume when the player enters and hides it when the player leaves. The
 * saved seen flag stops later entries from showing it again, in this session or a later one.
 */
#include "garage/GarageNavTrigger.h"

#include "data/SaveData.h"
#include "garage/GarageNavRotator.h"
#include "garage/GarageTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace torvalo {

void GarageNavTrigger::OnTriggerEnter(platform::Collider& other) {
    if (!GarageTrigger::IsPlayer(other) || hasTriggered || SaveData::HasSeenGarage()) return;
    // An entry before that time changes nothing, so a later one can still show the marker.
    if (platform::Time::time() <= kMinPlayTime) return;
    hasTriggered = true;
    platform::Log::Info("showing garage thingy");
    if (GarageNavRotator* marker = GarageNavRotator::Instance) {
        marker->MoveToPosition(transform().position());
        marker->Activate();
    }
    SaveData::SetHasSeenGarage(true);
}

void GarageNavTrigger::OnTriggerExit(platform::Collider& other) {
    if (!GarageTrigger::IsPlayer(other)) return;
    if (GarageNavRotator* marker = GarageNavRotator::Instance) marker->DeActivate();
    hasTriggered = false;
}

}  // namespace torvalo
