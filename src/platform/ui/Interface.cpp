/*
 * Runs the interface's share of each frame and answers script values by object name. Install hooks
 * Pointers and Frame into the current runtime and registers GetValue and SetValue for the "ui."
 * prefix. Pointers arranges layouts and then processes events; Frame ticks the live controls,
 * arranges again and fills the draw list or defers that. Lookups build a fresh InterfaceTree on
 * each call, so they see the objects as they stand at that moment. FindNamed tries FindTapTarget
 * first and then walks the root canvases, which is how values of hidden objects can still be read.
 */
#include "platform/ui/Interface.h"
#include "platform/ui/WorldLabel.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/Automation.h"
#include "platform/core/Backend.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/InterfaceTree.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {
namespace {

// Install compares this with the current runtime's id, so repeated calls in one run return early
// and a new runtime is joined afresh.
std::uint64_t g_runtime = 0;  // the runtime whose frame the toolkit has joined

// GetValue handles the first three by name and treats whatever remains as "value", so a new entry
// here needs its own branch there.
constexpr std::array<std::string_view, 4> kProperties = {"active", "text", "interactable", "value"};

/// Splits "NAME.property"; nullopt when the property is not one of ours.
std::optional<std::pair<std::string_view, std::string_view>> Split(std::string_view rest) {
    // Searching from the right lets object names contain dots: "shop.buy.active" gives "shop.buy"
    // and "active". The returned views point into rest and must not outlive it.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view prop = rest.substr(dot + 1);
    if (std::find(kProperties.begin(), kProperties.end(), prop) == kProperties.end()) return std::nullopt;
    return std::pair(rest.substr(0, dot), prop);
}

std::optional<std::string> GetValue(std::string_view rest) {
    const auto parts = Split(rest);
    if (!parts) return std::nullopt;
    const auto [name, prop] = *parts;
    SceneObject* o = Runtime::Exists() ? Interface::FindNamed(name) : nullptr;
    // A missing object reads as "none", while nullopt is kept for names that do not parse.
    if (!o) return "none";
    if (prop == "active") return Values::Text(o->activeInHierarchy());
    if (prop == "text") {
        Text* t = o->GetComponentInChildren<Text>(false);
        if (!t) t = o->GetComponentInChildren<Text>(true);
        return t ? t->text() : "none";
    }
    // A Selectable answers for itself; an object with only a CanvasGroup reports whether the
    // groups let it interact.
    if (prop == "interactable") {
        if (auto* s = o->GetComponent<Selectable>()) return Values::Text(s->IsInteractable());
        if (o->GetComponent<CanvasGroup>()) return Values::Text(CanvasGroup::AllowsInteraction(*o));
        return "none";
    }
    if (auto* s = o->GetComponent<Slider>()) return Values::Text(s->value());
    if (auto* t = o->GetComponent<Toggle>()) return Values::Text(t->isOn());
    return "none";
}

/// Moves a slider or toggle as a player would: only while it is showing and interactable.
ValueError SetValue(std::string_view rest, std::string_view text, std::string& reason) {
    const auto parts = Split(rest);
    if (!parts) return ValueError::Unknown;
    const auto [name, prop] = *parts;
    // Checked before the object is looked up, so writing "text" gives ReadOnly even when no object
    // has that name.
    if (prop != "value") return ValueError::ReadOnly;
    SceneObject* o = Runtime::Exists() ? Interface::FindNamed(name) : nullptr;
    const std::string who(name);
    if (!o) {
        reason = "no interface object named " + who;
        return ValueError::BadValue;
    }
    auto* control = o->GetComponent<Selectable>();
    auto* slider = dynamic_cast<Slider*>(control);
    auto* toggle = dynamic_cast<Toggle*>(control);
    if (!slider && !toggle) {
        reason = who + " is neither a slider nor a toggle";
        return ValueError::BadValue;
    }
    // FindNamed also returns inactive objects, so a successful lookup does not mean the control is
    // showing.
    if (!control->isLive()) {
        reason = who + " is not active";
        return ValueError::BadValue;
    }
    if (!control->IsInteractable()) {
        reason = who + " is not interactable";
        return ValueError::BadValue;
    }
    if (slider) {
        const auto v = Values::ParseNumber(text);
        // The limits may be stored in either order: minValue 10 with maxValue 0 still gives the
        // range 0..10.
        const float lo = std::min(slider->minValue, slider->maxValue),
                    hi = std::max(slider->minValue, slider->maxValue);
        if (!v) {
            reason = "a slider value must be a number";
            return ValueError::BadValue;
        }
        // Values outside the range are refused with a reason, not clamped, so a script learns that
        // its number was not applied.
        if (*v < lo || *v > hi) {
            reason = "outside " + Values::Text(lo) + ".." + Values::Text(hi);
            return ValueError::BadValue;
        }
        slider->SetValue(float(*v));
        return ValueError::None;
    }
    const auto on = Values::ParseBool(text);
    if (!on) {
        reason = "a toggle value must be true or false";
        return ValueError::BadValue;
    }
    toggle->SetIsOn(*on);
    // The toggle's group can refuse the change, so the state is read back to tell success from
    // failure.
    if (toggle->isOn() != *on) {
        reason = "its toggle group keeps one toggle on";
        return ValueError::BadValue;
    }
    return ValueError::None;
}

template <class T>
std::vector<T*> LiveCopy(const std::vector<T*>& all) {
    // Callers tick from this copy because a Tick may change the registry during the loop. They
    // test isLive again, since an earlier Tick may have switched a later element off.
    std::vector<T*> out;
    out.reserve(all.size());
    for (T* t : all)
        if (t->isLive()) out.push_back(t);
    return out;
}

/// Visits every object under root canvases in drawing order, active or not.
void VisitAll(Transform& t, const std::function<void(SceneObject&)>& visit) {
    // Parents come before their children, so the last match visited is the top-most one; FindNamed
    // depends on this.
    visit(t.sceneObject());
    for (Transform* child : t.children()) VisitAll(*child, visit);
}

/// The interface's triangles as the objects stand now, in drawing order.
void FillDrawList(DrawList2D& list) {
    FontAtlas& atlas = FontAtlas::Instance();
    InterfaceTree tree;
    tree.Build();
    // A glyph atlas that had to start over mid-frame leaves earlier glyphs stale: draw once more.
    for (int pass = 0; pass < 2; ++pass) {
        // If the generation goes from 3 to 4 during the first pass, the list is cleared and drawn
        // again; if it stays at 4, the loop ends. The second pass is kept whatever happens, which
        // bounds the work.
        const std::uint64_t generation = atlas.generation();
        list.Clear();
        tree.Draw(list);
        if (atlas.generation() == generation) break;
    }
    atlas.Flush();
}

}  // namespace

