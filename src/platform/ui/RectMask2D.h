#pragma once
// Clips everything below it to its rectangle (a scissor rectangle on screen), as scroll views need.
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

class RectMask2D : public UIBehaviour {};

}  // namespace platform::ui
