/*
 * Keeps one file-wide copy of the last published frame's counts, which the renderer replaces once
 * per finished frame and the registered values read whenever they are asked.
 */
#include "platform/render/RenderStats.h"

#include <string>

#include "platform/core/Values.h"

namespace platform {
namespace {
RenderStats g_last;
long long g_frames = 0;
}

const RenderStats& RenderStats::LastFrame() { return g_last; }
void RenderStats::Publish(const RenderStats& stats) {
    g_last = stats;
    // The counter lives outside g_last because the assignment above overwrites frame with the
    // caller's value; the first publish gives 1, so 0 can stand for no frame yet.
    g_last.frame = ++g_frames;
}

void RenderStats::RegisterValues() {
    auto read = [](auto get) {
        return [get] { return g_last.frame == 0 ? std::string("none") : get(g_last); };
    };
    Values::Register("Render.drawCalls", read([](const RenderStats& s) { return Values::Text(s.drawCalls); }));
    Values::Register("Render.triangles", read([](const RenderStats& s) { return Values::Text(s.triangles); }));
    Values::Register("Render.shadowPass", read([](const RenderStats& s) { return Values::Text(s.shadowPass); }));
    Values::Register("Render.interfaceDrawCalls",
                     read([](const RenderStats& s) { return Values::Text(s.interfaceDrawCalls); }));
    Values::Register("Render.reflectionDrawCalls",
                     read([](const RenderStats& s) { return Values::Text(s.reflectionDrawCalls); }));
}

}  // namespace platform
