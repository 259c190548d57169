/*
 * On first enable, creates a texture the size of the screen, has the camera render into it and
 * shows it in the image; enabling again keeps the same texture.
 */
#include "world/ForceToTransparent.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/RawImage.h"

namespace torvalo {

void ForceToTransparent::OnEnable() {
    if (started_) return;
    started_ = true;
    // Each side is at least 1, even when the screen reports 0.
    renderTex = platform::RenderTexture::Create(std::max(platform::Screen::width(), 1), std::max(platform::Screen::height(), 1),
                                                kDepthBits);
    renderTex->name = sceneObject().name + " picture";
    if (platform::Camera* cam = renderCam.Get()) cam->targetTexture = renderTex;
    if (platform::ui::RawImage* image = imgRenderImage.Get()) image->SetTexture(renderTex);
}

}  // namespace torvalo
