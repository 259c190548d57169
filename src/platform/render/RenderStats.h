#pragma once
// What the renderer did in the last frame (for benchmarks, budgets and tests).
namespace platform {

struct RenderStats {
    /// Every draw call: shadow casters, scene, sky, particles, interface.
    int drawCalls = 0;
    /// Triangles submitted by those draws.
    int triangles = 0;
    /// Of drawCalls, those in the sun's shadow map.
    int shadowDrawCalls = 0;
    /// Renderers skipped because they were outside a camera's view.
    int culledRenderers = 0;
    /// Cameras drawn.
    int cameras = 0;
    /// Of drawCalls, those of the reflections: reflection probe faces and the planar mirror.
    int reflectionDrawCalls = 0;
    /// Of reflectionDrawCalls, those of reflection probe faces.
    int probeDrawCalls = 0;
    /// Of drawCalls, those of the interface drawn over the picture.
    int interfaceDrawCalls = 0;
    /// Reflection probe faces drawn.
    int probeFaces = 0;
    /// Whether the sun's shadow map was drawn.
    bool shadowPass = false;
    /// Frames finished so far (0: nothing rendered yet in this run).
    long long frame = 0;

    /// The last finished frame (all zero before the first, or in a run that does not render).
    static const RenderStats& LastFrame();
    static void Publish(const RenderStats& stats);
    /// Registers Render.drawCalls, Render.triangles and Render.shadowPass for scripts: the last
    /// rendered frame, or none in a run that has not rendered.
    static void RegisterValues();
};

}  // namespace platform
