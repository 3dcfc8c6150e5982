// Any bytes as a property list: the parser must refuse or accept without a
// crash, a hang or a leak, every read on what it accepted must be safe, and
// reading it as a particle effect and running that must be safe too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/ParticleConfig.h"
#include "engine/ParticleSim.h"
#include "engine/Plist.h"

namespace {

void walk(const engine::PlistValue& value, int depth) {
    (void)value.asReal();
    (void)value.asInteger();
    (void)value.asBool();
    (void)value.asString().size();
    (void)value.asData().size();
    if (depth > engine::PlistValue::kMaxDepth + 1) __builtin_trap();
    for (const auto& entry : value.entries()) {
        (void)value.find(entry.first);
        walk(entry.second, depth + 1);
    }
    for (const auto& item : value.items())
        walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistValue root;
    std::string error;
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (engine::parsePlist(text, root, error)) {
        walk(root, 1);
        // Whatever a particle file says, the simulation stays finite and
        // within its limit.
        engine::ParticleConfig config;
        if (engine::readParticleConfig(root, "fuzz.plist", config)) {
            engine::ParticleSim sim(config, 7);
            sim.emit(config.maxParticles > 64 ? 64 : config.maxParticles);
            for (int i = 0; i < 8; ++i)
                sim.update(0.25f);
            if (sim.particleCount() > engine::ParticleConfig::kMaxParticlesLimit) __builtin_trap();
            std::vector<std::uint8_t> image;
            if (engine::decodeParticleImage(config, "fuzz.plist", image) &&
                image.size() > engine::kMaxEmbeddedImageBytes) {
                __builtin_trap();
            }
        }
    } else if (error.empty()) {
        __builtin_trap();  // a refusal must say why
    }
    return 0;
}
