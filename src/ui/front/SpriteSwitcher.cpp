/*
 * Keeps one endless routine running between OnEnable and OnDisable, which sets the image's
 * overrideSprite and then waits.
 */
#include "ui/front/SpriteSwitcher.h"

#include "data/TempData.h"
#include "platform/ui/Image.h"

namespace torvalo {

void SpriteSwitcher::OnEnable() {
    currentIndex = 0;
    if (!imgSwitcher || sprites.empty()) return;
    cachedCorroutine = StartRoutine(ISwitch());
}

void SpriteSwitcher::OnDisable() {
    StopRoutine(cachedCorroutine);
    cachedCorroutine = {};
}

platform::Routine SpriteSwitcher::ISwitch() {
    const platform::Wait halfSecond(TempData::waitForZeroPointFive);
    for (;;) {
        // Image and list are checked afresh after each wait, as either may have changed; an index
        // past a shortened list wraps to 0.
        if (sprites.empty() || !imgSwitcher) co_return;
        if (currentIndex >= int(sprites.size())) currentIndex = 0;
        imgSwitcher->overrideSprite = sprites[std::size_t(currentIndex)];
        co_await halfSecond;
        currentIndex = currentIndex + 1 >= int(sprites.size()) ? 0 : currentIndex + 1;
    }
}

}  // namespace torvalo
