/*
 * Checks the particle system along the path its data takes: a plist file is read into a
 * ParticleConfig, a ParticleSim built from that config is stepped with fixed time steps, and a
 * picture embedded as text is unpacked to bytes. The file tests go through the FileService
 * singleton, so their fixture resets it on both sides. The simulation tests need no files: they
 * start from a config built in code, and their expected numbers are worked out by hand from rate,
 * lifespan and step. Failures are judged by the return value, the captured log text and an output
 * that must stay as it was.
 */
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/ParticleConfig.h"
#include "engine/ParticleSim.h"

namespace {

using engine::ParticleColor;
using engine::ParticleConfig;
using engine::ParticleSim;
using engine::Vec2;

// FileService is a process-wide singleton. Resetting it before each test drops search paths set by
// someone else, and resetting it afterwards keeps this fixture's data folder from reaching tests
// that run later.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
    }
    void TearDown() override { engine::FileService::resetInstance(); }
};

TEST_F(ParticleFiles, ReadsEveryKeyOfADesignerFile) {
    ParticleConfig c;
    engine::LogCapture capture;
    ASSERT_TRUE(engine::loadParticleConfig("particles/star.plist", c));
    // A well-formed file must load without a single log line; the captured text is printed if
    // there was one.
    EXPECT_TRUE(capture.text().empty()) << capture.text();
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_EQ(c.duration, ParticleConfig::kForever);
    EXPECT_EQ(c.mode, ParticleConfig::MODE_GRAVITY);
    // The table below expects a lifespan of 2, so the rate is 50 / 2 = 25, which a float holds
    // exactly; plain equality is enough.
    EXPECT_EQ(c.emissionRate, 25.0f);  // maxParticles / lifespan
    // Pairs a value as loaded with the number expected for it. The key is used only to label a
    // failure, so one loop can check the whole table and still say which entry went wrong.
    struct Field {
        const char* key;
        float read;
        float expected;
    };
    const Field fields[] = {
        {"angle", c.angle, 90},
        {"angleVariance", c.angleVariance, 10},
        {"speed", c.speed, 100},
        {"speedVariance", c.speedVariance, 5},
        {"sourcePositionx", c.sourcePosition.x, 1},
        {"sourcePositiony", c.sourcePosition.y, 2},
        {"sourcePositionVariancex", c.sourcePositionVariance.x, 3},
        {"sourcePositionVariancey", c.sourcePositionVariance.y, 4},
        {"particleLifespan", c.lifespan, 2},
        {"particleLifespanVariance", c.lifespanVariance, 0.5f},
        {"startParticleSize", c.startSize, 30},
        {"startParticleSizeVariance", c.startSizeVariance, 2},
        {"finishParticleSize", c.finishSize, -1},
        {"FinishParticleSizeVariance", c.finishSizeVariance, 1},
        {"rotationStart", c.rotationStart, 10},
        {"rotationStartVariance", c.rotationStartVariance, 1},
        {"rotationEnd", c.rotationEnd, 20},
        {"rotationEndVariance", c.rotationEndVariance, 2},
        {"gravityy", c.gravity.y, -50},
        {"radialAcceleration", c.radialAcceleration, 5},
        {"radialAccelVariance", c.radialAccelerationVariance, 1},
        {"tangentialAcceleration", c.tangentialAcceleration, 6},
        {"tangentialAccelVariance", c.tangentialAccelerationVariance, 2},
        {"maxRadius", c.maxRadius, 100},
        {"maxRadiusVariance", c.maxRadiusVariance, 7},
        {"minRadius", c.minRadius, 8},
        {"minRadiusVariance", c.minRadiusVariance, 9},
        {"rotatePerSecond", c.rotatePerSecond, 45},
        {"rotatePerSecondVariance", c.rotatePerSecondVariance, 3},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.read, f.expected) << f.key;
    // Colours are compared exactly, so 0.1 and 0.2 from the file must turn into the same floats as
    // the literals 0.1f and 0.2f.
    EXPECT_EQ(c.startColor, (ParticleColor{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(c.startColorVariance, (ParticleColor{0.1f, 0, 0, 0}));
    EXPECT_EQ(c.finishColor, (ParticleColor{0, 0, 1, 0}));
    EXPECT_EQ(c.finishColorVariance, (ParticleColor{0, 0.2f, 0, 0}));
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.textureFile, "particles/star.png");
    // Loading keeps the embedded picture as the text found in the file. Turning it into bytes is a
    // separate step, decodeParticleImage, tested further down.
    EXPECT_EQ(c.textureImageData, "H4sIAAAAAAAAA");
    EXPECT_EQ(c.blendSource, 1);
    EXPECT_EQ(c.blendDestination, 771);
}

// Bad values do not make the load fail: it still returns true, the affected fields hold a usable
// replacement, and the log names each key listed below.
TEST_F(ParticleFiles, SenselessValuesAreClampedOrDefaultedWithAWarning) {
    ParticleConfig c;
    engine::LogCapture capture;
    ASSERT_TRUE(engine::loadParticleConfig("particles/bad_values.plist", c));
    // A count that is too high is cut to the limit rather than replaced by a default.
    EXPECT_EQ(c.maxParticles, ParticleConfig::kMaxParticlesLimit);
    EXPECT_EQ(c.lifespan, 0.0f);
    EXPECT_EQ(c.speed, 0.0f);
    EXPECT_EQ(c.angle, 0.0f);
    EXPECT_EQ(c.mode, ParticleConfig::MODE_GRAVITY);
    EXPECT_EQ(c.duration, ParticleConfig::kForever);
    // With a lifespan of 0 there is nothing to divide maxParticles by, so the rate must be 0 and
    // not infinity.
    EXPECT_EQ(c.emissionRate, 0.0f);
    // The quotes are part of the searched text. Without them, looking for angle would also be
    // satisfied by a message about angleVariance.
    for (const char* key : {"\"maxParticles\"", "\"particleLifespan\"", "\"speed\"", "\"angle\"",
                            "\"emitterType\"", "\"emissionRate\""}) {
        EXPECT_TRUE(
            capture.contains(std::string("particles \"particles/bad_values.plist\": ") + key))
            << key << "\n"
            << capture.text();
    }
}

// A file that cannot be used at all returns false, and the caller's config must come back
// unchanged.
TEST_F(ParticleFiles, UnreadableFilesAreRefused) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"particles/none.plist", "\"particles/none.plist\": file not found"},
        {"particles/array.plist", "\"particles/array.plist\": the top value is not a dictionary"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message logged for the first file cannot satisfy
        // the check for the second.
        engine::LogCapture capture;
        ParticleConfig config;
        // A marker value: if the loader wrote defaults or partial results before failing, the 3
        // would be gone.
        config.maxParticles = 3;
        EXPECT_FALSE(engine::loadParticleConfig(c.name, config));
        EXPECT_EQ(config.maxParticles, 3);
        EXPECT_TRUE(capture.contains(c.message)) << capture.text();
    }
}

