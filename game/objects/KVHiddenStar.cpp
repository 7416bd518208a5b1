/*
 * Sets up an invisible round sensor from tile-map properties and rewards the first living
 * KVKelvoPlayer pawn that touches it: full health and full stamina. It then posts its own removal.
 * Init also places a power-up spawner at the same spot when the profile's hidden lock for the
 * running mission and chapter is zero. The body is made in initWithDictionary and destroyed either
 * when removal takes effect or at clean-up. m_body is nulled after each destruction.
 */
#include "game/objects/KVHiddenStar.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/objects/KVPowerupSpawner.h"
#include "game/pawns/KVPawn.h"

namespace {

constexpr std::uint16_t kSensorCategory = 0x0002;

bool foundBefore() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    KVPlayerParameters* profile = KVPlayerParameters::existingInstance();
    // Without a game setup or player profile the star counts as not found before.
    if (setup == nullptr || profile == nullptr) return false;
    return profile->getMissionHiddenLock(kvdata::textOf(setup->getMissionName()),
                                         kvdata::textOf(setup->getChapterName())) == 0;
}

} // namespace

bool KVHiddenStar::initWithRect(float x, float y, float width, float height) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    return KVActor::init();
}

bool KVHiddenStar::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    if (kvobjects::worldForObject(properties, "KVHiddenStar") == nullptr) return false;
    if (foundBefore()) {
        // This writes into the star's own dictionary before the spawner reads it, so the spawner
        // gets SpawnRate 1 and keeps the star's other properties.
        kvdata::setText(properties, "SpawnRate", "1");
        auto* spawner = new KVPowerupSpawner();
        // A failed spawner is only logged. The star is still set up.
        if (!spawner->initWithDictionary(properties))
            kvengine::logDebugMessage("KVHiddenStar: no power-up spawner at the star found before");
        // The game model keeps it from its announcement on.
        spawner->release();
    }
    kvobjects::placeAtTileCentre(properties, this);
    // Example: a width of 64 pixels gives 32 pixels ÷ kPixelsPerMetre as the radius.
    m_radius =
        static_cast<float>(kvobjects::intProperty(properties, "width")) / 2.0f / kvobjects::kPixelsPerMetre;
    kvobjects::CircleFixture sensor;
    sensor.radius = m_radius;
    sensor.sensor = true;
    sensor.categoryBits = kSensorCategory;
    m_body = kvobjects::createCircleBody(this, false, positionX, positionY, {sensor}, "KVHiddenStar");
    // A star without a body is not announced.
    if (m_body == nullptr) return false;
    m_found = false;
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVHiddenStar::beginContact(KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    // m_found and removed stop a second reward during the same step or after removal. Only
    // KVKelvoPlayer pawns qualify.
    if (m_found || removed || other == nullptr || !other->isKindOf("KVKelvoPlayer")) return false;
    auto* pawn = static_cast<KVPawn*>(other);
    // A knocked-out or fallen kelvo sliding over it finds nothing: it is leaving the board, and the
    // star waits for the living.
    if (pawn->isDead() || pawn->isRemoved()) return false;
    // Once: a second creature in the same step finds nothing.
    m_found = true;
    pawn->healFully();
    // Stamina is set to the pawn's own maximum.
    pawn->setStamina(pawn->getMaxSP());
    kvobjects::post(EVENT_HIDDEN_STAR_FOUND, pawn);
    // The star asks for its own removal. The body goes in onRemoveActor once the base marks it
    // removed.
    kvobjects::post(EVENT_REMOVE_ACTOR, this);
    return true;
}

void KVHiddenStar::onRemoveActor(kvengine::CCNotification* notification) {
    KVActor::onRemoveActor(notification);
    // A notification that does not mark this star removed leaves the body in place.
    if (!removed) return;
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
}

void KVHiddenStar::cleanupBeforeDelete() {
    // If removal already destroyed the body, m_body is null here.
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    KVActor::cleanupBeforeDelete();
}
