/*
 * Runs the garage screen: a strip of car tiles, the chosen car on display and the buttons to buy,
 * drive or customise it. Show settles which car is current, builds the strip when it is still
 * empty and calls ShowVehicle, which asks the garage for the car and picks the controls that fit a
 * bought, priced or distance-locked one. A tile tap comes back through SetVehicleSelected, and a
 * swipe hides the menu while the car spins. Looking at a car does not save it; only buying,
 * driving or customising does, so Hide may have to bring the saved car back. TempData carries the
 * state shared with gameplay.
 */
#include "ui/front/MenuGarage.h"

#include <algorithm>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/UnlockType.h"
#include "data/Utils.h"
#include "data/VehicleData.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/WorldController.h"
#include "garage/GarageController.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "services/AudioController.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"
#include "ui/front/GarageScrollItems.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/TopBar.h"
#include "ui/menus/UISound.h"
#include "vehicle/SwipeInput.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {

// Held as an int so that PurchaseOnClick can choose between it and UISound::Negative in one
// expression.
constexpr int kBuyCarSound = int(AudioController::UISounds::BuyCar);
const Vec2 kTileSize{250.0f, 170.0f};

// A null widget is skipped, so ShowVehicle can set every control without testing each one.
void SetShown(platform::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetShown(ui::Button* b, bool on) {
    if (b) b->sceneObject().SetActive(on);
}

/// The first unlock option of a record (the only one that counts here).
const VehicleData::UnlockOption* FirstOption(VehicleData::Data& record) {
    // Null for a record without options. ShowVehicle then offers neither price nor progress, and
    // PurchaseOnClick returns.
    const auto& options = record.UnlockOption();
    return options.empty() ? nullptr : &options.front();
}

// Null when there is no catalogue, so callers must test the result before they use it.
VehicleData::Data* RecordOf(VehicleIds::Ids id) {
    return VehicleData::Instance ? VehicleData::Instance->GetDataForId(id) : nullptr;
}

/// One tile: a highlight plate behind a button showing the car, a lock over a car not bought and
/// a mark on a bought car never picked.
GarageScrollItems* BuildTile(ui::Build::Parent parent, const std::string& name) {
    // Parts built later lie over earlier ones, so the order here is the layering: highlight,
    // button, picture, lock cover, then the mark.
    ui::RectTransform* root = ui::Build::Element(parent, name, ui::Place::Centre(kTileSize));
    auto* tile = root->sceneObject().AddComponent<GarageScrollItems>();
    tile->card = ui::Build::Element(*root, "card", ui::Place::Fill());
    // The negative inset makes the plate 8 larger on each side, 266 by 186 behind a 250 by 170
    // button, so a gold rim shows around it when it is switched on.
    tile->selectedObject =
        &ui::Build::Panel(*tile->card, "selectedObject", ui::Place::Fill(-8.0f), front::kGold, 30.0f)->sceneObject();
    tile->itemButton = ui::Build::Button(*tile->card, "itemButton", "", ui::Place::Fill(), ui::ButtonStyle::Dark);
    tile->vehicleIcon = ui::Build::Image(*tile->itemButton, "vehicleIcon", ui::Place::Fill(10.0f));
    // None of the pictures over the button take touches, so a tap anywhere on the tile reaches
    // itemButton.
    tile->vehicleIcon->raycastTarget = false;
    tile->vehicleIcon->preserveAspect = true;
    // A translucent cover that dims the car. It lets touches through, so a car not bought can
    // still be tapped and looked at.
    ui::Image* locked = ui::Build::Image(*tile->itemButton, "lockedObject", ui::Place::Fill(),
                                         ui::Sprites::RoundedRect(ui::Style::buttonRadius), ui::Style::Hex(0x050A18A6));
    locked->type = ui::ImageType::Sliced;
    locked->raycastTarget = false;
    ui::Image* lock = ui::Build::Image(*locked, "lock", ui::Place::TopLeft({14, 14}, {48, 48}), ui::Icons::Get("lock", 64),
                                       ui::Style::textMuted);
    lock->raycastTarget = false;
    tile->lockedObject = &locked->sceneObject();
    // A holder around the badge, so the mark is switched on and off as one object.
    ui::RectTransform* cta = ui::Build::Element(*tile->itemButton, "callToActionObject", ui::Place::Fill());
    front::Badge(*cta, "!");
    tile->callToActionObject = &cta->sceneObject();
    return tile;
}

}  // namespace

