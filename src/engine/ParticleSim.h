#pragma once
// The moving part of a particle effect, without drawing: emits particles
// from a ParticleConfig and moves them with a time step. The particle-system
// node owns one and calls update() once a frame; the renderer reads
// particles().
//
// Deterministic: the random numbers come from the simulation's own
// generator, seeded explicitly, so the same seed and the same time steps give
// the same particles on every machine. It does not touch the game's random
// sequence.
//
// Storage is reserved once for maxParticles; a frame allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/ParticleConfig.h"

namespace engine {

struct Particle {
    Vec2 position;       // relative to where it was born (see startPosition)
    Vec2 startPosition;  // the emitter's origin at birth
    ParticleColor color;
    ParticleColor deltaColor;  // per second
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;  // degrees
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    // Gravity mode
    Vec2 direction;  // velocity, units per second
    float radialAcceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    // Radius mode
    float angle = 0.0f;  // radians
    float degreesPerSecond = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class ParticleSim {
public:
    explicit ParticleSim(const ParticleConfig& config, std::uint32_t seed = 1);

    const ParticleConfig& config() const { return _config; }

    // Running
    // Advances by dt seconds (negative counts as 0): ages and moves the
    // live particles, drops the dead, then emits what the rate asks for.
    // `origin` is the emitter's current place in the space the particles are
    // kept in (for FREE and RELATIVE particles; GROUPED ones use zero).
    void update(float dt, Vec2 origin = Vec2::ZERO);
    // Starts emitting again from an empty system (and time 0).
    void resetSystem();
    // Stops emitting; live particles play out.
    void stopSystem();
    // Emits up to `count` particles at once (a burst), within the limit.
    void emit(int count, Vec2 origin = Vec2::ZERO);
    void setSeed(std::uint32_t seed) { _random = seed ? seed : 1; }

    // State
    bool isActive() const { return _active; }
    // Not emitting and no particle left: a node set to remove itself when
    // finished does so now. A system that emits for ever never finishes.
    bool isFinished() const { return !_active && _particles.empty(); }
    float elapsed() const { return _elapsed; }
    const std::vector<Particle>& particles() const { return _particles; }
    int particleCount() const { return static_cast<int>(_particles.size()); }

private:
    float random11();  // uniform in [-1, 1]
    void addParticle(Vec2 origin);
    void moveParticle(Particle& p, float dt);

    ParticleConfig _config;
    std::vector<Particle> _particles;
    std::uint32_t _random = 1;
    float _emitCounter = 0.0f;
    float _elapsed = 0.0f;
    bool _active = true;
};

}  // namespace engine
