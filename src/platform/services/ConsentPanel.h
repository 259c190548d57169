#pragma once
// Base of the age-gate and consent-form screens drawn by the game's interface: it follows the
// consent layer's requests to show its screen and hands the player's answer back.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/services/ConsentService.h"

namespace platform {

/// Put it on the screen's root object, created active so that it wakes and listens; it hides
/// itself before its first frame unless its screen is wanted.
class ConsentPanel : public Behaviour {
public:
    /// Which screen this panel is.
    ConsentScreen screen = ConsentScreen::ConsentForm;

    /// Shows the panel (activates its object). Variants add their own parts and call this.
    virtual void Show();
    virtual void Hide();
    bool isShowing() const { return showing_; }

    /// The buttons' answers, handed to the consent layer (which closes the screen).
    void SubmitAge(int years) { ConsentService::SubmitAge(years); }
    void SubmitConsent(bool granted) { ConsentService::SubmitConsent(granted); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Wanted() const;
    EventToken token_;
    bool showing_ = false;
};

}  // namespace platform
