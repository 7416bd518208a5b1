/*
 * Spawners count turn starts and, each time the count reaches their rate, put a pick-up on their
 * spot, provided the previous pick-up is gone and no fixture other than a category-2 sensor covers
 * the spot. A pick-up is a sensor circle. The first living, unprotected, non-enemy pawn to touch
 * it gets a power-up from the running mission's manager. The pick-up then calls setTaken on its
 * spawner and posts its own removal. The spawner keeps a plain pointer to its pick-up and clears
 * it in its next update, at shutdown or at clean-up; the pick-up holds its spawner through
 * CCRetained.
 */
#include "game/objects/KVPowerupSpawner.h"

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVPowerupPickupV.h"
#include "game/pawns/KVPawn.h"
#include "game/powerups/KVPowerupManager.h"
#include "game/world/KVPhysWorld.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotificationCenter;

namespace {

// Fixtures whose only category is this bit, such as waiting pick-ups, never count as covering a
// spot.
constexpr std::uint16_t kPowerupSpawnerSensorCategory = 0x0002;

// Finds a fixture with a category bit besides 2 over the spot; circles by their centre.
class SpotQuery : public b2QueryCallback {
public:
    explicit SpotQuery(const b2Vec2& centre) : m_centre(centre) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // Category bits of exactly 0x0002, or 0, are skipped and the query goes on. A fixture with
        // 0x0003 keeps bit 0x0001 and is checked.
        if ((fixture->GetFilterData().categoryBits & ~kPowerupSpawnerSensorCategory) == 0) return true;
        // A circle counts only when its body's position is nearer than its radius plus 0.625 m.
        // With radius 0.5 the reach is 1.125 m, so a body 1.2 m away is ignored even though its
        // box overlaps the spot.
        if (fixture->GetShape()->GetType() == b2Shape::e_circle) {
            const float reach = fixture->GetShape()->m_radius + KVPowerupSpawner::kSpotHalfSize;
            if ((fixture->GetBody()->GetPosition() - m_centre).Length() >= reach) return true;
        }
        // Any other shape whose box overlaps the spot counts as covered, and returning false stops
        // the query at the first hit.
        covered = true;
        return false;
    }
    bool covered = false;

private:
    b2Vec2 m_centre;
};

} // namespace

// ---- KVPowerupSpawner ----

bool KVPowerupSpawner::initWithRect(float x, float y, float size) {
    (void)x;
    (void)y;
    (void)size;
    return KVActor::init();
}

bool KVPowerupSpawner::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    if (properties == nullptr) {
        kvengine::logDebugMessage("KVPowerupSpawner: no object dictionary");
        return false;
    }
    // A "SpawnRate" below 1 would let every turn start spawn or never reach the count, so it is
    // raised to 1.
    kvobjects::placeAtTileCentre(properties, this);
    m_spawnRate = kvobjects::intProperty(properties, "SpawnRate");
    if (m_spawnRate < 1) {
        kvengine::logDebugMessage("KVPowerupSpawner: \"SpawnRate\" %d taken as 1", m_spawnRate);
        m_spawnRate = 1;
    }
    m_counter = 0;
    m_taken = false;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Spawning is driven only by onStartTurn; the spawner has no timer of its own.
    centre->addObserver(this, notification_selector(KVPowerupSpawner::onStartTurn), EVENT_START_TURN);
    centre->addObserver(this, notification_selector(KVPowerupSpawner::onGameShutdown), EVENT_GAME_SHUTDOWN);
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

void KVPowerupSpawner::cleanupBeforeDelete() {
    // The pointer is not retained, so clearing it is all that is needed.
    m_pickup = nullptr;
    KVActor::cleanupBeforeDelete();
}

void KVPowerupSpawner::onGameShutdown(kvengine::CCNotification* notification) {
    (void)notification;
    m_pickup = nullptr;
}

bool KVPowerupSpawner::isSpotCovered() const {
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    b2World* world = physics != nullptr ? physics->getWorld() : nullptr;
    if (world == nullptr) return false;
    const b2Vec2 centre(positionX, positionY);
    SpotQuery query(centre);
    b2AABB box;
    box.lowerBound = centre - b2Vec2(kSpotHalfSize, kSpotHalfSize);
    box.upperBound = centre + b2Vec2(kSpotHalfSize, kSpotHalfSize);
    world->QueryAABB(&query, box);
    return query.covered;
}