void MenuGarage::Start() { SetUp(); }

// Safe to reach from both Start and Show: the flag stops a second subscription, which would make
// one press on BUY run the purchase twice. Build must have set the buttons and the swipe input by
// then, because a null one is not wired later.
void MenuGarage::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    platform::Ref<MenuGarage> self(this);
    const auto wire = [&](ui::Button* b, void (MenuGarage::*handler)()) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuGarage* m = self.Get()) (m->*handler)();
            });
    };
    wire(btnPurchase, &MenuGarage::PurchaseOnClick);
    wire(btnDrive, &MenuGarage::DriveOnClick);
    wire(btnCustomize, &MenuGarage::CustomiseOnClick);
    // These are single slots that are assigned, not lists that are subscribed to, so whatever was
    // set on the swipe input before is replaced.
    if (swipeInput) {
        swipeInput->onSwipeStart = [self] {
            if (MenuGarage* m = self.Get()) m->OnDragStart();
        };
        swipeInput->onSwipeEnd = [self] {
            if (MenuGarage* m = self.Get()) m->OnDragEnd();
        };
        swipeInput->onSwipe = [self](Vec2 delta) {
            if (MenuGarage* m = self.Get()) m->OnDrag(delta);
        };
    }
}

void MenuGarage::SetSwipeActive(bool on) {
    if (swipeInput) swipeInput->sceneObject().SetActive(on);
}

// Also serves as the refresh after a purchase, so each step must bear being repeated. The car is
// settled first, then the strip, then the car's controls, and the tile marks and fades come last.
void MenuGarage::Show(bool animate) {
    (void)animate;  // the screen always appears at once
    SetUp();
    if (swipeInput) swipeInput->OnReset();
    SetSwipeActive(true);
    // The saved flag lets the onboarding event go out on the first visit only.
    if (!SaveData::OnboardingGarage()) {
        SaveData::SetOnboardingGarage(true);
        platform::AnalyticsService::LogEvent("onboarding", "onboarding", "garage");
    }
    topBarLeftButtonType = TempData::isFromGameplay ? TopBarLeftType::Back : TopBarLeftType::Home;
    // Shown again on the same visit (the garage has arrived, a swipe ended, a car was bought), the
    // car the player picked stays, whatever the driving HUD suggested on the way in.
    if (pickedThisVisit_) {
        // currentSelectedVehicle is the pick
    } else if (TempData::showCarInGarage) {
        // Copied before the reset below, which empties the request.
        currentSelectedVehicle = *TempData::showCarInGarage;
        // The car asked for is kept until a loaded garage can put it on the turntable: the screen
        // shows once over the loading panel and again when the garage has arrived.
        if (GarageController::Instance) TempData::showCarInGarage.reset();
    } else {
        currentSelectedVehicle = SaveData::CurrentVehicle();
    }
    VehicleData* catalogue = VehicleData::Instance;
    // Zero without a catalogue, which keeps the tile loop further down from running and so from
    // using the null pointer.
    const std::size_t records = catalogue ? catalogue->dataList.size() : 0;
    // Runs until it has succeeded once: with no catalogue yet the strip stays empty and the next
    // Show tries again. Later Shows reuse the tiles and only set them up anew.
    if (scrollItems.empty() && scrollItemTemplate && catalogue) {
        platform::Transform* strip = scrollItemTemplate->transform().parent();
        // One tile per record in catalogue order. The shared index is what ties a tile to its car,
        // here, in the loop below and in IDrawPictures.
        for (std::size_t i = 0; i < records; ++i)
            scrollItems.push_back(BuildTile(*strip, "scrollItem" + std::to_string(i)));
        scrollItemTemplate->sceneObject().SetActive(false);
        // The optional hook is given the cards and not the tile roots, so tiles it hides keep
        // their place and the strip its width.
        if (cullTiles && carScrollView) {
            std::vector<platform::ui::RectTransform*> cards;
            for (GarageScrollItems* tile : scrollItems)
                if (tile->card) cards.push_back(tile->card);
            cullTiles(*carScrollView, cards);
        }
    }
    // Must come before the loop below, because it clears every tile's highlight.
    ShowVehicle(currentSelectedVehicle);
    platform::Ref<MenuGarage> self(this);
    // Bounded by both counts, as the strip is not rebuilt if the catalogue changes size after it
    // was made.
    for (std::size_t i = 0; i < scrollItems.size() && i < records; ++i) {
        GarageScrollItems* tile = scrollItems[i];
        tile->SetUp(catalogue->dataList[i], [self](VehicleIds::Ids id) {
            if (MenuGarage* m = self.Get()) m->SetVehicleSelected(id);
        });
        // After the tile's SetUp, which switches the highlight off.
        if (tile->thisVehicleId == currentSelectedVehicle) tile->SetSelected(true);
    }
    // The cars' pictures are drawn one a frame, so the first visit never stalls a frame.
    if (pictures_.id) StopRoutine(pictures_);
    pictures_ = StartRoutine(IDrawPictures());
    if (GarageController* garage = GarageController::Instance)
        garage->SwitchCamera(GarageController::CameraPosition::VehicleSelect);
    if (carCollectionAmountText) carCollectionAmountText->SetText(front::CarsCollectedText());
    // A fade still running is stopped first, or two routines would write different alphas to the
    // same image.
    if (fade_.id) StopRoutine(fade_);
    fade_ = StartRoutine(IFade(true));
    // DriveOnClick turns this off to leave without a fade, so each Show turns it on again.
    runHideRoutine = true;
    if (TempData::unlockedNewCar)
        if (GarageController* garage = GarageController::Instance) garage->PlayNewCar();
    IMenu::Show(false);
}

