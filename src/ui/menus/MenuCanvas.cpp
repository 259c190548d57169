/*
 * Builds the menu canvas in code and wires it to a MenuManager. BuildMenuCanvas walks the kMenus
 * table, and for each row MakeMenu tries the builder registered under that field name, falling
 * back to EmptyMenu; Assign then stores the result in the manager's field. The top bar, the
 * message box, the camera flash and the advert blocker follow, each drawn over what came before.
 * Builders must be registered before BuildMenuCanvas runs, since it looks them up only then. The
 * bar and the manager stay inactive until their fields are filled, and the manager is enabled
 * last.
 */
#include "ui/menus/MenuCanvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tweens.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/MenuUserEventReward.h"
#include "ui/menus/PanelMenu.h"
#include "ui/menus/TopBar.h"

namespace torvalo::menus {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec4;
namespace ui = platform::ui;

namespace {

// Which component a row gets and which type its manager field holds. Plain fields take any IMenu;
// the others need their own class, which FitsField checks.
enum class Kind { Plain, SpeedTrap, UserEvent, Reward, Overlay };

// One row per menu. The field name is the key throughout: it names the container, finds the
// builder and picks the branch in Assign, so a new row needs a branch there too.
struct MenuSpec {
    const char* field;      // the manager's field, and the container's name
    // Only Plain rows pass this on, to PanelMenu; the other kinds are added without it.
    const char* className;  // what scripts read while it is on top
    Kind kind;
    bool showTopBar;
    const char* title;
    TopBarLeftType left;
    // Such a row is skipped outside in-house builds and its manager field is not assigned, though
    // SetMenuBuilder still accepts its name.
    bool inHouseOnly;
};

// Stack order on the canvas is the table order: later menus draw over earlier ones.
constexpr MenuSpec kMenus[] = {
    {"hudMenu", "MenuHUD", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"eventOverlay", "EventOverlay", Kind::Overlay, false, "", TopBarLeftType::None, false},
    {"mainMenu", "MenuMain", Kind::Plain, true, "", TopBarLeftType::Settings, false},
    {"garageMenu", "MenuGarage", Kind::Plain, true, "GARAGE", TopBarLeftType::Home, false},
    {"customisationMenu", "MenuCustomisation", Kind::Plain, true, "CUSTOMISE", TopBarLeftType::Back, false},
    {"menuCinematicUnlock", "MenuCinematicGarageUnlock", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"gameModeSelectMenu", "MenuGameModeSelect", Kind::Plain, true, "GAME MODE", TopBarLeftType::Back, false},
    {"userEventMenu", "MenuUserEvent", Kind::UserEvent, false, "", TopBarLeftType::None, false},
    {"menuChaseProposal", "MenuChaseProposal", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"speedTrapMenu", "MenuSpeedTrap", Kind::SpeedTrap, false, "", TopBarLeftType::None, false},
    {"userEventReward", "MenuUserEventReward", Kind::Reward, false, "", TopBarLeftType::None, false},
    {"eventFailedMenu", "MenuUserEventFailed", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"pauseMenu", "MenuPause", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"dailyRewardMenu", "DailyRwardsMenu", Kind::Plain, true, "", TopBarLeftType::None, false},
    {"settingsMenu", "MenuSettings", Kind::Plain, true, "SETTINGS", TopBarLeftType::Back, false},
    {"rateMeMenu", "MenuRateMe", Kind::Plain, false, "", TopBarLeftType::None, false},
    {"menuCheats", "CheatMenu", Kind::Plain, true, "CHEATS", TopBarLeftType::Back, true},
};

// The map is a function-local static, made on first use, so a builder can be registered even
// during the start-up of another file's statics.
std::map<std::string, MenuBuilder>& Builders() {
    static std::map<std::string, MenuBuilder> builders;
    return builders;
}

// Compares the text of the names; null when no row has the field. The row returned lives as long
// as the program.
const MenuSpec* SpecOf(const std::string& field) {
    for (const MenuSpec& s : kMenus)
        if (field == s.field) return &s;
    return nullptr;
}

// The empty menu of a field: its component and a panel holding a safe-area content element.
IMenu* EmptyMenu(SceneObject& container, const ui::Canvas& canvas, const MenuSpec& spec) {
    // Each Kind has a case below, so this is set before it is dereferenced. A new Kind without a
    // case would leave it null at the panel assignment.
    IMenu* menu = nullptr;
    switch (spec.kind) {
        case Kind::Plain:
            menu = container.AddComponent<PanelMenu>(spec.className);
            break;
        case Kind::SpeedTrap:
            menu = container.AddComponent<MenuSpeedTrap>();
            break;
        case Kind::UserEvent:
            menu = container.AddComponent<MenuUserEvent>();
            break;
        case Kind::Reward:
            menu = container.AddComponent<MenuUserEventReward>();
            break;
        case Kind::Overlay:
            menu = container.AddComponent<EventOverlay>();
            break;
    }
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->contentToAdjust = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->canvasParent = &canvas;
    // Only the panel is turned off, since a menu shows and hides by its panel; the container is
    // left as it is.
    menu->panel->SetActive(false);
    return menu;
}

// A builder's menu must have the type the manager's field holds.
bool FitsField(IMenu* menu, Kind kind) {
    switch (kind) {
        case Kind::Plain:
            return true;
        case Kind::SpeedTrap:
            return dynamic_cast<MenuSpeedTrap*>(menu) != nullptr;
        case Kind::UserEvent:
            return dynamic_cast<MenuUserEvent*>(menu) != nullptr;
        case Kind::Reward:
            return dynamic_cast<MenuUserEventReward*>(menu) != nullptr;
        case Kind::Overlay:
            return dynamic_cast<EventOverlay*>(menu) != nullptr;
    }
    // Reached only by a value outside the enum, which then counts as not fitting.
    return false;
}

// A builder's menu is returned with its own settings: apart from a missing canvasParent, nothing
// from the row is applied, so the builder must set showTopBar, menuName and the left button
// itself. Only the fallback menu takes those from the table.
IMenu* MakeMenu(SceneObject& container, const ui::Canvas& canvas, const MenuSpec& spec) {
    const auto found = Builders().find(spec.field);
    // An empty builder counts as none and leads to the fallback without an error in the log.
    if (found != Builders().end() && found->second) {
        IMenu* menu = found->second(container, canvas);
        if (menu && FitsField(menu, spec.kind)) {
            if (!menu->canvasParent) menu->canvasParent = &canvas;
            return menu;
        }
        platform::Log::Error(std::string("Menu canvas: the builder of ") + spec.field +
                             " gave no menu of the right kind; an empty panel stands in");
        // The rejected menu components go before EmptyMenu adds its own, so that the container is
        // not left with two menus.
        for (IMenu* wrong : container.GetComponents<IMenu>()) SceneObject::Destroy(wrong);
    }
    IMenu* menu = EmptyMenu(container, canvas, spec);
    menu->showTopBar = spec.showTopBar;
    menu->menuName = spec.title;
    menu->topBarLeftButtonType = spec.left;
    return menu;
}

// A name without a branch is dropped silently. The casts of the typed fields succeed for menus
// from MakeMenu, because FitsField or EmptyMenu has already settled their type.
void Assign(MenuManager& m, const std::string& field, IMenu* menu) {
    // Fields by name; the typed ones take the checked type.
    if (field == "mainMenu")
        m.mainMenu = menu;
    else if (field == "hudMenu")
        m.hudMenu = menu;
    else if (field == "gameModeSelectMenu")
        m.gameModeSelectMenu = menu;
    else if (field == "garageMenu")
        m.garageMenu = menu;
    else if (field == "customisationMenu")
        m.customisationMenu = menu;
    else if (field == "settingsMenu")
        m.settingsMenu = menu;
    else if (field == "pauseMenu")
        m.pauseMenu = menu;
    else if (field == "rateMeMenu")
        m.rateMeMenu = menu;
    else if (field == "dailyRewardMenu")
        m.dailyRewardMenu = menu;
    else if (field == "speedTrapMenu")
        m.speedTrapMenu = dynamic_cast<MenuSpeedTrap*>(menu);
    else if (field == "userEventMenu")
        m.userEventMenu = dynamic_cast<MenuUserEvent*>(menu);
    else if (field == "userEventReward")
        m.userEventReward = dynamic_cast<MenuUserEventReward*>(menu);
    else if (field == "eventOverlay")
        m.eventOverlay = dynamic_cast<EventOverlay*>(menu);
    else if (field == "eventFailedMenu")
        m.eventFailedMenu = menu;
    else if (field == "menuChaseProposal")
        m.menuChaseProposal = menu;
    else if (field == "menuCheats")
        m.menuCheats = menu;
    else if (field == "menuCinematicUnlock")
        m.menuCinematicUnlock = menu;
}

// A round button showing one white icon.
ui::Button* IconButton(ui::Build::Parent parent, const std::string& name, const char* icon,
                       const ui::Place& place, ui::ButtonStyle style) {
    ui::Button* b = ui::Build::Button(parent, name, "", place, style);
    // The icon is inset by 22 percent of the button's height, which is 25.08 for the 114-unit
    // buttons of the top bar.
    ui::Image* glyph =
        ui::Build::Image(*b, "Icon", ui::Place::Fill(place.size.y * 0.22f), ui::Icons::Get(icon, 96));
    // The icon takes no touches, leaving them to the button beneath it.
    glyph->raycastTarget = false;
    glyph->preserveAspect = true;
    return b;
}

// A rounded pill holding an icon (optional) and a right-aligned value.
ui::Text* Pill(ui::Build::Parent parent, const std::string& name, const std::string& labelName,
               const char* icon, const ui::Place& place) {
    // A corner radius of half the height turns the short ends into half circles.
    ui::RectTransform* pill =
        ui::Build::Panel(parent, name, place, ui::Style::Hex(0x0B1228E6), place.size.y * 0.5f);
    // Left margin of the text. Without an icon it is 28; with one, a pill 92 high gives an icon of
    // 70 that spans 12 to 82, and the text area starts at 94, 12 clear of it.
    float left = 28.0f;
    if (icon) {
        const float s = place.size.y - 22.0f;
        ui::Image* i =
            ui::Build::Image(*pill, "Icon", ui::Place::Left({12, 0}, {s, s}), ui::Icons::Get(icon, 96));
        i->raycastTarget = false;
        left = s + 24.0f;
    }
    return ui::Build::Label(*pill, labelName, "", ui::Place::Fill(Vec4(left, 0, 30, 0)),
                            ui::Style::bodySize + 4.0f, ui::TextAnchor::MiddleRight, true);
}

TopBar* BuildTopBar(ui::Canvas& canvas) {
    ui::RectTransform* root = ui::Build::Element(canvas, "TopBar", ui::Place::Fill());
    SceneObject& holder = root->sceneObject();
    holder.SetActive(false);  // wired first, enabled last
    auto* bar = holder.AddComponent<TopBar>();
    ui::RectTransform* panel = ui::Build::Element(holder, "panel", ui::Place::Fill());
    // The bar has a panel apart from its holder: the holder is enabled once for good wiring, while
    // the panel is what appears and disappears.
    bar->panel = &panel->sceneObject();
    // A soft navy strip behind the bar, edge to edge; the buttons sit in the safe area.
    ui::Image* strip =
        ui::Build::Image(*panel, "strip", ui::Place::TopBand(150), {}, ui::Style::Hex(0x0A1024B0));
    // The strip is decoration only, so touches on the empty part of the bar are not caught by it.
    strip->raycastTarget = false;
    ui::Image* rule =
        ui::Build::Image(*strip, "rule", ui::Place::BottomBand(4), {}, ui::Style::Hex(0xFFB21E99));
    rule->raycastTarget = false;
    bar->content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    bar->parentCanvas = &canvas;

    // The four left buttons share this one spot, so only one can usefully be up at a time; a
    // menu's topBarLeftButtonType states its choice.
    const ui::Place left = ui::Place::TopLeft({32, 18}, {114, 114});
    bar->backButton = IconButton(*bar->content, "backButton", "back", left, ui::ButtonStyle::Secondary);
    bar->homeButton = IconButton(*bar->content, "homeButton", "home", left, ui::ButtonStyle::Secondary);
    bar->settingsButton =
        IconButton(*bar->content, "settingsButton", "settings", left, ui::ButtonStyle::Secondary);
    bar->btnGarage = IconButton(*bar->content, "btnGarage", "garage", left, ui::ButtonStyle::Primary);

    bar->menuTitleText =
        ui::Build::Label(*bar->content, "menuTitleText", "", ui::Place::Top({0, 26}, {900, 100}),
                         ui::Style::headingSize + 4.0f, ui::TextAnchor::MiddleCenter, true);
    // A long title shrinks to fit its 900 units, but not below a size of 30.
    bar->menuTitleText->autoSize = true;
    bar->menuTitleText->fontSizeMin = 30.0f;
    bar->menuTitleText->fontSizeMax = ui::Style::headingSize + 4.0f;

    bar->coinAmountText =
        Pill(*bar->content, "coinPill", "coinAmountText", "coin", ui::Place::TopRight({32, 30}, {340, 92}));
    // The coin pill covers 32 to 372 from the right edge, so starting at 396 leaves a gap of 24.
    bar->txtDistance = Pill(*bar->content, "distancePill", "txtDistance", nullptr,
                            ui::Place::TopRight({396, 30}, {340, 92}));
    // Pill aligns its text right to suit an icon on the left; this one has no icon, so its value
    // is centred instead.
    bar->txtDistance->alignment = ui::TextAnchor::MiddleCenter;
    bar->panel->SetActive(false);
    return bar;
}

// The caller owns the box object, while the elements it points to belong to the canvas. The whole
// box hangs under panelParent, which is switched off at the end.
std::unique_ptr<ZBMsgBox> BuildMsgBox(ui::Canvas& canvas) {
    auto box = std::make_unique<ZBMsgBox>();
    ui::RectTransform* panel = ui::Build::Element(canvas, "panelParent", ui::Place::Fill());
    box->panelParent = &panel->sceneObject();

    // The dimmed background takes every touch, so nothing behind the box reacts.
    ui::Image* dim = ui::Build::Image(*panel, "backgroundCloseButton", ui::Place::Fill(), {}, ui::Style::dim);
    // The button sits on the dimmed image itself, so a touch anywhere outside the dialog reaches
    // it.
    box->backgroundCloseButton = dim->sceneObject().AddComponent<ui::Button>();
    box->backgroundCloseButton->targetGraphic = dim;
    box->backgroundCloseButton->colors.pressedColor = Vec4(1.0f);

    // Made after the dimmed background, so it draws over it and gets the touches within its own
    // area.
    ui::RectTransform* dialog = ui::Build::Panel(*panel, "scaleParent", ui::Place::Centre({1120, 640}),
                                                 ui::Style::panel, ui::Style::panelRadius);
    box->scaleParent = &dialog->sceneObject();
    // The dialog pops in each time the box comes up (real time, so also while paused).
    dialog->sceneObject().AddComponent<ui::CanvasGroup>();
    dialog->sceneObject()
        .AddComponent<ui::Animator>()
        ->AddState(ui::Tweens::Pop("Show", 0.25f))
        .AddState(ui::Tweens::Still("Idle"))
        .AddTransition({"Show", "Idle", {}, 1.0f});
    ui::Image* accent =
        ui::Build::Image(*dialog, "accent", ui::Place::Top({0, 150}, {200, 6}), {}, ui::Style::primary);
    accent->raycastTarget = false;
    box->titleLabel = ui::Build::Label(*dialog, "titleLabel", "", ui::Place::Top({0, 44}, {880, 96}),
                                       ui::Style::headingSize + 2.0f, ui::TextAnchor::MiddleCenter, true);
    box->titleLabel->autoSize = true;
    box->titleLabel->fontSizeMin = 28.0f;
    box->titleLabel->fontSizeMax = ui::Style::headingSize + 2.0f;
    box->mainTextLabel = ui::Build::Label(*dialog, "mainTextLabel", "",
                                          ui::Place::Centre({960, 230}, {0, 12}), ui::Style::bodySize + 2.0f,
                                          ui::TextAnchor::MiddleCenter, false, ui::Style::textMuted);
    // Long messages shrink to fit the 960 by 230 area, down to a size of 24 at the least.
    box->mainTextLabel->autoSize = true;
    box->mainTextLabel->fontSizeMin = 24.0f;
    box->mainTextLabel->fontSizeMax = ui::Style::bodySize + 2.0f;
    box->buttonClose = IconButton(*dialog, "buttonClose", "cross", ui::Place::TopRight({26, 26}, {92, 92}),
                                  ui::ButtonStyle::Dark);
    box->buttonOk = ui::Build::Button(*dialog, "buttonOk", "OK", ui::Place::Bottom({0, 52}, {440, 130}),
                                      ui::ButtonStyle::Primary);
    // NO covers -436 to -36 from the middle and YES 36 to 436, leaving 72 between them. OK covers
    // -220 to 220 and overlaps both, so it cannot share the row with the pair.
    box->buttonNo = ui::Build::Button(*dialog, "buttonNo", "NO", ui::Place::Bottom({-236, 52}, {400, 130}),
                                      ui::ButtonStyle::Danger);
    box->buttonYes = ui::Build::Button(*dialog, "buttonYes", "YES", ui::Place::Bottom({236, 52}, {400, 130}),
                                       ui::ButtonStyle::Success);
    box->panelParent->SetActive(false);
    return box;
}

}  // namespace

// Registers the builder for a field, replacing an earlier one. An unknown name is logged and gives
// false, which catches a misspelt field here. A canvas already built does not change.
bool SetMenuBuilder(const std::string& field, MenuBuilder builder) {
    if (!SpecOf(field)) {
        platform::Log::Error("Menu canvas: there is no menu field named " + field);
        return false;
    }
    Builders()[field] = std::move(builder);
    return true;
}

// Canvases built after this get the fallback menus; those already built keep theirs.
void ClearMenuBuilders() {
    Builders().clear();
}

MenuCanvas BuildMenuCanvas(platform::Scene& scene) {
    ui::Interface::Install();
    MenuCanvas out;
    SceneObject* root = SceneObject::Create("canvasParent", scene);
    root->AddComponent<ui::RectTransform>();
    out.canvas = root->AddComponent<ui::Canvas>();
    ui::Canvas& canvas = *out.canvas;
    // The pictures texts name (<sprite name="coin">, <sprite=0>), drawn sharp up to a large figure.
    ui::Icons::RegisterTextSprites(int(std::ceil(96.0f * std::max(1.0f, canvas.scaleFactor()))));

    // The manager is wired while inactive: enabling it opens the main menu.
    SceneObject* managerObject = SceneObject::Create("menuManager", &root->transform());
    managerObject->AddComponent<ui::RectTransform>();
    managerObject->SetActive(false);
    MenuManager* manager = managerObject->AddComponent<MenuManager>();
    manager->canvasParent = &root->transform();
    out.manager = manager;

    // Elements draw in the order they are made: the menus first, then the top bar, the message
    // box, the flash and the advert blocker. Moving one of these blocks changes what covers what.
    ui::RectTransform* menus = ui::Build::Element(canvas, "menus", ui::Place::Fill());
    const bool inHouse = platform::NativeUtils::IsInHouseDevBuild();
    for (const MenuSpec& spec : kMenus) {
        if (spec.inHouseOnly && !inHouse) continue;
        SceneObject& container = ui::Build::Element(*menus, spec.field, ui::Place::Fill())->sceneObject();
        Assign(*manager, spec.field, MakeMenu(container, canvas, spec));
    }

    out.topBar = BuildTopBar(canvas);
    manager->topBar = out.topBar;
    // The box is handed out in the result rather than stored in the manager, so the caller must
    // keep the result for as long as the box is needed.
    out.msgBox = BuildMsgBox(canvas);

    ui::Image* flash = ui::Build::Image(canvas, "cameraFlashPanel", ui::Place::Fill(), {}, Vec4(1.0f));
    // The white flash covers the whole screen but takes no touches, so the controls beneath it
    // still work while it is up.
    flash->raycastTarget = false;
    flash->sceneObject().SetActive(false);
    manager->cameraFlashPanel = flash;

    // Unlike the flash, its raycastTarget is left alone, so it catches touches while it is up, as
    // the message box's background does.
    ui::Image* blocker =
        ui::Build::Image(canvas, "adBlocker", ui::Place::Fill(), {}, ui::Style::Hex(0x05080FE6));
    blocker->sceneObject().SetActive(false);
    manager->adBlocker = &blocker->sceneObject();

    // The bar goes first because enabling the manager opens the main menu, whose row asks for the
    // top bar.
    out.topBar->sceneObject().SetActive(true);
    managerObject->SetActive(true);
    return out;
}

}  // namespace torvalo::menus
