/*
 * Builds the consent form from interface parts in code and ties its two buttons to the answer.
 * Create lays out backdrop, content and card, then adds the panel component to a switched-off
 * root, fills in its parts and subscribes the buttons before switching the root on. Waking decides
 * at once whether the form shows or hides, and showing needs the canvas and content set by then.
 */
#include "services/ConsentFormPanel.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace torvalo {
namespace {

namespace ui = platform::ui;
using ui::Build;
using ui::Place;
using ui::Style;

constexpr const char* kPrivacyText =
    "Torvalo is free to play because it shows adverts. With your permission, we and our advertising "
    "partners use data from this device, such as its advertising identifier, to choose adverts that "
    "suit you and to measure how they do. If you decline you still see adverts, only less personal "
    "ones. You can change your choice at any time in Settings.";

}  // namespace

// The returned form may already be hidden: when the consent layer does not want it, waking hides
// it and the object stays in place.
ConsentFormPanel* ConsentFormPanel::Create(platform::Transform& parent, ui::Canvas& canvas) {
    platform::SceneObject& root = Build::Image(parent, "consentForm", Place::Fill(), {}, Style::dim)->sceneObject();
    ui::RectTransform* content = Build::Element(root, "content", Place::Fill());
    ui::RectTransform* card = Build::Panel(*content, "card", Place::Centre({1400.0f, 800.0f}));

    Build::Label(*card, "title", "Your privacy", Place::TopBand(110.0f, {70, 50, 70, 0}), Style::titleSize,
                 ui::TextAnchor::MiddleCenter, true);
    ui::Text* text = Build::Label(*card, "privacyText", kPrivacyText, Place::Fill({90, 180, 90, 230}),
                                  Style::bodySize, ui::TextAnchor::MiddleCenter, false, Style::textMuted);
    // The text gets what the title and buttons leave of the card, 1400 - 180 = 1220 wide and 800 -
    // 410 = 390 high, and shrinks towards the small size rather than spill over them.
    text->autoSize = true;
    text->fontSizeMin = Style::smallSize;
    text->fontSizeMax = Style::bodySize;
    // Both answers alike in size and place: declining is as easy as accepting.
    ui::Button* decline = Build::Button(*card, "btnConsentDecline", "Decline",
                                        Place::Bottom({-280, 60}, {500, Style::buttonHeight}), ui::ButtonStyle::Secondary);
    // Offsets of -280 and 280 put the buttons 560 apart; at 500 wide each, a gap of 60 stays
    // between them.
    ui::Button* accept = Build::Button(*card, "btnConsentAccept", "Accept",
                                       Place::Bottom({280, 60}, {500, Style::buttonHeight}), ui::ButtonStyle::Primary);

    // The panel last, so that it wakes with every part in place.
    root.SetActive(false);
    auto* form = root.AddComponent<ConsentFormPanel>();
    form->canvasParent = &canvas;
    form->contentToAdjust = content;
    form->btnConsentAccept = accept;
    form->btnConsentDecline = decline;
    // The handlers hold a reference that turns empty with the form, so a click arriving after it
    // is gone does nothing.
    platform::Ref<ConsentFormPanel> self(form);
    accept->onClick.Subscribe([self] {
        if (self) self->SubmitConsent(true);
    });
    decline->onClick.Subscribe([self] {
        if (self) self->SubmitConsent(false);
    });
    root.SetActive(true);
    return form;
}

}  // namespace torvalo
