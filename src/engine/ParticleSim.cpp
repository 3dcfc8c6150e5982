/*
 * Runs a particle effect: addParticle draws one particle's random values and turns its finish
 * values into changes per second, and moveParticle applies those for one time step. update first
 * ages, removes and moves the living, then emits at the configured rate, and last checks the
 * duration. emit adds particles at once, outside that rate. Stopping ends only the timed emission,
 * so living particles play out, while resetSystem clears them. The random draws share one state,
 * so changing their number or order changes the effect a given seed produces.
 */
#include "engine/ParticleSim.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Seed 0 is replaced because xorshift never leaves 0. The count is clamped before reserve, where a
// negative number would turn into a huge size.
ParticleSim::ParticleSim(const ParticleConfig& config, std::uint32_t seed)
    : _config(config), _random(seed ? seed : 1) {
    _config.maxParticles = std::clamp(_config.maxParticles, 0, ParticleConfig::kMaxParticlesLimit);
    _particles.reserve(static_cast<size_t>(_config.maxParticles));
}

float ParticleSim::random11() {
    // xorshift32: small, fast and the same everywhere.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // Maps the 32-bit state to [-1, 1], both ends included after rounding; 3221225472 gives 1.5 -
    // 1 = 0.5.
    return static_cast<float>(_random) / 2147483647.5f - 1.0f;
}

// The random state is kept, so a second run continues the sequence instead of repeating the first.
void ParticleSim::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particles.clear();
}

void ParticleSim::stopSystem() {
    _active = false;
    _emitCounter = 0.0f;
}

// Works on a stopped system too. Whatever exceeds the limit is dropped: with 9 of 10 alive,
// emit(5) adds one.
void ParticleSim::emit(int count, Vec2 origin) {
    while (count-- > 0 && particleCount() < _config.maxParticles)
        addParticle(origin);
}

// Does not check the limit itself; callers must do so first.
void ParticleSim::addParticle(Vec2 origin) {
    const ParticleConfig& c = _config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * random11());
    p.position = {c.sourcePosition.x + c.sourcePositionVariance.x * random11(),
                  c.sourcePosition.y + c.sourcePositionVariance.y * random11()};
    p.startPosition = c.positionType == ParticleConfig::POSITION_GROUPED ? Vec2::ZERO : origin;

    auto vary = [&](const ParticleColor& base, const ParticleColor& variance) {
        ParticleColor out;
        out.r = clamp01(base.r + variance.r * random11());
        out.g = clamp01(base.g + variance.g * random11());
        out.b = clamp01(base.b + variance.b * random11());
        out.a = clamp01(base.a + variance.a * random11());
        return out;
    };
    ParticleColor start = vary(c.startColor, c.startColorVariance);
    ParticleColor end = vary(c.finishColor, c.finishColorVariance);
    p.color = start;
    // A particle born dead never changes; avoid dividing by its zero life.
    float perSecond = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
    p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                    (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    if (c.finishSize != ParticleConfig::kSameAsStart) {
        float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
        p.deltaSize = (endSize - p.size) * perSecond;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * random11();
    float endRotation = c.rotationEnd + c.rotationEndVariance * random11();
    p.deltaRotation = (endRotation - p.rotation) * perSecond;

    float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
    if (c.mode == ParticleConfig::MODE_GRAVITY) {
        float speed = c.speed + c.speedVariance * random11();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * random11();
        p.tangentialAcceleration =
            c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();
        // Back to degrees with the sign turned: flying straight up gives -90. This replaces the
        // rotation drawn above.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.direction.y, p.direction.x) / kDegToRad;
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        float endRadius = c.minRadius == ParticleConfig::kSameAsStart
                              ? startRadius
                              : c.minRadius + c.minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * perSecond;
        p.angle = angle;
        // Converted to radians because moveParticle adds it straight to the angle.
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
        // Replaces the position drawn above, so the source variance has no effect in radius mode.
        // The particle sits opposite its angle: angle 0 and radius 100 put it 100 to the left.
        p.position = c.sourcePosition + Vec2(-std::cos(angle), -std::sin(angle)) * p.radius;
    }
    _particles.push_back(p);
}

void ParticleSim::moveParticle(Particle& p, float dt) {
    if (_config.mode == ParticleConfig::MODE_GRAVITY) {
        // Radial acceleration pushes away from the source, tangential turns
        // about it; a particle exactly on the source has no radial direction.
        Vec2 offset = p.position - _config.sourcePosition;
        float length = offset.length();
        Vec2 radial = length > 0.0f ? offset / length : Vec2::ZERO;
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + _config.gravity;
        // Velocity changes before position, so the step already uses the new speed: 100 with
        // acceleration -50 over 0.1 s becomes 95 and moves 9.5.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
        // A particle at rest keeps its last rotation, as it has no direction to face.
        if (_config.rotationIsDir && (p.direction.x != 0.0f || p.direction.y != 0.0f)) {
            p.rotation = -std::atan2(p.direction.y, p.direction.x) / kDegToRad;
        }
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position =
            _config.sourcePosition + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    if (!_config.rotationIsDir) p.rotation += p.deltaRotation * dt;
}

void ParticleSim::update(float dt, Vec2 origin) {
    if (!(dt > 0.0f)) dt = 0.0f;  // also catches NaN

    // Age and move; the dead are replaced by the last particle, so the
    // order of the survivors may change.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The index stays put so that the particle moved into this slot is aged in the same
            // pass.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        moveParticle(p, dt);
        ++i;
    }

    // Emit
    if (_active && _config.emissionRate > 0.0f) {
        float interval = 1.0f / _config.emissionRate;
        if (particleCount() < _config.maxParticles) _emitCounter += dt;
        // At 10 per second the interval is 0.1, so a step of 0.25 emits two and carries about 0.05
        // over.
        while (particleCount() < _config.maxParticles && _emitCounter >= interval) {
            addParticle(origin);
            _emitCounter -= interval;
        }
        // A full system does not save up particles for a burst later.
        _emitCounter = std::min(_emitCounter, interval);
    }
    _elapsed += dt;
    // Checked after emission, so the update that passes the duration still emits. The exact
    // comparison relies on readParticleConfig turning any negative duration into kForever.
    if (_active && _config.duration != ParticleConfig::kForever && _elapsed > _config.duration) {
        stopSystem();
    }
}

}  // namespace engine
