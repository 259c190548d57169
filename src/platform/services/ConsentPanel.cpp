/*
 * Keeps one panel's active state in step with the consent layer: Awake subscribes to its requests,
 * Start catches up with the current state, and OnDestroy unsubscribes because the handler captures
 * this.
 */
#include "platform/services/ConsentPanel.h"

#include "platform/core/SceneObject.h"

namespace platform {

void ConsentPanel::Show() {
    showing_ = true;
    sceneObject().SetActive(true);
}

void ConsentPanel::Hide() {
    showing_ = false;
    sceneObject().SetActive(false);
}

bool ConsentPanel::Wanted() const {
    return screen == ConsentScreen::AgeGate ? ConsentService::AgeGateActive() : ConsentService::ConsentFormActive();
}

void ConsentPanel::Awake() {
    token_ = ConsentService::screenShowing().Subscribe([this](ConsentScreen which, bool show) {
        if (which != screen) return;
        if (show) Show();
        else Hide();
    });
}

void ConsentPanel::Start() {
    // Asks for the state, since the request may have come before this panel subscribed.
    if (Wanted()) showing_ = true;
    else Hide();
}

void ConsentPanel::OnDestroy() { ConsentService::screenShowing().Unsubscribe(token_); }

}  // namespace platform