// The path of a tile tap. Unlike a plain ShowVehicle it records that the player chose, so a
// repeated Show on this visit keeps the car. The tile sets its own highlight after this returns,
// since ShowVehicle has just cleared them all.
void MenuGarage::SetVehicleSelected(VehicleIds::Ids vehicleToSelect) {
    pickedThisVisit_ = true;
    TempData::showCarInGarage.reset();  // the player's own pick replaces the HUD's suggestion
    ShowVehicle(vehicleToSelect);
}

// Changes what is displayed and offered but not the saved current car. A null record still has its
// id passed to the garage, and then every action and price control is hidden.
void MenuGarage::ShowVehicle(VehicleIds::Ids vehicleToSelect) {
    for (GarageScrollItems* tile : scrollItems) tile->SetSelected(false);
    currentSelectedVehicle = vehicleToSelect;
    VehicleData::Data* record = RecordOf(vehicleToSelect);
    TempData::garageData = record;
    if (GarageController* garage = GarageController::Instance) garage->SpawnVehicle(vehicleToSelect);
    if (record && record->IsPurchased()) {
        SetShown(btnCustomize, true);
        SetShown(btnDrive, true);
        SetShown(btnPurchase, false);
        SetShown(distanceUnlock, false);
        // A bought car has no price: a stale one from the car shown before must not stay up.
        SetShown(goldBar, false);
        // A bought car may stay on display when the menu hides; one not bought is marked below to
        // be swapped for the saved car by Hide.
        respawnCurrentCarOnHide = false;
        return;
    }
    respawnCurrentCarOnHide = true;
    SetShown(btnCustomize, false);
    SetShown(btnDrive, false);
    // A missing record or option makes both tests below false. The first option's type decides
    // between BUY with a price and the progress panel; any other type shows neither.
    const VehicleData::UnlockOption* option = record ? FirstOption(*record) : nullptr;
    const bool money = option && option->unlockType == UnlockType::Money;
    const bool distance = option && option->unlockType == UnlockType::DistanceTravelled;
    SetShown(btnPurchase, money);
    SetShown(goldBar, money);
    SetShown(distanceUnlock, distance);
    if (money && purchaseCostText) purchaseCostText->SetText(platform::Format("{0:N0}", option->value));
    if (distance) {
        // With 12.5 driven of 50 the share is 0.25: the texts read 12.50/50 and 25%, and the ring
        // is a quarter full.
        const float driven = SaveData::DistanceTravelled();
        const float target = float(option->value);
        // A car asking for no distance at all is as good as unlocked: show it full, never divide by 0.
        const float share = target > 0.0f ? driven / target : 1.0f;
        if (txtDistanceDriven) txtDistanceDriven->SetText(platform::Format("{0:F2}/{1:N0}", driven, option->value));
        if (txtDistanceStatus)
            txtDistanceStatus->SetText(platform::Format("Unlock Status: <color=#F7A11E>{0:N0}%", share * 100.0f));
        // Only the ring needs the limit, as the distance driven can go past the target.
        if (radialStatus) radialStatus->fillAmount = std::clamp(share, 0.0f, 1.0f);
    }
}

