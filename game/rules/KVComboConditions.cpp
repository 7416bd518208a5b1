/*
 * Combo conditions listen to game notifications (action events, pawn falls, bounces and actor
 * removals) and track, per combo rule, whether its pattern has happened. Each constructor
 * subscribes its handlers. The handlers update the condition's own counts and flags, set the
 * combo's counter or pawn, and add pawns to the combo. isMet reports the result, and in some
 * classes it also consumes that result. reset clears the state for the next move. The achievement
 * variants never report met; instead they post their own achievement notifications. A factory at
 * the end picks the class from the combo's type.
 */
#include "game/rules/KVComboConditions.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVActionEvent.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;

namespace {

// The one place that reaches the shared notification centre. Every observer registration and every
// post in this file goes through it.
CCNotificationCenter* comboConditionsCentre() {
    return CCNotificationCenter::getInstance();
}

// Gives null both for null and for any object not of kind "KVPawn". Callers can therefore pass
// actors or notification objects of any sort and test a single pointer.
KVPawn* pawnOf(CCObject* object) {
    return object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
}

CCObject* objectOf(CCNotification* notification) {
    return notification != nullptr ? notification->getObject() : nullptr;
}

// Only notifications whose object is a KVActionEvent yield an event. Anything else gives null, and
// every onAction handler returns early on null.
KVActionEvent* actionOf(CCNotification* notification) {
    CCObject* object = objectOf(notification);
    return object != nullptr && object->isKindOf("KVActionEvent") ? static_cast<KVActionEvent*>(object)
                                                                  : nullptr;
}

// A null or non-pawn actor counts as not AI-driven, so events without a pawn actor pass this
// check.
bool comboConditionsIsAIDriven(KVActor* actor) {
    KVPawn* pawn = pawnOf(actor);
    return pawn != nullptr && pawn->isAIDriven();
}

// A kelvo of the player's side that the player drives.
bool isHumanPlayerPawn(KVPawn* pawn) {
    return pawn != nullptr && !pawn->isAIDriven() && !pawn->isEnemy();
}

bool isEnemyPawn(KVPawn* pawn) {
    return pawn != nullptr && pawn->isEnemy();
}

// Plain Euclidean distance. For example, (0, 0) to (3, 4) gives 5.
float distanceBetween(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

} // namespace

// ---- multiple events

KVConditionComboMultipleEvent::KVConditionComboMultipleEvent(KVRuleCombo* combo, int type, int countNeeded)
    : KVRuleConditionCombo(combo), threshold(countNeeded), actionType(type) {
    observeActions();
}

// Counts events of actionType. An event with no actor is always counted. An event with an actor
// counts only if that actor is the combo's pawn and not AI-driven. The running count is copied
// into the combo's counter, and each event's target is handed to addPawn.
void KVConditionComboMultipleEvent::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || event->type != actionType || m_combo == nullptr) return;
    if (event->actor != nullptr && (event->actor != static_cast<KVActor*>(m_combo->getComboPawn()) ||
                                    comboConditionsIsAIDriven(event->actor)))
        return;
    ++count;
    m_combo->counter = count;
    m_combo->addPawn(pawnOf(event->target), true);
}

KVConditionComboAOE::KVConditionComboAOE(KVRuleCombo* combo)
    : KVConditionComboMultipleEvent(combo, KVActionEvent::AreaHit, 3) {}

KVConditionComboHeal::KVConditionComboHeal(KVRuleCombo* combo)
    : KVConditionComboMultipleEvent(combo, KVActionEvent::Heal, 2) {}

KVConditionComboMelee::KVConditionComboMelee(KVRuleCombo* combo)
    : KVConditionComboMultipleEvent(combo, KVActionEvent::MeleeHit, 2) {}

// Fires once per count reached. With threshold 2, count 2 fires and a second check at count 2
// returns false. Count 3 fires again because lastFiredCount moved to 2.
bool KVConditionComboMelee::isMet() {
    if (count < threshold || count == lastFiredCount) return false;
    lastFiredCount = count;
    return true;
}

void KVConditionComboMelee::reset() {
    KVConditionComboMultipleEvent::reset();
    // Each move starts a new chain: a count the last move fired at must not hold this one back.
    lastFiredCount = 0;
}

KVConditionComboAOEAchievement::KVConditionComboAOEAchievement(KVRuleCombo* combo)
    : KVConditionComboMultipleEvent(combo, KVActionEvent::AreaHit, 6) {}

