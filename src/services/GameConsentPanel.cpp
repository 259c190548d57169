#include "services/GameConsentPanel.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/menus/SharedFunction.h"

namespace torvalo {

void GameConsentPanel::Show() {
    // A full-screen request: no banner shows before consent is given, so none is left room for.
    if (canvasParent && contentToAdjust)
        SharedFunction::AdjustSafeSpace(*canvasParent, *contentToAdjust, false, false);
    ConsentPanel::Show();
}

bool GameConsentPanel::ScreenWanted() const {
    return screen == platform::ConsentScreen::AgeGate ? platform::ConsentService::AgeGateActive()
                                                      : platform::ConsentService::ConsentFormActive();
}

void GameConsentPanel::Awake() {
    ConsentPanel::Awake();
    // Settled at once rather than at Start, so an unwanted screen is never drawn for a frame.
    if (isShowing()) return;
    if (ScreenWanted()) Show();
    else Hide();
}

void GameConsentPanel::Start() {
    // Shown from code before its first frame: it stays up.
    if (!isShowing()) ConsentPanel::Start();
}

}  // namespace torvalo
