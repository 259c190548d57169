#pragma once
// GPU targets of the reflections: one cube map per reflection probe (a face at a time drawn
// through one framebuffer, mip-mapped when the last face is done, so rough surfaces read a
// blurred level) and the planar reflection's colour texture.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class ReflectionProbe;

class ReflectionTargets {
public:
    ReflectionTargets();
    ~ReflectionTargets();
    ReflectionTargets(const ReflectionTargets&) = delete;
    ReflectionTargets& operator=(const ReflectionTargets&) = delete;

    struct Cube {
        GLuint texture = 0, fbo = 0, depth = 0;
        int size = 0;
        /// Highest mip level (log2 of the size).
        int maxMip = 0;
    };
    /// The probe's cube (made or remade at its resolution).
    Cube& CubeFor(const ReflectionProbe& probe);
    /// The probe's cube when it has one, else null.
    const Cube* FindCube(std::uint64_t probeId) const;
    /// Binds the cube's framebuffer with one face (0..5: +X, -X, +Y, -Y, +Z, -Z) as colour.
    static void BindFace(const Cube& cube, int face);
    /// Builds the cube's blurred levels after its faces were drawn.
    static void FinishCube(const Cube& cube);
    /// A black cube, bound where no probe is.
    GLuint dummyCube() const { return dummyCube_; }
    /// A black texture, bound for the mirror where none was drawn.
    GLuint dummyPlanar() const { return dummyPlanar_; }
    /// Frees the cubes of probes that are gone.
    void Sweep(const std::vector<ReflectionProbe*>& live);

    /// The planar reflection's framebuffer at this size (made or remade as needed).
    GLuint PlanarFbo(int width, int height);
    GLuint planarTexture() const { return planarColor_; }

    /// The cube face's side for a probe's asked resolution: a power of two, 8..512.
    static int FaceSize(int resolution);
    /// Rows of the world-to-view rotation that draws a cube face: x, y, z (+Z ahead).
    static void FaceAxes(int face, float rows[3][3]);

private:
    static void SetCubeSampling();
    static void SetPlanarSampling();

    std::unordered_map<std::uint64_t, Cube> cubes_;
    GLuint dummyCube_ = 0, dummyPlanar_ = 0;
    GLuint planarFbo_ = 0, planarColor_ = 0, planarDepth_ = 0;
    int planarWidth_ = 0, planarHeight_ = 0;
};

}  // namespace platform