// A plain gravity emitter with no randomness at all.
ParticleConfig steadyConfig() {
    // The variance fields are not set here, so the hand-computed numbers in the tests hold only
    // while their defaults are zero.
    ParticleConfig c;
    c.maxParticles = 10;
    c.emissionRate = 10;
    // Not a multiple of the 0.1 s between emissions: 0.55 / 0.1 = 5.5, which is why the live count
    // moves between 5 and 6 instead of resting on an edge that rounding could shift.
    c.lifespan = 0.55f;
    c.speed = 60;
    c.angle = 0;  // along +x
    c.gravity = Vec2(0, -10);
    // Colour runs from 1 to 0 and size from 10 to 20, so after a fraction t of its life a particle
    // has alpha 1 - t and size 10 + 10t.
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {0, 0, 0, 0};
    c.startSize = 10;
    c.finishSize = 20;
    return c;
}

TEST(ParticleSim, EmitsAtTheRateUpToTheLimitAndExpires) {
    ParticleConfig c = steadyConfig();
    ParticleSim sim(c);
    const float dt = 0.05f;
    std::vector<int> counts;
    for (int frame = 0; frame < 40; ++frame) {
        sim.update(dt);
        counts.push_back(sim.particleCount());
    }
    // One particle every 0.1 s, each living 0.55 s: the count settles at 5 or 6.
    EXPECT_EQ(counts[1], 1);
    // counts[i] is taken after i + 1 updates, so counts[3] stands at 4 * 0.05 = 0.2 s, two
    // emission intervals in.
    EXPECT_EQ(counts[3], 2);
    // Frame 20 ends at 1.05 s, well after the first particle's 0.55 s, so births and deaths are in
    // balance from here on.
    for (int frame = 20; frame < 40; ++frame) {
        EXPECT_GE(counts[frame], 5) << frame;
        EXPECT_LE(counts[frame], 6) << frame;
    }

    // With a life of 100 s nothing dies during the 5 s run. The rate would give 50 particles, so
    // the limit of 10 is what holds the count down.
    c.lifespan = 100;
    ParticleSim full(c);
    for (int frame = 0; frame < 100; ++frame)
        full.update(dt);
    EXPECT_EQ(full.particleCount(), 10);
    EXPECT_EQ(full.particles().capacity(), 10u);  // no growth past the reserve
    // A full system saves nothing up: one death makes room for one, not a burst.
    full.emit(5);
    EXPECT_EQ(full.particleCount(), 10);
}