// Tells a click on an arrow from a hold by timing it. A hold glides the strip while the finger is
// down; a click is known only on release and then moves it by one tile.
void MenuGarage::OnUpdate() {
    if (carScrollView) {
        // With both arrows down the left one wins.
        const int arrow = scrollLeftButton && scrollLeftButton->IsPointerDown()     ? -1
                          : scrollRightButton && scrollRightButton->IsPointerDown() ? 1
                                                                                    : 0;
        if (arrow != 0) {
            // Sliding from one arrow straight to the other starts the timing again, so the new
            // direction does not glide at once.
            if (arrow != heldArrow_) heldSeconds_ = 0.0f;
            heldArrow_ = arrow;
            heldSeconds_ += TempData::deltaTime;
            // Held past a click, the strip glides: the whole strip in a second.
            if (heldSeconds_ >= kHoldStartSeconds)
                carScrollView->SetHorizontalNormalizedPosition(carScrollView->horizontalNormalizedPosition() +
                                                               float(arrow) * TempData::deltaTime);
        } else if (heldArrow_ != 0) {
            // Reached on the first frame with no arrow down. After a long hold the glide has
            // already moved the strip, so no step is added.
            if (heldSeconds_ < kHoldStartSeconds) StepStrip(heldArrow_);
            heldArrow_ = 0;
            heldSeconds_ = 0.0f;
        }
    }
    SetSwipeActive(true);
}

// Moves the strip by one tile. The scroll position is a share of the hidden width, not of the
// whole content, so the tile's width is divided by that. For 10 tiles in a content 2580 wide
// behind a view of 1580, the travel is 1000, a tile takes 258 and the step is 0.258.
void MenuGarage::StepStrip(int direction) {
    if (!carScrollView || !carScrollView->content || scrollItems.empty()) return;
    const platform::ui::RectTransform* view =
        carScrollView->viewport ? carScrollView->viewport.Get() : carScrollView->rectTransform();
    const float contentWidth = carScrollView->content->rect().width;
    // Zero or less when the content fits in the view; the return below also keeps the division at
    // the end from a zero travel.
    const float travel = contentWidth - view->rect().width;
    if (travel <= 0.0f) return;  // every tile already shows
    const float tile = contentWidth / float(scrollItems.size());
    // Leftover momentum would carry the strip on past the step.
    carScrollView->StopMovement();
    carScrollView->SetHorizontalNormalizedPosition(carScrollView->horizontalNormalizedPosition() +
                                                   float(direction) * tile / travel);
}

