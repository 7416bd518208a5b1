/*
 * Tests the particle system and its quad renderer by calling update() and emitParticle() by hand
 * with chosen time steps, then reading back the particle records, quads and indices. Most tests
 * build a system through System, which holds an extra reference so a failed init can still be
 * inspected, and which unschedules the system at the end. configureSteady sets a fixed life,
 * colour, size and rate, so positions follow from the settings alone. Random spreads are checked
 * by reseeding CCRandom and replaying its draws, and one fixture draws into a 64 by 64 GL context
 * to check pixels.
 */
#include <gtest/gtest.h>

#include "engine/effects/CCParticleExamples.h"
#include "engine/effects/CCParticleSystemQuad.h"

#include <cmath>

#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"
#include "support/GLFixture.h"
#include "tests/engine/files/FilesTestSupport.h"

using namespace kvengine;

namespace {

// Owns one system for a test and lets the scheduler go of it at the end.
template <typename T = CCParticleSystemQuad> struct System {
    // new T() gives the first reference and init runs on it; ok records whether init succeeded so
    // each test can assert on it before using the system.
    explicit System(unsigned capacity) : p(new T()) {
        p->retain(); // survive a failed init's self-release so the test can report it
        ok = p->initWithTotalParticles(capacity);
    }
    // After a successful init the system is unscheduled and both references are dropped: the one
    // from new and the extra retain. After a failed init only the retain is left, since init
    // already gave up its own, as the 16-bit test checks with a retain count of 1.
    ~System() {
        if (ok) {
            p->unscheduleUpdate();
            p->release();
        }
        p->release();
    }
    T* operator->() { return p; }
    T* p;
    bool ok;
};

// A system that moves particles without any random spread, so positions follow from the
// configuration alone.
void configureSteady(CCParticleSystem* s) {
    s->setLife(10);
    s->setStartColor({1, 1, 1, 1});
    s->setEndColor({1, 1, 1, 0});
    s->setStartSize(4);
    // The marker keeps each particle at its start size of 4 for its whole life, which the gravity
    // test checks.
    s->setEndSize(CCParticleSystem::kStartSizeEqualToEndSize);
    // At 1000 per second even a 0.01 s step asks for 10 particles, so the first update fills the
    // small capacities these tests use.
    s->setEmissionRate(1000);
    s->setDuration(CCParticleSystem::kDurationInfinity);
}

// In the first case 0.25 s at 10 per second is 2.5 intervals of 0.1 s, giving 2 particles. In the
// last case the third 1 s update would pass the 2 s duration, so only two particles have come out.
TEST(ParticleSystem, EmissionFollowsRateAndDuration) {
    struct Case {
        float rate, duration, dt;
        int updates;
        unsigned count;
        float elapsed;
        bool active;
    } cases[] = {
        {10, -1, 0.25f, 1, 2, 0.25f, true}, // the counter must pass 0.1 strictly: 0.05 stays over
        {0, 2, 1, 5, 0, 0, true},           // no rate: no particles and the clock stands still
        {1, 2, 1, 3, 2, 2, false},          // the third update ends emission; elapsed is clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        System<> s(50);
        ASSERT_TRUE(s.ok);
        // A life of 100 s outlasts every case's updates, so the count reflects emissions alone.
        s->setLife(100);
        s->setEmissionRate(c.rate);
        s->setDuration(c.duration);
        for (int i = 0; i < c.updates; ++i)
            s->update(c.dt);
        EXPECT_EQ(s->getParticleCount(), c.count);
        EXPECT_FLOAT_EQ(s->getElapsed(), c.elapsed);
        EXPECT_EQ(s->isActive(), c.active);
    }
}

TEST(ParticleSystem, GravityModeMovesEachParticleByExplicitSteps) {
    System<> s(3);
    ASSERT_TRUE(s.ok);
    configureSteady(s.p);
    s->setSpeed(20);
    s->setAngle(0);
    s->setGravity(CCPoint(0, -10));
    s->setSourcePosition(CCPoint(5, 0));
    s->update(0.5f); // emits 3 (capacity) and moves them one step
    ASSERT_EQ(s->getParticleCount(), 3u);
    for (int i = 0; i < 3; ++i)
        s->update(0.5f);
    // Four steps of 0.5 s: dir.y = -5, -10, -15, -20; y = -2.5 - 5 - 7.5 - 10.
    for (unsigned i = 0; i < 3; ++i) {
        // With angle 0 all the speed goes along x and gravity has no x part, so x is the source's
        // 5 plus 20 × 4 × 0.5 = 40.
        EXPECT_NEAR(s->particles()[i].pos.x, 5 + 20 * 2, 1e-4);
        // The first step's -2.5 means gravity is added to dir before dir moves the position within
        // a step.
        EXPECT_NEAR(s->particles()[i].pos.y, -25, 1e-4);
        EXPECT_FLOAT_EQ(s->particles()[i].size, 4);
    }
}

TEST(ParticleSystem, RadiusModeCirclesTheCentre) {
    System<> s(1);
    ASSERT_TRUE(s.ok);
    configureSteady(s.p);
    // In radius mode the particle's place comes from its angle and radius about the centre rather
    // than from speed and gravity.
    s->setEmitterMode(CCParticleSystem::kModeRadius);
    s->setStartRadius(10);
    s->setEndRadius(20);
    s->setRotatePerSecond(90);
    s->setAngle(0);
    s->update(1);
    // One second: angle 0 + pi/2, radius 10 + 10/10 = 11; pos = (-cos, -sin) x radius.
    const CCParticle& p = s->particles()[0];
    EXPECT_NEAR(p.pos.x, 0, 1e-4);
    EXPECT_NEAR(p.pos.y, -11, 1e-4);
}

TEST(ParticleSystem, SpreadsDrawFromTheSeededSourceInOrder) {
    // Both passes run because a real end size takes one more draw, which shifts the angle and
    // speed draws by one.
    for (float endSize : {CCParticleSystem::kStartSizeEqualToEndSize, 8.0f}) {
        SCOPED_TRACE(endSize);
        System<> s(1);
        ASSERT_TRUE(s.ok);
        s->setLife(10);
        s->setLifeVar(2);
        s->setPosVar(CCPoint(100, 50));
        s->setStartSize(4);
        s->setEndSize(endSize);
        s->setAngleVar(30);
        s->setSpeed(10);
        s->setSpeedVar(5);
        s->setEmissionRate(1);
        // Seeding, taking 20 draws and reseeding with the same 7 replays the sequence, so r[k] is
        // the k-th value emitParticle draws.
        CCRandom::seed(7);
        std::vector<float> r;
        for (int i = 0; i < 20; ++i)
            r.push_back(CCRandom::randomMinus1To1());
        CCRandom::seed(7);
        ASSERT_TRUE(s->emitParticle());
        const CCParticle& p = s->particles()[0];
        // Life spreads as life plus lifeVar times a draw, here 10 ± 2 from the first draw; the
        // position spread uses the next two draws.
        EXPECT_FLOAT_EQ(p.timeToLive, 10 + 2 * r[0]);
        EXPECT_FLOAT_EQ(p.pos.x, 100 * r[1]);
        EXPECT_FLOAT_EQ(p.pos.y, 50 * r[2]);
        // 8 colour draws, start size, end size (unless -1), two spins, then the angle and speed.
        size_t angleDraw = endSize == CCParticleSystem::kStartSizeEqualToEndSize ? 14 : 15;
        // Degrees to radians; the expected value adds no base angle, as the test sets none.
        float a = 30 * r[angleDraw] * 3.14159265f / 180;
        float speed = 10 + 5 * r[angleDraw + 1];
        EXPECT_NEAR(p.dir.x, std::cos(a) * speed, 1e-4);
        EXPECT_NEAR(p.dir.y, std::sin(a) * speed, 1e-4);
    }
}

// Record 2 dies and the last record, 4 with life 14, is copied over it. The 13.5 shows the copy
// was still stepped, while record 3 keeps its place at 13 - 0.5.
TEST(ParticleSystem, RetiringMovesTheLastRecordIntoTheGap) {
    System<> s(5);
    ASSERT_TRUE(s.ok);
    configureSteady(s.p);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(s->emitParticle());
    EXPECT_FALSE(s->emitParticle());
    // particles() hands out const records; the cast lets the test set each life directly.
    auto* records = const_cast<CCParticle*>(s->particles());
    for (int i = 0; i < 5; ++i)
        records[i].timeToLive = 10.0f + i;
    records[2].timeToLive = 0; // a life of 0 ends in the first update
    // Rate 0 keeps the update from refilling the freed slot, so the count shows the retirement
    // alone.
    s->setEmissionRate(0);
    s->update(0.5f);
    ASSERT_EQ(s->getParticleCount(), 4u);
    EXPECT_FLOAT_EQ(records[2].timeToLive, 13.5f); // record 4, also stepped in this update
    EXPECT_FLOAT_EQ(records[3].timeToLive, 12.5f);
}

TEST(ParticleSystem, AutoRemoveLeavesTheParentWithTheLastParticle) {
    CCNode* parent = CCNode::create();
    parent->retain();
    // Built without System, so only the auto-removal unschedules it; the reference from new
    // belongs to the test.
    auto* s = new CCParticleSystemQuad();
    ASSERT_TRUE(s->initWithTotalParticles(1));
    configureSteady(s);
    s->setLife(1);
    s->setAutoRemoveOnFinish(true);
    parent->addChild(s); // the test keeps its own reference to look at the system afterwards
    // Rate 1000 fills the single slot, and the particle has 0.5 s of its 1 s life left.
    s->update(0.5f);
    ASSERT_EQ(s->getParticleCount(), 1u);
    s->stopEmission();
    // 0.6 s ends the particle; with emission stopped and no particles left, the system takes
    // itself off the parent.
    s->update(0.6f);
    EXPECT_EQ(s->getParent(), nullptr); // removed with cleanup, which also unscheduled it
    // One reference left means the parent dropped its own and only the one from new remains.
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    parent->release();
}

TEST(ParticleSystem, CapacityCannotGrowPastTheAllocation) {
    kvtest::LogCapture log;
    System<> s(4);
    ASSERT_TRUE(s.ok);
    configureSteady(s.p);
    s->setTotalParticles(100);
    EXPECT_EQ(s->getTotalParticles(), 4u);
    EXPECT_TRUE(log.contains("only 4 allocated"));
    // One second at rate 1000 would ask for 1000 particles, but the count stays at the allocated
    // 4.
    s->update(1);
    EXPECT_EQ(s->getParticleCount(), 4u);
}

TEST(ParticleSystem, QuadCapacityIsBoundedBySixteenBitIndices) {
    kvtest::LogCapture log;
    auto* s = new CCParticleSystemQuad();
    s->retain();
    // One past kMaxParticles must fail, as the quads are indexed with 16-bit values, which the
    // uint16_t index array below reflects.
    EXPECT_FALSE(s->initWithTotalParticles(CCParticleSystemQuad::kMaxParticles + 1));
    EXPECT_EQ(s->retainCount(), 1u); // it gave up its own reference
    s->release();
    EXPECT_TRUE(log.contains("16-bit"));
}

TEST(ParticleSystemQuad, CornersFollowRotationAndColour) {
    System<> s(1);
    ASSERT_TRUE(s.ok);
    CCParticle particle;
    particle.size = 10;
    particle.color = {1, 0.5f, 0, 2}; // alpha past 1 is kept to 255
    // A size-10 particle at the origin spans -5 to 5 on both axes. Green 0.5 × 255 = 127.5 comes
    // out as 127, so the value is cut rather than rounded.
    s->updateQuadWithParticle(&particle, CCPoint(0, 0));
    // q refers into the quad array, so the checks after the second call see the rewritten corners.
    const ccV2F_C4B_T2F_Quad& q = s->quads()[0];
    EXPECT_FLOAT_EQ(q.bl.x, -5);
    EXPECT_FLOAT_EQ(q.tr.y, 5);
    EXPECT_EQ(q.tl.colors.g, 127);
    EXPECT_EQ(q.br.colors.a, 255);
    particle.rotation = 90;
    // A rotation of 90 turns the bottom-left corner (-5, -5) into (-5, 5), so positive degrees
    // turn clockwise.
    s->updateQuadWithParticle(&particle, CCPoint(0, 0));
    EXPECT_NEAR(q.bl.x, -5, 1e-5);
    EXPECT_NEAR(q.bl.y, 5, 1e-5);
    // Indices: two triangles per quad.
    const std::uint16_t expected[] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s->indices()[i], expected[i]);
    // Without a texture the whole unit square is used, first picture row at the top.
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
}

