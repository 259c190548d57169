#pragma once
// The engine's math vocabulary: glm vectors and quaternions with the game's axis conventions.
#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// +X right, +Y up, +Z forward.
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// Rotation from Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y).
Quat EulerToQuat(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of EulerToQuat.
Vec3 QuatToEuler(const Quat& rotation);
/// Rotation that looks along forward with the given up direction.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Heading in degrees of a direction about +Y: 0 along +Z, growing toward +X, in [0, 360).
float HeadingOf(const Vec3& direction);
/// Signed smallest difference b - a of two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace platform
