/*
 * Renders a chosen camera into an off-screen texture. The target is made at Start and again for
 * each capture, which then sets up the camera, asks for a render and starts a short wait.
 */
#include "services/RenderTexScreenshot.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace torvalo {

void RenderTexScreenshot::Start() { CreateRender(); }

void RenderTexScreenshot::CreateRender() {
    if (!renderCamera) return;
    // At least one pixel each way, so a camera reporting a size of 0 still gets a 1 by 1 target.
    const int width = std::max(renderCamera->pixelWidth(), 1), height = std::max(renderCamera->pixelHeight(), 1);
    render = platform::RenderTexture::Create(width, height, 24, platform::RenderTextureFormat::ARGBFloat);
    render->name = "RenderTexScreenshot";
    render->SetAntiAliasing(kSamples);
}

void RenderTexScreenshot::TakeScreenshot() {
    CreateRender();
    if (!renderCamera) return;
    renderCamera->cullingMask = renderLayer;
    renderCamera->clearFlags = platform::CameraClearFlags::SolidColor;
    renderCamera->targetTexture = render;
    renderCamera->Render();
    StartRoutine(IWaitFrames());
}

platform::Routine RenderTexScreenshot::IWaitFrames() {
    // The render lands within the next frames; nothing else waits on it.
    for (int i = 0; i < 3; ++i) co_await platform::NextFrame();
}

}  // namespace torvalo