void MenuGarage::Hide() {
    // The car on display was only looked at, so the saved one is put back. On a visit from
    // gameplay this is skipped.
    if (respawnCurrentCarOnHide && !TempData::isFromGameplay) {
        TempData::garageData = RecordOf(SaveData::CurrentVehicle());
        if (GarageController* garage = GarageController::Instance) garage->SpawnVehicle(SaveData::CurrentVehicle());
    }
    // The shade is a sibling of the panel, so it can go on fading after IMenu::Hide.
    if (runHideRoutine) {
        if (fade_.id) StopRoutine(fade_);
        fade_ = StartRoutine(IFade(false));
    }
    IMenu::Hide();
    SetSwipeActive(false);
    TempData::showCTAForGarage = false;
    // The next visit starts from the suggested or saved car again. OnDragStart, which hides the
    // menu in mid-visit, has to save this flag around the call.
    pickedThisVisit_ = false;
}

void MenuGarage::OnBackButtonPressed() {
    // Set even for a bought car: leaving by Back means the car was not chosen with DRIVE, so Hide
    // should return to the saved one.
    respawnCurrentCarOnHide = true;
    // A visit from gameplay goes straight back to the world and skips the usual menu step and its
    // sound.
    if (TempData::isFromGameplay) {
        if (WorldController* world = WorldController::Instance) world->MovePlayerBackToGame();
        return;
    }
    UISound::Play(UISound::Negative);
    IMenu::OnBackButtonPressed();
}

void MenuGarage::PurchaseOnClick() {
    VehicleData::Data* record = RecordOf(currentSelectedVehicle);
    const VehicleData::UnlockOption* option = record ? FirstOption(*record) : nullptr;
    // Distance cars are not for sale, and a record without options has no price to charge.
    if (!option || option->unlockType == UnlockType::DistanceTravelled) return;
    // Copied so the purchase callback uses the car that was on screen at the press, without
    // reaching into the menu.
    const VehicleIds::Ids id = currentSelectedVehicle;
    // The car and its choice as current car are saved with the coins taken, or not at all.
    const bool bought = Utils::AttemptToPurchase(option->value, false, [record, id] {
        record->SetIsPurchased(true);
        SaveData::SetCurrentVehicle(id);
    });
    // Show reads the record again, now bought, which clears the tile's lock. If the player had
    // tapped no tile and no suggestion is waiting, it takes the car from CurrentVehicle, which the
    // purchase has just set to this one.
    if (bought) {
        Show(true);
        if (GarageController* garage = GarageController::Instance) garage->PlayNewCar();
        SetShown(btnCustomize, true);
        SetShown(btnDrive, true);
        SetShown(btnPurchase, false);
    }
    UISound::Play(bought ? kBuyCarSound : int(UISound::Negative));
}

// Saves the displayed car as current, then either returns to the running game or starts free roam.
// A press while a car is still being created is dropped before anything is saved.
void MenuGarage::DriveOnClick() {
    GameController* game = GameController::Instance;
    if (game && game->IsCreating) return;
    SaveData::SetCurrentVehicle(currentSelectedVehicle);
    if (TempData::isFromGameplay) {
        if (WorldController* world = WorldController::Instance) world->MovePlayerBackToGame();
    } else {
        platform::AnalyticsService::LogEvent("Mode", "value", "FreeRoam");
        // Both flags must be set before StartGame, so that a Hide during the start neither swaps
        // the chosen car away nor runs the fade.
        respawnCurrentCarOnHide = false;
        runHideRoutine = false;
        if (game) game->StartGame(true);
    }
    UISound::Play(UISound::Positive);
}

void MenuGarage::CustomiseOnClick() {
    GarageController* garage = GarageController::Instance;
    // With no car in the garage there is nothing to customise, so the press is ignored and the
    // choice is not saved.
    if (!garage || !garage->GetVehicle()) return;
    SaveData::SetCurrentVehicle(currentSelectedVehicle);
    if (MenuManager* m = MenuManager::Instance) m->DisplayCustomisationMenu();
    UISound::Play(UISound::Positive);
}

