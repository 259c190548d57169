/*
 * Compares each card's rectangle with the viewport's and sets the card's object active to match.
 * AttachTo fills in the culler and runs a first pass; later passes come from OnEnable and from the
 * scroll view's change event, which stays subscribed until OnDestroy.
 */
#include "world/UIViewportCuller.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "world/ExtensionMethods.h"

namespace torvalo {

namespace {

bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

UIViewportCuller* UIViewportCuller::AttachTo(platform::ui::ScrollRect& strip,
                                            const std::vector<platform::ui::RectTransform*>& cards) {
    // An existing culler is reused, so attaching again replaces its card list instead of adding a
    // second culler.
    auto* culler = strip.sceneObject().GetComponent<UIViewportCuller>();
    if (!culler) culler = strip.sceneObject().AddComponent<UIViewportCuller>();
    // An object made inside a hidden screen wakes only when the screen shows.
    culler->scrollRect = platform::Ref<platform::ui::ScrollRect>(&strip);
    culler->canShow = true;
    culler->cards.clear();
    for (platform::ui::RectTransform* card : cards)
        if (card) culler->cards.emplace_back(card);
    // New tiles are placed by the strip's layout at its next pass: place them now.
    if (platform::ui::RectTransform* content = strip.content.Get())
        if (auto* layout = content->sceneObject().GetComponent<platform::ui::LayoutGroup>()) layout->Arrange();
    culler->UpdateCards();
    return culler;
}

void UIViewportCuller::Awake() {
    if (!scrollRect) scrollRect = platform::Ref<platform::ui::ScrollRect>(sceneObject().GetComponent<platform::ui::ScrollRect>());
}

void UIViewportCuller::OnEnable() {
    // Disabling does not unsubscribe, so the flag keeps a later enable from subscribing twice.
    // Without a scroll view it stays false, and the next enable tries again.
    if (!listening_) {
        if (platform::ui::ScrollRect* s = scrollRect.Get()) {
            token_ = s->onValueChanged.Subscribe([this](platform::Vec2) { UpdateCards(); });
            listening_ = true;
        }
    }
    UpdateCards();
}

void UIViewportCuller::OnDestroy() {
    if (platform::ui::ScrollRect* s = scrollRect.Get(); s && listening_) s->onValueChanged.Unsubscribe(token_);
    listening_ = false;
}

bool UIViewportCuller::IsCardVisible(const platform::ui::RectTransform& card) const {
    platform::ui::ScrollRect* s = scrollRect.Get();
    // With nothing to clip against, a card counts as visible, so it is not hidden by mistake.
    if (!s) return true;
    // A scroll view without its own viewport clips to its own rectangle.
    platform::ui::RectTransform* viewport = s->viewport ? s->viewport.Get() : platform::ui::RectTransform::Of(s->sceneObject());
    if (!viewport) return true;
    // Both rectangles must be in the viewport's space before they can be compared.
    return Overlaps(ExtensionMethods::RectRelativeTo(card, *viewport), viewport->rect());
}

void UIViewportCuller::UpdateCards() {
    for (const auto& ref : cards) {
        platform::ui::RectTransform* card = ref.Get();
        if (!card) continue;
        platform::SceneObject& o = card->sceneObject();
        // With canShow off, a pass can only hide cards.
        if (!o.activeSelf() && !canShow) continue;
        const bool visible = IsCardVisible(*card);
        if (visible != o.activeSelf()) o.SetActive(visible);
    }
}

}  // namespace torvalo
