// The views of the vortex and of the geyser.
#include <cmath>

#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/effects/CCParticleExamples.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVGeyser.h"
#include "game/objects/KVGeyserV.h"
#include "game/objects/KVVortex.h"
#include "game/objects/KVVortexV.h"

using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// Model metres become view points at this rate. The geyser emitter uses it for positions, spread
// and particle life.
constexpr float kHazardViewsPointsPerMetre = 32.0f;
constexpr float kHazardViewsDegreesPerRadian = 57.29578f;
constexpr const char* kVortexSheet = "low_sfx_51_ss";
// Seconds per full turn of each ring, outer first, and their depths.
constexpr float kRingTurnSeconds[KVVortexV::kRings] = {8.0f, 4.0f, 1.2f, 0.7f};
// Ring 0 is the outermost, slowest ring at depth 13. Ring 3 turns once every 0.7 s at depth 10.
constexpr int kRingZ[KVVortexV::kRings] = {13, 12, 11, 10};

// Geyser particles.
constexpr float kParticlesPerSquareMetre = 5.0f;
// This is the speed in points per second used at init, before power is applied. onPostLoadGame
// replaces it with power × kSpeedPerPower.
constexpr float kStartSpeed = 100.0f;
constexpr float kSpeedPerPower = 100.0f;
// Life is height in points ÷ speed × 0.93. Example: a 4 m tall geyser is 128 points, which at 100
// points a second gives 1.28 s × 0.93 ≈ 1.19 s.
constexpr float kLifeShare = 0.93f;
constexpr float kLifeVariance = 0.2f;

// These are the sum of capacities and the count of geyser views that made an emitter. They rise in
// initWithActor and fall once in cleanupBeforeDelete.
unsigned g_particleTotal = 0;
int g_geyserViews = 0;

unsigned particlesFor(const KVGeyser* geyser) {
    const float n = geyser->getWidth() * geyser->getHeight() * kParticlesPerSquareMetre;
    // Example: 3 m × 2 m × 5 gives 30 particles. A 0.3 m × 0.5 m geyser gives 0.75, which becomes
    // 0, and so does a non-finite size. Init then fails.
    return n >= 1.0f && std::isfinite(n) ? static_cast<unsigned>(n) : 0u;
}

} // namespace

// ---- KVVortexV ----

bool KVVortexV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVVortex")) {
        kvengine::logDebugMessage("KVVortexV::initWithActor: the model is not a vortex");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    // A missing sheet is only logged. The rings are still made and spin, but are added to no node.
    kvengine::CCNode* sheet = host != nullptr ? host->viewSheet(kVortexSheet) : nullptr;
    if (sheet == nullptr) kvengine::logDebugMessage("KVVortexV: no sheet \"%s\" to draw in", kVortexSheet);
    const CCPoint at(model->positionX * kHazardViewsPointsPerMetre,
                     model->positionY * kHazardViewsPointsPerMetre);
    // Ring i uses frame "vortex-i.png" and turns a full 360 degrees every kRingTurnSeconds[i],
    // forever.
    for (int i = 0; i < kRings; ++i) {
        const std::string frame = "vortex-" + std::to_string(i) + ".png";
        CCSprite* ring = CCSprite::createWithSpriteFrameName(frame.c_str());
        if (ring == nullptr) {
            kvengine::logDebugMessage("KVVortexV: no frame %s", frame.c_str());
            // One missing frame fails the whole init.
            return false;
        }
        m_rings[i] = ring;
        ring->setPosition(at);
        if (sheet != nullptr) sheet->addChildAtZ(ring, kRingZ[i]);
        ring->runAction(kvengine::CCRepeatForever::createWithAction(
            kvengine::CCRotateBy::createWithDurationAngle(kRingTurnSeconds[i], 360.0f)));
    }
    // The outer ring becomes the base view's sprite.
    setSprite(m_rings[0]);
    return true;
}

CCSprite* KVVortexV::getRing(int index) const {
    return index >= 0 && index < kRings ? m_rings[index].get() : nullptr;
}

void KVVortexV::onRemoveActor(kvengine::CCNotification* notification) {
    // The view holds a reference to itself for the rest of the call, so it stays valid while the
    // base removal below takes it off the layer's list.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    for (CCSprite* ring : m_rings)
        if (ring != nullptr && ring->getParent() != nullptr) ring->removeFromParent(true);
    // Without attachment only the rings come down.
    if (m_attached) KVActorV::onRemoveActor(notification);
}

void KVVortexV::cleanupBeforeDelete() {
    for (kvengine::CCRetained<CCSprite>& ring : m_rings)
        ring.reset();
    KVActorV::cleanupBeforeDelete();
}

// ---- KVGeyserV ----

unsigned KVGeyserV::sharedParticleTotal() {
    return g_particleTotal;
}

int KVGeyserV::viewCount() {
    return g_geyserViews;
}

