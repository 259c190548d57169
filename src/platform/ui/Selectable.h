#pragma once
// Base of the controls (buttons, toggles, sliders): the interactable flag and the colour tints
// of the target graphic for the normal, highlighted, pressed and disabled states.
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
    Vec4 normalColor{1.0f};
    /// While a pointer that pressed the control is held outside it (releasing there does not click).
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  ///< seconds of real time
};

class Selectable : public UIBehaviour, public IPointerHandler {
public:
    Selectable();
    ~Selectable() override;

    /// The graphic tinted by the state colours; the graphic on the same object when unset.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    /// Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    SelectionState currentState() const;
    /// Some pointer is held on it, over it.
    bool IsPressed() const;

    unsigned PointerEvents() const override { return kPointerPress; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    /// Advances the colour fade by real seconds; the toolkit calls it every frame.
    virtual void Tick(float dt);
    /// Every control that exists, in creation order.
    static const std::vector<Selectable*>& All();

protected:
    void OnEnable() override;
    /// Forgets held pointers and snaps back to the normal look. Overrides must call it.
    void OnDisable() override;
    bool HoldsPointer(int pointerId) const;

private:
    struct Held {
        int pointerId;
        bool inside;
    };
    Graphic* Target();
    std::vector<Held> held_;
    bool interactable_ = true;
    bool snap_ = true;
    Vec4 tint_{1.0f}, from_{1.0f}, to_{1.0f};
    float fade_ = 1.0f;
};

}  // namespace platform::ui
