#pragma once
// The consent form: a short note on how the game's adverts use data, answered with accept or
// decline; the answer goes to the consent layer, which keeps it and closes the form.
#include "platform/core/Object.h"
#include "services/GameConsentPanel.h"

namespace platform {
class Transform;
}
namespace platform::ui {
class Button;
}

namespace torvalo {

class ConsentFormPanel : public GameConsentPanel {
public:
    platform::Ref<platform::ui::Button> btnConsentAccept, btnConsentDecline;

    ConsentFormPanel() { screen = platform::ConsentScreen::ConsentForm; }

    /// Builds the form (object "consentForm") under the parent, drawn on the canvas.
    static ConsentFormPanel* Create(platform::Transform& parent, platform::ui::Canvas& canvas);
};

}  // namespace torvalo
