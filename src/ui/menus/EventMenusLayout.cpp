// The screens around an event: the start card shown beside the HUD, the reward and speed-camera
// screens and the failed screen. Each is a dimmed view with one card in the middle, the buttons
// below it.
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tweens.h"
#include "ui/menus/EventMenus.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/MenuUserEventFailed.h"
#include "ui/menus/MenuUserEventReward.h"

namespace torvalo::menus {
namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec4;
using platform::ui::Place;
using platform::ui::Style;
namespace ui = platform::ui;

// Shared by the start card, the result cards and the failed card, so the event screens look alike.
const Vec4 kCardColour = Style::Hex(0x0B1228F0);

/// The menu's panel (hidden) and its safe-area content, on a container wired while inactive.
template <class M>
M* Begin(SceneObject& container, const ui::Canvas& canvas, ui::RectTransform*& content, bool dim) {
    // The builders switch the container off before calling this, so the menu component is not
    // active while its fields are still null. M must have the panel, canvasParent and
    // contentToAdjust fields of a menu.
    auto* menu = container.AddComponent<M>();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    // Created before the content so that it lies beneath it. The start card passes false, which
    // leaves the driving view undimmed.
    if (dim) ui::Build::Image(*panel, "dim", Place::Fill(), {}, Style::dim);
    // Also handed back through the reference parameter, since each builder adds its widgets to it.
    content = ui::Build::Element(*panel, "content", Place::Fill());
    menu->contentToAdjust = content;
    return menu;
}

/// A small muted heading over a value.
ui::Text* Row(ui::RectTransform& card, const std::string& name, const char* heading, float y, Vec4 colour) {
    // Both boxes share a centre line: the heading covers y to y + 44 and the value y - 6 to y +
    // 50, so each is centred on y + 22 despite the different text sizes. They overlap slightly in
    // the middle, but the heading is aligned left and the value right.
    ui::Build::Caption(card, std::string(name) + "Heading", heading, Place::Top({-140, y}, {300, 44}), 30.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    // Returned empty for the menu to fill in.
    return ui::Build::Caption(card, name, "", Place::Top({140, y - 6}, {300, 56}), 46.0f,
                              ui::TextAnchor::MiddleRight, true, colour);
}

/// A button with an icon to the left of its label.
ui::Button* IconLabelButton(ui::Build::Parent parent, const std::string& name, const char* label, const char* icon,
                            const Place& place, ui::ButtonStyle style) {
    // Builds an ordinary button, adds the icon and then moves the label's left edge so the two do
    // not overlap.
    ui::Button* b = ui::Build::Button(parent, name, label, place, style);
    // The icon is half the button's height. For a height of 130 it is 65 wide, spans 34 to 99, and
    // the label starts at 65 + 40 = 105.
    const float s = place.size.y * 0.5f;
    ui::Image* glyph = ui::Build::Image(*b, "Icon", Place::Left({34, 0}, {s, s}), ui::Icons::Get(icon, 96));
    // Touches on the icon pass through to the button.
    glyph->raycastTarget = false;
    glyph->preserveAspect = true;
    // Finds the label by the name of the button's child. Without such a child the button keeps its
    // plain layout. Only the left edge changes; the lower offset is kept.
    if (auto* text = b->sceneObject().transform().Find("Label"))
        if (auto* rect = text->sceneObject().GetComponent<ui::RectTransform>())
            rect->SetOffsetMin(Vec2(s + 40.0f, rect->offsetMin().y));
    return b;
}

// The container is switched off during building and put back to its earlier state at the end, so a
// container that was inactive stays so. The other three builders follow the same steps.
IMenu* BuildUserEvent(SceneObject& container, const ui::Canvas& canvas) {
    const bool wasActive = container.activeSelf();
    container.SetActive(false);
    ui::RectTransform* content = nullptr;
    auto* menu = Begin<MenuUserEvent>(container, canvas, content, false);
    // Beside the HUD: a card in the upper middle, clear of the pedals and the steering.
    ui::RectTransform* card = ui::Build::Panel(*content, "card", Place::Top({0, 150}, {660, 560}), kCardColour);
    // The card starts fully transparent, so switching the panel on is not enough to see it; the
    // group's alpha has to be raised too.
    menu->fadeGroup = card->sceneObject().AddComponent<ui::CanvasGroup>();
    menu->fadeGroup->alpha = 0.0f;
    ui::Build::Panel(*card, "accent", Place::Top({0, 0}, {660, 12}), Style::primary, 6.0f);
    ui::Build::Caption(*card, "challenge", "CHALLENGE", Place::Top({0, 34}, {600, 40}), 30.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    menu->txtEventName = ui::Build::Caption(*card, "txtEventName", "", Place::Top({0, 76}, {600, 90}),
                                            Style::titleSize, ui::TextAnchor::MiddleCenter, true, Style::primary);
    // The three rows are 66 apart. The last value ends at 328 - 6 + 56 = 378, and the start
    // button, 130 high and 36 from the bottom of the 560 card, begins at 394. A fourth row would
    // need a taller card.
    menu->txtReward = Row(*card, "txtReward", "REWARD", 196, Style::text);
    menu->txtBestTime = Row(*card, "txtBestTime", "YOUR BEST", 262, Style::text);
    menu->txtEventBest = Row(*card, "txtEventBest", "TARGET", 328, Style::textMuted);
    menu->btnStart = IconLabelButton(*card, "btnStart", "START", "play", Place::Bottom({0, 36}, {440, 130}),
                                     ui::ButtonStyle::Success);
    // Hidden before the container is switched back on, so the unfilled screen does not appear.
    menu->panel->SetActive(false);
    container.SetActive(wasActive);
    return menu;
}

/// The middle card of a result screen with its "finished" and reward panels and the buttons.
ui::RectTransform* ResultCard(EventResultScreen& screen, ui::RectTransform& content, const char* finished,
                              const char* goodJob, Vec4 accent) {
    // Shared by the reward and speed-camera screens. It fills the fields of EventResultScreen and
    // returns the card so a caller can add its own widgets. The finished and reward panels cover
    // the same area of the card and are meant to be seen one after the other; only the finished
    // one starts visible.
    ui::RectTransform* card = ui::Build::Panel(content, "card", Place::Centre({1000, 560}, {0, 90}), kCardColour);
    ui::Build::Panel(*card, "accent", Place::Top({0, 0}, {1000, 12}), accent, 6.0f);

    ui::RectTransform* done = ui::Build::Element(*card, "finishedPanel", Place::Fill(24.0f));
    screen.finishedPanel = &done->sceneObject();
    screen.finishedText = ui::Build::Caption(*done, "finishedText", finished, Place::Top({0, 90}, {900, 130}),
                                             110.0f, ui::TextAnchor::MiddleCenter, true, accent);
    screen.goodJobText = ui::Build::Caption(*done, "goodJobText", goodJob, Place::Top({0, 236}, {900, 70}),
                                            Style::headingSize, ui::TextAnchor::MiddleCenter, true, Style::text);

    ui::RectTransform* reward = ui::Build::Element(*card, "rewardPanel", Place::Fill(24.0f));
    // Keeps the heading and the amount under one object, so they are shown and hidden together.
    screen.rewardPanel = &reward->sceneObject();
    ui::Build::Caption(*reward, "youEarned", "YOU EARNED", Place::Top({0, 40}, {700, 60}), 40.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    // Starts in the colour the result screen defines for counting, matching the "0" shown before
    // the count.
    screen.rewardAmountHolder =
        ui::Build::Image(*reward, "rewardAmountHolder", Place::Centre({620, 190}, {0, -20}),
                         ui::Sprites::RoundedRect(Style::panelRadius), EventResultScreen::kCountingColour);
    // Sliced drawing stretches the middle of the sprite and keeps its rounded corners in shape at
    // this wide size.
    screen.rewardAmountHolder->type = ui::ImageType::Sliced;
    screen.rewardAmountHolder->raycastTarget = false;
    // A child of the holder, so the figure moves and hides with its background.
    screen.rewardAmountText = ui::Build::Caption(*screen.rewardAmountHolder, "rewardAmountText", "0",
                                                 Place::Fill(Vec4(20, 10, 20, 10)), 110.0f);
    // The finished panel is seen first; both at once would draw over each other.
    screen.rewardPanel->SetActive(false);

    // Under the card.
    screen.doubleUpButton = IconLabelButton(content, "doubleUpButton", "DOUBLE UP", "video",
                                            Place::Bottom({-270, 80}, {500, 140}), ui::ButtonStyle::Success);
    // Takes the same place as the continue button below, so at most one of the two may be visible
    // at a time.
    screen.noThanksButton = ui::Build::Button(content, "noThanksButton", "NO THANKS",
                                              Place::Bottom({270, 80}, {460, 140}), ui::ButtonStyle::Dark);
    screen.continueButton = ui::Build::Button(content, "continueButton", "CONTINUE",
                                              Place::Bottom({270, 80}, {460, 140}), ui::ButtonStyle::Primary);
    // Every shared button starts hidden; the screen's own behaviour decides which to show and
    // when.
    for (ui::Button* b : {screen.doubleUpButton, screen.noThanksButton, screen.continueButton})
        b->sceneObject().SetActive(false);
    return card;
}

// Adds the new-best line and a second pair of buttons to the shared result card.
IMenu* BuildReward(SceneObject& container, const ui::Canvas& canvas) {
    const bool wasActive = container.activeSelf();
    container.SetActive(false);
    ui::RectTransform* content = nullptr;
    auto* menu = Begin<MenuUserEventReward>(container, canvas, content, true);
    ui::RectTransform* card = ResultCard(*menu, *content, "FINISHED!", "GOOD JOB!", Style::success);
    // Placed on the card itself, not in the finished or reward panel, so switching between those
    // two does not hide it.
    menu->txtNewBest = ui::Build::Caption(*card, "txtNewBest", "", Place::Bottom({0, 34}, {800, 60}), 44.0f,
                                          ui::TextAnchor::MiddleCenter, true, Style::primary);
    menu->txtNewBest->sceneObject().SetActive(false);
    // Lies exactly where the double-up button does, and btnNoThanks where the shared no-thanks and
    // continue buttons do. The two sets must therefore not be shown together.
    menu->btnContinueRacing = IconLabelButton(*content, "btnContinueRacing", "NEXT RACE", "arrow_right",
                                              Place::Bottom({-270, 80}, {500, 140}), ui::ButtonStyle::Primary);
    menu->btnNoThanks = ui::Build::Button(*content, "btnNoThanks", "CONTINUE", Place::Bottom({270, 80}, {460, 140}),
                                          ui::ButtonStyle::Dark);
    // ResultCard hides only the three buttons it creates, so these two are hidden here.
    menu->btnContinueRacing->sceneObject().SetActive(false);
    menu->btnNoThanks->sceneObject().SetActive(false);
    menu->panel->SetActive(false);
    container.SetActive(wasActive);
    return menu;
}

// Uses the shared result card with its own accent and headline, and adds the measured speed and
// the confetti.
IMenu* BuildSpeedTrap(SceneObject& container, const ui::Canvas& canvas) {
    const bool wasActive = container.activeSelf();
    container.SetActive(false);
    ui::RectTransform* content = nullptr;
    auto* menu = Begin<MenuSpeedTrap>(container, canvas, content, true);
    ui::RectTransform* card = ResultCard(*menu, *content, "SPEED TRAP!", "GOOD JOB!", Style::primary);
    // Belongs to the finished panel and goes away with it. It starts at 330, below the "GOOD JOB!"
    // line, which ends at 236 + 70 = 306.
    menu->currentSpeedText = ui::Build::Caption(*menu->finishedPanel, "currentSpeedText", "",
                                                Place::Top({0, 330}, {900, 70}), 50.0f,
                                                ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    // Confetti behind the figure.
    ui::RectTransform* confetti = ui::Build::Element(*menu->rewardPanel, "confettiParticles", Place::Fill());
    const Vec4 colours[] = {Style::primary, Style::secondary, Style::success, Style::danger};
    // Positions, colours and tilts come from the index, not from random numbers, so the pattern is
    // the same each time the screen is built.
    for (int i = 0; i < 14; ++i) {
        // Spreads the 14 bits from -430 to 428, nearly even about the middle.
        const float x = -430.0f + 66.0f * float(i);
        // Even and odd bits form two bands, leaving the middle to the figure. The remainder adds a
        // shift of 0 to 39: bit 1 lands at -160 + 37 = -123 and bit 2 at 100 + 34 = 134.
        const float y = (i % 2 == 0 ? 100.0f : -160.0f) + float((i * 37) % 40);
        ui::Image* bit = ui::Build::Image(*confetti, "bit" + std::to_string(i), Place::Centre({18, 30}, {x, y}), {},
                                          colours[i % 4]);
        bit->raycastTarget = false;
        // Tilts range from -45 to 44 degrees: bit 1 gets 53 - 45 = 8 and bit 2 gets 16 - 45 = -29.
        bit->transform().SetLocalEulerAngles(platform::Vec3(0.0f, 0.0f, float((i * 53) % 90) - 45.0f));
    }
    // The confetti is created after the heading and the amount, so without this move to the front
    // of the child order it would be drawn over them.
    confetti->transform().SetSiblingIndex(0);
    menu->confettiParticles = &confetti->sceneObject();
    (void)card;
    menu->panel->SetActive(false);
    container.SetActive(wasActive);
    return menu;
}

// Has no reward to count, so it builds its own shorter card instead of using ResultCard.
IMenu* BuildFailed(SceneObject& container, const ui::Canvas& canvas) {
    const bool wasActive = container.activeSelf();
    container.SetActive(false);
    ui::RectTransform* content = nullptr;
    auto* menu = Begin<MenuUserEventFailed>(container, canvas, content, true);
    ui::RectTransform* card = ui::Build::Panel(*content, "card", Place::Centre({1000, 420}, {0, 110}), kCardColour);
    ui::Build::Panel(*card, "accent", Place::Top({0, 0}, {1000, 12}), Style::danger, 6.0f);
    // The card's contents are stacked by hand: icon 50 to 170, headline 180 to 300, message 304 to
    // 364, within a height of 420.
    ui::Image* cross = ui::Build::Image(*card, "icon", Place::Top({0, 50}, {120, 120}), ui::Icons::Get("cross", 128),
                                        Style::danger);
    cross->raycastTarget = false;
    ui::Build::Caption(*card, "txtFailed", "EVENT FAILED", Place::Top({0, 180}, {900, 120}), 100.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::danger);
    ui::Build::Caption(*card, "txtTryAgain", "So close! Give it another go.", Place::Top({0, 304}, {900, 60}),
                       Style::bodySize, ui::TextAnchor::MiddleCenter, false, Style::textMuted);

    // Holds both buttons so that they are shown and animated as one. Two widths of 500 in 1040
    // leave a gap of 40.
    ui::RectTransform* buttons = ui::Build::Element(*content, "bottomButtons", Place::Bottom({0, 80}, {1040, 140}));
    menu->bottomButtons = &buttons->sceneObject();
    buttons->sceneObject().AddComponent<ui::CanvasGroup>();
    menu->btnRetry = IconLabelButton(*buttons, "btnRetry", "RETRY", "reset", Place::Left({0, 0}, {500, 140}),
                                     ui::ButtonStyle::Primary);
    menu->btnContinue = ui::Build::Button(*buttons, "btnContinue", "CONTINUE", Place::Right({0, 0}, {500, 140}),
                                          ui::ButtonStyle::Dark);
    // "Active" brings the buttons up from below.
    menu->anim = buttons->sceneObject().AddComponent<ui::Animator>();
    // The slide ends at 80, the same bottom offset the row is built with above, so the buttons
    // come to rest in their laid-out place. Change both together, or the row will end up somewhere
    // else. Setting "Active" selects the slide and clearing it selects the still state.
    menu->anim->AddState(ui::Tweens::Still("Idle"))
        .AddState(ui::Tweens::Slide("Enter", Vec2(0.0f, -40.0f), Vec2(0.0f, 80.0f), 0.3f))
        .AddBool("Active")
        .AddTransition({"", "Enter", {{"Active", true}}})
        .AddTransition({"", "Idle", {{"Active", false}}});
    // The row is hidden separately from the panel, so showing the panel alone does not bring up
    // the buttons.
    buttons->sceneObject().SetActive(false);
    menu->panel->SetActive(false);
    container.SetActive(wasActive);
    return menu;
}

}  // namespace

// Only registers the builder functions; no screen is created here. Each string is the key under
// which the menu canvas looks for that screen's builder, so it must match the canvas's own name
// for it.
void InstallEventMenus() {
    SetMenuBuilder("userEventMenu", BuildUserEvent);
    SetMenuBuilder("userEventReward", BuildReward);
    SetMenuBuilder("speedTrapMenu", BuildSpeedTrap);
    SetMenuBuilder("eventFailedMenu", BuildFailed);
}

}  // namespace torvalo::menus
