#pragma once
// Small routines every menu shares.

namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

namespace torvalo {

struct SharedFunction {
    /// Distance kept between a banner advert and the content (canvas units).
    static constexpr float kBannerGap = 25.0f;

    /// Lays contentToAdjust into the screen's safe area (its anchors become the safe area as
    /// fractions of the canvas's pixel rectangle). With showBanner and a banner on screen, the
    /// content's bottom edge (isTopBanner false) or top edge (true) also moves clear of the banner.
    static void AdjustSafeSpace(const platform::ui::Canvas& canvasParent,
                                platform::ui::RectTransform& contentToAdjust, bool showBanner,
                                bool isTopBanner);
};

}  // namespace torvalo
