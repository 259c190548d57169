#pragma once
// The game's consent screens share this: a dimmed full-screen backdrop that keeps taps from the
// menus beneath, content laid into the screen's safe area each time the screen shows, and a
// panel that stays hidden from its very first frame unless its screen is wanted.
#include "platform/core/Object.h"
#include "platform/services/ConsentPanel.h"

namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

namespace torvalo {

class GameConsentPanel : public platform::ConsentPanel {
public:
    /// The canvas the screen is drawn on (for its scale).
    platform::Ref<platform::ui::Canvas> canvasParent;
    /// The part of the screen kept inside the safe area.
    platform::Ref<platform::ui::RectTransform> contentToAdjust;

    void Show() override;
    void Awake() override;
    void Start() override;

protected:
    /// The consent layer wants this panel's screen on show.
    bool ScreenWanted() const;
};

}  // namespace torvalo
