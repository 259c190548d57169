/*
 * Draws a 2D list in one pass: the whole list is checked, its vertices and indices are uploaded to
 * streaming buffers, then each command sets its clip and texture and issues one indexed draw. The
 * vertex array built in the constructor carries the layout and index buffer from frame to frame. A
 * GL context must be current for construction, drawing and destruction.
 */
#include "platform/render/InterfacePass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DrawList2D.h"
#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuResources.h"
#include "platform/render/InterfaceTextures.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/RenderStats.h"

namespace platform {
namespace {
// Checks indices against the vertex count and command ranges against the index count, so no draw
// can read outside the uploaded buffers.
bool Valid(const DrawList2D& list) {
    const std::size_t vertexCount = list.vertices.size();
    for (std::uint32_t i : list.indices)
        if (i >= vertexCount) return false;
    // The sum is made in std::size_t, so on a 64-bit build a large firstIndex cannot wrap round
    // and pass the test.
    for (const DrawCommand2D& c : list.commands)
        if (std::size_t(c.firstIndex) + c.indexCount > list.indices.size()) return false;
    return true;
}
}  // namespace

InterfacePass::InterfacePass() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so Draw gets the index buffer back by binding vao_
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
}

InterfacePass::~InterfacePass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void InterfacePass::Draw(const DrawList2D& list, int width, int height, GlProgram& program, GpuResources& gpu,
                         RenderStats& stats) {
    // Checked before any GL call, so a bad list draws nothing at all and leaves GL state
    // untouched.
    if (!Valid(list)) {
        // Once per spell of bad lists, not once a frame.
        if (!reportedBadList_) Log::Error("Interface draw list refers past its vertices or indices; not drawn");
        reportedBadList_ = true;
        return;
    }
    reportedBadList_ = false;
    if (list.commands.empty() || list.indices.empty()) return;
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so it has to be made again before
    // the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program.id());
    glUniform2f(program.screenSize, float(width), float(height));
    // With no depth test, the order of the commands alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha: colour blends by its alpha; the picture's alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0 + GlProgram::kFirstMaterialUnit);
    for (const DrawCommand2D& c : list.commands) {
        if (c.indexCount == 0) continue;
        if (c.clip.width > 0.0f && c.clip.height > 0.0f) {
            // Clip rectangles are top-left based; GL's scissor is bottom-left based.
            const int x0 = int(std::floor(c.clip.x)), y0 = int(std::floor(c.clip.y));
            const int x1 = int(std::ceil(c.clip.x + c.clip.width)), y1 = int(std::ceil(c.clip.y + c.clip.height));
            glEnable(GL_SCISSOR_TEST);
            // The box is rounded outwards so partly covered pixels stay in. With height 720, a
            // clip at y 10.5 and 20 high gives y0 = 10 and y1 = 31, so the scissor starts at 689
            // and is 21 high.
            glScissor(x0, height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            // A clip without a positive width and height means unclipped, not hidden; the previous
            // command's scissor must not linger.
            glDisable(GL_SCISSOR_TEST);
        }
        if (InterfaceTextures::IsTextureId(c.image)) {
            // A texture of the 3D renderer: its rows start at the bottom, and its colours read
            // back as linear light unless it holds plain data.
            const std::shared_ptr<Texture> texture = InterfaceTextures::Get(c.image);
            const auto* image = dynamic_cast<const Texture2D*>(texture.get());
            // A texture that is not a Texture2D fails the cast and counts as linear light. One
            // that is gone gives null, which draws the white default without conversion.
            const bool linear = texture && !(image && image->linear());
            glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(texture, DefaultTexture::White));
            glUniform2f(program.textureMode, linear ? 1.0f : 0.0f, 1.0f);
        } else {
            glBindTexture(GL_TEXTURE_2D, gpu.ImageFor(c.image));
            glUniform2f(program.textureMode, 0.0f, 0.0f);
        }
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(c.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        ++stats.interfaceDrawCalls;
        stats.triangles += int(c.indexCount / 3);
    }
    // Depth testing and face culling stay off on return, so later drawing that needs them must
    // enable them itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform
