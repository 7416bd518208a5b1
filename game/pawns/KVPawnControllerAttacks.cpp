// The pawn controller's attack side: damage modes and their targets, the distance and area
// attacks, and the opponent search with its line of sight.
#include "game/pawns/KVPawnController.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVAOEAttack.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManagerBusy.h"
#include "game/world/KVDebugPrimitive.h"
#include "game/world/KVPhysWorld.h"
#include "game/world/KVRayCastClosestCallback.h"

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

namespace {

// Projectile sensors are category 2: they never hide anything.
constexpr uint16 kSightMask = 0xFFFF & ~0x0002;
// Each debug sight ray drawn by isRayClear stays on screen for this lifetime, passed as the first
// argument of the line primitive.
constexpr float kDebugLineLifetime = 5.0f;

// Posts through the shared notification centre; the object defaults to null for broadcasts such as
// EVENT_STOP_FUGU that carry no pawn.
void pawnControllerAttacksPost(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// Sight rays are drawn only when a game setup already exists and its DrawDebugAI flag is set; with
// no setup nothing is drawn.
bool drawsDebugRays() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    return setup != nullptr && setup->getConfigBool("DrawDebugAI");
}

// The closest-hit callback that passes over the fixtures of one body: the side rays start exactly
// on the rim of the looking pawn's own 5-pixel probe, which Box2D reports as a hit at the start.
class SightCallback : public KVRayCastClosestCallback {
public:
    // A null looker skips nothing, so every fixture is judged as by the base closest-hit callback.
    explicit SightCallback(const b2Body* looker) : m_looker(looker) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        // Returning -1 makes Box2D ignore this fixture and keep the ray going, so the looker's own
        // fixtures never block its sight.
        if (m_looker != nullptr && fixture->GetBody() == m_looker) return -1.0f;
        return KVRayCastClosestCallback::ReportFixture(fixture, point, normal, fraction);
    }

private:
    const b2Body* m_looker;
};

// A ray is clear when it meets nothing, or when the first thing it meets is the target.
bool isRayClear(b2World* world, const b2Body* looker, KVActor* target, const b2Vec2& from, const b2Vec2& to,
                bool draw) {
    // The line is drawn before the zero-length test, so even a degenerate ray shows up when
    // debugging.
    if (draw) KVDebugPrimitive::createLine(kDebugLineLifetime, from.x, from.y, to.x, to.y);
    // Box2D refuses a ray of length zero; a point sees itself.
    if (!((to - from).LengthSquared() > 0.0f)) return true;
    // The looker is passed so its own body is skipped, and the mask leaves out projectile sensors.
    SightCallback callback(looker);
    callback.categoryMask = kSightMask;
    world->RayCast(&callback, from, to);
    // With a null target, any hit blocks the ray; otherwise only the closest reported actor
    // matters, and it must be the target itself.
    return !callback.hit || (target != nullptr && callback.hitActor == target);
}

} // namespace

// ---- Damage modes ----

void KVPawnController::onPawnSelected(CCNotification* notification) {
    onDamageModeRequestOn(notification);
}

void KVPawnController::onPawnUnselected(CCNotification* notification) {
    onDamageModeRequestOff(notification);
}

// A spawn while selected rebuilds the mode: turning it off first is needed because the request to
// turn it on returns at once unless the mode is none.
void KVPawnController::onSpawnPawn(CCNotification* notification) {
    if (m_pawn == nullptr || !m_pawn->isSelected()) return;
    onDamageModeRequestOff(notification);
    onDamageModeRequestOn(notification);
}