class ParticleSystemQuadOnScreen : public kvtest::GLFixture {
protected:
    ParticleSystemQuadOnScreen() : GLFixture(64, 64) {}
};

TEST_F(ParticleSystemQuadOnScreen, DrawsUntexturedSquaresWithoutATexture) {
    System<> s(1);
    ASSERT_TRUE(s.ok);
    configureSteady(s.p);
    s->setStartColor({1, 0, 0, 1});
    s->setEndColor({1, 0, 0, 1});
    s->setStartSize(10);
    s->setSourcePosition(CCPoint(32, 32));
    // A 0.01 s step emits the one particle at (32, 32), and its 10 by 10 square covers the centre
    // pixel.
    s->update(0.01f);
    ASSERT_EQ(s->getParticleCount(), 1u);
    // Each quad vertex holds a position, a colour and texture coordinates, so all three client
    // arrays are enabled before draw().
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    s->draw();
    EXPECT_EQ(gl.pixel(32, 32), (kvtest::RGBA{255, 0, 0, 255}));
    // (20, 20) is 12 pixels from the centre on each axis, past the square's half size of 5.
    EXPECT_EQ(gl.pixel(20, 20), (kvtest::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ParticleSystem, BlendFollowsAdditiveFlag) {
    System<> s(1);
    ASSERT_TRUE(s.ok);
    EXPECT_FALSE(s->isBlendAdditive());
    s->setBlendAdditive(true);
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE));
    s->setBlendAdditive(false);
    EXPECT_EQ(s->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST(ParticlePresets, SnowFallsFromAboveTheWindowAndFades) {
    CCDirector* director = CCDirector::getInstance();
    CCSize oldSize = director->getWinSize();
    // The snow preset takes its placement from the window size when it is built, so the size is
    // set first and restored only after both snow systems exist.
    director->setWinSizeInPoints(CCSize(480, 320));
    CCRandom::seed(3);
    System<CCParticleSnow> snow(100);
    ASSERT_TRUE(snow.ok);
    // 240 is half the 480 width, and 330 is 10 above the 320 top.
    EXPECT_FLOAT_EQ(snow->getPosition().x, 240);
    EXPECT_FLOAT_EQ(snow->getPosition().y, 330);
    EXPECT_FLOAT_EQ(snow->getPosVar().x, 240);
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), 10);
    EXPECT_FALSE(snow->isBlendAdditive());
    {
        // New flakes cover the whole width around the emitter (positions relative to it).
        System<CCParticleSnow> fresh(100);
        ASSERT_TRUE(fresh.ok);
        float minX = 1e9f, maxX = -1e9f;
        // emitParticle fails once all 100 slots are full, which ends the loop; each new particle
        // is the last record.
        while (fresh->emitParticle()) {
            const CCParticle& p = fresh->particles()[fresh->getParticleCount() - 1];
            minX = std::fmin(minX, p.pos.x);
            maxX = std::fmax(maxX, p.pos.x);
            EXPECT_GE(p.timeToLive, 30.0f);
            EXPECT_LE(p.timeToLive, 60.0f);
        }
        EXPECT_GE(minX, -240.0f);
        EXPECT_LE(maxX, 240.0f);
        // These bounds show the seeded spread reaches well into both halves of the ±240 range.
        EXPECT_LT(minX, -150.0f);
        EXPECT_GT(maxX, 150.0f);
    }
    director->setWinSizeInPoints(oldSize);

    std::vector<float> sizes;
    for (int frame = 0; frame < 240; ++frame) { // 12 s at 20 frames per second
        snow->update(0.05f);
        if (frame == 0) continue;
        ASSERT_LE(snow->getParticleCount(), 100u);
        for (unsigned i = 0; i < snow->getParticleCount(); ++i) {
            const CCParticle& p = snow->particles()[i];
            // Alpha may not pass 1 while flakes fade, and each life stays inside the preset's 30
            // to 60 s.
            ASSERT_LE(p.color.a, 1.0f);
            ASSERT_GE(p.timeToLive, 0.0f);
            ASSERT_LE(p.timeToLive, 60.0f);
        }
    }
    EXPECT_EQ(snow->getParticleCount(), 100u); // 10 per second fills 100 in about 10 s
    // Particle 0 came out in the first frames with a life of at least 30 s, so after 13 s it is
    // still the same flake; an unchanged size means flakes keep one size.
    float size = snow->particles()[0].size;
    for (int i = 0; i < 20; ++i)
        snow->update(0.05f);
    EXPECT_FLOAT_EQ(snow->particles()[0].size, size);
}

TEST(ParticlePresets, BurstStopsAfterItsTenthOfASecond) {
    System<CCParticleBurst> burst(50);
    ASSERT_TRUE(burst.ok);
    // 500 per second over 0.1 s asks for 50, which is the capacity.
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 500);
    for (int i = 0; i < 10; ++i)
        burst->update(0.02f);
    // Ten updates of 0.02 s make 0.2 s, past the 0.1 s duration.
    EXPECT_FALSE(burst->isActive());
    unsigned count = burst->getParticleCount();
    EXPECT_LE(count, 50u);
    EXPECT_GT(count, 0u);
    for (int i = 0; i < 400; ++i) // 8 s: every life (3 to 7 s) has ended
        burst->update(0.02f);
    EXPECT_EQ(burst->getParticleCount(), 0u);
}

} // namespace