void Interface::Install() {
    if (!Runtime::Exists()) return;
    Runtime& rt = Runtime::Instance();
    if (g_runtime == rt.id()) return;
    g_runtime = rt.id();
    EventSystem::Reset();
    DrawList2D::Current().Clear();  // nothing of an earlier run is drawn
    rt.AddSystem(SystemPhase::BeforeUpdate, [] { Interface::Pointers(); });
    rt.AddSystem(SystemPhase::EndOfFrame, [] { Interface::Frame(); });
    Values::RegisterPrefix("ui.", GetValue, SetValue);
    Automation::FindInterfaceObject() = [](std::string_view name) -> std::optional<Vec2> {
        Vec2 centre;
        if (!Runtime::Exists() || !FindTapTarget(name, &centre)) return std::nullopt;
        return centre;
    };
    Automation::ReferenceToScreen() = [](Vec2 p) { return ReferenceToScreen(p); };
}

void Interface::Pointers() {
    // Layout comes first so that pointers are tested against the children's arranged places,
    // including changes made since the last frame.
    LayoutGroup::ArrangeAll();
    EventSystem::Process();
}

void Interface::Frame() {
    // Animators and clip players choose their clock by updateMode; scroll rects and selectables
    // run on real time.
    const float real = Time::unscaledDeltaTime(), game = Time::deltaTime();
    for (Animator* a : LiveCopy(Animator::All()))
        if (a->isLive()) a->Tick(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : game);
    for (ClipPlayer* c : LiveCopy(ClipPlayer::All()))
        if (c->isLive()) c->Tick(c->updateMode == AnimatorUpdateMode::UnscaledTime ? real : game);
    for (ScrollRect* s : LiveCopy(ScrollRect::All()))
        if (s->isLive()) s->Tick(real);
    for (Selectable* s : LiveCopy(Selectable::All()))
        if (s->isLive()) s->Tick(real);
    // Labels in the world follow the camera as it stands after this frame's moves.
    WorldLabel::PlaceAll();
    // Runs after the ticks, which can move or resize elements, and before the list is filled from
    // their positions.
    LayoutGroup::ArrangeAll();

    // Without a renderer nothing draws the list: it is laid out only when something reads it.
    if (Runtime::Exists() && !Runtime::Instance().backend().CanRender()) {
        DrawList2D::FillWhenRead(FillDrawList);
        return;
    }
    // Drops a fill left pending by an earlier frame, since the list is filled directly here.
    DrawList2D::CancelFill();
    FillDrawList(DrawList2D::Current());
}

