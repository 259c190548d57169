#pragma once
// Base of everything the interface draws (images, texts): a colour, an optional drop shadow and
// whether pointers stop on it.
#include "platform/ui/MeshBuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

class Graphic : public UIBehaviour {
public:
    Vec4 color{1.0f};                ///< straight alpha
    bool raycastTarget = true;       ///< pointers stop on it (and reach the controls it belongs to)
    Vec4 shadowColor{0.0f};          ///< a copy drawn behind it in this colour; alpha 0: none
    Vec2 shadowOffset{0.0f, -6.0f};  ///< where the shadow sits (units, y up)

    /// A second colour that controls write (press tints, a toggle's checkmark); multiplies color.
    const Vec4& rendererColor() const { return rendererColor_; }
    void SetRendererColor(const Vec4& c) { rendererColor_ = c; }

    /// The colour vertices get under a group alpha (color x rendererColor, alpha x groupAlpha).
    Vec4 DrawColor(float groupAlpha) const;
    /// Appends the graphic (and its shadow) placed on screen.
    void Populate(MeshBuilder& mesh, const Placement& placement, float groupAlpha);
    /// Whether a point in element units (relative to the pivot) is on the graphic.
    virtual bool Contains(Vec2 local, const Rect& rect) const;

protected:
    /// Emits the geometry offset by `offset` (units) with vertex colour `tint`; `shadow` marks the
    /// shadow pass (per-part colours are then replaced by the tint).
    virtual void Emit(MeshBuilder& mesh, const Placement& placement, Vec2 offset, const Vec4& tint,
                      bool shadow) = 0;

private:
    Vec4 rendererColor_{1.0f};
};

}  // namespace platform::ui
