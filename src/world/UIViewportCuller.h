#pragma once
// Switches off the cards of a scroll view that lie outside its viewport, so a long strip (the
// garage's cars) draws only what shows. A card switched off comes back when it scrolls into view
// only while canShow is set.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform::ui {
class RectTransform;
class ScrollRect;
}  // namespace platform::ui

namespace torvalo {

class UIViewportCuller : public platform::Behaviour {
public:
    /// The scroll view of its own object (taken at creation).
    platform::Ref<platform::ui::ScrollRect> scrollRect;
    bool canShow = true;
    /// The cards' rectangles.
    std::vector<platform::Ref<platform::ui::RectTransform>> cards;

    /// The card's rectangle overlaps the viewport's.
    bool IsCardVisible(const platform::ui::RectTransform& card) const;
    /// Runs on every scroll position change.
    void UpdateCards();

    /// Puts a culler on a strip for these cards (each card inside its own place in the strip's
    /// layout, so a card switched off leaves its place and the strip does not move) and culls
    /// them at once, laid out as they will be shown.
    static UIViewportCuller* AttachTo(platform::ui::ScrollRect& strip, const std::vector<platform::ui::RectTransform*>& cards);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool listening_ = false;
    platform::EventToken token_{};
};

}  // namespace torvalo