// Never reports the combo as met. Each time the count reaches six, it posts the achievement with
// this condition as the object and restarts the count, so twelve area hits post it twice.
bool KVConditionComboAOEAchievement::isMet() {
    if (count >= threshold) {
        comboConditionsCentre()->postNotification(EVENT_ACHIEVEMENT_SEAFOOD_PORRIDGE, this);
        count = 0;
    }
    return false;
}

KVConditionComboMeleeAchievement::KVConditionComboMeleeAchievement(KVRuleCombo* combo)
    : KVConditionComboMultipleEvent(combo, KVActionEvent::MeleeHit, 5) {}

// Like the area achievement, but at five melee hits. It never returns true either.
bool KVConditionComboMeleeAchievement::isMet() {
    if (count >= threshold) {
        comboConditionsCentre()->postNotification(EVENT_ACHIEVEMENT_KUNG_FU_KELVO, this);
        count = 0;
    }
    return false;
}

// ---- ninja log

KVConditionComboNinjaLog::KVConditionComboNinjaLog(KVRuleCombo* combo) : KVRuleConditionCombo(combo) {
    // Besides action events, it watches pawn falls, which can complete the combo, and actor
    // removals, which drop stored pawns.
    observeActions();
    comboConditionsCentre()->addObserver(this, notification_selector(KVConditionComboNinjaLog::onPawnFall),
                                         EVENT_PAWN_FALL);
    comboConditionsCentre()->addObserver(this, notification_selector(KVConditionComboNinjaLog::onRemoveActor),
                                         EVENT_REMOVE_ACTOR);
}

// Clears both stored pawns before the base cleanup runs.
void KVConditionComboNinjaLog::cleanupBeforeDelete() {
    m_logOwner = nullptr;
    m_attacker = nullptr;
    KVRuleConditionCombo::cleanupBeforeDelete();
}

// Works in two phases. Unarmed, only NinjaLogAbsorbed counts: it arms the condition, stores the
// log's owner (the actor) and the attacker (the target), and makes the owner the combo pawn.
// Armed, only a spiky prick, spiky ball hit or spiky wall hit on the stored attacker completes it,
// and a second absorption is ignored. Events from AI-driven actors are skipped in both phases.
void KVConditionComboNinjaLog::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || m_combo == nullptr || comboConditionsIsAIDriven(event->actor)) return;
    if (armed) {
        const bool punished = event->type == KVActionEvent::SpikyShellPrick ||
                              event->type == KVActionEvent::SpikyBallHit ||
                              event->type == KVActionEvent::SpikyWallHit;
        if (punished && m_attacker != nullptr && event->target == static_cast<KVActor*>(m_attacker.get())) {
            m_combo->addPawn(m_attacker, false);
            done = true;
        }
        return;
    }
    if (event->type != KVActionEvent::NinjaLogAbsorbed) return;
    armed = true;
    m_logOwner = pawnOf(event->actor);
    m_attacker = pawnOf(event->target);
    m_combo->setComboPawn(pawnOf(event->actor));
}

// A fall of the stored attacker while armed completes the combo in the same way as a spike hit.
void KVConditionComboNinjaLog::onPawnFall(CCNotification* notification) {
    KVPawn* pawn = pawnOf(objectOf(notification));
    if (!armed || pawn == nullptr || pawn != m_attacker || m_combo == nullptr) return;
    m_combo->addPawn(pawn, false);
    done = true;
}

// Forgets a removed pawn. Once the attacker is gone, neither a spike hit nor a fall can set done,
// so the condition stays armed until reset or isMet clears it.
void KVConditionComboNinjaLog::onRemoveActor(CCNotification* notification) {
    CCObject* object = objectOf(notification);
    if (object == nullptr) return;
    if (object == m_attacker)
        m_attacker = nullptr;
    else if (object == m_logOwner)
        m_logOwner = nullptr;
}

// Returns true once per completion, then clears both flags, so the next combo needs a fresh
// absorption.
bool KVConditionComboNinjaLog::isMet() {
    if (!armed || !done) return false;
    armed = false;
    done = false;
    return true;
}

void KVConditionComboNinjaLog::reset() {
    armed = false;
    done = false;
}

// ---- distance attack

KVConditionComboDistanceAttack::KVConditionComboDistanceAttack(KVRuleCombo* combo)
    : KVRuleConditionCombo(combo) {
    observeActions();
}

