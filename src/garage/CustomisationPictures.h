#pragma once
// Pictures of the customisation panels, made once per choice and kept for the run: a rim seen
// face on (its spokes, dish and nuts from the rim's own style) and a skin's swatch cut from the
// skin's own texture.
#include <string>

#include "data/RimIds.h"
#include "platform/ui/Sprite.h"

namespace torvalo {

struct CustomisationPictures {
    /// The rim face on, in silver on a dark tyre.
    static platform::ui::Sprite Rim(RimIds::Ids rim, int pixelSize = 192);
    /// A square swatch of the skin texture at this address.
    static platform::ui::Sprite Skin(const std::string& textureAddress, int pixelSize = 128);
};

}  // namespace torvalo
