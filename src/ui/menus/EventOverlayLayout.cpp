// The event overlay's screen: a dimmed countdown in the middle of the view and, at the top
// centre, the panel of the kind of event that runs.
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Build.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/MenuCanvas.h"

namespace torvalo::menus {
namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec4;
using platform::ui::Place;
using platform::ui::Style;
namespace ui = platform::ui;

// Shared by all the cards. The accent strip takes its height from it and the bars their width, 780
// - 80 = 700, but the captions use fixed offsets and must be checked by hand if it changes.
constexpr Vec2 kCard{780.0f, 196.0f};
const Vec4 kCardColour = Style::Hex(0x0B1228E6);

/// A card at the top centre with its title in the top-left corner.
ui::RectTransform* Card(ui::RectTransform& content, const std::string& name, const char* title, Vec4 accent) {
    ui::RectTransform* card = ui::Build::Panel(content, name, Place::Top({0, 26}, kCard), kCardColour);
    // The strip is 14 wide and the title starts at 40, which leaves a gap between them.
    ui::Build::Panel(*card, "accent", Place::Left({0, 0}, {14, kCard.y}), accent, 7.0f);
    ui::Build::Caption(*card, "title", title, Place::TopLeft({40, 14}, {400, 50}), 34.0f,
                       ui::TextAnchor::MiddleLeft, true, accent);
    // Cards start hidden; EventOverlay::ShowOnlyPanelOf turns on the one that is needed.
    card->sceneObject().SetActive(false);
    return card;
}

/// "mm:ss.hh" as three texts with their separators, right-aligned in the card.
void TimeTexts(ui::RectTransform& card, ui::Text*& minutes, ui::Text*& seconds, ui::Text*& hundredths) {
    ui::RectTransform* box = ui::Build::Element(card, "time", Place::TopRight({30, 12}, {300, 60}));
    // Each offset is the sum of the widths before it: 86, 110, 196, 216, ending at 288 inside the
    // 300 wide box. Fixed slots keep the separators still while the digits change. The three
    // pointers are references, so the caller's fields are filled directly.
    minutes = ui::Build::Caption(*box, "minutes", "00", Place::Left({0, 0}, {86, 60}), 50.0f);
    ui::Build::Caption(*box, "colon", ":", Place::Left({86, 0}, {24, 60}), 50.0f);
    seconds = ui::Build::Caption(*box, "seconds", "00", Place::Left({110, 0}, {86, 60}), 50.0f);
    ui::Build::Caption(*box, "dot", ".", Place::Left({196, 0}, {20, 60}), 40.0f);
    hundredths = ui::Build::Caption(*box, "hundredths", "00", Place::Left({216, 6}, {72, 50}), 38.0f,
                                    ui::TextAnchor::MiddleCenter, true, Style::textMuted);
}

/// A read-only bar along the card's foot.
ui::Slider* Bar(ui::RectTransform& card, const std::string& name, float max, Vec4 fill) {
    ui::Slider* s = ui::Build::Slider(card, name, Place::Bottom({0, 26}, {kCard.x - 80, 34}), 0.0f, max, 0.0f);
    // The bar only displays a value, so dragging is turned off and the handle is hidden. Handle,
    // fill and fill image are each checked, and one that is missing is left out.
    s->SetInteractable(false);
    if (ui::RectTransform* handle = s->handleRect.Get()) handle->sceneObject().SetActive(false);
    if (ui::RectTransform* f = s->fillRect.Get())
        if (auto* image = f->sceneObject().GetComponent<ui::Image>()) image->color = fill;
    return s;
}

void BuildBoxSmash(EventOverlay& o, ui::RectTransform& content) {
    ui::RectTransform* card = Card(content, "boxSmashPanel", "BOX SMASH", Style::primary);
    o.boxSmashPanel = &card->sceneObject();
    // Right-aligned and ending at 170, just before the slash at 176, while the target starts at
    // 210 and is left-aligned. Both numbers so grow away from the slash.
    o.txtCurrentScore = ui::Build::Caption(*card, "txtCurrentScore", "0", Place::Left({40, -4}, {130, 70}),
                                           62.0f, ui::TextAnchor::MiddleRight);
    ui::Build::Caption(*card, "of", "/", Place::Left({176, -4}, {30, 70}), 46.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    o.txtDesiredScore = ui::Build::Caption(*card, "txtDesiredScore", "0", Place::Left({210, -2}, {130, 70}),
                                           46.0f, ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    o.txtPercentage = ui::Build::Caption(*card, "txtPercentage", "0%", Place::Left({350, -4}, {140, 70}),
                                         46.0f, ui::TextAnchor::MiddleLeft, true, Style::primary);
    TimeTexts(*card, o.txtMinuetsRemaining, o.txtSecondsRemaining, o.txtMilaSecondsRemaining);
    // The maximum of 1 only holds until SetUpBoxSmash puts in the real target.
    o.boxSmashScore = Bar(*card, "boxSmashScore", 1.0f, Style::primary);
    // The glow of a box hit: a bright rim over the whole card.
    ui::RectTransform* glow = ui::Build::Panel(*card, "boxHitCollectedFade", Place::Fill(-8.0f), Style::Hex(0xFFB21E66), 34.0f);
    // The glow covers the whole card even at zero alpha, so it must not catch pointer input.
    glow->sceneObject().GetComponent<ui::Image>()->raycastTarget = false;
    // A child of the glow, so the caption fades together with the rim.
    ui::Build::Caption(*glow, "hit", "+ BOX", Place::Bottom({0, -60}, {300, 56}), 44.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::primary);
    // EventOverlay::IBoxCollected drives this group's alpha; it starts at zero so nothing glows
    // before the first hit.
    o.boxHitCollectedFade = glow->sceneObject().AddComponent<ui::CanvasGroup>();
    o.boxHitCollectedFade->alpha = 0.0f;
}

void BuildRampJump(EventOverlay& o, ui::RectTransform& content) {
    ui::RectTransform* card = Card(content, "rampJumpPanel", "RAMP JUMP", Style::secondary);
    o.rampJumpPanel = &card->sceneObject();
    // Starts empty, matching the read-out for a distance of exactly 0 m.
    o.txtCurrentDistance =
        ui::Build::Caption(*card, "txtCurrentDistance", "", Place::Fill(Vec4(40, 60, 40, 8)), 96.0f);
}

void BuildSprint(EventOverlay& o, ui::RectTransform& content) {
    ui::RectTransform* card = Card(content, "driftPanel", "SPRINT", Style::success);
    // The sprint's card is kept under the name driftPanel, both as field and as scene object;
    // ShowOnlyPanelOf shows it for EventStunt::Sprint.
    o.driftPanel = &card->sceneObject();
    ui::Build::Caption(*card, "gates", "GATES", Place::Left({40, 34}, {200, 40}), 28.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    // Left empty because the gate total is not known until SetUpSprint fills it in.
    o.txtCheckpoints = ui::Build::Caption(*card, "txtCheckpoints", "", Place::Left({40, -30}, {300, 80}),
                                          66.0f, ui::TextAnchor::MiddleLeft);
    TimeTexts(*card, o.txtMinuetsRemainingSprint, o.txtSecondsRemainingSprint, o.txtMilaSecondsRemainingSprint);
}

void BuildChase(EventOverlay& o, ui::RectTransform& content) {
    ui::RectTransform* card = Card(content, "chasePanel", "CHASE", Style::danger);
    o.chasePanel = &card->sceneObject();
    ui::Build::Caption(*card, "gap", "GAP", Place::Left({40, 10}, {100, 50}), 28.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    // Shows the gap in metres, which shrinks as the bar below fills.
    o.txtChaseDistance = ui::Build::Caption(*card, "txtChaseDistance", "", Place::Left({130, 6}, {260, 80}),
                                            62.0f, ui::TextAnchor::MiddleLeft);
    o.txtSecondsRemainingChase =
        ui::Build::Caption(*card, "txtSecondsRemainingChase", "", Place::TopRight({36, 10}, {240, 70}), 60.0f,
                           ui::TextAnchor::MiddleRight);
    // The closeness runs from 0 to 100 in every chase, so unlike the box smash bar this maximum is
    // never changed by a set-up call.
    o.chaseDistance = Bar(*card, "chaseDistance", 100.0f, Style::danger);
}

/// The clip "EventCountdown": 3, 2, 1 and GO pop in on the countdown's beats over a dimmed view.
ui::AnimationClip CountdownClip() {
    using ui::AnimKey;
    using ui::AnimProperty;
    using ui::Ease;
    // Show plays the clip by this name and IPanel polls it by the same one, so all of them use the
    // constant.
    ui::AnimationClip clip{EventOverlay::kCountdownClip};
    const auto& t = EventOverlay::kStepTimes;
    // The view dims to 0.45 within 0.2 s, stays so until GO at 3.2 s, then clears over one second.
    // At 4.2 s the image is switched off, just as its alpha reaches zero.
    clip.Track(AnimProperty::Active, {{0.0f, Vec4(1.0f)}, {t[3] + 1.0f, Vec4(0.0f)}}, "fadeImage")
        .Track(AnimProperty::Alpha, {{0.0f, Vec4(0.0f)}, {0.2f, Vec4(0.45f)}, {t[3], Vec4(0.45f)}, {t[3] + 1.0f, Vec4(0.0f)}},
               "fadeImage");
    for (int i = 0; i < 4; ++i) {
        // The path must match the object names given in BuildEventOverlay, "countdownText" and
        // "Step0" to "Step3".
        const std::string path = "countdownText/Step" + std::to_string(i);
        const float on = t[std::size_t(i)];
        // Each number leaves at the moment the next arrives: "3" shows from 0.2 to 1.2 s. GO has
        // no successor and stays from 3.2 s to the end of the countdown at 4.6 s.
        const float off = i < 3 ? t[std::size_t(i + 1)] : EventOverlay::kCountdownLength;
        // The key at 0 hides every step when the clip starts. A step shrinks from 1.9 to its
        // normal size in 0.28 s; in its last 0.1 s a number shrinks to 0.7 while GO grows to 1.3.
        // For "3" that means settled at 0.48 s, fading from 1.05 s and gone at 1.2 s. A step
        // shorter than 0.38 s would put the scale keys out of order.
        clip.Track(AnimProperty::Active, {{0.0f, Vec4(0.0f)}, {on, Vec4(1.0f)}, {off, Vec4(0.0f)}}, path)
            .Track(AnimProperty::Scale,
                   {{on, Vec4(1.9f)}, {on + 0.28f, Vec4(1.0f), Ease::OutBack}, {off - 0.1f, Vec4(1.0f)},
                    {off, Vec4(i < 3 ? 0.7f : 1.3f), Ease::InQuad}},
                   path)
            .Track(AnimProperty::Alpha,
                   {{on, Vec4(0.0f)}, {on + 0.12f, Vec4(1.0f)}, {off - 0.15f, Vec4(1.0f)}, {off, Vec4(0.0f)}}, path);
    }
    return clip;
}

}  // namespace

IMenu* BuildEventOverlay(SceneObject& container, const ui::Canvas& canvas) {
    const bool wasActive = container.activeSelf();
    // The container stays inactive while the overlay is put together, so the component is not live
    // with its fields still null. The earlier state is restored at the end.
    container.SetActive(false);
    auto* o = container.AddComponent<EventOverlay>();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", Place::Fill());
    o->panel = &panel->sceneObject();
    o->canvasParent = &canvas;

    ui::Image* fade = ui::Build::Image(*panel, "fadeImage", Place::Fill(), {}, Style::Hex(0x070B1600));
    // The image fills the screen and must not take pointer input from what lies beneath it.
    fade->raycastTarget = false;
    o->fadeImage = &fade->sceneObject();
    // The clip's Active track switches it on when the countdown starts.
    o->fadeImage->SetActive(false);

    ui::RectTransform* content = ui::Build::Element(*panel, "content", Place::Fill());
    o->contentToAdjust = content;
    BuildBoxSmash(*o, *content);
    BuildRampJump(*o, *content);
    BuildSprint(*o, *content);
    BuildChase(*o, *content);

    // Above the car, each step with a soft shadow so it reads over a bright sky or road.
    ui::RectTransform* countdown = ui::Build::Element(*panel, "countdownText", Place::Centre({900, 360}, {0, 150}));
    // Both arrays are indexed together with EventOverlay::kStepTimes, so a step added or removed
    // has to change in all three and in the loop counts here and in CountdownClip.
    const char* steps[] = {"3", "2", "1", "GO!"};
    const Vec4 colours[] = {Style::text, Style::text, Style::text, Style::success};
    for (int i = 0; i < 4; ++i) {
        ui::RectTransform* step = ui::Build::Element(*countdown, "Step" + std::to_string(i), Place::Fill());
        // One group per step lets a single alpha track fade the shadow and the text together.
        step->sceneObject().AddComponent<ui::CanvasGroup>();
        ui::Build::Caption(*step, "shadow", steps[i], Place::Centre({900, 360}, {8, -8}), 250.0f,
                           ui::TextAnchor::MiddleCenter, true, Style::Hex(0x00000080));
        ui::Build::Caption(*step, "text", steps[i], Place::Fill(), 250.0f, ui::TextAnchor::MiddleCenter, true,
                           colours[i]);
        // Steps start off, so turning on countdownText shows no digit until the clip reaches that
        // step's time.
        step->sceneObject().SetActive(false);
    }
    o->countdownText = &countdown->sceneObject();
    o->countdownText->SetActive(false);

    // The player sits on the panel because the clip's paths, "fadeImage" and
    // "countdownText/Step0", start from the panel's children.
    o->animator = panel->sceneObject().AddComponent<ui::ClipPlayer>();
    o->animator->AddClip(CountdownClip());

    // The panel is hidden before the container gets its state back, so an active container does
    // not bring the overlay into view.
    o->panel->SetActive(false);
    container.SetActive(wasActive);
    return o;
}

// Only registers the builder under the field's name; no object is created here.
void InstallEventOverlay() { SetMenuBuilder("eventOverlay", BuildEventOverlay); }

}  // namespace torvalo::menus
