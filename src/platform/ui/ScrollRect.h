#pragma once
// A scroll view: its content (a direct child of the viewport) moves when dragged, keeps gliding
// after release (inertia) and springs back inside the viewport (elastic). A drag that starts on a
// button inside scrolls the view and does not click the button.
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public UIBehaviour, public IPointerHandler {
public:
    ScrollRect();
    ~ScrollRect() override;

    Ref<RectTransform> content;
    /// The visible window; the scroll view's own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity left after one second of gliding
    /// Raised with the normalized position whenever the content moves.
    Event<Vec2> onValueChanged;

    /// 0 = left / bottom end, 1 = right / top end, per axis.
    Vec2 normalizedPosition() const;
    /// Moves the content (each axis kept in 0..1).
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    /// Content speed (units per second).
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool IsDragging() const { return dragPointer_ >= 0; }

    unsigned PointerEvents() const override { return kPointerDrag; }
    /// A finger on a gliding view stops it.
    void OnDragPending(const PointerEventData&) override { StopMovement(); }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    /// Glides, springs back and reports movement; the toolkit calls it every frame (real seconds).
    void Tick(float dt);
    static const std::vector<ScrollRect*>& All();

protected:
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min{0.0f}, max{0.0f};
        Vec2 size() const { return max - min; }
    };
    const RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    /// How far the content must move (view units) to sit inside the view after moving by delta.
    Vec2 Offset(Vec2 delta) const;
    Vec2 Axes() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }
    std::optional<Vec2> ViewPoint(Vec2 screen) const;

    Vec2 velocity_{0.0f};
    int dragPointer_ = -1;
    Vec2 dragStartPointer_{0.0f}, dragStartContent_{0.0f};
    Vec2 previousContent_{0.0f};
    Vec2 previousNormalized_{0.0f};
    bool measured_ = false;
};

}  // namespace platform::ui
