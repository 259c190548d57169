/*
 * Assembles styled controls out of scene objects and components. Except for Canvas, the builders
 * start with Make, which creates a child object with a placed RectTransform, and then add
 * graphics, mostly through Rounded and LabelOn. A control component goes on after the graphics and
 * child rectangles it points to, because it is handed pointers to them. Nothing is kept between
 * calls: the result lives in the scene, and the returned component can serve as the Parent of
 * further elements.
 */
#include "platform/ui/Build.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {
namespace {

// The place is applied before any other component is added, so graphics and controls join an
// object that already has its rectangle.
SceneObject* Make(Build::Parent parent, const std::string& name, const Place& place) {
    SceneObject* o = SceneObject::Create(name, parent.transform);
    place.ApplyTo(*o->AddComponent<RectTransform>());
    return o;
}

// The sprite is made for the radius alone; sliced drawing lets it cover a rectangle of any size
// without stretching the corners.
ui::Image* Rounded(SceneObject* o, Vec4 color, float radius, bool shadow) {
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = Sprites::RoundedRect(radius);
    img->type = ImageType::Sliced;
    img->color = color;
    if (shadow) {
        img->shadowColor = Style::shadow;
        img->shadowOffset = Vec2(0.0f, -Style::shadowDrop);
    }
    return img;
}

ui::Text* LabelOn(SceneObject* o, const std::string& text, float size, TextAnchor alignment, bool bold,
                  Vec4 color) {
    auto* t = o->AddComponent<ui::Text>(text);
    t->fontSize = size;
    t->alignment = alignment;
    t->bold = bold;
    t->color = color;
    // Text usually lies over the control it names, so it must not take the press meant for the
    // graphic beneath. Toggle switches this back on for its own label.
    t->raycastTarget = false;
    return t;
}

// Shared by Button and HoldButton, which differ only in the component type B; B must offer
// targetGraphic and colors. An empty label creates no "Label" child at all, so code that looks the
// child up has to cope with its absence.
template <class B>
B* MakeButton(Build::Parent parent, const std::string& name, const std::string& label, const Place& place,
              ButtonStyle style) {
    SceneObject* o = Make(parent, name, place);
    ui::Image* bg = Rounded(o, Style::ButtonColor(style), Style::buttonRadius, style != ButtonStyle::Ghost);
    auto* b = o->AddComponent<B>();
    b->targetGraphic = bg;
    b->colors.pressedColor = Vec4(0.82f, 0.82f, 0.82f, 1.0f);
    if (!label.empty()) {
        ui::Text* t =
            LabelOn(Make(o, "Label", Place::Fill(Vec4(24, 12, 24, 12))), label, Style::buttonTextSize,
                    TextAnchor::MiddleCenter, true, Style::ButtonTextColor(style));
        // With wrapping off, a long label has to shrink instead of breaking into lines. The
        // style's size is the ceiling, so a short label does not grow to fill a large button, and
        // 20 is the floor.
        t->autoSize = true;
        t->fontSizeMin = 20.0f;
        t->fontSizeMax = Style::buttonTextSize;
        t->wrap = false;
    }
    return b;
}

}  // namespace