TEST(ParticleSim, GravityMotionAndInterpolationMatchTheirFormulas) {
    ParticleConfig c = steadyConfig();
    // With no automatic emission, the one particle emitted by hand is alone in the system. A
    // lifespan of 1 s makes elapsed time equal to the fraction of life used.
    c.emissionRate = 0;
    c.lifespan = 1.0f;
    ParticleSim sim(c);
    // The point passed to emit ends up in startPosition and is not added to position: below, x is
    // 60 * 0.4 = 24, not 31.
    sim.emit(1, Vec2(7, 8));
    ASSERT_EQ(sim.particleCount(), 1);
    EXPECT_EQ(sim.particles()[0].startPosition, Vec2(7, 8));
    const float dt = 0.1f;
    const int steps = 4;
    for (int i = 0; i < steps; ++i)
        sim.update(dt);
    const engine::Particle& p = sim.particles()[0];
    // Velocity is updated before position each step.
    float n = steps;
    EXPECT_NEAR(p.position.x, 60 * n * dt, 1e-4);
    // After each 0.1 s step the y velocity is -1, -2, -3, -4, so y is -(0.1 + 0.2 + 0.3 + 0.4) =
    // -1.0. Moving before accelerating would give -0.6, so this line pins the order within a step.
    EXPECT_NEAR(p.position.y, -10 * dt * dt * n * (n + 1) / 2, 1e-4);
    EXPECT_NEAR(p.direction.y, -10 * n * dt, 1e-4);
    EXPECT_NEAR(p.color.a, 1 - n * dt, 1e-4);
    // At 0.4 s of a 1 s life the size is 10 + 10 * 0.4 = 14. The tolerance absorbs the rounding of
    // adding 0.1f four times.
    EXPECT_NEAR(p.size, 10 + 10 * n * dt, 1e-4);
    EXPECT_NEAR(p.timeToLive, 1 - n * dt, 1e-4);
}

// In radius mode the position follows from an angle and a radius around the source. The radius
// runs from maxRadius to minRadius over the lifespan while the angle advances by rotatePerSecond.
TEST(ParticleSim, RadiusModeCirclesTheSource) {
    ParticleConfig c;
    c.mode = ParticleConfig::MODE_RADIUS;
    c.maxParticles = 1;
    c.lifespan = 2;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.rotatePerSecond = 90;
    c.angle = 0;
    c.sourcePosition = Vec2(5, 5);
    ParticleSim sim(c);
    sim.emit(1);
    // The offset is subtracted from the source, so at angle 0 the particle is on the left, at x =
    // 5 - 100 = -95.
    EXPECT_NEAR(sim.particles()[0].position.x, 5 - 100, 1e-3);
    sim.update(1.0f);
    const engine::Particle& p = sim.particles()[0];
    // One second is half of the 2 s life, so the radius is halfway from 100 to 0.
    EXPECT_NEAR(p.radius, 50, 1e-3);
    // A quarter turn later the particle sits below the source.
    EXPECT_NEAR(p.position.x, 5, 1e-3);
    EXPECT_NEAR(p.position.y, 5 - 50, 1e-3);

    // A special value instead of a length: the radius then stays at its starting 100 and does not
    // head for a minimum.
    c.minRadius = ParticleConfig::kSameAsStart;
    ParticleSim same(c);
    same.emit(1);
    same.update(1.0f);
    EXPECT_NEAR(same.particles()[0].radius, 100, 1e-3);
}

