/*
 * Passes a string on to the linked text element, if any.
 */
#include "ui/front/AnimationEventSetter.h"

#include "platform/ui/Text.h"

namespace torvalo {

void AnimationEventSetter::SetText(const std::string& value) {
    if (txtCountdown) txtCountdown->SetText(value);
}

}  // namespace torvalo
