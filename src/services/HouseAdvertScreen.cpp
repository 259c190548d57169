/*
 * Keeps a full-screen advert card in step with the advert service, which owns the advert and its
 * time left. The service's event and the per-frame Update both lead to Open, which starts the card
 * for a new kind, or to Refresh, which redraws the countdown, note and close button. Both rest on
 * the kind and the time left recorded at opening. Closing only asks the service; the card goes
 * down when the service no longer reports an advert.
 */
#include "services/HouseAdvertScreen.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "ui/menus/SharedFunction.h"

namespace torvalo {
namespace {

namespace ui = platform::ui;
using platform::AdvertService;
using platform::HouseAdvertKind;
using ui::Build;
using ui::Place;
using ui::Style;

/// What the card says for each kind of advert, and when it may be closed.
struct KindLook {
    HouseAdvertKind kind;
    double closeAfterSeconds;  ///< real time the advert plays before the close button appears
    const char* noteWhileLocked;
    const char* noteWhileClosable;
};
// HouseAdvertKind::None has no row, so looking it up gives null, which Refresh takes as nothing to
// draw.
constexpr KindLook kLooks[] = {
    {HouseAdvertKind::BetweenPlays, 2.0, "", ""},
    {HouseAdvertKind::Rewarded, 2.0, "Watch to the end to get your reward",
     "Close now and you get no reward"},
};

const KindLook* LookOf(HouseAdvertKind kind) {
    for (const KindLook& look : kLooks)
        if (look.kind == kind) return &look;
    return nullptr;
}

const platform::Vec4 kCardColor = Style::Hex(0x0B1020FF);

}  // namespace

HouseAdvertScreen* HouseAdvertScreen::Create(platform::Transform& parent, ui::Canvas& canvas) {
    // The component sits on this root, which stays active; only the card below is switched on and
    // off, so Update goes on following the service while the card is hidden.
    platform::SceneObject& root = Build::Element(parent, "houseAdvert", Place::Fill())->sceneObject();
    // Opaque and full-screen: the advert covers the game and takes every tap.
    platform::SceneObject& card = Build::Image(root, "advertCard", Place::Fill(), {}, kCardColor)->sceneObject();
    ui::RectTransform* content = Build::Element(card, "content", Place::Fill());

    Build::Panel(*content, "badge", Place::TopLeft({60, 50}, {220, 80}), Style::primary, 20.0f);
    Build::Label(*content, "badgeText", "ADVERT", Place::TopLeft({60, 50}, {220, 80}), Style::smallSize,
                 ui::TextAnchor::MiddleCenter, true, Style::textDark);

    ui::RectTransform* band = Build::Panel(*content, "band", Place::Centre({1300.0f, 600.0f}), Style::panel);
    Build::Image(*band, "icon", Place::Top({0, 60}, {180, 180}), ui::Icons::Get("garage", 180), Style::primary);
    Build::Label(*band, "title", "TORVALO GARAGE", Place::TopBand(110.0f, {60, 260, 60, 0}), Style::titleSize,
                 ui::TextAnchor::MiddleCenter, true);
    Build::Label(*band, "line", "New paints, rims and cars are waiting for you. Drop in from the main menu.",
                 Place::TopBand(120.0f, {80, 380, 80, 0}), Style::bodySize, ui::TextAnchor::MiddleCenter, false,
                 Style::textMuted);

    ui::Image* ring = Build::Image(*content, "countdown", Place::TopRight({60, 50}, {120, 120}),
                                   ui::Sprites::Circle(), Style::panelLight);
    // Taps on the ring fall through to the card, which takes them.
    ring->raycastTarget = false;
    ui::Text* countdown = Build::Label(*ring, "txtAdvertCountdown", "", Place::Fill(), Style::headingSize,
                                       ui::TextAnchor::MiddleCenter, true);
    // The close button comes up beside the countdown once the advert may be closed.
    ui::Button* close = Build::Button(*content, "btnAdvertClose", "Close", Place::TopRight({210, 50}, {260, 120}),
                                      ui::ButtonStyle::Secondary);
    ui::Text* note = Build::Label(*content, "txtAdvertNote", "", Place::BottomBand(80.0f, {60, 0, 60, 60}),
                                  Style::bodySize, ui::TextAnchor::MiddleCenter, false, Style::textMuted);

    card.SetActive(false);
    // Awake only subscribes to the service, so it needs none of the parts assigned below.
    auto* screen = root.AddComponent<HouseAdvertScreen>();
    screen->advertCard = &card;
    screen->txtAdvertCountdown = countdown;
    screen->txtAdvertNote = note;
    screen->btnAdvertClose = close;
    screen->canvasParent = &canvas;
    screen->contentToAdjust = content;
    platform::Ref<HouseAdvertScreen> self(screen);
    close->onClick.Subscribe([self] {
        if (self) self->Close();
    });
    // Picks up an advert that was already playing when the screen was built, without waiting for
    // the next event or frame.
    screen->Follow();
    return screen;
}

// A kind without a row gives 0, so it has no waiting time.
double HouseAdvertScreen::CloseAfterSeconds(HouseAdvertKind kind) {
    const KindLook* look = LookOf(kind);
    return look ? look->closeAfterSeconds : 0.0;
}

bool HouseAdvertScreen::IsShowing() const { return advertCard && advertCard->activeSelf(); }

bool HouseAdvertScreen::CanClose() const {
    if (kind_ == HouseAdvertKind::None) return false;
    // Time played counts from when the card came up. Opened with 10 s left, a rewarded advert has
    // played 10 - 8 = 2 s when 8 s remain, and may then be closed.
    const double played = secondsAtOpen_ - AdvertService::HouseAdvertSecondsLeft();
    // A hair of slack, so that a countdown that has run its time counts as run.
    return played + 1e-6 >= CloseAfterSeconds(kind_);
}

// Checks again rather than rely on the button being hidden, so a call from code cannot end an
// advert before its time either.
void HouseAdvertScreen::Close() {
    if (CanClose()) AdvertService::CloseHouseAdvert();
}

void HouseAdvertScreen::Awake() {
    token_ = AdvertService::houseAdvertShowing().Subscribe([this](bool showing) {
        // A new advert can open as the last one closes: each opening starts the card afresh.
        if (showing) Open(AdvertService::HouseAdvertShowing());
        else Follow();
    });
}

// Polling each frame moves the countdown on and also catches a change of kind that came without an
// event.
void HouseAdvertScreen::Update() { Follow(); }

// The handler captures this object directly, so it must be removed before the object goes.
void HouseAdvertScreen::OnDestroy() { AdvertService::houseAdvertShowing().Unsubscribe(token_); }

// Compares kinds only, so two adverts of the same kind in a row look like one here; that is why
// the event handler calls Open itself.
void HouseAdvertScreen::Follow() {
    const HouseAdvertKind now = AdvertService::HouseAdvertShowing();
    if (now != kind_) Open(now);
    else Refresh();
}

void HouseAdvertScreen::Open(HouseAdvertKind kind) {
    // Kind and starting time are set before Refresh, because CanClose reads both; a stale starting
    // time would unlock the button too early or too late.
    kind_ = kind;
    secondsAtOpen_ = AdvertService::HouseAdvertSecondsLeft();
    // The content is fitted to the safe area before the card is switched on, so it comes up
    // already laid out.
    if (kind != HouseAdvertKind::None && canvasParent && contentToAdjust)
        SharedFunction::AdjustSafeSpace(*canvasParent, *contentToAdjust, false, false);
    if (advertCard) advertCard->SetActive(kind != HouseAdvertKind::None);
    Refresh();
}

void HouseAdvertScreen::Refresh() {
    const KindLook* look = LookOf(kind_);
    if (!look) return;
    const bool closable = CanClose();
    if (btnAdvertClose) btnAdvertClose->sceneObject().SetActive(closable);
    if (txtAdvertCountdown) {
        // Rounds up, so 4.2 s left reads 5 and 0 appears only when the time has run out. The small
        // subtraction keeps 3.0000001 from reading 4, and a time below zero is shown as 0.
        const int seconds = int(std::ceil(AdvertService::HouseAdvertSecondsLeft() - 1e-6));
        txtAdvertCountdown->SetText(platform::Format("{0}", seconds < 0 ? 0 : seconds));
    }
    // The note changes in the same pass as the button: a rewarded advert first urges the player to
    // stay, then warns what closing costs.
    if (txtAdvertNote) txtAdvertNote->SetText(closable ? look->noteWhileClosable : look->noteWhileLocked);
}

}  // namespace torvalo
