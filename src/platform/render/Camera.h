#pragma once
// A view of the world: looks along its transform's forward (+Z) with +X to the right of the
// picture. Draws to the screen or, with a target texture, into that texture.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/LiveList.h"

namespace platform {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    /// Vertical field of view (degrees).
    float fieldOfView = 60.0f;
    /// Near and far clip distances (m).
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Cameras draw in order of depth, lowest first; later ones draw over earlier ones.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// sRGB colour for SolidColor.
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Layers drawn (bit n = layer n).
    std::uint32_t cullingMask = 0xffffffffu;
    /// Null draws to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Whether this camera renders the sun's shadows (quality permitting).
    bool allowShadows = true;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// Width over height of what it draws to.
    float aspect() const;
    /// Pixels of what it draws to.
    int pixelWidth() const;
    int pixelHeight() const;
    /// World to view (left-handed: +Z ahead).
    Mat4 worldToCameraMatrix() const;
    /// View to clip, OpenGL depth range (-1..1).
    Mat4 projectionMatrix() const;
    /// World point to screen pixels (origin top left); z is the distance ahead of the camera (m).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    struct ScreenRay {
        Vec3 origin;
        Vec3 direction;  ///< unit
    };
    /// The ray from the camera through a screen pixel (origin top left).
    ScreenRay ScreenPointToRay(const Vec2& screen) const;

    /// Draws this camera once more in the next rendered frame, even when disabled.
    void Render() { renderRequested_ = true; }
    bool TakeRenderRequest();

    /// The first live, enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// Cameras whose objects are active (enabled or not).
    static const std::vector<Camera*>& Live();

private:
    friend class LiveList<Camera>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

    bool enabled_ = true;
    bool renderRequested_ = false;
    std::size_t liveSlot_ = LiveList<Camera>::kNotListed;
};

}  // namespace platform
