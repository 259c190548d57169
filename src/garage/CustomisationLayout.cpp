// The customisation screen as laid out on the menu canvas: the tab column on the left, one
// scrolling strip of items per tab along the bottom and the two pay buttons above it.
#include <string>

#include "garage/MenuCustomisation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontLook.h"
#include "ui/front/FrontPictures.h"

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {

const Vec2 kItemSize{150.0f, 150.0f};
// Items are 150 high, which leaves 60 of the strip's height free around them.
constexpr float kStripHeight = 210.0f;

/// The marks every item carries: the selection frame, the button with its swatch, the lock, the
/// tick and the "new" badge.
template <class Item>
Item* BuildItem(ui::Build::Parent parent, const std::string& name, bool roundSwatch = false) {
    // The root only carries the component; the frame and the button are its children, so the frame
    // can reach past the button's edge.
    ui::RectTransform* root = ui::Build::Element(parent, name, ui::Place::Centre(kItemSize));
    auto* item = root->sceneObject().template AddComponent<Item>();
    // A negative margin makes the frame stand out 8 units on each side, 166 by 166 around a 150
    // item. It is created before the button and so lies beneath it, leaving just the rim visible.
    item->selectedObject =
        &ui::Build::Panel(*root, "selectedObject", ui::Place::Fill(-8.0f), front::kGold, 30.0f)->sceneObject();
    // Starts hidden; SetSelected turns it on once a panel knows the choice.
    item->selectedObject->SetActive(false);
    item->itemButton = ui::Build::Button(*root, "itemButton", "", ui::Place::Fill(), ui::ButtonStyle::Dark);
    item->swatchImage = ui::Build::Image(*item->itemButton, "swatchImage", ui::Place::Fill(18.0f),
                                         roundSwatch ? ui::Sprites::Circle() : ui::Sprites::RoundedRect(18.0f));
    // Pictures on the button do not take pointer hits, so a tap on them still goes to the button.
    item->swatchImage->raycastTarget = false;
    ui::Image* lock = ui::Build::Image(*item->itemButton, "imgLocked", ui::Place::TopLeft({6, 6}, {44, 44}),
                                       ui::Icons::Get("lock", 64), ui::Style::text);
    lock->raycastTarget = false;
    item->imgLocked = &lock->sceneObject();
    ui::Image* tickDisc = ui::Build::Image(*item->itemButton, "imgTick", ui::Place::BottomRight({4, 4}, {48, 48}),
                                           ui::Sprites::Circle(), ui::Style::success);
    tickDisc->raycastTarget = false;
    ui::Image* tick = ui::Build::Image(*tickDisc, "Icon", ui::Place::Fill(8.0f), ui::Icons::Get("check", 64));
    tick->raycastTarget = false;
    // Stores the disc, not the check icon: the icon is its child, so switching the disc hides or
    // shows both together.
    item->imgTick = &tickDisc->sceneObject();
    ui::RectTransform* fresh = ui::Build::Panel(*item->itemButton, "imgNew", ui::Place::TopRight({-6, -6}, {70, 34}),
                                                ui::Style::danger, 17.0f);
    ui::Build::Label(*fresh, "Label", "NEW", ui::Place::Fill(), ui::Style::smallSize - 8.0f, ui::TextAnchor::MiddleCenter,
                     true);
    item->imgNew = &fresh->sceneObject();
    return item;
}

CustomisationRimsItem* BuildRimItem(ui::Build::Parent parent, const std::string& name) {
    auto* item = BuildItem<CustomisationRimsItem>(parent, name);
    // Removes the rounded rectangle from BuildItem, since UpdatePaint puts a picture here; a rim
    // without data then stays blank instead of showing a plain swatch.
    item->swatchImage->sprite = {};
    // Keeps a picture that is not square from being stretched to the swatch's square.
    item->swatchImage->preserveAspect = true;
    item->swatchImage->color = Vec4(1.0f);
    return item;
}

CustomisationGlowItem* BuildGlowItem(ui::Build::Parent parent, const std::string& name) {
    auto* item = BuildItem<CustomisationGlowItem>(parent, name, true);
    // The halo lies under the swatch.
    item->swatchGlow = ui::Build::Image(*item->itemButton, "swatchGlow", ui::Place::Fill(6.0f), ui::Sprites::Ring(0.25f));
    item->swatchGlow->raycastTarget = false;
    // Created last, the halo would cover the swatch and the marks; index 0 moves it beneath all of
    // them.
    item->swatchGlow->transform().SetSiblingIndex(0);
    return item;
}

// The parameters follow what paintCategory calls, as Build assigns the function directly; changing
// them means changing that hook too.
platform::SceneObject* BuildHeader(platform::Transform& parent, const std::string& name, const std::string& label) {
    ui::RectTransform* header = ui::Build::Panel(parent, name, ui::Place::Centre({170, 150}), ui::Style::Hex(0x0B1228B0), 24.0f);
    ui::Text* text = ui::Build::Label(*header, "Text", label, ui::Place::Fill(8.0f), ui::Style::smallSize,
                                      ui::TextAnchor::MiddleCenter, true, front::kGold);
    // Long labels shrink to fit the fixed 170 by 150 plate, but not below size 18.
    text->autoSize = true;
    text->fontSizeMin = 18.0f;
    text->fontSizeMax = ui::Style::smallSize;
    return &header->sceneObject();
}

/// A tab's strip of items along the bottom; returns its holder and the strip.
ui::ScrollRect* BuildHolder(ui::Build::Parent parent, const std::string& name, platform::SceneObject*& holder) {
    // The extra 20 makes up for the margin of 10 that the scroll strip leaves above and below, so
    // the strip itself gets the full 210.
    ui::RectTransform* root = ui::Build::Panel(parent, name, ui::Place::Bottom({0, 30}, {1840, kStripHeight + 20}),
                                               ui::Style::Hex(0x0B1228C8), 36.0f);
    // Handed back through the reference because Build stores it in the menu, where a whole tab is
    // shown or hidden by switching this one object.
    holder = &root->sceneObject();
    return ui::Build::ScrollStrip(*root, "scroll", ui::Place::Fill(10.0f), 22.0f, 24.0f);
}

template <class Item>
void SetTemplate(CustomisationPanel& panel, ui::ScrollRect* strip, CustomisationPanel::ItemFactory make) {
    // The factory must be stored first, because the template on the next line is made with it and
    // so has the same parts as any other item it makes.
    panel.makeItem = std::move(make);
    CustomisationItem* templ = panel.makeItem(strip->content->transform(), "itemTemplate");
    panel.itemTemplate = &templ->sceneObject();
}

CustomisationPanel::ItemFactory Factory(CustomisationItem* (*make)(ui::Build::Parent, const std::string&)) {
    // Captures the plain function pointer by value, so the returned factory does not depend on
    // anything local to this call.
    return [make](platform::Transform& parent, const std::string& name) { return make(parent, name); };
}

// Wraps BuildItem for use with Factory, which needs a function returning the base pointer and
// taking exactly two arguments. BuildItem returns the derived type and has a third, defaulted
// parameter, neither of which a function pointer converts.
template <class Item>
CustomisationItem* MakeSwatch(ui::Build::Parent parent, const std::string& name) {
    return BuildItem<Item>(parent, name);
}
CustomisationItem* MakeRim(ui::Build::Parent parent, const std::string& name) { return BuildRimItem(parent, name); }
// Fixed to smoke items, the one factory-built kind with a circular swatch; the glow items get
// theirs through BuildGlowItem.
CustomisationItem* MakeRound(ui::Build::Parent parent, const std::string& name) {
    return BuildItem<CustomisationSmokeItem>(parent, name, true);
}

ui::Button* TabButton(ui::Build::Parent parent, const std::string& name, const std::string& label, int slot) {
    // Slots are 112 apart and buttons 100 high, so 12 units stay free between them: slot 0 starts
    // at 176 and slot 5 at 176 + 5 * 112 = 736.
    ui::Button* b = ui::Build::Button(parent, name, label, ui::Place::TopLeft({40, 176.0f + 112.0f * float(slot)}, {330, 100}),
                                      ui::ButtonStyle::Dark);
    return b;
}

}  // namespace