bool KVGeyserV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVGeyser")) {
        kvengine::logDebugMessage("KVGeyserV::initWithActor: the model is not a geyser");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    auto* geyser = static_cast<KVGeyser*>(model);
    // Capacity is fixed here from the rectangle's area. Power plays no part in it.
    m_capacity = particlesFor(geyser);
    if (m_capacity == 0) {
        kvengine::logDebugMessage("KVGeyserV: a geyser too small for any particle");
        return false;
    }
    auto* emitter = new kvengine::CCParticleSnow();
    if (!emitter->initWithTotalParticles(m_capacity)) return false; // it released itself
    m_emitter.adopt(emitter);
    // Counting happens only once the emitter exists, and init cannot fail after this point.
    // cleanupBeforeDelete therefore subtracts exactly what was added here.
    m_counted = true;
    g_geyserViews += 1;
    g_particleTotal += m_capacity;

    const float width = geyser->getWidth(), height = geyser->getHeight();
    const float a = geyser->getPushAngle();
    // With push angle a, an unrotated geyser has a = π/2, which gives rotation 0. The emitter's
    // 90° emission angle then points straight up the rectangle.
    emitter->setRotation(90.0f - a * kHazardViewsDegreesPerRadian);
    // turn is the body's own angle. The emitter sits half the width along the body's x axis from
    // the geyser position. Example: a = π/2 gives turn 0, so the base is (x + w/2, y).
    const float turn = a - 1.5707964f;
    const float baseX = geyser->positionX + width / 2.0f * std::cos(turn);
    const float baseY = geyser->positionY + width / 2.0f * std::sin(turn);
    emitter->setPosition(CCPoint(baseX * kHazardViewsPointsPerMetre, baseY * kHazardViewsPointsPerMetre));
    // Spawn points spread ±w/2 in points along the emitter's x axis, covering the rectangle's
    // width.
    emitter->setPosVar(CCPoint(width / 2.0f * kHazardViewsPointsPerMetre, 0.0f));
    emitter->setStartSize(5.0f);
    emitter->setStartSizeVar(1.0f);
    emitter->setGravity(CCPoint(0.0f, 10.0f));
    emitter->setAngle(90.0f);
    emitter->setAngleVar(1.0f);
    emitter->setSpeed(kStartSpeed);
    emitter->setSpeedVar(0.0f);
    const float life = height * kHazardViewsPointsPerMetre / kStartSpeed * kLifeShare;
    emitter->setLife(life);
    emitter->setLifeVar(kLifeVariance);
    // The rate is capacity ÷ life, so the live count settles near capacity. Example: 30 particles
    // over 1.19 s is about 25 a second.
    emitter->setEmissionRate(life > 0.0f ? static_cast<float>(m_capacity) / life : 0.0f);
    kvengine::CCResourceIndex* index = kvengine::CCResourceIndex::getInstance();
    // The texture is loaded only when the resource index lists the file. Otherwise the failure is
    // only logged.
    kvengine::CCTexture2D* texture = index->containsFileName("plankton.png")
                                         ? kvengine::CCTextureCache::getInstance()->addImage(
                                               index->pathForFileName("plankton.png").c_str())
                                         : nullptr;
    if (texture != nullptr)
        emitter->setTexture(texture);
    else
        kvengine::logDebugMessage("KVGeyserV: no picture plankton.png");
    emitter->setPositionType(kvengine::CCParticleSystem::kPositionTypeGrouped);
    emitter->setBlendAdditive(true);
    // The emitter goes into the host object when that is a node. Otherwise it is shown nowhere,
    // and only logged.
    if (auto* layer = dynamic_cast<kvengine::CCNode*>(m_hostObject.get()))
        layer->addChild(emitter);
    else
        kvengine::logDebugMessage("KVGeyserV: no layer to show the plankton in");
    // Speed, life and the budget share depend on power, which is set from level parameters. They
    // are redone once the level has loaded.
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVGeyserV::onPostLoadGame),
                                                     EVENT_POST_LOAD_GAME);
    return true;
}

void KVGeyserV::onPostLoadGame(kvengine::CCNotification* notification) {
    (void)notification;
    if (m_emitter == nullptr || m_model == nullptr) return;
    auto* geyser = static_cast<KVGeyser*>(m_model.get());
    // Example: "power:3" gives power 1.5 and 150 points a second. A 4 m height then gives 128 ÷
    // 150 × 0.93 ≈ 0.79 s of life.
    const float speed = geyser->getPower() * kSpeedPerPower;
    m_emitter->setSpeed(speed);
    m_emitter->setSpeedVar(0.0f);
    // A power of 0 or less gives zero life and zero emission.
    const float life =
        speed > 0.0f ? geyser->getHeight() * kHazardViewsPointsPerMetre / speed * kLifeShare : 0.0f;
    m_emitter->setLife(life);
    m_emitter->setLifeVar(kLifeVariance);
    unsigned limit = m_capacity;
    // Each view takes its share when its own post-load runs, against the total counted at that
    // moment. Example: capacities 1200 and 600 make 1800 > 1500, so the shares are 1000 and 500.
    if (g_particleTotal > kParticleBudget) {
        // This emitter's share of the budget, in proportion to its capacity; at least one.
        const unsigned share = static_cast<unsigned>(static_cast<unsigned long long>(kParticleBudget) *
                                                     m_capacity / g_particleTotal);
        limit = share < 1u ? 1u : share;
    }
    // Total and rate are set together, so the limited emitter keeps the same fill time as the full
    // one.
    m_emitter->setTotalParticles(limit);
    m_emitter->setEmissionRate(life > 0.0f ? static_cast<float>(limit) / life : 0.0f);
    // The restart makes the new speed, life and limit apply from a fresh start.
    m_emitter->resetSystem();
}

void KVGeyserV::onRemoveActor(kvengine::CCNotification* notification) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // As in the vortex view, the self-hold keeps the view valid through the base removal. The
    // emitter leaves the layer first.
    if (m_emitter != nullptr && m_emitter->getParent() != nullptr) m_emitter->removeFromParent(true);
    if (m_attached) KVActorV::onRemoveActor(notification);
}

void KVGeyserV::cleanupBeforeDelete() {
    // The flag makes a second clean-up subtract nothing.
    if (m_counted) {
        g_particleTotal -= m_capacity;
        g_geyserViews -= 1;
        m_counted = false;
    }
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    if (m_emitter != nullptr) {
        if (m_emitter->getParent() != nullptr) m_emitter->removeFromParent(true);
    }
    m_emitter.reset();
    KVActorV::cleanupBeforeDelete();
}