void KVConditionComboDistanceAttack::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || event->type != KVActionEvent::DistanceHit || m_combo == nullptr) return;
    KVPawn* shooter = pawnOf(event->actor);
    KVPawn* target = pawnOf(event->target);
    if (shooter == nullptr || shooter->isAIDriven() || target == nullptr) return;
    // "Range Target" is in pixels, 32 to the metre.
    const float range = static_cast<float>(shooter->getRangeTarget()) * 0.03125f;
    if (range <= 0.0f) {
        kvengine::logDebugMessage("KVConditionComboDistanceAttack: the shooter has no range");
        return;
    }
    const float d =
        distanceBetween(shooter->positionX, shooter->positionY, target->positionX, target->positionY);
    // Only a hit far enough into the shooter's range counts, measured as distance divided by
    // range. For example, a target 4 away with range 5 gives 0.8, which is then compared with
    // kEagleRatio.
    if (d / range < kEagleRatio) return;
    met = true;
    m_combo->addPawn(target, false);
}

// ---- spiky shell

KVConditionComboSpikyShell::KVConditionComboSpikyShell(KVRuleCombo* combo) : KVRuleConditionCombo(combo) {
    observeActions();
}

// Met when a pawn the player drives on the player's side pricks an enemy with a spiky shell.
void KVConditionComboSpikyShell::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || event->type != KVActionEvent::SpikyShellPrick || m_combo == nullptr) return;
    if (!isHumanPlayerPawn(pawnOf(event->actor)) || !isEnemyPawn(pawnOf(event->target))) return;
    met = true;
    m_combo->addPawn(pawnOf(event->target), true);
}

// ---- bounce kick

KVConditionComboBounceKick::KVConditionComboBounceKick(KVRuleCombo* combo) : KVRuleConditionCombo(combo) {
    // Holds the pawns that have bounced since the last reset, each pawn only once.
    m_bounced.adopt(new kvengine::CCMutableArray<KVPawn*>());
    observeActions();
    comboConditionsCentre()->addObserver(
        this, notification_selector(KVConditionComboBounceKick::onPawnBounce), EVENT_PAWN_BOUNCE);
    comboConditionsCentre()->addObserver(
        this, notification_selector(KVConditionComboBounceKick::onRemoveActor), EVENT_REMOVE_ACTOR);
}

void KVConditionComboBounceKick::cleanupBeforeDelete() {
    m_bounced.reset();
    KVRuleConditionCombo::cleanupBeforeDelete();
}

void KVConditionComboBounceKick::onPawnBounce(CCNotification* notification) {
    KVPawn* pawn = pawnOf(objectOf(notification));
    if (pawn != nullptr && m_bounced != nullptr && !m_bounced->containsObject(pawn))
        m_bounced->addObject(pawn);
}

void KVConditionComboBounceKick::onRemoveActor(CCNotification* notification) {
    KVPawn* pawn = pawnOf(objectOf(notification));
    if (pawn != nullptr && m_bounced != nullptr) m_bounced->removeObject(pawn);
}

// Met when a human-driven player pawn that has bounced since the last reset melee-hits an enemy.
// Both legs of its path must be at least kMinimumLeg long: from the move's start to the last
// bounce, and from the last bounce to where it is now.
void KVConditionComboBounceKick::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || event->type != KVActionEvent::MeleeHit || m_combo == nullptr ||
        m_bounced == nullptr)
        return;
    KVPawn* striker = pawnOf(event->actor);
    KVPawn* target = pawnOf(event->target);
    if (!isHumanPlayerPawn(striker) || !m_bounced->containsObject(striker) || !isEnemyPawn(target)) return;
    const kvengine::CCPoint start = striker->getMoveStartPosition();
    const kvengine::CCPoint bounce = striker->getLastBouncePosition();
    if (distanceBetween(start.x, start.y, bounce.x, bounce.y) < kMinimumLeg ||
        distanceBetween(bounce.x, bounce.y, striker->positionX, striker->positionY) < kMinimumLeg)
        return;
    met = true;
    m_combo->addPawn(target, true);
}

bool KVConditionComboBounceKick::isMet() {
    kvengine::CCString* mission = KVGameSetup::getInstance()->getMissionName();
    // The boss fight is all bounces; a sticker for each would mean nothing there.
    if (mission != nullptr && mission->text == "C0M26") return false;
    return met;
}

