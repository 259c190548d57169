#pragma once
// The front menus' pictures, painted from vector shapes at the size they are shown at and kept
// for the run: a side view of a car in its paint, and the three game modes' cards (each also in
// grey for a locked mode).
#include <string>

#include "data/VehicleData.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/Sprite.h"

namespace torvalo {

struct FrontPictures {
    enum class Mode { FreeRoam, NoTraffic, Checkpoint };

    /// A car seen from the side in the given body colour; one picture per address and colour.
    static platform::ui::Sprite Car(const std::string& address, platform::Vec4 bodyColor, int pixelSize = 320);
    /// The catalogue car's own model drawn from its front corner in its saved paint (or skin),
    /// rims and window tint; made once per car and look.
    /// With draw false a picture not made yet is not drawn: the sprite comes back empty.
    static platform::ui::Sprite CarModel(VehicleData::Data& record, bool draw = true, int pixelWidth = 320);
    /// A game mode's card picture; grey for the locked look.
    static platform::ui::Sprite ModeCard(Mode mode, bool grey, int pixelSize = 320);
    /// A colour fading in from clear at the top to full at the bottom (drawn stretched).
    static platform::ui::Sprite BottomFade(platform::Vec4 color);
};

}  // namespace torvalo
