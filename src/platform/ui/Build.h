#pragma once
// Builds menus in code in a few lines, in the game's style (Style.h): canvases, panels, labels,
// buttons, hold buttons, toggles, sliders and horizontal scroll strips. Every element is a scene
// object named as given, so scripts and game code find it by that name.
#include <cstdint>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Place.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextLayout.h"

namespace platform::ui {

class Button;
class Canvas;
class ExtendedButton;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class ToggleGroup;

struct Build {
    /// Where a new element goes: a transform, an object, or a component's object.
    struct Parent {
        Transform* transform;
        Parent(Transform& t) : transform(&t) {}
        Parent(SceneObject& o) : transform(&o.transform()) {}
        Parent(SceneObject* o) : transform(&o->transform()) {}
        Parent(Component& c) : transform(&c.transform()) {}
        Parent(Component* c) : transform(&c->transform()) {}
        template <class T>
        Parent(const Ref<T>& c) : Parent(c.Get()) {}
    };

    /// A screen canvas (1920x1080 reference, keeping the height) at the root of the active scene.
    static ui::Canvas* Canvas(const std::string& name, int sortOrder = 0);
    /// An element with a rectangle only (a container).
    static RectTransform* Element(Parent parent, const std::string& name, const Place& place);
    /// A rounded panel; a colour with alpha 0 makes a container with no graphic.
    static RectTransform* Panel(Parent parent, const std::string& name, const Place& place,
                                Vec4 color = Style::panel, float radius = Style::panelRadius);
    /// A picture (none: a plain colour), drawn whole.
    static ui::Image* Image(Parent parent, const std::string& name, const Place& place,
                            const Sprite& sprite = {}, Vec4 color = Vec4(1.0f));
    static ui::RawImage* RawImage(Parent parent, const std::string& name, const Place& place,
                                  std::uint32_t texture);
    /// A text that pointers pass through.
    static ui::Text* Label(Parent parent, const std::string& name, const std::string& text,
                           const Place& place, float size = Style::bodySize,
                           TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false,
                           Vec4 color = Style::text);
    /// A one-line text that never wraps (bold unless asked), for read-outs and captions.
    static ui::Text* Caption(Parent parent, const std::string& name, const std::string& text,
                             const Place& place, float size, TextAnchor alignment = TextAnchor::MiddleCenter,
                             bool bold = true, Vec4 color = Style::text);
    /// A rounded button with a bold label that shrinks to fit (the label is the child "Label").
    static ui::Button* Button(Parent parent, const std::string& name, const std::string& label,
                              const Place& place, ButtonStyle style = ButtonStyle::Primary);
    /// A press-and-hold button (pedals, steering), otherwise like Button.
    static ui::ExtendedButton* HoldButton(Parent parent, const std::string& name, const std::string& label,
                                          const Place& place, ButtonStyle style = ButtonStyle::Dark);
    /// A check box with a label to its right (children "Background", "Checkmark", "Label").
    static ui::Toggle* Toggle(Parent parent, const std::string& name, const std::string& label,
                              const Place& place, ToggleGroup* group = nullptr, bool on = false);
    /// A horizontal slider with a rounded track, a fill and a round handle (children "Background",
    /// "Fill Area/Fill", "Handle Slide Area/Handle").
    static ui::Slider* Slider(Parent parent, const std::string& name, const Place& place, float min = 0.0f,
                              float max = 1.0f, float value = 0.0f);
    /// A horizontal scroll view clipping its child "Content", which lines up its children and
    /// grows to hold them.
    static ui::ScrollRect* ScrollStrip(Parent parent, const std::string& name, const Place& place,
                                       float spacing = 24.0f, float padding = 24.0f);
};

}  // namespace platform::ui