void KVPawnController::onDamageModeRequestOn(CCNotification* notification) {
    (void)notification;
    // Nothing happens unless the pawn is selected, no mode is already on, and at least one attack
    // charge is left.
    if (m_pawn == nullptr || !m_pawn->isSelected() || m_damageMode != kDamageNone ||
        m_pawn->getAttackCharges() <= 0)
        return;
    KVPawn* pawn = m_pawn;
    // A pawn with both attacks always gets the distance mode; only the distance search asks for
    // line of sight.
    if (pawn->hasDistanceAttack()) {
        CCMutableArray<KVPawn*>* found =
            findOpponentsInRange(static_cast<float>(pawn->getRangeTarget()) * KVPawn::kMetresPerPixel, true);
        // With no target found the mode stays none and no event is posted.
        if (found->count() == 0) return;
        m_targets->removeAllObjects();
        for (KVPawn* target : *found)
            m_targets->addObject(target);
        m_damageMode = kDamageDistance;
        setTargetsHighlighted(true, m_targets);
    } else if (pawn->hasAOEAttack()) {
        const float radius = static_cast<float>(pawn->getRangeAoE()) * KVPawn::kMetresPerPixel;
        CCMutableArray<KVPawn*>* found = findOpponentsInRange(radius, false);
        if (found->count() == 0) return;
        m_targets->removeAllObjects();
        for (KVPawn* target : *found)
            m_targets->addObject(target);
        m_damageMode = kDamageArea;
        setTargetsHighlighted(true, m_targets);
        // The aiming preview gets the same targets; adopt keeps its reference, and a failed init
        // only releases it, while the area mode still stands.
        auto* preview = new KVAOEAttack();
        const kvengine::CCPoint at = pawnPosition();
        if (preview->initWithAttacker(at.x, at.y, pawn, KVAOEAttack::kPhaseAiming, radius, m_targets)) {
            m_areaPreview.adopt(preview);
        } else {
            preview->release();
        }
    } else {
        return;
    }
    // Reached only from the two branches that set a mode.
    pawnControllerAttacksPost(EVENT_DAMAGE_MODE_ON, pawn);
}

void KVPawnController::onDamageModeRequestOff(CCNotification* notification) {
    (void)notification;
    if (m_damageMode == kDamageNone) return;
    // Observers of the posts below may release this controller, so it keeps itself alive until the
    // method ends.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (m_damageMode == kDamageArea && m_areaPreview != nullptr) {
        // take hands the preview's reference to this method, which the release further down gives
        // back.
        KVAOEAttack* preview = m_areaPreview.take();
        // A launched preview goes on by itself; one still aiming is taken off the board.
        if (preview->getPhase() != KVAOEAttack::kPhaseLaunched)
            pawnControllerAttacksPost(EVENT_REMOVE_ACTOR, preview);
        preview->release();
    }
    m_damageMode = kDamageNone;
    if (m_pawn != nullptr) pawnControllerAttacksPost(EVENT_DAMAGE_MODE_OFF, m_pawn);
    if (m_targets != nullptr) {
        // The autoreleased copy keeps the pawns alive after m_targets is emptied, so
        // un-highlighting can run with the target list already clear.
        CCMutableArray<KVPawn*>* targets = CCMutableArray<KVPawn*>::createWithArray(m_targets);
        m_targets->removeAllObjects();
        setTargetsHighlighted(false, targets);
    }
}

void KVPawnController::setTargetsHighlighted(bool on, CCMutableArray<KVPawn*>* pawns) {
    if (pawns == nullptr) return;
    // The loop walks a copy so observers that change the passed array cannot disturb it.
    CCMutableArray<KVPawn*>* copy = CCMutableArray<KVPawn*>::createWithArray(pawns);
    for (KVPawn* pawn : *copy)
        pawnControllerAttacksPost(on ? EVENT_KELVO_HIGHLIGHT_ON : EVENT_KELVO_HIGHLIGHT_OFF, pawn);
}

// ---- Attacks ----

void KVPawnController::startDistanceAttack(KVPawn* target) {
    if (m_pawn == nullptr) return;
    if (target == nullptr) {
        kvengine::logDebugMessage("KVPawnController::startDistanceAttack: no target");
        return;
    }
    KVPawn* pawn = m_pawn;
    const kvengine::CCRetained<KVPawn> hold(pawn);
    pawnControllerAttacksPost(EVENT_STOP_FUGU);
    pawnControllerAttacksPost(EVENT_DISTANCE_ATTACK_ACTION_START, pawn);
    // The charge is spent here, when the attack starts, not when it lands.
    pawn->setAttackCharges(pawn->getAttackCharges() - 1);
    // Its own reason: the pawn's motion is another notice of the same pawn.
    KVBusyReason::announce(pawn, KVBusyReason::kDistanceAttack);
    float tx = 0.0f, ty = 0.0f;
    target->getPosition(&tx, &ty);
    // A body's position wins over the actor's stored one when the target has a body.
    if (target->getBody() != nullptr) {
        tx = target->getBody()->GetPosition().x;
        ty = target->getBody()->GetPosition().y;
    }
    const kvengine::CCPoint at = pawnPosition();
    if (pawn->isKindOf("KVKelvo"))
        orientToward(0.0f, 1.0f);
    else
        orientToward(-(ty - at.y), tx - at.x); // the crustaceans' sideways forward points at it
    // Nothing is fired here: the target point and the pending flag are left for later handling.
    m_distanceTarget = kvengine::CCPoint(tx, ty);
    m_distanceAimPending = true;
}