IMenu* MenuCustomisation::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuCustomisation>();
    menu->showTopBar = true;
    menu->topBarLeftButtonType = TopBarLeftType::Back;
    menu->menuName = "CUSTOMISE";
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    // Keeps only the address, so the canvas must live as long as the menu uses it.
    menu->canvasParent = &canvas;
    // Created before the content, so the fade lies behind the tabs and strips; it takes no pointer
    // hits and cannot block them.
    ui::Image* shade = ui::Build::Image(*panel, "shade", ui::Place::BottomBand(420), FrontPictures::BottomFade(front::kBottomShade));
    shade->raycastTarget = false;
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    // The tab column: paint and skins share the first place (a car offers one or the other).
    menu->btnPaint = TabButton(*content, "btnPaint", "PAINT", 0);
    menu->btnSkins = TabButton(*content, "btnSkins", "SKINS", 0);
    menu->btnRims = TabButton(*content, "btnRims", "RIMS", 1);
    menu->btnRimColor = TabButton(*content, "btnRimColor", "RIM COLOUR", 2);
    menu->btnSmokeColor = TabButton(*content, "btnSmokeColor", "TYRE SMOKE", 3);
    menu->btnWindowColor = TabButton(*content, "btnWindowColor", "WINDOWS", 4);
    menu->btnGlowColor = TabButton(*content, "btnGlowColor", "UNDERGLOW", 5);
    menu->sprSelected = ui::Sprites::RoundedRect(ui::Style::buttonRadius);
    menu->selectedTint = ui::Style::secondary;

    // The variable strip is reused for each tab in turn, so each SetTemplate call must directly
    // follow the BuildHolder call of its own tab.
    ui::ScrollRect* strip = BuildHolder(*content, "paintHolder", menu->paintHolder);
    SetTemplate<CustomisationPaintItem>(menu->paintPanel, strip, Factory(&MakeSwatch<CustomisationPaintItem>));
    menu->paintPanel.paintCategory = &BuildHeader;
    strip = BuildHolder(*content, "rimsHolder", menu->rimsHolder);
    SetTemplate<CustomisationRimsItem>(menu->rimsPanel, strip, Factory(&MakeRim));
    // The rims panel also keeps the scroll strip itself, which the other panels are not given
    // here.
    menu->rimsPanel.rimScroll = strip;
    strip = BuildHolder(*content, "rimColorHolder", menu->rimColorHolder);
    SetTemplate<CustomisationRimColorItem>(menu->rimColorPanel, strip, Factory(&MakeSwatch<CustomisationRimColorItem>));
    strip = BuildHolder(*content, "smokeColorHolder", menu->smokeColorHolder);
    SetTemplate<CustomisationSmokeItem>(menu->smokeColorPanel, strip, Factory(&MakeRound));
    strip = BuildHolder(*content, "windowHolder", menu->windowHolder);
    SetTemplate<CustomisationWindowItem>(menu->windowPanel, strip, Factory(&MakeSwatch<CustomisationWindowItem>));
    strip = BuildHolder(*content, "glowColorHolder", menu->glowColorHolder);
    // The glow panel gets finished items instead of a template. Its OnStart gives each one its
    // list position as glow, so item0 to item10 become glows 0 to 10, and their order here decides
    // which is which.
    for (int i = 0; i < 11; ++i)
        menu->glowColorPanel.itemsList.push_back(BuildGlowItem(strip->content->transform(), "item" + std::to_string(i)));
    strip = BuildHolder(*content, "skinHolder", menu->skinHolder);
    SetTemplate<CustomisationSkinItem>(menu->skinPanel, strip, Factory(&MakeSwatch<CustomisationSkinItem>));
    // Has to follow the last BuildHolder call, since HolderOf is dereferenced for every tab. All
    // strips start hidden until a tab is opened.
    for (int i = 0; i < kTabCount; ++i) menu->HolderOf(Tab(i))->SetActive(false);

    // The pay buttons rise and fade in above the strip when a price is offered.
    ui::RectTransform* pay = ui::Build::Element(*content, "payButtons", ui::Place::BottomRight({40, 290}, {860, 150}));
    // An inner holder lets the animation move and fade the buttons as one, while the outer element
    // keeps their resting place.
    menu->animationHolder = ui::Build::Element(*pay, "animationHolder", ui::Place::Fill());
    menu->animationFade = menu->animationHolder->sceneObject().AddComponent<ui::CanvasGroup>();
    menu->btnApplyCash = front::IconTextButton(*menu->animationHolder, "btnApplyCash", "coin", "",
                                               ui::Place::Left({0, 0}, {420, 150}), ui::ButtonStyle::Success);
    // The caption is found by its child name "Label", so this lookup must come before the renaming
    // below. If there is no such child, the next line is skipped and the pointer is not set here.
    if (platform::Transform* label = menu->btnApplyCash->transform().Find("Label"))
        menu->txtApplyCash = label->sceneObject().GetComponent<ui::Text>();
    if (menu->txtApplyCash) menu->txtApplyCash->sceneObject().name = "txtApplyCash";
    menu->btnApplyVideo = front::IconTextButton(*menu->animationHolder, "btnApplyVideo", "video", "FREE",
                                                ui::Place::Right({0, 0}, {420, 150}), ui::ButtonStyle::Primary);
    // Centred in the 860 wide holder, this button covers 280 to 580 and so overlaps both the cash
    // button at 0 to 420 and the video button at 440 to 860. All three therefore start hidden, and
    // showing it together with either one would draw them over each other.
    menu->btnApply = ui::Build::Button(*menu->animationHolder, "btnApply", "APPLY", ui::Place::Centre({300, 120}));
    menu->btnApplyCash->sceneObject().SetActive(false);
    menu->btnApplyVideo->sceneObject().SetActive(false);
    menu->btnApply->sceneObject().SetActive(false);

    // The screen is built hidden, so nothing appears on the canvas until the panel is switched on.
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
