/*
 * Brings a fallen kelvo back for a player side. scheduleRespawn records the kelvo's type name,
 * helmet name, stamina and owner index. The next update tick spends that record by making a
 * KVKelvoPlayer at a random free spawn point. The pawn list methods do nothing here, so hasPawn is
 * always false and onRemoveActor only passes this player's own removal to the base. Observers are
 * registered in initWithModel and removed in cleanupBeforeDelete.
 */
#include "game/pawns/KVPlayer.h"

#include <vector>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVHelmet.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVSpawnPoints.h"
#include "game/world/KVPhysWorld.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCString;

namespace {

// With no physics world every point counts as free; otherwise a point is free only when no fixture
// lies within kSpawnHalfSize of it.
bool isSpotFree(const CCPoint& point) {
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    if (physics == nullptr || physics->getWorld() == nullptr) return true;
    return physics->queryAnyFixtureNear(b2Vec2(point.x, point.y), KVPlayer::kSpawnHalfSize) == nullptr;
}

} // namespace

bool KVPlayer::initWithModel(KVSpawnPoints* model) {
    if (model == nullptr) {
        kvengine::logDebugMessage("KVPlayer::initWithModel: no model");
        return false;
    }
    if (!KVActor::init()) return false;
    m_modelObject = model->spawnPointsOwner();
    m_model = model;
    m_respawnPending = 0;
    m_respawnStamina = 0;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVPlayer::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVPlayer::onGameShutdown), EVENT_GAME_SHUTDOWN);
    centre->postNotification(EVENT_NEW_ACTOR, this);
    return true;
}

void KVPlayer::addPawn(KVPawn* pawn) {
    (void)pawn;
}

bool KVPlayer::hasPawn(KVPawn* pawn) {
    (void)pawn;
    return false;
}

void KVPlayer::removePawn(KVPawn* pawn) {
    (void)pawn;
}

void KVPlayer::onGameShutdown(CCNotification* notification) {
    (void)notification;
}

void KVPlayer::onRemoveActor(CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    // Its own removal goes to the base; after that only KVKelvoPlayer objects that the pawn list
    // holds are taken out of it.
    if (object == this) KVActor::onRemoveActor(notification);
    if (object == nullptr || !object->isKindOf("KVKelvoPlayer")) return;
    auto* pawn = static_cast<KVPawn*>(object);
    if (hasPawn(pawn)) removePawn(pawn);
}

void KVPlayer::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_model = nullptr;
    m_modelObject.reset();
    m_respawnName.reset();
    m_respawnHelmet.reset();
    KVActor::cleanupBeforeDelete();
}

void KVPlayer::scheduleRespawn(KVPawn* pawn) {
    // The record holds one kelvo: a second call before the next update overwrites it, so only the
    // last kelvo scheduled comes back.
    m_respawnPending = 1;
    m_respawnName = pawn->getTypeName();
    CCString* helmet = nullptr;
    if (pawn->isKindOf("KVKelvo")) {
        KVHelmet* worn = static_cast<KVKelvo*>(pawn)->getHelmet();
        // Only a kelvo can carry a helmet; any other pawn, or a bare kelvo, comes back with a null
        // helmet name.
        if (worn != nullptr) helmet = worn->getHelmetName();
    }
    m_respawnHelmet = helmet;
    m_respawnStamina = pawn->getStamina();
    m_respawnOwnerIndex = pawn->getOwnerIndex();
}

void KVPlayer::update(float dt) {
    (void)dt;
    if (m_respawnPending == 0) return;
    // Cleared first, so a respawn that finds no model, no spot or a failed init is not tried again
    // next frame.
    m_respawnPending = 0;
    if (m_model == nullptr) return;
    std::vector<CCPoint> candidates = m_model->getSpawnPoints();
    // The player spawn points are used only when the map gives no general ones.
    if (candidates.empty()) candidates = m_model->getPlayerSpawnPoints();
    const int n = static_cast<int>(candidates.size());
    if (n == 0) {
        // Nowhere to come back: the kelvo stays out, as a fall in a solo mission does.
        kvengine::logDebugMessage("KVPlayer: no spawn point on this map, %s is not brought back",
                                  m_respawnName != nullptr ? m_respawnName->c_str() : "the kelvo");
        return;
    }
    const CCPoint* spot = nullptr;
    // Draws are made with replacement, so a candidate may be tried twice; with 3 candidates, at
    // most 4 draws are made before the fallback below.
    for (int attempt = 0; attempt <= n && spot == nullptr; ++attempt) {
        const CCPoint& candidate = candidates[static_cast<size_t>(kvengine::CCRandom::next() % n)];
        if (isSpotFree(candidate)) spot = &candidate;
    }
    // Every spot taken: the kelvo comes back anyway, and the physics pushes the bodies apart.
    if (spot == nullptr) spot = &candidates[static_cast<size_t>(kvengine::CCRandom::next() % n)];

    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    auto* kelvo = new KVKelvoPlayer();
    if (kelvo->initForPlayer(spot->x, spot->y, m_model->spawnPointsModel(), m_respawnName, this,
                             m_respawnHelmet)) {
        addPawn(kelvo);
        kelvo->setStamina(m_respawnStamina);
        kelvo->setOwnerIndex(m_respawnOwnerIndex);
    } else {
        kvengine::logDebugMessage("KVPlayer: %s could not be brought back",
                                  m_respawnName != nullptr ? m_respawnName->c_str() : "the kelvo");
    }
    // Drops the reference taken by new, whether init succeeded or not; the kelvo lives on only
    // through references taken during init or addPawn.
    kelvo->release();
}
