#pragma once
// Camera-facing particles simulated on the CPU: smoke, dust, sparks, confetti. Emits along the
// transform's forward (+Z) in a cone; particles live in world space.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Bounds.h"
#include "platform/render/LiveList.h"

namespace platform {

class Material;

class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vec3 position{0.0f};  ///< m
        Vec3 velocity{0.0f};  ///< m/s
        float age = 0.0f;     ///< s
        float lifetime = 1.0f;  ///< s
        float size = 1.0f;    ///< m
        float rotation = 0.0f;  ///< radians
    };

    ParticleSystem();

    /// sRGB colour and alpha at birth.
    Vec4 startColor{1.0f};
    float startSize = 1.0f;       ///< m
    float startSpeed = 5.0f;      ///< m/s
    float startLifetime = 5.0f;   ///< s
    /// Spread of size, speed and lifetime (0 = none, 0.3 = up to 30 % either way).
    float randomness = 0.2f;
    /// Particles per second while emitting.
    float emissionRate = 10.0f;
    /// Extra particles per metre the emitter moves (tyre smoke).
    float emissionPerMetre = 0.0f;
    /// Times the world's gravity (9.81 m/s^2 down).
    float gravityModifier = 0.0f;
    /// Velocity lost per second (0..), for smoke that slows and hangs.
    float drag = 0.0f;
    /// Half angle of the emission cone (degrees; 0 = straight along +Z).
    float coneAngle = 25.0f;
    /// Particles start anywhere within this distance of the emitter (m).
    float shapeRadius = 0.0f;
    /// Size and alpha at the end of life, as factors of the start.
    float endSizeMultiplier = 1.0f;
    float endAlphaMultiplier = 0.0f;
    /// One cycle of emission (s); without loop it stops after one.
    float duration = 5.0f;
    bool loop = true;
    /// Starts playing at the first frame unless Play or Stop was called before.
    bool playOnAwake = true;
    int maxParticles = 1000;
    std::uint32_t randomSeed = 1;
    /// "Particles" with a soft round texture unless replaced.
    std::shared_ptr<Material> material;

    void Play();
    /// Stops emitting; live particles finish unless clear.
    void Stop(bool clear = false);
    void Clear();
    /// Emits count particles at once.
    void Emit(int count);
    /// True from Play until Stop (or the end of a non-looping cycle and its particles).
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle now.
    Vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// World bounds of the live particles.
    Bounds bounds() const;

    /// Advances by dt seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    /// Systems on active objects and enabled.
    static const std::vector<ParticleSystem*>& Live();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LiveList<ParticleSystem>;
    void OnRemoved() override;
    float Random01();
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    std::uint32_t rng_ = 0;
    bool controlled_ = false;  // Play or Stop was called before Start
    std::size_t liveSlot_ = LiveList<ParticleSystem>::kNotListed;
};

}  // namespace platform