void KVPowerupSpawner::onStartTurn(kvengine::CCNotification* notification) {
    (void)notification;
    // With rate 3 the counter reads 1 and 2 and returns, then reaches 3 on the third start. It
    // resets even when the spawn is blocked, so a blocked spot waits another full period.
    if (++m_counter < m_spawnRate) return;
    m_counter = 0;
    if (m_pickup != nullptr || isSpotCovered()) return;
    auto* pickup = new KVPowerupPickup();
    // A failed init leaves m_pickup null, so the next full period tries again.
    if (pickup->initWithSpawner(this)) m_pickup = pickup;
    // The game model keeps it from its announcement on.
    pickup->release();
}

void KVPowerupSpawner::update(float dt) {
    (void)dt;
    // setTaken only raises a flag from the contact; the pointer is cleared here, which lets the
    // next period spawn again.
    if (!m_taken) return;
    m_pickup = nullptr;
    m_taken = false;
}

// ---- KVPowerupPickup ----

void KVPowerupPickup::setSpawner(KVPowerupSpawner* spawner) {
    m_spawner = spawner;
}

bool KVPowerupPickup::initWithSpawner(KVPowerupSpawner* spawner) {
    if (!KVActor::init()) return false;
    if (spawner == nullptr) {
        kvengine::logDebugMessage("KVPowerupPickup: no spawner");
        return false;
    }
    setSpawner(spawner);
    // The pick-up sits exactly on the spot, and its sensor radius equals the spot's half size.
    positionX = spawner->positionX;
    positionY = spawner->positionY;
    kvobjects::CircleFixture sensor;
    sensor.radius = KVPowerupSpawner::kSpotHalfSize;
    sensor.sensor = true;
    // Category 2 keeps this sensor from blocking isSpotCovered for any spawner.
    sensor.categoryBits = kPowerupSpawnerSensorCategory;
    m_body = kvobjects::createCircleBody(this, true, positionX, positionY, {sensor}, "KVPowerupPickup");
    // On failure nothing is announced and no observer is added.
    if (m_body == nullptr) return false;
    kvobjects::post(EVENT_NEW_ACTOR, this);
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVPowerupPickup::onGameShutdown), EVENT_GAME_SHUTDOWN);
    return true;
}

void KVPowerupPickup::onGameShutdown(kvengine::CCNotification* notification) {
    (void)notification;
    setSpawner(nullptr);
}

void KVPowerupPickup::cleanupBeforeDelete() {
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    setSpawner(nullptr);
    KVActor::cleanupBeforeDelete();
}

bool KVPowerupPickup::beginContact(KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    // The removed flag rejects a second contact in the same step. Non-pawns pass through without
    // effect.
    if (removed || other == nullptr || !other->isKindOf("KVPawn")) return false;
    auto* pawn = static_cast<KVPawn*>(other);
    // Enemies and dead or protected pawns leave the pick-up in place for a later touch.
    if (pawn->isEnemy() || pawn->isDead() || pawn->isProtected()) return false;
    auto* mission = dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
    KVPowerupManager* manager = mission != nullptr ? mission->getPowerupManager() : nullptr;
    // Without a manager the pick-up is still consumed and removed; only a log notes that no
    // power-up was given.
    if (manager != nullptr)
        manager->givePowerup(pawn);
    else
        kvengine::logDebugMessage("KVPowerupPickup: taken where no mission hands out power-ups");
    // The spawner is null after shutdown, so no spawner is told.
    if (m_spawner != nullptr) m_spawner->setTaken();
    // At once: a second pawn touching it in the same step finds it gone.
    removed = true;
    kvobjects::post(EVENT_REMOVE_ACTOR, this);
    return true;
}

// ---- KVPowerupPickupV ----

bool KVPowerupPickupV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // The model's kind is checked before the base init, so a wrong model is rejected without any
    // base setup.
    if (model == nullptr || !model->isKindOf("KVPowerupPickup")) {
        kvengine::logDebugMessage("KVPowerupPickupV::initWithActor: the model is not a power-up pick-up");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    kvengine::CCSprite* sprite = kvengine::CCSprite::createWithSpriteFrameName("powerup.png");
    if (sprite == nullptr) {
        kvengine::logDebugMessage("KVPowerupPickupV: no frame powerup.png");
        return false;
    }
    // The model position is multiplied by 32, so (2.5, 4) is drawn at (80, 128).
    sprite->setPosition(kvengine::CCPoint(model->positionX * 32.0f, model->positionY * 32.0f));
    kvengine::CCNode* sheet = host != nullptr ? host->viewSheet("low_sfx_51_ss") : nullptr;
    // A missing sheet is only logged: the sprite is still stored and init succeeds, though the
    // sprite is not added to any sheet.
    if (sheet != nullptr)
        sheet->addChildAtZ(sprite, kZ);
    else
        kvengine::logDebugMessage("KVPowerupPickupV: no sheet \"low_sfx_51_ss\" to draw in");
    setSprite(sprite);
    return true;
}
