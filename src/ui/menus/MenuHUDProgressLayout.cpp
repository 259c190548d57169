// The HUD's progress panel towards the next car (left edge), the coin multiplier button and the
// speed camera's failure notice (under the notices), and the glow that calls the player into the
// garage when a car can be bought.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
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
#include "ui/menus/MenuHUD.h"

namespace torvalo::menus {
namespace {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using platform::ui::Place;
using platform::ui::Style;
namespace ui = platform::ui;

const Vec4 kCard = Style::Hex(0x0B1228E6);

/// Slides the progress panel and its parts to where the animator's flags want them, fading the
/// parts as they go: the panel in from the left on "Show", each part on its own flag.
class ProgressPanelMotion : public platform::Behaviour {
public:
    // Not owned. BuildProgressPanel sets it right after adding the component, and Update does
    // nothing until both it and the animator are there.
    MenuHUD* hud = nullptr;
    // Part appends one group per call, so the order of the Part calls in BuildProgressPanel must
    // match parts[] in Update. Swapping two calls would fade the wrong parts.
    std::vector<ui::CanvasGroup*> groups;  // percentage, distance, new car, buy

    // Reads the flags anew each frame and moves everything towards the matching end, so the
    // notices code only has to set flags. A flag changed halfway turns the slide round from where
    // it is. The component sits on the panel itself and therefore rests while the panel is
    // inactive.
    void Update() override {
        ui::Animator* a = hud ? hud->carProgressAnimator : nullptr;
        if (!a) return;
        // The share of the remaining way covered this frame. The exponential makes the speed
        // independent of the frame rate: one step of 1/60 s covers about 18%, and two steps of
        // 1/120 s cover the same. Unscaled time keeps the panel moving when the game's time is
        // slowed or stopped.
        const float step = 1.0f - std::exp(-12.0f * float(platform::Time::unscaledDeltaTime()));
        const auto slide = [step](ui::RectTransform* part, float target) {
            if (!part) return;
            Vec2 p = part->anchoredPosition;
            p.x += (target - p.x) * step;
            // Each step covers only a share of what is left, so without this snap the part would
            // creep towards its target without settling. Only x is changed; the height comes from
            // the layout.
            if (std::abs(target - p.x) < 0.5f) p.x = target;
            part->anchoredPosition = p;
        };
        // The panel and its parts slide separately, so a part is in full view only when both its
        // own flag and the panel's are set.
        slide(hud->carUnlockPanel, a->GetBool(MenuHUD::showCarPanel) ? 0.0f : -400.0f);
        // The claim part comes in together with the distance and leaves as soon as the claim
        // button is pressed, even though the distance flag is still set.
        const bool newCar = a->GetBool(MenuHUD::showCarDistance) && !a->GetBool(MenuHUD::unlockButtonPressed);
        ui::RectTransform* parts[] = {hud->carUnlockPercentage, hud->carDistanceDriven, hud->carNewCar, hud->carBuyCar};
        const bool wanted[] = {a->GetBool(MenuHUD::showCarPercentage), a->GetBool(MenuHUD::showCarDistance), newCar,
                               a->GetBool(MenuHUD::buyCarShow)};
        for (std::size_t i = 0; i < 4; ++i) {
            slide(parts[i], wanted[i] ? 0.0f : -300.0f);
            // The fade follows the position, not the flag: at x = -150 a part is half visible, at
            // 0 fully, and at -300 it is gone.
            if (i < groups.size() && parts[i])
                groups[i]->alpha = std::clamp(1.0f - std::abs(parts[i]->anchoredPosition.x) / 300.0f, 0.0f, 1.0f);
        }
        // The percentage flashes gold once the bar is full.
        if (hud->txtProgression) {
            const bool flash = a->GetBool(MenuHUD::percentageFlash);
            // The sine is moved into the range 0 to 1 and swings about twice a second. With the
            // flag off the pulse is 0, which puts the normal text colour back.
            const float pulse = flash ? 0.5f + 0.5f * std::sin(float(platform::Time::unscaledTime()) * 12.0f) : 0.0f;
            // Written on each update while the panel is active, so a colour set on this text
            // elsewhere does not last.
            hud->txtProgression->color = Style::text + (Style::primary - Style::text) * pulse;
        }
    }
};

// Builds one sliding part and registers its fade group with the motion. The part starts at the
// hidden end, x = -300, and keeps the height its place gave it.
ui::RectTransform* Part(ui::RectTransform& panel, const std::string& name, const Place& place,
                        ProgressPanelMotion& motion) {
    ui::RectTransform* part = ui::Build::Panel(panel, name, place, kCard, 26.0f);
    motion.groups.push_back(part->sceneObject().AddComponent<ui::CanvasGroup>());
    part->anchoredPosition = Vec2(-300.0f, part->anchoredPosition.y);
    return part;
}

void BuildProgressPanel(MenuHUD& hud, ui::RectTransform& area) {
    // The animator's object is the panel: its first three children are the percentage, the
    // distance and the new-car parts.
    ui::RectTransform* panel = ui::Build::Element(area, "carUnlockPanel", Place::Fill());
    // The notices code switches this object on and off, and the motion, the animator and the car's
    // picture go with it.
    hud.carUnlockPanel = panel;
    auto* motion = panel->sceneObject().AddComponent<ProgressPanelMotion>();
    motion->hud = &hud;

    ui::RectTransform* percentage = Part(*panel, "carUnlockPercentage", Place::TopLeft({0, 0}, {560, 130}), *motion);
    hud.carUnlockPercentage = percentage;
    ui::Build::Caption(*percentage, "caption", "NEXT CAR", Place::TopLeft({190, 12}, {200, 36}), 26.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    hud.txtProgression =
        ui::Build::Caption(*percentage, "txtProgression", "0%", Place::TopRight({24, 8}, {170, 60}), 50.0f,
                           ui::TextAnchor::MiddleRight);
    ui::Image* track = ui::Build::Image(*percentage, "track", Place::BottomLeft({190, 24}, {340, 26}),
                                        ui::Sprites::RoundedRect(13.0f), Style::panelLight);
    // A child filling the track, so it takes the track's size. Its fill runs from the left, and
    // fillAmount is the share from 0 to 1 that IShowCarClose sets.
    hud.imgPercentage = ui::Build::Image(*track, "imgPercentage", Place::Fill(), ui::Sprites::RoundedRect(13.0f),
                                         Style::primary);
    hud.imgPercentage->type = ui::ImageType::Filled;
    hud.imgPercentage->fillMethod = ui::FillMethod::Horizontal;
    hud.imgPercentage->SetFillOrigin(ui::OriginHorizontal::Left);
    hud.imgPercentage->fillAmount = 0.0f;

    ui::RectTransform* distance = Part(*panel, "carDistanceDriven", Place::TopLeft({0, 140}, {560, 64}), *motion);
    hud.carDistanceDriven = distance;
    hud.txtDistance =
        ui::Build::Caption(*distance, "txtDistance", "", Place::Fill(Vec4(24, 0, 24, 0)), 36.0f);

    // Sits ten units below the distance part, which ends at 140 + 64 = 204, because the two are
    // shown together.
    ui::RectTransform* newCar = Part(*panel, "carNewCar", Place::TopLeft({0, 214}, {560, 96}), *motion);
    hud.carNewCar = newCar;
    ui::Build::Caption(*newCar, "title", "NEW CAR UNLOCKED!", Place::Left({24, 0}, {300, 60}), 32.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::success);
    hud.btnClaimDistanceCar =
        ui::Build::Button(*newCar, "btnClaimDistanceCar", "CLAIM", Place::Right({14, 0}, {200, 72}), ui::ButtonStyle::Success);

    // Takes the same place as the distance part. The two do not meet, because IShowCarClose clears
    // the buy flag and CheckIfNewCarCanBeBrought clears the distance flag before the panel is
    // shown.
    ui::RectTransform* buy = Part(*panel, "carBuyCar", Place::TopLeft({0, 140}, {560, 96}), *motion);
    hud.carBuyCar = buy;
    ui::Build::Caption(*buy, "title", "YOU CAN BUY A NEW CAR", Place::Left({24, 0}, {300, 60}), 28.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::primary);
    hud.btnClaimBuyNowCar =
        ui::Build::Button(*buy, "btnClaimBuyNowCar", "BUY NOW", Place::Right({14, 0}, {210, 72}), ui::ButtonStyle::Primary);

    // The car's picture stands on the panel itself, in front of the percentage part.
    hud.imgCarIcon = ui::Build::Image(*panel, "imgCarIcon", Place::TopLeft({10, 10}, {170, 110}));
    hud.imgCarIcon->preserveAspect = true;

    // Gold pieces that fly off the full bar towards the garage button (1 unit = 100 reference
    // units here, so the pieces travel about 460 units up and left).
    ui::RectTransform* fly = ui::Build::Element(*panel, "progressFiller", Place::TopLeft({460, 110}, {1, 1}));
    fly->transform().SetLocalScale(Vec3(100.0f));
    // Six pieces, each 0.26 units wide, which the parent's scale turns into 26. IFireProgrss finds
    // them by their index in progressFiller, so the order of adding decides which ones leave
    // first.
    for (int i = 0; i < 6; ++i) {
        ui::Image* piece = ui::Build::Image(*fly, "piece" + std::to_string(i), Place::Centre({0.26f, 0.26f}),
                                            ui::Sprites::Circle(), Style::primary);
        // The pieces cross the panel in flight and must not catch touches meant for what lies
        // under them.
        piece->raycastTarget = false;
        piece->sceneObject().SetActive(false);
        hud.progressFiller.push_back(&piece->transform());
    }

    // Serves as a store of flags: it has one state and no transitions, and the movement comes from
    // ProgressPanelMotion. HideProgressPart also reaches the parts through this animator's object,
    // so it has to sit on the panel.
    hud.carProgressAnimator = panel->sceneObject().AddComponent<ui::Animator>();
    hud.carProgressAnimator->keepStateOnDisable = true;
    hud.carProgressAnimator->AddState(ui::Tweens::Still("Idle"));
    // Each flag that ProgressPanelMotion reads is declared here. A new one has to be added in both
    // places, and to the resets in the notices code.
    for (const char* flag : {MenuHUD::showCarPanel, MenuHUD::showCarPercentage, MenuHUD::showCarDistance,
                             MenuHUD::unlockButtonPressed, MenuHUD::percentageFlash, MenuHUD::buyCarShow})
        hud.carProgressAnimator->AddBool(flag);
    // Starts at the hidden end and switched off, so the first showing slides in from the left.
    // IShowCarClose and CheckIfNewCarCanBeBrought switch it on.
    panel->anchoredPosition = Vec2(-400.0f, 0.0f);
    panel->sceneObject().SetActive(false);
}

void BuildMultiplier(MenuHUD& hud, ui::RectTransform& notices) {
    hud.btnCoinMultipler =
        ui::Build::Button(notices, "btnCoinMultipler", "", Place::Top({0, 186}, {420, 96}), ui::ButtonStyle::Success);
    ui::Image* video = ui::Build::Image(*hud.btnCoinMultipler, "Icon", Place::Left({22, 0}, {56, 56}),
                                        ui::Icons::Get("video", 96));
    // The icon lies on the button and leaves touches to it.
    video->raycastTarget = false;
    ui::Build::Caption(*hud.btnCoinMultipler, "caption", "WATCH FOR", Place::Left({90, 0}, {190, 60}), 30.0f,
                       ui::TextAnchor::MiddleLeft);
    // The "x5" is only a start value: OnCoinCollected writes the drawn multiplier before it shows
    // the button.
    hud.txtCoinMultiplerAmount =
        ui::Build::Caption(*hud.btnCoinMultipler, "txtCoinMultiplerAmount", "x5",
                           Place::Right({24, 0}, {120, 70}), 54.0f, ui::TextAnchor::MiddleRight);
    hud.coinMultiplerAnimatior = hud.btnCoinMultipler->sceneObject().AddComponent<ui::Animator>();
    hud.coinMultiplerAnimatior->updateMode = ui::AnimatorUpdateMode::Normal;
    // The rest state has a single key at scale 1, so a button stopped in the middle of a pulse
    // returns to its normal size. IMultiplierOffer sets the trigger for the pulse and
    // OnMultiplySuccess the one for rest.
    hud.coinMultiplerAnimatior->AddState(ui::AnimationClip{"Idle"}.Track(ui::AnimProperty::Scale, {{0.0f, Vec4(1.0f)}}))
        .AddState(ui::Tweens::Pulse("Pulse", 1.1f, 0.6f))
        .AddTrigger(MenuHUD::coinMultiplerHash)
        .AddTrigger(MenuHUD::coinStopHash)
        .AddTransition({"", "Pulse", {{MenuHUD::coinMultiplerHash}}})
        .AddTransition({"", "Idle", {{MenuHUD::coinStopHash}}});
    hud.btnCoinMultipler->sceneObject().SetActive(false);
}

void BuildSpeedTrapFailed(MenuHUD& hud, ui::RectTransform& notices) {
    // The title ends 70 units below the top, leaving 120 of the 190 for the two columns. Their
    // labels reach up to 70 + 34 = 104, so there are 16 units to spare.
    ui::RectTransform* box = ui::Build::Panel(notices, "speedTrapFailedHolder", Place::Top({0, 0}, {680, 190}), Style::panel);
    ui::Build::Caption(*box, "title", "SPEED CAMERA MISSED", Place::Top({0, 14}, {640, 56}), 38.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::danger);
    ui::Build::Caption(*box, "you", "YOU", Place::BottomLeft({40, 70}, {280, 34}), 26.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    ui::Build::Caption(*box, "needed", "NEEDED", Place::BottomRight({40, 70}, {280, 34}), 26.0f,
                       ui::TextAnchor::MiddleRight, true, Style::textMuted);
    // Both speeds stay empty until DisplaySpeedTrapFailed fills them in, just after it switches
    // the box on.
    hud.speedTrapCurrentSpeedText =
        ui::Build::Caption(*box, "speedTrapCurrentSpeedText", "", Place::BottomLeft({40, 14}, {300, 60}),
                           50.0f, ui::TextAnchor::MiddleLeft);
    hud.speedTrapRequiredSpeedText =
        ui::Build::Caption(*box, "speedTrapRequiredSpeedText", "", Place::BottomRight({40, 14}, {300, 60}),
                           50.0f, ui::TextAnchor::MiddleRight);
    hud.speedTrapFailedHolder = &box->sceneObject();
    hud.speedTrapFailedHolder->SetActive(false);
}

/// A gold ring pulsing round the garage button.
void BuildGarageCTA(MenuHUD& hud) {
    // The ring hangs on the garage button, so that button has to be built first. Without it no
    // ring is made, and the notices code tests garageCTA before using it.
    if (!hud.btnGarage) return;
    ui::Image* ring = ui::Build::Image(*hud.btnGarage, "garageCTA", Place::Fill(-10.0f), ui::Sprites::Ring(0.08f),
                                       Style::primary);
    // The ring lies over the button and would otherwise get in the way of its presses.
    ring->raycastTarget = false;
    auto* a = ring->sceneObject().AddComponent<ui::Animator>();
    // "Play" is the literal name that CheckIfNewCarCanBeBrought sets, so both places must change
    // together. The ring rests at scale 1 until then.
    a->AddState(ui::AnimationClip{"Idle"}.Track(ui::AnimProperty::Scale, {{0.0f, Vec4(1.0f)}}))
        .AddState(ui::Tweens::Pulse("Pulse", 1.12f, 0.7f))
        .AddTrigger("Play")
        .AddTransition({"", "Pulse", {{"Play"}}});
    a->keepStateOnDisable = true;
    hud.garageCTA = &ring->sceneObject();
    hud.garageCTA->SetActive(false);
}

}  // namespace

// Fills in the HUD's pointers for these notices. It has to run after progressArea and btnGarage
// are set and before WireNoticeButtons, which skips buttons that are still null. Without a
// progress area only the progress panel is left out.
void BuildHudProgress(MenuHUD& hud, ui::RectTransform& content, ui::RectTransform& notices) {
    (void)content;
    if (hud.progressArea)
        if (auto* area = hud.progressArea->GetComponent<ui::RectTransform>()) BuildProgressPanel(hud, *area);
    BuildMultiplier(hud, notices);
    BuildSpeedTrapFailed(hud, notices);
    BuildGarageCTA(hud);
}

}  // namespace torvalo::menus
