#include "engine/ParticleSystem.h"

namespace engine {

ParticleSystem* ParticleSystem::create(std::string_view plistFile) {
    ParticleConfig config;
    if (!loadParticleConfig(plistFile, config)) return nullptr;
    auto* system = new ParticleSystem();
    system->initWithConfig(config, plistFile);
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->initWithConfig(config, {});
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, std::string_view file) {
    if (!Node::init()) return false;
    _sim = ParticleSim(config);
    _file = file;
    // Centred on its position, like a sprite, so rotating and scaling the
    // system turns the emitter about itself.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    _sim.resetSystem();
}

void ParticleSystem::stopSystem() {
    _sim.stopSystem();
}

Vec2 ParticleSystem::emitterOrigin() const {
    switch (_sim.config().positionType) {
        case ParticleConfig::POSITION_FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case ParticleConfig::POSITION_RELATIVE:
            return getPosition();
        case ParticleConfig::POSITION_GROUPED:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::update(float dt) {
    _sim.update(dt, emitterOrigin());
    if (_autoRemove && _sim.isFinished() && getParent()) {
        // The parent's reference goes now; the pool's one keeps the node
        // alive until the end of the frame, as the scheduler is still
        // inside this call.
        retain();
        autorelease();
        removeFromParent();
    }
}

}  // namespace engine
