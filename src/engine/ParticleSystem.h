#pragma once
// ParticleSystem: a node that runs a particle effect. It owns the
// simulation (ParticleSim) and steps it once a frame while it is active
// (running and not paused, so pausing the node freezes its particles); the
// renderer draws particles() with the config's texture and blending.
//
// Where particles live follows the config's position type: FREE particles
// are kept in world space (they stay behind when the node moves), RELATIVE
// ones in the parent's space, GROUPED ones in the node's own space.
//
// With auto-remove on, the node removes itself from its parent once the
// effect has finished (stopped and no particle left); it stays alive until
// the end of that frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/ParticleSim.h"

namespace engine {

class ParticleSystem : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::PARTICLES; }
    // Creation
    // From a particle .plist resource; null (with an error naming the file)
    // when it cannot be read.
    static ParticleSystem* create(std::string_view plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    bool initWithConfig(const ParticleConfig& config, std::string_view file);

    // Emission
    // Starts again from no particles (and time 0).
    void resetSystem();
    // Stops emitting; the live particles play out.
    void stopSystem();
    bool isActive() const { return _sim.isActive(); }
    // Not emitting and no particle left.
    bool isFinished() const { return _sim.isFinished(); }
    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    // Reseeds the random numbers (the same seed, the same particles).
    void setSeed(std::uint32_t seed) { _sim.setSeed(seed); }

    // What the renderer reads
    const std::string& getFile() const { return _file; }
    const ParticleConfig& getConfig() const { return _sim.config(); }
    const ParticleSim& getSimulation() const { return _sim; }
    int getParticleCount() const { return _sim.particleCount(); }

    void update(float dt) override;

protected:
    ParticleSystem() : _sim(ParticleConfig{}) {}

private:
    // The emitter's place in the space the particles are kept in.
    Vec2 emitterOrigin() const;

    ParticleSim _sim;
    std::string _file;
    bool _autoRemove = false;
};

}  // namespace engine