// A system is finished only when emission has ended and the last particle has died; being inactive
// alone is not enough.
TEST(ParticleSim, DurationStopsEmissionAndTheSystemFinishes) {
    ParticleConfig c = steadyConfig();
    c.duration = 0.3f;
    ParticleSim sim(c);
    int frames = 0;
    // The frame cap turns a system that never finishes into a failed check instead of a hung test
    // run.
    while (!sim.isFinished() && frames < 1000) {
        sim.update(0.05f);
        ++frames;
    }
    EXPECT_FALSE(sim.isActive());
    EXPECT_TRUE(sim.isFinished());
    // Emission ends after 0.3 s, the last particle lives 0.55 s more.
    EXPECT_GE(frames, 16);
    // 0.3 + 0.55 = 0.85 s is 17 steps of 0.05 s. The bounds leave room for rounding to move either
    // edge to a neighbouring step.
    EXPECT_LE(frames, 19);

    // A finished system can be started again: the reset makes it active and sets its clock back to
    // zero.
    sim.resetSystem();
    EXPECT_TRUE(sim.isActive());
    EXPECT_EQ(sim.elapsed(), 0.0f);
    // At 10 per second, 0.15 s covers one full interval and half of the next, so exactly one
    // particle is due and nothing is left over from the first run.
    sim.update(0.15f);
    EXPECT_EQ(sim.particleCount(), 1);

    c.duration = ParticleConfig::kForever;
    ParticleSim forever(c);
    for (int i = 0; i < 200; ++i)
        forever.update(0.05f);
    EXPECT_FALSE(forever.isFinished());
    // Stopping ends the emission but lets living particles run out. The 20 steps after it add up
    // to 1 s, longer than the 0.55 s life.
    forever.stopSystem();
    for (int i = 0; i < 20; ++i)
        forever.update(0.05f);
    EXPECT_TRUE(forever.isFinished());
}

TEST(ParticleSim, SameSeedSameParticlesAndBadStepsAreHarmless) {
    ParticleConfig c = steadyConfig();
    c.angleVariance = 180;
    c.speedVariance = 30;
    c.lifespanVariance = 0.5f;
    c.startColorVariance = {1, 1, 1, 1};
    c.sourcePositionVariance = Vec2(10, 10);
    c.radialAcceleration = 3;
    c.tangentialAcceleration = 4;
    // Runs a new simulation for 30 steps, about half a second, so the seed is the only thing that
    // differs between runs.
    auto run = [&](std::uint32_t seed) {
        ParticleSim sim(c, seed);
        for (int i = 0; i < 30; ++i)
            sim.update(1.0f / 60);
        // The lambda's deduced return type is a plain vector, so the caller gets its own copy and
        // nothing that refers into the local sim.
        return sim.particles();
    };
    auto a = run(42), b = run(42), other = run(43);
    ASSERT_EQ(a.size(), b.size());
    // An empty result would make the loops below pass without checking anything.
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    EXPECT_NE(a[0].position, other[0].position);
    // Start colour 1 with variance 1 can draw values from 0 to 2, so staying within 0 to 1 depends
    // on the simulation clamping the channels.
    for (const auto& p : a) {
        for (float channel : {p.color.r, p.color.g, p.color.b, p.color.a}) {
            EXPECT_GE(channel, 0.0f);
            EXPECT_LE(channel, 1.0f);
        }
    }

    ParticleSim sim(c);
    // 0.5 is exact in binary, which allows the strict comparison of elapsed() below.
    sim.update(0.5f);
    int count = sim.particleCount();
    sim.update(-1.0f);
    // A NaN step added to the clock or to a position would stay there for good. Neither this step
    // nor the negative one may change the time, the particle count or the positions' being finite.
    sim.update(std::nanf(""));
    EXPECT_EQ(sim.particleCount(), count);
    EXPECT_EQ(sim.elapsed(), 0.5f);
    for (const auto& p : sim.particles())
        EXPECT_TRUE(std::isfinite(p.position.x));
}

}  // namespace

