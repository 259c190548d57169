/*
 * Tracks which pointers were pressed on a control and whether each is still over it, and fades a
 * graphic's tint to match. The pointer events only edit held_; currentState derives the state from
 * it on demand, and Tick turns that state into a colour. Each instance is listed in a static
 * registry from construction to destruction.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {
namespace {
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

Selectable::Selectable() {
    Registry().push_back(this);
}

Selectable::~Selectable() {
    std::erase(Registry(), this);
}

const std::vector<Selectable*>& Selectable::All() {
    return Registry();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(sceneObject());
}

bool Selectable::IsPressed() const {
    return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.inside; });
}

// Order matters: a disabled control shows as disabled even while held. Highlighted means held with
// no pointer inside, as when a finger slides off; a pointer that never pressed here has no effect.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (!held_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::HoldsPointer(int id) const {
    return std::any_of(held_.begin(), held_.end(), [id](const Held& h) { return h.pointerId == id; });
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!HoldsPointer(e.pointerId)) held_.push_back({e.pointerId, true});
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    std::erase_if(held_, [&](const Held& h) { return h.pointerId == e.pointerId; });
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
    for (Held& h : held_)
        if (h.pointerId == e.pointerId) h.inside = true;
}

void Selectable::OnPointerExit(const PointerEventData& e) {
    for (Held& h : held_)
        if (h.pointerId == e.pointerId) h.inside = false;
}

Graphic* Selectable::Target() {
    if (!targetGraphic) targetGraphic = sceneObject().GetComponent<Graphic>();
    return targetGraphic.Get();
}

void Selectable::Tick(float dt) {
    // Indexed by the state's integer value, so the order must match SelectionState.
    static constexpr Vec4 ColorBlock::*kStateColor[] = {
        &ColorBlock::normalColor, &ColorBlock::highlightedColor, &ColorBlock::pressedColor,
        &ColorBlock::disabledColor};
    const Vec4 want = colors.*kStateColor[int(currentState())] * colors.colorMultiplier;
    if (want != to_) {
        // Starts from the tint now showing, so a change in mid-fade does not jump.
        from_ = tint_;
        to_ = want;
        fade_ = 0.0f;
    }
    if (snap_ || colors.fadeDuration <= 0.0f) {
        fade_ = 1.0f;
        snap_ = false;
    } else {
        fade_ = std::min(1.0f, fade_ + dt / colors.fadeDuration);
    }
    tint_ = glm::mix(from_, to_, fade_);
    // The multiplier can push channels above 1, hence the clamp.
    if (Graphic* g = Target()) g->SetRendererColor(glm::clamp(tint_, Vec4(0.0f), Vec4(1.0f)));
}

void Selectable::OnEnable() {
    snap_ = true;
}

void Selectable::OnDisable() {
    held_.clear();
    snap_ = true;
    // Paints the resting colour at once, without a fade.
    Tick(0.0f);
}

}  // namespace platform::ui
