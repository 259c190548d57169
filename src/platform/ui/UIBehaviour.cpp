/*
 * Counts every construction and destruction of an interface component in one global number, and
 * calls Interface::Install on each construction.
 */
#include "platform/ui/UIBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {
// Starts above 0, so a cache that begins at 0 counts as out of date.
std::uint64_t g_epoch = 1;
}

UIBehaviour::UIBehaviour() {
    BumpEpoch();
    Interface::Install();
}

UIBehaviour::~UIBehaviour() {
    BumpEpoch();
}

RectTransform* UIBehaviour::rectTransform() const {
    return RectTransform::Of(sceneObject());
}

std::uint64_t UIBehaviour::Epoch() {
    return g_epoch;
}
void UIBehaviour::BumpEpoch() {
    ++g_epoch;
}

}  // namespace platform::ui
