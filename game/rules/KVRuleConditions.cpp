/*
 * Implements the parameterised conditions of mission rules. The condition types that register
 * observers in their constructors latch a flag or a count from one or two notifications. dead_pawn
 * and turn_count instead work out isMet on demand from the pawn manager or the running mission.
 * Each initWithParameters checks its parameters through acceptsParameters before reading any text,
 * and cleanupBeforeDelete removes the observers before releasing retained texts. Small helpers
 * compare texts by content and narrow notification objects to pawns.
 */
#include "game/rules/KVRuleConditions.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/powerups/KVPowerup.h"
#include "game/rules/KVRuleParameters.h"
#include "game/world/KVRunningMission.h"
#include "game/world/KVTriggerEvent.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCString;

namespace {

CCNotificationCenter* ruleConditionsCentre() {
    return CCNotificationCenter::getInstance();
}

// False when either side is null or the object is not a CCString; otherwise the text contents are
// compared.
bool sameText(CCString* a, CCObject* b) {
    auto* text = dynamic_cast<CCString*>(b);
    return a != nullptr && text != nullptr && a->text == text->text;
}

// Null for a null or non-pawn object, so handlers can bail out with a single check.
KVPawn* ruleConditionsPawnOf(CCObject* object) {
    return object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
}

} // namespace

// ---- mission_started

bool KVConditionMissionStarted::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    // atof yields 0 for text that is not a number.
    m_delay = static_cast<float>(std::atof(parameterAt(parameters, 0)->c_str()));
    return true;
}

// ---- dead_pawn

KVConditionDeadPawn::KVConditionDeadPawn() {
    m_parameterCount = 2;
    // Until initWithParameters runs, the empty side text makes isMet take the enemy branch.
    m_side.adopt(new CCString(""));
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionDeadPawn::onRemoveActor),
                                        EVENT_REMOVE_ACTOR);
}

void KVConditionDeadPawn::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    m_side.reset();
    KVRuleCondition::cleanupBeforeDelete();
}

bool KVConditionDeadPawn::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_side = parameterAt(parameters, 0);
    // Any second parameter other than exactly "any" means every pawn of the side must be gone.
    m_anyMode = parameterAt(parameters, 1)->text == "any";
    return true;
}

void KVConditionDeadPawn::onRemoveActor(CCNotification* notification) {
    KVPawn* pawn = ruleConditionsPawnOf(notification != nullptr ? notification->getObject() : nullptr);
    if (pawn == nullptr) return;
    // Enemies count toward the enemy side; non-enemies count as lost only when they are not
    // AI-driven, so AI-driven allies are ignored.
    if (pawn->isEnemy())
        ++m_enemiesRemoved;
    else if (!pawn->isAIDriven())
        ++m_humanPawnsLost;
}

bool KVConditionDeadPawn::isMet() {
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    // Only the exact side text "kelvo" selects the player's pawns; every other text checks
    // enemies.
    if (m_side != nullptr && m_side->text == "kelvo") {
        if (m_anyMode) return m_humanPawnsLost > 0;
        // Example: with 3 human pawns the count must reach 3; without a pawn manager only the any
        // mode can hold.
        return pawns != nullptr && m_humanPawnsLost >= pawns->getHumanPawnCount();
    }
    if (m_anyMode) return m_enemiesRemoved >= 1;
    return pawns != nullptr && m_enemiesRemoved >= pawns->getEnemyCount();
}

// ---- trigger

KVConditionTrigger::KVConditionTrigger() {
    m_parameterCount = 2;
    m_triggerName.adopt(new CCString(""));
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionTrigger::onTriggerTriggered),
                                        EVENT_TRIGGER_TRIGGERED);
}

void KVConditionTrigger::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    m_triggerName.reset();
    KVRuleCondition::cleanupBeforeDelete();
}

bool KVConditionTrigger::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    const std::string& who = parameterAt(parameters, 0)->text;
    // Example: "kelvo" selects pawns that are not AI-driven, "any" selects anyone, and every other
    // text, including a misspelling, selects enemies.
    m_who = who == "kelvo" ? kHumanKelvo : who == "any" ? kAnyone : kEnemy;
    m_triggerName = parameterAt(parameters, 1);
    return true;
}

void KVConditionTrigger::onTriggerTriggered(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    auto* event = object != nullptr && object->isKindOf("KVTriggerEvent")
                      ? static_cast<KVTriggerEvent*>(object)
                      : nullptr;
    if (event == nullptr || !sameText(m_triggerName, event->name)) return;
    // In the any mode the event's actor is not examined, so a trigger fired without an actor still
    // counts.
    if (m_who == kAnyone) {
        m_met = true;
        return;
    }
    KVPawn* pawn = ruleConditionsPawnOf(event->actor);
    if (pawn == nullptr) return;
    // Once set, the flag is never cleared by this condition.
    if (m_who == kHumanKelvo ? !pawn->isAIDriven() : pawn->isEnemy()) m_met = true;
}

// ---- out_of_focus

KVConditionOOF::KVConditionOOF() {
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionOOF::onOutOfScreenShown),
                                        EVENT_OOF_ACTIVE);
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionOOF::onPawnSelected),
                                        EVENT_PAWN_SELECTED);
}

