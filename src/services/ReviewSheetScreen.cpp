/*
 * Builds the review card hidden, then keeps its active state equal to what ReviewService reports.
 * Create assembles the object tree, attaches the component to the root and hands it the parts it
 * needs. From then on Follow does the switching, reached through the service's event and again on
 * every Update. The close button does not touch the card: it asks the service to close the sheet,
 * and the card disappears when Follow sees the changed state.
 */
#include "services/ReviewSheetScreen.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/services/ReviewService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/menus/SharedFunction.h"

namespace torvalo {
namespace {

namespace ui = platform::ui;
using platform::ReviewService;
using ui::Build;
using ui::Place;
using ui::Style;

constexpr int kStars = 5;
constexpr float kStarSize = 110.0f;
constexpr float kStarGap = 20.0f;

}  // namespace

ReviewSheetScreen* ReviewSheetScreen::Create(platform::Transform& parent, ui::Canvas& canvas) {
    platform::SceneObject& root = Build::Element(parent, "reviewSheet", Place::Fill())->sceneObject();
    platform::SceneObject& card = Build::Image(root, "reviewCard", Place::Fill(), {}, Style::dim)->sceneObject();
    ui::RectTransform* content = Build::Element(card, "content", Place::Fill());
    ui::RectTransform* sheet = Build::Panel(*content, "sheet", Place::Bottom({0, 40}, {1100.0f, 520.0f}));

    Build::Label(*sheet, "title", "Enjoying Torvalo?", Place::TopBand(90.0f, {60, 40, 60, 0}), Style::headingSize,
                 ui::TextAnchor::MiddleCenter, true);
    Build::Label(*sheet, "line", "Rate it in the store and tell other drivers.",
                 Place::TopBand(60.0f, {60, 135, 60, 0}), Style::bodySize, ui::TextAnchor::MiddleCenter, false,
                 Style::textMuted);
    const ui::Sprite star = ui::Icons::Get("star", 128);
    // Five stars of 110 with four gaps of 20 span 630, so the centres run -260, -130, 0, 130, 260
    // and the row is centred on the sheet.
    const float span = kStars * kStarSize + (kStars - 1) * kStarGap;
    for (int i = 0; i < kStars; ++i) {
        const float x = -span * 0.5f + kStarSize * 0.5f + i * (kStarSize + kStarGap);
        Build::Image(*sheet, "star" + std::to_string(i + 1), Place::Centre({kStarSize, kStarSize}, {x, -10}), star,
                     Style::primary)
            ->raycastTarget = false;
    }
    ui::Button* close = Build::Button(*sheet, "btnReviewClose", "Close", Place::Bottom({0, 40}, {420, Style::buttonHeight}),
                                      ui::ButtonStyle::Secondary);

    // The card is switched off but the root, which carries the component, is not, so the component
    // can still bring the card back.
    card.SetActive(false);
    auto* screen = root.AddComponent<ReviewSheetScreen>();
    screen->reviewCard = &card;
    screen->btnReviewClose = close;
    screen->canvasParent = &canvas;
    screen->contentToAdjust = content;
    close->onClick.Subscribe([] { ReviewService::CloseSheet(); });
    // Has to come after reviewCard is set, because Follow returns early without it. A sheet that
    // is already showing then appears at once.
    screen->Follow();
    return screen;
}

bool ReviewSheetScreen::IsShowing() const { return reviewCard && reviewCard->activeSelf(); }

void ReviewSheetScreen::Awake() {
    // The handler captures this, so the token is kept for OnDestroy to end the subscription before
    // the screen goes away.
    token_ = ReviewService::sheetShowing().Subscribe([this](bool) { Follow(); });
}

void ReviewSheetScreen::Update() { Follow(); }

void ReviewSheetScreen::OnDestroy() { ReviewService::sheetShowing().Unsubscribe(token_); }

void ReviewSheetScreen::Follow() {
    const bool showing = ReviewService::IsSheetShowing();
    if (!reviewCard || reviewCard->activeSelf() == showing) return;
    // Fitted just on the change from hidden to shown, before the card becomes visible; frames with
    // no change stop at the test above.
    if (showing && canvasParent && contentToAdjust)
        SharedFunction::AdjustSafeSpace(*canvasParent, *contentToAdjust, false, false);
    reviewCard->SetActive(showing);
}

}  // namespace torvalo
