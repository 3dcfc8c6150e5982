#pragma once
// The description of a particle effect, read from the .plist files that
// particle designers export (keys such as "maxParticles", "emitterType",
// "startColorRed", "gravityx", "textureFileName").
//
// Two kinds of emitter: gravity (particles leave the source at an angle and
// speed and are pulled by gravity, radial and tangential acceleration) and
// radius (particles circle the source while their radius moves from the
// start radius to the end radius). Every value has a variance: the value
// used for one particle is value + variance x a random number in [-1, 1].
//
// Reading is forgiving the way the files need: a missing key takes its
// default, a value that is not a finite number takes its default with a
// warning naming the file and the key, counts and times that make no sense
// (negative, absurdly large) are clamped with a warning. Only a file that
// cannot be read as a property list dictionary is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class PlistValue;

struct ParticleColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    constexpr bool operator==(const ParticleColor&) const = default;
};

struct ParticleConfig {
    enum EmitterMode { MODE_GRAVITY = 0, MODE_RADIUS = 1 };
    // Where live particles are placed when the system's node moves: FREE
    // particles stay where they were born in the world, RELATIVE ones stay
    // where they were born relative to the node's parent, GROUPED ones move
    // with the node.
    enum PositionType { POSITION_FREE, POSITION_RELATIVE, POSITION_GROUPED };

    // A finish size of -1 keeps the start size; a minimum (end) radius of -1
    // keeps the start radius.
    static constexpr float kSameAsStart = -1.0f;
    // A duration of -1 emits for ever.
    static constexpr float kForever = -1.0f;
    // More live particles than this is a damaged count, not an effect.
    static constexpr int kMaxParticlesLimit = 10000;

    // Emission
    int maxParticles = 0;
    float duration = kForever;
    // Particles per second; files rarely say it, and then it is
    // maxParticles / lifespan so the system stays full.
    float emissionRate = 0.0f;
    EmitterMode mode = MODE_GRAVITY;
    PositionType positionType = POSITION_FREE;

    // Every particle
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;
    float lifespan = 0.0f, lifespanVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;  // degrees, counter-clockwise from +x
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = 0.0f, finishSizeVariance = 0.0f;
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;  // degrees
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    ParticleColor startColor, startColorVariance;
    ParticleColor finishColor, finishColorVariance;

    // Gravity mode
    Vec2 gravity;
    float speed = 0.0f, speedVariance = 0.0f;
    float radialAcceleration = 0.0f, radialAccelerationVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelerationVariance = 0.0f;
    bool rotationIsDir = false;  // particles turn to face where they fly

    // Radius mode
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;              // the start radius
    float minRadius = 0.0f, minRadiusVariance = 0.0f;              // the end radius
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;  // degrees

    // Drawing (read for the renderer; the simulation ignores them)
    std::string textureFile;       // resource name, relative to the .plist's folder
    std::string textureImageData;  // base64 of a gzipped image, when embedded
    int blendSource = 770;         // GL_SRC_ALPHA
    int blendDestination = 771;    // GL_ONE_MINUS_SRC_ALPHA
    bool yCoordFlipped = false;
};

// Reads a parsed particle .plist; `name` is the file's resource name, used in
// warnings and to place the texture. False (with an error) when the value is
// not a dictionary.
bool readParticleConfig(const PlistValue& root, std::string_view name, ParticleConfig& out);

// The picture embedded in a particle file: "textureImageData" holds base64
// of a gzip- or zlib-compressed image file (or of the file itself). Fills
// `image` with the image file's bytes. False, with a warning naming the
// file, when there is no embedded picture, it does not decode, or it would
// exceed kMaxEmbeddedImageBytes.
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;
bool decodeParticleImage(const ParticleConfig& config, std::string_view name,
                         std::vector<std::uint8_t>& image);

// Loads a particle .plist resource through the file service. False, with one
// error naming the file, when it is missing or not a property list.
bool loadParticleConfig(std::string_view name, ParticleConfig& out);

}  // namespace engine
