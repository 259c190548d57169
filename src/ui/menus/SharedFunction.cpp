/*
 * Fits menu content to the usable part of the screen, first through its anchors and then, for a
 * visible banner, through one edge offset.
 */
#include "ui/menus/SharedFunction.h"

#include "platform/core/Screen.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace torvalo {

void SharedFunction::AdjustSafeSpace(const platform::ui::Canvas& canvasParent,
                                     platform::ui::RectTransform& contentToAdjust, bool showBanner,
                                     bool isTopBanner) {
    // The safe area is in screen pixels, so the canvas size is scaled to pixels too. A 1000 x 500
    // canvas at scale 2 is 2000 pixels wide; a safe area from x 100 to 1900 gives anchors 0.05 and
    // 0.95.
    const platform::Rect safe = platform::Screen::safeArea();
    const float scale = canvasParent.scaleFactor();
    const platform::Vec2 pixels = canvasParent.size() * scale;
    if (pixels.x <= 0.0f || pixels.y <= 0.0f || scale <= 0.0f) return;  // no screen yet: nothing to fit

    contentToAdjust.SetAnchors({safe.x / pixels.x, safe.y / pixels.y},
                               {(safe.x + safe.width) / pixels.x, (safe.y + safe.height) / pixels.y});

    // Without a banner only the anchors change and the offsets stay as they were.
    if (!showBanner || !platform::AdvertService::IsBannerShowing()) return;
    const float banner = platform::AdvertService::GetNonPaddedHeight(scale);
    if (!isTopBanner) {
        // The safe area's bottom inset is in screen pixels; offsets are canvas units.
        const float bottom = banner + kBannerGap + safe.y / scale;
        contentToAdjust.SetOffsetMin({contentToAdjust.offsetMin().x, bottom});
    } else {
        // Negative because the top edge moves down: a banner of 100 units gives -125.
        contentToAdjust.SetOffsetMax({contentToAdjust.offsetMax().x, -(banner + kBannerGap)});
    }
}

}  // namespace torvalo