void KVPawnController::startAreaAttack() {
    if (m_pawn == nullptr) return;
    pawnControllerAttacksPost(EVENT_STOP_FUGU);
    pawnControllerAttacksPost(EVENT_AOE_ACTION_START, m_pawn);
    // Marking the preview as launched makes the mode switch-off that tapWhileSelected runs next
    // release it without removing it from the board.
    if (m_areaPreview != nullptr) m_areaPreview->setPhase(KVAOEAttack::kPhaseLaunched);
    m_waitingForUpright = true;
    orientToward(0.0f, 1.0f);
}

// ---- Opponents and sight ----

CCMutableArray<KVPawn*>* KVPawnController::findOpponentsInRange(float rangeMetres, bool needLineOfSight) {
    // The result is autoreleased, so callers do not own it; it is empty when the controller has no
    // pawn.
    auto* found = new CCMutableArray<KVPawn*>();
    found->autorelease();
    if (m_pawn == nullptr) return found;
    KVPawnManager* manager = KVPawnManager::getInstance();
    // A copy: the debug lines of the sight test are actors announced while the walk runs.
    CCMutableArray<KVPawn*>* opponents = CCMutableArray<KVPawn*>::createWithArray(
        m_pawn->isEnemy() ? manager->getPlayerPawns() : manager->getEnemyPawns());
    const kvengine::CCPoint at = pawnPosition();
    for (KVPawn* opponent : *opponents) {
        // Bosses are never targets.
        if (opponent->isBoss()) continue;
        float ox = 0.0f, oy = 0.0f;
        opponent->getPosition(&ox, &oy);
        // Centre-to-centre distance in metres; an opponent exactly at the range still counts.
        if (std::hypot(ox - at.x, oy - at.y) > rangeMetres) continue;
        if (needLineOfSight && !hasClearLineOfSight(kSightHalfWidth, opponent, at.x, at.y, ox, oy)) continue;
        found->addObject(opponent);
    }
    return found;
}

bool KVPawnController::hasClearLineOfSight(float halfWidth, KVActor* target, float fromX, float fromY,
                                           float toX, float toY) {
    // Without a physics world the line of sight is assumed clear.
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    b2World* world = physics != nullptr ? physics->getWorld() : nullptr;
    if (world == nullptr) return true;
    const bool draw = drawsDebugRays();
    const b2Body* looker = m_pawn != nullptr ? m_pawn->getBody() : nullptr;
    const b2Vec2 from(fromX, fromY);
    const b2Vec2 to(toX, toY);
    // The centre ray is tested first, and any blocked ray fails the whole test.
    if (!isRayClear(world, looker, target, from, to, draw)) return false;
    b2Vec2 side(to.y - from.y, -(to.x - from.x)); // the direction turned by -90 degrees
    // Normalize returns the old length; when the two points coincide there is no side direction
    // and the centre ray has already passed.
    if (!(side.Normalize() > 0.0f)) return true;
    // Example: from (0,0) to (4,0) gives a side of (0,-4), normalised to (0,-1), so the two extra
    // rays run parallel to the centre ray, halfWidth off on each side.
    side *= halfWidth;
    if (!isRayClear(world, looker, target, from + side, to + side, draw)) return false;
    return isRayClear(world, looker, target, from - side, to - side, draw);
}

bool KVPawnController::canSeeTarget(KVPawn* target) {
    if (m_pawn == nullptr || target == nullptr) return false;
    const kvengine::CCPoint at = pawnPosition();
    float tx = 0.0f, ty = 0.0f;
    target->getPosition(&tx, &ty);
    // The half-width is the looker's radius less one pixel, so the side rays run just inside its
    // rim; a 5-pixel radius gives 4 pixels.
    return hasClearLineOfSight((m_pawn->getRadius() - 1.0f) * KVPawn::kMetresPerPixel, target, at.x, at.y, tx,
                               ty);
}

bool KVPawnController::hasAreaTargets() {
    if (m_pawn == nullptr) return false;
    // Uses the same search as the area mode, with no sight test, and the distance check below asks
    // for sight; these two queries report whether each mode could find targets.
    return findOpponentsInRange(static_cast<float>(m_pawn->getRangeAoE()) * KVPawn::kMetresPerPixel, false)
               ->count() > 0;
}

bool KVPawnController::hasDistanceTargets() {
    if (m_pawn == nullptr) return false;
    return findOpponentsInRange(static_cast<float>(m_pawn->getRangeTarget()) * KVPawn::kMetresPerPixel, true)
               ->count() > 0;
}
