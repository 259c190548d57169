/*
 * Makes a sprite covering a whole image; when the lookup fails, the size stays zero.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/DrawList2D.h"

namespace platform::ui {

Sprite Sprite::FromImage(std::uint32_t image) {
    Sprite s;
    s.image = image;
    if (auto img = Images2D::Get(image)) s.size = Vec2(float(img->width), float(img->height));
    return s;
}

}  // namespace platform::ui