Graphic* Interface::Raycast(Vec2 screen) {
    // The tree is local, but the returned graphic belongs to its scene object, so the pointer
    // stays usable after the tree is gone. Layouts are not arranged first, unlike in
    // FindTapTarget.
    InterfaceTree tree;
    tree.Build();
    const InterfaceNode* n = tree.Raycast(screen);
    return n ? n->graphic : nullptr;
}

SceneObject* Interface::FindTapTarget(std::string_view name, Vec2* centre) {
    LayoutGroup::ArrangeAll();
    InterfaceTree tree;
    tree.Build();
    const auto& nodes = tree.nodes();
    // Nodes are in drawing order, so walking backwards meets the top-most match first.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const InterfaceNode& n = nodes[i];
        if (n.object->name != name || n.alpha <= 0.0f) continue;
        bool reachable = false;
        // The range i to subtreeEnd covers the object and its descendants, so a button without a
        // graphic of its own counts when a child's graphic takes pointers.
        for (std::size_t j = i; j < n.subtreeEnd && !reachable; ++j)
            reachable = nodes[j].graphic && nodes[j].graphic->raycastTarget && nodes[j].blocksRaycasts;
        if (!reachable) continue;
        const auto bounds = InterfaceTree::VisibleBounds(n);
        if (!bounds) continue;
        // This is the centre of the visible part: a button from x 100 to 300, clipped at 180, has
        // width 80 left and gives 140, not 200.
        if (centre) *centre = Vec2(bounds->x + bounds->width * 0.5f, bounds->y + bounds->height * 0.5f);
        return n.object;
    }
    return nullptr;
}

SceneObject* Interface::FindNamed(std::string_view name) {
    if (SceneObject* o = FindTapTarget(name)) return o;
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::All())
        if (c->isRootCanvas()) roots.push_back(c);
    // The stable sort keeps canvases with equal sortOrder in their Canvas::All order, so the
    // choice between duplicates is repeatable.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    SceneObject* found = nullptr;
    for (Canvas* c : roots)
        VisitAll(c->transform(), [&](SceneObject& o) {
            // Later matches overwrite earlier ones, leaving the one drawn last.
            if (o.name == name) found = &o;
        });
    return found;
}

Vec2 Interface::ReferenceToScreen(Vec2 reference) {
    const Canvas* main = Canvas::Main();
    // With no main canvas, the scale is worked out from the screen size against 1920 x 1080. At a
    // scale of 0.5, the reference point (960, 540) becomes (480, 270).
    const float s = main ? main->scaleFactor()
                         : Canvas::ScaleFor(Vec2(float(Screen::width()), float(Screen::height())),
                                            {1920.0f, 1080.0f}, 1.0f);
    return reference * s;
}

}  // namespace platform::ui
