#pragma once
// The settings screen: a general tab (privacy and terms links, the consent form, the version) and
// a graphics-and-audio tab (four quality levels, the effects and music volumes).
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class MenuSettings : public IMenu {
public:
    platform::ui::Button* generalTabButton = nullptr;
    platform::ui::Button* graphicsAudioTabButton = nullptr;
    platform::ui::Button* privacyButton = nullptr;
    platform::ui::Button* termsButton = nullptr;
    platform::ui::Button* updateConsentButton = nullptr;
    platform::ui::Button* btnCheats = nullptr;
    platform::ui::Text* footerText = nullptr;
    platform::ui::Text* sfxVolumeText = nullptr;
    platform::ui::Text* musicVolumeText = nullptr;
    platform::ui::Sprite tabUnpressedSprite;
    platform::ui::Sprite tabPressedSprite;
    platform::ui::Slider* sfxSlider = nullptr;    ///< 0..100
    platform::ui::Slider* musicSlider = nullptr;  ///< 0..100
    platform::SceneObject* generalHolder = nullptr;
    platform::SceneObject* graphicsAudioHolder = nullptr;
    platform::ui::Toggle* togVeryLowQuality = nullptr;
    platform::ui::Toggle* togLowQuality = nullptr;
    platform::ui::Toggle* togMediumQuality = nullptr;
    platform::ui::Toggle* togHighQuality = nullptr;

    void Show(bool animate) override;
    /// Hands the louder of the two volumes to the adverts, then hides.
    void Hide() override;
    std::string ClassName() const override { return "MenuSettings"; }

    void GeneralTabOnClick();
    void GraphicsAudioTabOnClick();
    void PrivacyOnClick();
    void TermsOnClick();
    void UpdateConsentOnClick();
    /// newValue: 0..100; stored whole (fraction dropped).
    void OnSfxValueChanged(float newValue);
    /// newValue: 0..100; stored whole (fraction dropped).
    void OnMusicValueChanged(float newValue);
    /// 0 very low .. 3 high; any other index counts as low.
    void ChangeQuality(int index);
    /// Turns on, without raising its handler, the toggle of this engine quality level; none for
    /// a level outside 0..3.
    void MarkQualityLevel(int level);
    /// Position of the first name equal to value ignoring case; 0 when none is.
    static int FindIndex(const std::string& value, const std::vector<std::string>& names);
    /// The game's version as the footer shows it.
    static std::string AppVersion();

    void Start() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    void ShowTab(bool general);
    bool setUp_ = false;
};

}  // namespace torvalo