void KVConditionOOF::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    KVRuleCondition::cleanupBeforeDelete();
}

void KVConditionOOF::onOutOfScreenShown(CCNotification* notification) {
    (void)notification;
    // The flag holds from the out-of-focus notification until the next pawn selection clears it.
    m_met = true;
}

void KVConditionOOF::onPawnSelected(CCNotification* notification) {
    (void)notification;
    m_met = false;
}

// ---- dash

KVConditionDash::KVConditionDash() {
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionDash::onDashActive),
                                        EVENT_DASH_ACTIVE);
}

void KVConditionDash::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    KVRuleCondition::cleanupBeforeDelete();
}

void KVConditionDash::onDashActive(CCNotification* notification) {
    (void)notification;
    // Latches: nothing shown here clears it after the first dash.
    m_met = true;
}

// ---- end_of_speech

KVConditionEOS::KVConditionEOS() {
    m_parameterCount = 1;
    m_chatterIdentifier.adopt(new CCString(""));
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionEOS::onEndSpeech),
                                        EVENT_END_SPEECH);
}

void KVConditionEOS::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    m_chatterIdentifier.reset();
    KVRuleCondition::cleanupBeforeDelete();
}

bool KVConditionEOS::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_chatterIdentifier = parameterAt(parameters, 0);
    return true;
}

void KVConditionEOS::onEndSpeech(CCNotification* notification) {
    // Matches by text content, so any speech end whose identifier equals the parameter text sets
    // the flag.
    if (notification != nullptr && sameText(m_chatterIdentifier, notification->getObject())) m_met = true;
}

// ---- new_powerup

namespace {
// The index of each name is the power-up kind compared with a modifier's kind; for example,
// "ninja_log" is kind 3.
const char* const kPowerupNames[] = {"energy_drink", "sushi", "spiky_shell", "ninja_log", "shuriken"};
}

int KVConditionNewPowerup::powerupKind(const std::string& name) {
    for (int kind = 0; kind < static_cast<int>(std::size(kPowerupNames)); ++kind)
        if (name == kPowerupNames[kind]) return kind;
    // Returns -1 for an unknown name, which initWithParameters rejects.
    return -1;
}

KVConditionNewPowerup::KVConditionNewPowerup() {
    m_parameterCount = 1;
    ruleConditionsCentre()->addObserver(this, notification_selector(KVConditionNewPowerup::onPowerupPickedUp),
                                        EVENT_POWERUP_PICKED_UP);
}

void KVConditionNewPowerup::cleanupBeforeDelete() {
    ruleConditionsCentre()->removeObserver(this);
    m_powerupName.reset();
    KVRuleCondition::cleanupBeforeDelete();
}

bool KVConditionNewPowerup::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    CCString* name = parameterAt(parameters, 0);
    const int kind = powerupKind(name->text);
    if (kind < 0) {
        kvengine::logDebugMessage("KVConditionNewPowerup: \"%s\" is no power-up", name->c_str());
        return false;
    }
    m_powerupKind = kind;
    m_powerupName = name;
    // A power-up that the profile already records as seen leaves the condition unarmed, so it can
    // never be met.
    m_armed = !KVPlayerParameters::getInstance()->isPowerupSeen(name->text);
    return true;
}

void KVConditionNewPowerup::onPowerupPickedUp(CCNotification* notification) {
    // Also skips when no power-up name was accepted.
    if (!m_armed || m_powerupName == nullptr) return;
    KVPawn* pawn = ruleConditionsPawnOf(notification != nullptr ? notification->getObject() : nullptr);
    if (pawn == nullptr || pawn->getModifiers() == nullptr) return;
    kvengine::CCMutableArray<KVPowerup*>* modifiers = pawn->getModifiers();
    // Scans the pawn's current modifiers, because the notification object is the pawn rather than
    // the power-up.
    for (unsigned i = 0; i < modifiers->count(); ++i) {
        KVPowerup* modifier = modifiers->objectAtIndex(i);
        if (modifier == nullptr || modifier->kind != m_powerupKind) continue;
        m_met = true;
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        kvdata::Dict* seen = kvdata::dictAt(profile->getProfile(), "Powerup");
        // The seen mark is written only when the profile has a non-empty "Powerup" dictionary;
        // otherwise the condition still holds but the power-up stays unseen.
        if (seen != nullptr && kvdata::countOf(seen) > 0) profile->markPowerupSeen(m_powerupName->text);
        return;
    }
}

// ---- turn_count

bool KVConditionTurnCount::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    // atoi yields 0 for non-numeric text, which any non-negative turn count satisfies.
    m_turns = std::atoi(parameterAt(parameters, 0)->c_str());
    return true;
}

bool KVConditionTurnCount::isMet() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    // With no setup, or with a current model that is not a running mission, the condition never
    // holds.
    if (mission == nullptr) return false;
    // Example: with m_turns at 3, counts of 2 and 3 give false and true; m_turns at 0 still fails
    // when the count is -1.
    const int started = mission->getPlayerTurnCount();
    // -1: no solo score manager (multiplayer).
    return started >= 0 && started >= m_turns;
}
