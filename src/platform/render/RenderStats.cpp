/*
 * Keeps one set of frame counters, overwritten whole by each Publish.
 */
#include "platform/render/RenderStats.h"

namespace platform {
namespace {
RenderStats g_last;
}

const RenderStats& RenderStats::LastFrame() { return g_last; }
void RenderStats::Publish(const RenderStats& stats) { g_last = stats; }

}  // namespace platform