namespace {

// The same five bytes must come out whether the text holds gzip, zlib or unpacked data. The config
// does not say which it is, so the decoder has to tell from the data.
TEST(ParticleImage, DecodesEmbeddedPicturesInEveryPacking) {
    // "hello" packed as the files carry it.
    const std::vector<std::uint8_t> hello{'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* what;
        const char* data;
        bool ok;
        const char* warning;
    };
    const Case cases[] = {
        {"gzip", "H4sIAAAAAAACA8tIzcnJBwCGphA2BQAAAA==", true, ""},
        {"zlib", "eJzLSM3JyQcABiwCFQ==", true, ""},
        {"plain", "aGVsbG8=", true, ""},
        {"cut-off gzip", "H4sIAAAAAAACA8tIzcnJ", false, "the embedded picture is damaged"},
        {"not base64", "***", false, "\"textureImageData\" is not base64"},
        {"none", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleConfig config;
        config.textureImageData = c.data;
        // Bytes that differ from the expected picture, so a failed decode that clears or partly
        // fills the output is noticed.
        const std::vector<std::uint8_t> untouched{1, 2, 3};
        std::vector<std::uint8_t> image = untouched;
        engine::LogCapture capture;
        EXPECT_EQ(engine::decodeParticleImage(config, "particles/p.plist", image), c.ok);
        EXPECT_EQ(image, c.ok ? hello : untouched);
        // Cases without a warning text skip the log check; they do not demand a silent log.
        if (*c.warning) {
            EXPECT_TRUE(
                capture.contains(std::string("particles \"particles/p.plist\": ") + c.warning))
                << capture.text();
        }
    }
}

TEST(ParticleImage, RefusesPicturesThatInflateBeyondTheLimit) {
    // A zlib stream of 17 MiB of zeros: a small file that would fill memory.
    std::vector<std::uint8_t> zeros(engine::kMaxEmbeddedImageBytes + (1u << 20), 0);
    // compressBound gives the worst-case packed size for the buffer. compress then overwrites size
    // with the length really used, and the resize after it cuts off the rest.
    uLongf size = compressBound(zeros.size());
    std::vector<std::uint8_t> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, zeros.data(), zeros.size()), Z_OK);
    packed.resize(size);
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Base64 by hand: three bytes make 24 bits, written as four digits of 6 bits. A short last
    // group counts its absent bytes as zero and puts = in their digits. For the bytes h and i, n
    // is 0x686900, the digits are 26, 6 and 36, and the result is aGk=.
    for (size_t i = 0; i < packed.size(); i += 3) {
        std::uint32_t n = packed[i] << 16;
        if (i + 1 < packed.size()) n |= packed[i + 1] << 8;
        if (i + 2 < packed.size()) n |= packed[i + 2];
        text += kDigits[(n >> 18) & 63];
        text += kDigits[(n >> 12) & 63];
        text += i + 1 < packed.size() ? kDigits[(n >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? kDigits[n & 63] : '=';
    }
    ParticleConfig config;
    config.textureImageData = text;
    std::vector<std::uint8_t> image;
    engine::LogCapture capture;
    // The text itself is valid, so the refusal has to come from the unpacked size.
    EXPECT_FALSE(engine::decodeParticleImage(config, "big.plist", image));
    EXPECT_TRUE(capture.contains("the embedded picture is too large")) << capture.text();
}

}  // namespace
