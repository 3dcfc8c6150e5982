/*
 * Runs particle emitters through frames of the fixture's scene and checks when they emit, where
 * particles are born and when a finished emitter leaves. Settings come from a file in the test
 * data or from a short burst built in code. An emitter has to be attached before the frames are
 * run, as no time passes for it outside the scene.
 */
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleSystem;
using engine::Vec2;

class ParticleSystemTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The file service is shared by the whole process, so it is made anew before the search
        // path is set, and dropped again in TearDown so that the path does not reach other tests.
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::FileService::resetInstance();
    }

    // A rate of 60 over 0.1 seconds gives about 6 particles, well under the limit of 20. The last
    // are born near 0.1 and live about 0.1 more, so the burst is over after some 0.2 seconds.
    static ParticleConfig shortBurst() {
        ParticleConfig c;
        c.maxParticles = 20;
        c.emissionRate = 60;
        c.lifespan = 0.1f;
        c.duration = 0.1f;
        return c;
    }
};

TEST_F(ParticleSystemTest, RunsWhileActiveAndFreezesWhenPaused) {
    ParticleSystem* stars = ParticleSystem::create("particles/star.plist");
    ASSERT_TRUE(stars);
    engine::RefPtr<ParticleSystem> hold(stars);  // outlives the frames' pool drains
    EXPECT_EQ(stars->getFile(), "particles/star.plist");
    EXPECT_EQ(stars->getConfig().maxParticles, 50);
    frames(5);
    EXPECT_EQ(stars->getParticleCount(), 0);  // not in the scene: no time passes

    scene->addChild(stars);
    frames(30);
    int count = stars->getParticleCount();
    EXPECT_GT(count, 5);
    stars->pause();
    frames(30);
    EXPECT_EQ(stars->getParticleCount(), count);
    stars->resume();
    frames(120);
    // Near the limit of 50, for ever (lifespans vary, so a few die early).
    EXPECT_GE(stars->getParticleCount(), 40);
    EXPECT_LE(stars->getParticleCount(), 50);
    EXPECT_TRUE(stars->isActive());
}

TEST_F(ParticleSystemTest, FreeParticlesAreBornWhereTheEmitterIsInTheWorld) {
    ParticleConfig c = shortBurst();
    // Endless emission and a long life make sure that the first particle is still there to be read
    // after two frames.
    c.duration = ParticleConfig::kForever;
    c.lifespan = 10;
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 200);
    scene->addChild(parent);
    ParticleSystem* free = ParticleSystem::createWithConfig(c);
    free->setPosition(10, 20);
    parent->addChild(free);
    c.positionType = ParticleConfig::POSITION_RELATIVE;
    ParticleSystem* relative = ParticleSystem::createWithConfig(c);
    relative->setPosition(10, 20);
    parent->addChild(relative);
    c.positionType = ParticleConfig::POSITION_GROUPED;
    ParticleSystem* grouped = ParticleSystem::createWithConfig(c);
    grouped->setPosition(10, 20);
    parent->addChild(grouped);
    frames(2);
    ASSERT_GT(free->getParticleCount(), 0);
    // The free particle starts at the parent's (100, 200) plus the emitter's (10, 20); the
    // relative one keeps the emitter's place within the parent, and the grouped one starts at the
    // emitter's own origin.
    EXPECT_EQ(free->getSimulation().particles()[0].startPosition, Vec2(110, 220));
    EXPECT_EQ(relative->getSimulation().particles()[0].startPosition, Vec2(10, 20));
    EXPECT_EQ(grouped->getSimulation().particles()[0].startPosition, Vec2(0, 0));
}

TEST_F(ParticleSystemTest, AutoRemoveDetachesWhenFinishedAndFreesAtTheFrameEnd) {
    ParticleSystem* burst = ParticleSystem::createWithConfig(shortBurst());
    burst->setAutoRemoveOnFinish(true);
    ParticleSystem* kept = ParticleSystem::createWithConfig(shortBurst());
    scene->addChild(burst);
    scene->addChild(kept);
    // The burst is freed during the later frames, so from then on only this handle may be asked
    // about it, not the raw pointer.
    engine::WeakRef<ParticleSystem> handle(burst);
    frames(3);
    EXPECT_TRUE(handle.alive());
    EXPECT_EQ(burst->getParent(), scene);
    frames(30);
    EXPECT_FALSE(handle.alive());
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->getParent(), scene);  // without auto-remove it stays

    // A finished system that was kept can be started again without being attached anew.
    kept->resetSystem();
    frames(2);
    EXPECT_GT(kept->getParticleCount(), 0);
    kept->stopSystem();
    EXPECT_FALSE(kept->isActive());
}

TEST_F(ParticleSystemTest, AMissingFileGivesNullAndNamesIt) {
    engine::LogCapture capture;
    EXPECT_EQ(ParticleSystem::create("particles/none.plist"), nullptr);
    // The quotes are part of the search, so the message must give the path exactly as it was
    // passed in.
    EXPECT_TRUE(capture.contains("\"particles/none.plist\"")) << capture.text();
}

}  // namespace