// Puts the menu away so the car can be turned. Hide is written for leaving the garage, so the
// steps around it keep what a swipe must not lose: the car on display, the player's pick and the
// swipe surface.
void MenuGarage::OnDragStart() {
    // Without this, swiping a car not yet bought would make Hide replace it with the saved one.
    respawnCurrentCarOnHide = false;
    const bool picked = pickedThisVisit_;  // a swipe only spins the car the player is looking at
    Hide();
    pickedThisVisit_ = picked;
    // Hide has just switched the surface off, and the drag in progress still needs it.
    SetSwipeActive(true);
    if (TopBar* bar = GetTopBar()) bar->SetTopBar(true, "", TopBarLeftType::Garage);
    GlobalCallbacks::Instance()->SwitchGarageCam(std::int32_t(GarageController::CameraPosition::Spin));
}

void MenuGarage::OnDragEnd() {}

// The value is the swipe's delta as SetUp hands it on, despite the parameter's name.
void MenuGarage::OnDrag(Vec2 position) {
    if (GarageController* garage = GarageController::Instance) garage->OnDrag(position);
}

platform::Routine MenuGarage::IDrawPictures() {
    for (std::size_t i = 0; i < scrollItems.size(); ++i) {
        // Looked up again after every wait, as the catalogue may have changed between frames.
        VehicleData* catalogue = VehicleData::Instance;
        if (!catalogue || i >= catalogue->dataList.size()) break;
        // Waits only after a picture was really drawn. Tiles whose picture exists are passed over
        // in the same frame, so a later visit with all pictures made runs straight through.
        if (scrollItems[i]->DrawPicture(catalogue->dataList[i])) co_await platform::NextFrame();
    }
    // Marks the routine as ended, so the next Show does not try to stop it.
    pictures_ = {};
}

platform::Routine MenuGarage::IFade(bool in) {
    float t = 0.0f;
    while (true) {
        // Progress is the share of kFadeSeconds gone by, so the fade takes the same time at any
        // frame rate. Halfway, the alpha is 0.5 in either direction.
        t += TempData::deltaTime / kFadeSeconds;
        // The last frame usually overshoots. The clamped value is written before the end is
        // tested, so the fade finishes at exactly 0 or 1.
        const float k = std::clamp(t, 0.0f, 1.0f);
        if (backgroundImage) backgroundImage->color.a = in ? k : 1.0f - k;
        if (t >= 1.0f) co_return;
        co_await platform::NextFrame();
    }
}

