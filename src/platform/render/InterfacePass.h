#pragma once
// Draws the interface's 2D list over the picture: screen pixels, straight alpha, scissor clips.
#include <epoxy/gl.h>

namespace platform {

class GlProgram;
class GpuResources;
struct DrawList2D;
struct RenderStats;

class InterfacePass {
public:
    InterfacePass();
    ~InterfacePass();
    InterfacePass(const InterfacePass&) = delete;
    InterfacePass& operator=(const InterfacePass&) = delete;

    /// Draws onto the bound framebuffer of width x height pixels. A list whose commands or indices
    /// point outside it is refused, with one log line until a good list comes again.
    void Draw(const DrawList2D& list, int width, int height, GlProgram& program, GpuResources& gpu, RenderStats& stats);

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool reportedBadList_ = false;
};

}  // namespace platform