ui::Canvas* Build::Canvas(const std::string& name, int sortOrder) {
    SceneObject* o = SceneObject::Create(name);
    // No Place is applied here, unlike in Make: a root canvas takes its rectangle from the screen,
    // through Canvas::RootPlacement.
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<ui::Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

RectTransform* Build::Element(Parent parent, const std::string& name, const Place& place) {
    return Make(parent, name, place)->GetComponent<RectTransform>();
}

RectTransform* Build::Panel(Parent parent, const std::string& name, const Place& place, Vec4 color,
                            float radius) {
    SceneObject* o = Make(parent, name, place);
    // With alpha 0 there is no Image to recolour later, so a panel that is to fade in needs
    // another starting colour. This is also why the method returns the rectangle and not the
    // graphic.
    if (color.a > 0.0f) Rounded(o, color, radius, true);
    return o->GetComponent<RectTransform>();
}

ui::Image* Build::Image(Parent parent, const std::string& name, const Place& place, const Sprite& sprite,
                        Vec4 color) {
    // Goes past Rounded on purpose of drawing the sprite as it is: image type, shadow and
    // raycastTarget keep the component's defaults.
    auto* img = Make(parent, name, place)->AddComponent<ui::Image>();
    img->sprite = sprite;
    img->color = color;
    return img;
}

ui::RawImage* Build::RawImage(Parent parent, const std::string& name, const Place& place,
                              std::uint32_t texture) {
    auto* img = Make(parent, name, place)->AddComponent<ui::RawImage>();
    img->texture = texture;
    return img;
}

ui::Text* Build::Label(Parent parent, const std::string& name, const std::string& text, const Place& place,
                       float size, TextAnchor alignment, bool bold, Vec4 color) {
    return LabelOn(Make(parent, name, place), text, size, alignment, bold, color);
}

ui::Text* Build::Caption(Parent parent, const std::string& name, const std::string& text, const Place& place,
                         float size, TextAnchor alignment, bool bold, Vec4 color) {
    ui::Text* t = Label(parent, name, text, place, size, alignment, bold, color);
    t->wrap = false;
    return t;
}

ui::Button* Build::Button(Parent parent, const std::string& name, const std::string& label,
                          const Place& place, ButtonStyle style) {
    return MakeButton<ui::Button>(parent, name, label, place, style);
}

ui::ExtendedButton* Build::HoldButton(Parent parent, const std::string& name, const std::string& label,
                                      const Place& place, ButtonStyle style) {
    return MakeButton<ui::ExtendedButton>(parent, name, label, place, style);
}

ui::Toggle* Build::Toggle(Parent parent, const std::string& name, const std::string& label,
                          const Place& place, ToggleGroup* group, bool on) {
    SceneObject* o = Make(parent, name, place);
    // The height sets the side of the square box, and a place with no positive height falls back
    // to the button height. For a height of 100 the box is 100 x 100, the checkmark is inset by 20
    // on each side to 60 x 60, and the label starts at 124, leaving a gap of 24.
    const float h = place.size.y > 0 ? place.size.y : Style::buttonHeight;
    ui::Image* box = Rounded(Make(o, "Background", Place::Left({0, 0}, {h, h})), Style::panelLight,
                             Style::buttonRadius * 0.6f, true);
    ui::Image* check = Rounded(Make(box, "Checkmark", Place::Fill(h * 0.2f)), Style::primary,
                               Style::buttonRadius * 0.35f, false);
    // The checkmark covers the middle of the box, so it lets pointers through to the graphic
    // below.
    check->raycastTarget = false;
    ui::Text* text = LabelOn(Make(o, "Label", Place::Fill(Vec4(h + 24.0f, 0, 0, 0))), label, Style::bodySize,
                             TextAnchor::MiddleLeft, false, Style::text);
    text->raycastTarget = true;  // the label is part of the touch target
    auto* t = o->AddComponent<ui::Toggle>();
    t->targetGraphic = box;
    t->graphic = check;
    // The initial state is set without notifying and before the toggle joins its group, so the
    // group meets it already on or off.
    t->SetIsOnWithoutNotify(on);
    if (group) t->SetGroup(group);
    return t;
}

ui::Slider* Build::Slider(Parent parent, const std::string& name, const Place& place, float min, float max,
                          float value) {
    SceneObject* o = Make(parent, name, place);
    auto* hitArea = o->AddComponent<ui::Image>();
    hitArea->color = Vec4(0.0f);  // presses anywhere on the slider count
    const float h = place.size.y > 0 ? place.size.y : 80.0f;
    // Sizes follow from the height: at the fallback of 80 the track is 28.8 high with a corner
    // radius of 14.4, and pad is 40, half the width of the handle.
    const float track = h * 0.36f, pad = h * 0.5f;
    // Anchors at x 0 and 1 with a width of 0 stretch the track across the slider, while y 0.5
    // keeps it centred at a fixed height. The fill area below uses the same place so that the two
    // line up.
    Rounded(Make(o, "Background", Place{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, track}}),
            Style::panelLight, track * 0.5f, false)
        ->raycastTarget = false;
    SceneObject* fillArea =
        Make(o, "Fill Area", Place{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, track}});
    SceneObject* fill = Make(fillArea, "Fill", Place::Fill());
    Rounded(fill, Style::primary, track * 0.5f, false)->raycastTarget = false;
    // The area is narrowed by half a handle at each end, so the handle stays inside the slider at
    // both extremes. On a slider 400 wide and 80 high, its centre travels from 40 to 360.
    SceneObject* handleArea = Make(o, "Handle Slide Area", Place::Fill(Vec4(pad, 0, pad, 0)));
    SceneObject* handle = Make(handleArea, "Handle", Place{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {h, 0}});
    auto* knob = handle->AddComponent<ui::Image>();
    knob->sprite = Sprites::Circle();
    knob->shadowColor = Style::shadow;
    knob->shadowOffset = Vec2(0.0f, -Style::shadowDrop * 0.5f);
    auto* s = o->AddComponent<ui::Slider>();
    s->targetGraphic = knob;
    s->fillRect = fill->GetComponent<RectTransform>();
    s->handleRect = handle->GetComponent<RectTransform>();
    // The range goes in before the value, so that the value is taken against the caller's limits
    // and not the defaults.
    s->minValue = min;
    s->maxValue = max;
    s->SetValueWithoutNotify(value);
    return s;
}

ui::ScrollRect* Build::ScrollStrip(Parent parent, const std::string& name, const Place& place, float spacing,
                                   float padding) {
    SceneObject* o = Make(parent, name, place);
    auto* hitArea = o->AddComponent<ui::Image>();
    hitArea->color = Vec4(0.0f);  // drags between items still scroll
    o->AddComponent<RectMask2D>();
    // Anchored to the left edge over the full height, with the pivot on that edge, so the content
    // grows to the right from its initial width of 0 as the layout fits it to its children.
    SceneObject* content = Make(o, "Content", Place{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->axis = LayoutAxis::Horizontal;
    layout->spacing = spacing;
    layout->padding = Vec4(padding, padding, 0, 0);
    layout->fitContent = true;
    auto* scroll = o->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = true;
    scroll->vertical = false;
    return scroll;
}

}  // namespace platform::ui