// Lays out the shade, the swipe surface and the panel in that order. With the panel on top its
// buttons get touches first, and the surface takes those that fall beside them.
IMenu* MenuGarage::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuGarage>();
    menu->showTopBar = true;
    menu->topBarLeftButtonType = TopBarLeftType::Home;
    menu->menuName = "GARAGE";
    // Beside the panel, so the fade-out still shows once the panel is off and the spin surface
    // keeps working while the menu is hidden for a swipe.
    menu->backgroundImage = ui::Build::Image(container, "backgroundImage", ui::Place::BottomBand(560),
                                             FrontPictures::BottomFade(front::kBottomShade), Vec4(1, 1, 1, 0));
    menu->backgroundImage->raycastTarget = false;
    // The image is fully clear and serves only as a full-screen area for the swipe input.
    ui::Image* surface = ui::Build::Image(container, "swipeInput", ui::Place::Fill(), {}, Vec4(0.0f));
    menu->swipeInput = surface->sceneObject().AddComponent<vehicle::SwipeInput>();
    surface->sceneObject().SetActive(false);

    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    menu->carCollectionAmountText = front::StatCard(*content, "carsCard", "carCollectionAmountText", "CARS", "garage",
                                                    ui::Place::TopLeft({40, 180}, {400, 115}));

    // Bottom: the strip of cars between its two hold-to-scroll ends.
    menu->scrollLeftButton = ui::Build::HoldButton(*content, "scrollLeftButton", "<",
                                                   ui::Place::BottomLeft({40, 40}, {110, 210}));
    menu->scrollRightButton = ui::Build::HoldButton(*content, "scrollRightButton", ">",
                                                    ui::Place::BottomRight({40, 40}, {110, 210}));
    menu->carScrollView = ui::Build::ScrollStrip(*content, "carScrollView", ui::Place::Bottom({0, 40}, {1580, 210}),
                                                 24.0f, 20.0f);
    // Besides being a model tile, it tells Show where the strip is: new tiles go to this one's
    // parent.
    menu->scrollItemTemplate = BuildTile(menu->carScrollView->content, "scrollItemTemplate");

    // Above the strip on the right: the car's actions, its price or its distance progress.
    const float row = 290.0f;
    // DRIVE and BUY share one place, which works because ShowVehicle never shows both.
    menu->btnDrive = front::IconTextButton(*content, "btnDrive", "play", "DRIVE",
                                           ui::Place::BottomRight({40, row}, {420, 150}), ui::ButtonStyle::Primary);
    // Starts at 480, which is the 40 margin, DRIVE's width of 420 and a gap of 20.
    menu->btnCustomize = front::IconTextButton(*content, "btnCustomize", "wrench", "CUSTOMISE",
                                               ui::Place::BottomRight({480, row}, {460, 150}), ui::ButtonStyle::Secondary);
    menu->btnPurchase = front::IconTextButton(*content, "btnPurchase", "coin", "BUY",
                                              ui::Place::BottomRight({40, row}, {420, 150}), ui::ButtonStyle::Success);

    // Sits 170 above the button row: the button's height of 150 and a gap of 20.
    ui::RectTransform* gold =
        ui::Build::Panel(*content, "goldBar", ui::Place::BottomRight({40, row + 170}, {420, 110}), ui::Style::Hex(0x0B1228D9), 30.0f);
    menu->goldBar = &gold->sceneObject();
    gold->sceneObject().SetActive(false);
    ui::Image* coin = ui::Build::Image(*gold, "coin", ui::Place::Left({20, 0}, {76, 76}), ui::Icons::Get("coin", 96), front::kGold);
    coin->raycastTarget = false;
    coin->preserveAspect = true;
    menu->purchaseCostText = ui::Build::Label(*gold, "purchaseCostText", "", ui::Place::Fill(Vec4(116, 8, 24, 8)),
                                              ui::Style::headingSize, ui::TextAnchor::MiddleLeft, true, front::kGold);

    // Takes the place of the buttons, which are hidden for a distance car. Its width of 900 equals
    // both buttons and their gap, 420 + 20 + 460.
    ui::RectTransform* dist = ui::Build::Panel(*content, "distanceUnlock", ui::Place::BottomRight({40, row}, {900, 150}),
                                               ui::Style::Hex(0x0B1228D9), 30.0f);
    menu->distanceUnlock = &dist->sceneObject();
    // The muted full ring stays as a background, and the coloured ring of the same shape lies over
    // it as its child.
    ui::Image* track = ui::Build::Image(*dist, "radialTrack", ui::Place::Left({20, 0}, {116, 116}), ui::Sprites::Ring(0.22f),
                                        ui::Style::panelLight);
    track->raycastTarget = false;
    menu->radialStatus = ui::Build::Image(*track, "radialStatus", ui::Place::Fill(), ui::Sprites::Ring(0.22f), ui::Style::primary);
    // The fill amount that ShowVehicle sets shows as an arc only with the Filled type and a radial
    // method.
    menu->radialStatus->type = ui::ImageType::Filled;
    menu->radialStatus->fillMethod = ui::FillMethod::Radial360;
    menu->radialStatus->raycastTarget = false;
    // The left inset of 160 keeps the texts clear of the ring, which ends at 20 + 116 = 136.
    menu->txtDistanceDriven = ui::Build::Label(*dist, "txtDistanceDriven", "", ui::Place::Fill(Vec4(160, 14, 24, 76)),
                                               ui::Style::headingSize - 6.0f, ui::TextAnchor::MiddleLeft, true);
    menu->txtDistanceStatus = ui::Build::Label(*dist, "txtDistanceStatus", "", ui::Place::Fill(Vec4(160, 80, 24, 14)),
                                               ui::Style::smallSize, ui::TextAnchor::MiddleLeft, true, ui::Style::textMuted);

    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
