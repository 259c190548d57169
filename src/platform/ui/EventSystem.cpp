/*
 * Matches the frame's pointers by id with the states kept from earlier frames, then turns the
 * differences into press, move, release and cancel steps that call the handlers. The component for
 * the press and the one for the drag are picked when the pointer goes down and stay with it until
 * it ends. That state sits in one function-local static, while the interface tree used for hit
 * tests lasts for a single Process call and is rebuilt after a press or release. Callbacks may
 * change the scene, so handlers are looked up again before they are called.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/InterfaceTree.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {

struct PointerState {
    int id = 0;
    Ref<Component> press;
    Ref<Component> drag;
    Vec2 pressPosition{0.0f};
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    bool dragging = false;
    // Cleared when a drag takes the pointer from a different press component. A component that
    // holds both the press and the drag can still be clicked after dragging.
    bool eligibleForClick = true;
    // Starts true because the pointer went down on the component, so the first change reported is
    // an exit.
    bool inside = true;
};

struct State {
    std::vector<PointerState> pointers;
    float threshold = 0.0f;
};

State& S() {
    static State state;
    return state;
}

/// Builds the tree on first need, and again after a handler may have changed the scene.
struct LazyTree {
    InterfaceTree tree;
    bool built = false;
    InterfaceTree& Get() {
        if (!built) {
            tree.Build();
            built = true;
        }
        return tree;
    }
    void Stale() { built = false; }
};

// Climbs from the hit object towards the root, so a graphic without a handler passes the pointer
// to the control above it. Press and drag are searched separately and may end on different
// components.
Component* FindHandler(SceneObject* hit, unsigned kind) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->sceneObject().components()) {
            auto* h = dynamic_cast<IPointerHandler*>(c.get());
            if (h && c->isLive() && !c->IsDestroying() && (h->PointerEvents() & kind)) return c.get();
        }
    return nullptr;
}

// Gives null once the component is gone or no longer live, which an earlier callback may have
// caused.
IPointerHandler* Handler(const Ref<Component>& ref) {
    Component* c = ref.Get();
    return c && c->isLive() ? dynamic_cast<IPointerHandler*>(c) : nullptr;
}

PointerEventData Data(const PointerState& s) {
    return PointerEventData{s.id, s.position, s.pressPosition, s.delta, s.dragging};
}

// A component without a RectTransform has no area to leave, so it counts as under the pointer.
bool Over(const Component& c, Vec2 p) {
    const auto* rt = RectTransform::Of(c.sceneObject());
    return !rt || rt->ContainsScreenPoint(p);
}

void BeginDrag(PointerState& s) {
    // Set before the callbacks so that the event data they get already reports a drag.
    s.dragging = true;
    if (s.press && s.press.Get() != s.drag.Get()) {
        // The drag takes the pointer: the press ends here without a click.
        if (IPointerHandler* h = Handler(s.press)) h->OnPointerUp(Data(s));
        s.press.Reset();
        s.eligibleForClick = false;
    }
    if (IPointerHandler* h = Handler(s.drag)) h->OnBeginDrag(Data(s));
}

void Press(LazyTree& tree, int id, Vec2 position) {
    const InterfaceNode* hit = tree.Get().Raycast(position);
    SceneObject* object = hit ? hit->object : nullptr;
    PointerState s;
    s.id = id;
    s.press = FindHandler(object, kPointerPress);
    s.drag = FindHandler(object, kPointerDrag);
    s.pressPosition = s.position = position;
    // Stored even when nothing was hit; otherwise the next frame would take the held pointer for a
    // new press.
    S().pointers.push_back(s);
    PointerState& st = S().pointers.back();
    if (IPointerHandler* h = Handler(st.press)) h->OnPointerDown(Data(st));
    if (IPointerHandler* h = Handler(st.drag)) {
        h->OnDragPending(Data(st));
        if (h->DragsImmediately()) BeginDrag(st);
    }
    tree.Stale();
}

void Move(PointerState& s, Vec2 position) {
    s.delta = position - s.position;
    if (s.delta == Vec2(0.0f)) return;
    s.position = position;
    // Enter and exit stop once a drag is running.
    if (Component* c = s.press.Get(); c && !s.dragging) {
        const bool inside = Over(*c, position);
        if (inside != s.inside) {
            s.inside = inside;
            if (IPointerHandler* h = Handler(s.press))
                inside ? h->OnPointerEnter(Data(s)) : h->OnPointerExit(Data(s));
        }
    }
    // Measured in a straight line from the press point, not along the path: with a threshold of
    // 10, an offset of (6, 8) starts the drag. The same move then also sends OnDrag below.
    if (!s.dragging && s.drag && glm::length(position - s.pressPosition) >= EventSystem::dragThreshold())
        BeginDrag(s);
    if (s.dragging)
        if (IPointerHandler* h = Handler(s.drag)) h->OnDrag(Data(s));
}

void Release(LazyTree& tree, PointerState& s, Vec2 position) {
    // The last movement counts first, so it can still start a drag and cost the press its click.
    Move(s, position);
    bool click = false;
    if (s.eligibleForClick && s.press) {
        // Decided before OnPointerUp, whose handler may change the scene. Something now covering
        // the component prevents the click even though the point is within its rectangle.
        const InterfaceNode* hit = tree.Get().Raycast(position);
        click = FindHandler(hit ? hit->object : nullptr, kPointerPress) == s.press.Get();
    }
    const PointerEventData e = Data(s);
    if (IPointerHandler* h = Handler(s.press)) {
        h->OnPointerUp(e);
        if (click) h->OnPointerClick(e);
    }
    if (s.dragging)
        if (IPointerHandler* h = Handler(s.drag)) h->OnEndDrag(e);
    tree.Stale();
}

// Ends the press and a running drag at the last known position, without a click.
void Cancel(PointerState& s) {
    if (IPointerHandler* h = Handler(s.press)) h->OnPointerUp(Data(s));
    if (s.dragging)
        if (IPointerHandler* h = Handler(s.drag)) h->OnEndDrag(Data(s));
}

std::optional<std::size_t> Find(int id) {
    auto& ps = S().pointers;
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].id == id) return i;
    return std::nullopt;
}

void Erase(int id) {
    std::erase_if(S().pointers, [id](const PointerState& p) { return p.id == id; });
}

}  // namespace

float EventSystem::dragThreshold() {
    if (S().threshold > 0) return S().threshold;
    // 0.06 inch with a floor of 10 pixels: 160 dpi gives 9.6, so 10, and 400 dpi gives 24.
    return std::max(10.0f, Screen::dpi() * 0.06f);
}

void EventSystem::SetDragThreshold(float pixels) {
    S().threshold = pixels;
}

Component* EventSystem::PressTarget(int pointerId) {
    auto i = Find(pointerId);
    return i ? S().pointers[*i].press.Get() : nullptr;
}

void EventSystem::Reset() {
    S().pointers.clear();
}

void EventSystem::Process() {
    LazyTree tree;
    // A copy, so the list being walked stays the same while handlers run.
    const std::vector<Pointer> pointers = Input::pointers();
    for (const Pointer& p : pointers) {
        auto i = Find(p.id);
        if (i && p.phase == PointerPhase::Began) {
            // A press we never saw end (a lost release): end it before the new one.
            PointerState old = S().pointers[*i];
            Erase(p.id);
            Cancel(old);
            i.reset();
        }
        // An unknown id is pressed whatever its phase, so a pointer whose beginning was missed
        // still works.
        if (!i) {
            Press(tree, p.id, p.position);
            if (p.phase != PointerPhase::Ended) continue;
            i = Find(p.id);  // down and up within one frame: a whole tap
        }
        PointerState& s = S().pointers[*i];
        if (p.phase == PointerPhase::Ended) {
            // Copied and taken off the list before the callbacks, so PressTarget already returns
            // null for this pointer inside them.
            PointerState done = s;
            Erase(p.id);
            Release(tree, done, p.position);
        } else {
            Move(s, p.position);
        }
    }
    // Pointers that vanished without an end (input reset, focus lost) let go without clicking.
    std::vector<PointerState> gone;
    // Collected first, because erasing and the callbacks would change the list during the walk.
    for (const PointerState& s : S().pointers)
        if (std::none_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == s.id; }))
            gone.push_back(s);
    for (PointerState& s : gone) {
        Erase(s.id);
        Cancel(s);
    }
}

}  // namespace platform::ui
