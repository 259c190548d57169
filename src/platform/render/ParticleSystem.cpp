/*
 * Simulates particles in world space and keeps a static list of the enabled systems. Update()
 * passes the frame time to Simulate(), which first moves and retires the existing particles, then
 * turns elapsed time and distance travelled into a number of births for Emit() and Spawn(). Play()
 * and Stop() only switch the state that Simulate() reads, so particles still in flight go on
 * ageing after a plain Stop().
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"

namespace platform {
namespace {
LiveList<ParticleSystem>& List() {
    static LiveList<ParticleSystem> list;
    return list;
}

std::shared_ptr<Material> DefaultParticleMaterial() {
    // The weak pointer lets systems share one default material while any of them holds it; after
    // the last release, the next call builds a new one.
    static std::weak_ptr<Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = Material::Create("Particles");
    m->name = "Default-Particle";
    m->SetMainTexture(ProceduralTextures::SoftCircle());
    shared = m;
    return m;
}

constexpr float kGravity = 9.81f;
constexpr int kMaxEmitPerStep = 10000;
}  // namespace

ParticleSystem::ParticleSystem() : material(DefaultParticleMaterial()) {}

// Returns a value from 0 up to but not including 1. Zero means unseeded and is also the one state
// xorshift cannot leave, so a zero seed becomes 1. randomSeed is read on the first draw only.
float ParticleSystem::Random01() {
    // xorshift32: small, fast and repeatable for a seed.
    if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ & 0xffffff) / float(0x1000000);
}

void ParticleSystem::Start() {
    if (playOnAwake && !controlled_) Play();
}

void ParticleSystem::OnEnable() { List().Add(this); }
void ParticleSystem::OnDisable() { List().Remove(this); }
void ParticleSystem::OnRemoved() { List().Remove(this); }

void ParticleSystem::Play() {
    controlled_ = true;
    if (!playing_) cycleTime_ = 0.0f;
    playing_ = true;
    emitting_ = true;
    // Forgets the old position, so moving the emitter while it was stopped does not release a
    // burst of per-metre particles.
    hasLastPosition_ = false;
}

void ParticleSystem::Stop(bool clear) {
    controlled_ = true;
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    emitDebt_ = 0.0f;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    const Transform& t = transform();
    // Scales v by a random factor around 1: speed 5 with randomness 0.2 gives 4 to 6.
    auto spread = [&](float v) { return v * (1.0f + randomness * (Random01() * 2.0f - 1.0f)); };
    // A direction inside the cone around +Z, spread evenly over the cap's area.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    // Cap area grows linearly with height along the axis, so a uniform z gives an even spread. At
    // 90 degrees z covers 0 to 1; at 0 degrees it is always 1 and r is 0.
    const float z = 1.0f - Random01() * (1.0f - cosMax);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = Random01() * 6.2831853f;
    const Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
    Particle p;
    p.position = t.position();
    if (shapeRadius > 0.0f) {
        const Vec3 offset{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        p.position += offset * shapeRadius;
    }
    p.velocity = t.rotation() * local * spread(startSpeed);
    // The lower limit keeps the age / lifetime divisions in ColorOf and SizeOf finite.
    p.lifetime = std::max(spread(startLifetime), 1e-3f);
    p.size = std::max(spread(startSize), 0.0f);
    p.rotation = Random01() * 6.2831853f;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const Vec3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
    // Exponential decay makes the drag factor independent of how time is split into steps: two
    // steps of dt/2 multiply to the same factor as one of dt.
    const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Retiring before emission frees places under maxParticles, and newborn particles keep age 0
    // until the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float emitTime = dt;
        if (!loop && cycleTime_ + dt >= duration) {
            // Emits only for the rest of the cycle: with duration 5, cycleTime_ 4.9 and dt 0.25,
            // 0.1 s counts.
            emitTime = std::max(duration - cycleTime_, 0.0f);
            emitting_ = false;
        }
        cycleTime_ += dt;
        if (loop && duration > 0.0f) cycleTime_ = std::fmod(cycleTime_, duration);
        emitDebt_ += std::max(emissionRate, 0.0f) * emitTime;
        const Vec3 here = transform().position();
        if (emissionPerMetre > 0.0f && hasLastPosition_) emitDebt_ += glm::length(here - lastPosition_) * emissionPerMetre;
        lastPosition_ = here;
        hasLastPosition_ = true;
        // Whole particles are emitted and the fraction is carried over: 10 per second at 60 steps
        // per second adds about 0.17 a step, so one appears roughly every sixth step. Births above
        // the step limit stay in the debt, while those Spawn() refuses at maxParticles are
        // dropped.
        const int n = std::min(int(emitDebt_), kMaxEmitPerStep);
        emitDebt_ -= float(n);
        Emit(n);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Vec4 c = startColor;
    c.a *= glm::mix(1.0f, endAlphaMultiplier, t);
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * glm::mix(1.0f, endSizeMultiplier, t);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return {transform().position(), Vec3(0.0f)};
    Vec3 lo = particles_[0].position, hi = lo;
    float maxSize = 0.0f;
    for (const Particle& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        maxSize = std::max(maxSize, SizeOf(p));
    }
    // Padding by the full largest size covers a square at any rotation, since its corners lie only
    // about 0.71 of its size from the centre.
    return Bounds::FromMinMax(lo - Vec3(maxSize), hi + Vec3(maxSize));
}

const std::vector<ParticleSystem*>& ParticleSystem::Live() { return List().items(); }

}  // namespace platform
