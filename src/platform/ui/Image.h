#pragma once
// A picture or a plain colour: whole (Simple), nine-sliced with fixed corners (Sliced), or
// partly drawn to show progress (Filled: horizontal, vertical or radial 360 degrees).
#include <optional>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// fillOrigin values per fill method.
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
public:
    Sprite sprite;                         ///< none (image 0): a plain colour
    std::optional<Sprite> overrideSprite;  ///< shown instead of sprite while set
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  ///< Simple and Filled: fit the picture's shape inside the rectangle
    bool fillCenter = true;       ///< Sliced: draw the middle patch
    float pixelsPerUnitMultiplier = 1.0f;  ///< Sliced: larger values draw thinner borders
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;         ///< an OriginHorizontal, OriginVertical or Origin360 value
    float fillAmount = 1.0f;    ///< 0..1
    bool fillClockwise = true;  ///< Radial360

    const Sprite& activeSprite() const { return overrideSprite ? *overrideSprite : sprite; }
    /// Sizes the rectangle to the picture (image pixels / pixels per unit).
    void SetNativeSize();
    void SetFillOrigin(OriginHorizontal o) { fillOrigin = int(o); }
    void SetFillOrigin(OriginVertical o) { fillOrigin = int(o); }
    void SetFillOrigin(Origin360 o) { fillOrigin = int(o); }

protected:
    void Emit(MeshBuilder& mesh, const Placement& placement, Vec2 offset, const Vec4& tint,
              bool shadow) override;

private:
    Rect AspectRect(const Rect& r) const;
    void EmitSliced(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const;
    void EmitFilled(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const;
    void EmitRadial(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const;
};

}  // namespace platform::ui