// Clears met and the bounce list, so a bounce from an earlier move cannot make this move's kick
// count.
void KVConditionComboBounceKick::reset() {
    met = false;
    if (m_bounced != nullptr) m_bounced->removeAllObjects();
}

// ---- don't run near the pool

KVConditionComboDontRunNearThePool::KVConditionComboDontRunNearThePool(KVRuleCombo* combo)
    : KVRuleConditionCombo(combo) {
    m_hitEnemies.adopt(new kvengine::CCMutableArray<KVPawn*>());
    observeActions();
    comboConditionsCentre()->addObserver(
        this, notification_selector(KVConditionComboDontRunNearThePool::onPawnFall), EVENT_PAWN_FALL);
    comboConditionsCentre()->addObserver(
        this, notification_selector(KVConditionComboDontRunNearThePool::onRemoveActor), EVENT_REMOVE_ACTOR);
}

void KVConditionComboDontRunNearThePool::cleanupBeforeDelete() {
    m_hitEnemies.reset();
    KVRuleConditionCombo::cleanupBeforeDelete();
}

// Remembers each enemy hit by a distance attack from a human-driven player pawn. No duplicate
// check is made here. The condition itself never marks the combo; it only feeds onPawnFall.
void KVConditionComboDontRunNearThePool::onAction(CCNotification* notification) {
    KVActionEvent* event = actionOf(notification);
    if (event == nullptr || event->type != KVActionEvent::DistanceHit || m_hitEnemies == nullptr) return;
    KVPawn* target = pawnOf(event->target);
    if (!isHumanPlayerPawn(pawnOf(event->actor)) || !isEnemyPawn(target)) return;
    m_hitEnemies->addObject(target);
}

// Posts the pool achievement, with no object, when a fallen pawn is one of the remembered enemies.
void KVConditionComboDontRunNearThePool::onPawnFall(CCNotification* notification) {
    KVPawn* pawn = pawnOf(objectOf(notification));
    if (pawn != nullptr && m_hitEnemies != nullptr && m_hitEnemies->containsObject(pawn))
        comboConditionsCentre()->postNotification(EVENT_ACHIEVEMENT_DONT_RUN_NEAR_POOL, nullptr);
}

void KVConditionComboDontRunNearThePool::onRemoveActor(CCNotification* notification) {
    KVPawn* pawn = pawnOf(objectOf(notification));
    if (pawn != nullptr && m_hitEnemies != nullptr) m_hitEnemies->removeObject(pawn);
}

// Forgets every remembered enemy, so only hits made since the reset can lead to the achievement.
void KVConditionComboDontRunNearThePool::reset() {
    if (m_hitEnemies != nullptr) m_hitEnemies->removeAllObjects();
}

// ---- factory

KVRuleConditionCombo* kvCreateComboCondition(KVRuleCombo* combo) {
    // Returns null for a null combo and for an unknown type; an unknown type is also logged. Each
    // known type maps to exactly one condition class.
    if (combo == nullptr) return nullptr;
    KVRuleConditionCombo* condition = nullptr;
    switch (combo->getType()) {
    case kComboAreaAttack:
        condition = new KVConditionComboAOE(combo);
        break;
    case kComboMelee:
        condition = new KVConditionComboMelee(combo);
        break;
    case kComboHeal:
        condition = new KVConditionComboHeal(combo);
        break;
    case kComboNinjaLog:
        condition = new KVConditionComboNinjaLog(combo);
        break;
    case kComboDistanceAttack:
        condition = new KVConditionComboDistanceAttack(combo);
        break;
    case kComboSpikyShell:
        condition = new KVConditionComboSpikyShell(combo);
        break;
    case kComboBounceKick:
        condition = new KVConditionComboBounceKick(combo);
        break;
    case kComboAreaAchievement:
        condition = new KVConditionComboAOEAchievement(combo);
        break;
    case kComboMeleeAchievement:
        condition = new KVConditionComboMeleeAchievement(combo);
        break;
    case kComboPoolAchievement:
        condition = new KVConditionComboDontRunNearThePool(combo);
        break;
    default:
        kvengine::logDebugMessage("kvCreateComboCondition: no combo of type %d", combo->getType());
        return nullptr;
    }
    // Reached only with a condition built, because the default case returns early. The result is
    // autoreleased, so a caller that keeps it has to retain it.
    condition->autorelease();
    return condition;
}
