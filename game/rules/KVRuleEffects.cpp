/*
 * Implements the rule effects. Each effect reads its parameter texts once in initWithParameters,
 * after acceptsParameters has checked them, and does its work in update, which ends with the base
 * update to set done. Effects reach the mission in one of two ways: through singletons (game
 * setup, dialogue service, sound manager, rule manager, player profile), or by posting a
 * notification that carries a freshly made event object. The score-manager effects find the
 * running mission through currentScoreManager and only log when there is none. Retained string
 * parameters are reset in cleanupBeforeDelete before the base clean-up runs.
 */
#include "game/rules/KVRuleEffects.h"

#include <cstdlib>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVDialogueService.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/model/KVGameModel.h"
#include "game/objects/KVSpawnEvent.h"
#include "game/rules/KVRule.h"
#include "game/rules/KVRuleManager.h"
#include "game/rules/KVRuleParameters.h"
#include "game/score/KVScoreManager.h"
#include "game/sound/KVSoundManager.h"
#include "game/world/KVTriggerEvent.h"

using kvengine::CCNotificationCenter;
using kvengine::CCString;
using kvengine::logDebugMessage;

namespace {

// The running mission's score manager; null (logged under `who`) when no mission runs.
KVScoreManager* currentScoreManager(const char* who) {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    kvengine::CCObject* model = setup != nullptr ? setup->getCurrentGameModel() : nullptr;
    // The isKindOf test guards the static_cast: a current model of another class gives null
    // instead of a wrong cast, as do a missing setup or no current model.
    KVScoreManager* score = model != nullptr && model->isKindOf("KVGameModel")
                                ? static_cast<KVGameModel*>(model)->getScoreManager()
                                : nullptr;
    if (score == nullptr) logDebugMessage("%s: no running mission with a score manager", who);
    return score;
}

} // namespace

// ---- mission_failed

void KVEffectMissionFailed::update(float dt) {
    // With no running mission the defeat is skipped, but the base update still sets done, so the
    // effect still leaves the pending list.
    if (KVScoreManager* score = currentScoreManager(className())) score->declareDefeat();
    KVRuleEffect::update(dt);
}

// ---- trigger_enable

void KVEffectTriggerEnable::cleanupBeforeDelete() {
    m_triggerName.reset();
    KVRuleEffect::cleanupBeforeDelete();
}

bool KVEffectTriggerEnable::initWithParameters(Parameters* parameters) {
    // Past acceptsParameters the count matches m_parameterCount (two here), which the fixed
    // indexes below rely on.
    if (!acceptsParameters(parameters)) return false;
    m_triggerName = parameterAt(parameters, 0);
    m_enable = parameterAt(parameters, 1)->toBool();
    return true;
}

void KVEffectTriggerEnable::update(float dt) {
    // The event is made holding one reference, posted, then released here, so an observer that
    // needs it after the post must retain it; only the name is filled, the other arguments being
    // null and false.
    auto* event = new KVTriggerEvent(m_triggerName, nullptr, false);
    CCNotificationCenter::getInstance()->postNotification(
        m_enable ? EVENT_TRIGGER_ENABLE : EVENT_TRIGGER_DISABLE, event);
    event->release();
    KVRuleEffect::update(dt);
}

// ---- spawn_pawn

void KVEffectSpawnPawn::cleanupBeforeDelete() {
    m_spawnerName.reset();
    m_pawnName.reset();
    KVRuleEffect::cleanupBeforeDelete();
}

bool KVEffectSpawnPawn::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_spawnerName = parameterAt(parameters, 0);
    m_enemy = parameterAt(parameters, 1)->toBool();
    m_pawnName = parameterAt(parameters, 2);
    return true;
}

void KVEffectSpawnPawn::update(float dt) {
    // Same life as the trigger event: made, filled, posted synchronously, released.
    auto* event = new KVSpawnEvent();
    event->set(m_spawnerName, m_enemy, m_pawnName);
    CCNotificationCenter::getInstance()->postNotification(EVENT_SPAWN_PAWN, event);
    event->release();
    KVRuleEffect::update(dt);
}

// ---- start_chatter

void KVEffectStartChatter::cleanupBeforeDelete() {
    m_chatterIdentifier.reset();
    KVRuleEffect::cleanupBeforeDelete();
}

bool KVEffectStartChatter::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_chatterIdentifier = parameterAt(parameters, 0);
    return true;
}

void KVEffectStartChatter::update(float dt) {
    // Without a dialogue service nothing is shown, yet the effect still completes and is not
    // retried.
    if (KVDialogueService* dialogues = KVDialogueService::shared()) {
        // A running dialogue is ended first, so the named one replaces it at once instead of
        // waiting for it.
        if (dialogues->isChatterRunning()) dialogues->endChatter();
        dialogues->loadChatter(m_chatterIdentifier->text);
        dialogues->startChatter();
    }
    KVRuleEffect::update(dt);
}

// ---- victory_enable

bool KVEffectVictoryModeEnable::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_enable = parameterAt(parameters, 0)->toBool();
    return true;
}

void KVEffectVictoryModeEnable::update(float dt) {
    if (KVScoreManager* score = currentScoreManager(className())) score->setVictoryChecking(m_enable);
    KVRuleEffect::update(dt);
}

// ---- rule_enable

bool KVEffectRuleEnable::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    // atoi gives 0 for text that is no number, so "abc" names rule 0; a negative result is refused
    // later by fileRuleAt.
    m_ruleIndex = std::atoi(parameterAt(parameters, 0)->c_str());
    m_enable = parameterAt(parameters, 1)->toBool();
    return true;
}

void KVEffectRuleEnable::update(float dt) {
    // fileRuleAt gives null both past the end and for combo rules, so an index that lands on a
    // combo is logged, not applied.
    if (KVRule* rule = KVRuleManager::getInstance()->fileRuleAt(m_ruleIndex))
        rule->enabled = m_enable;
    else
        logDebugMessage("KVEffectRuleEnable: no rule %d to %s", m_ruleIndex, m_enable ? "enable" : "disable");
    KVRuleEffect::update(dt);
}

// ---- mission_objective

void KVEffectMissionObjective::cleanupBeforeDelete() {
    m_objective.reset();
    KVRuleEffect::cleanupBeforeDelete();
}

bool KVEffectMissionObjective::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    // The text is localised once, at load, not at each application.
    m_objective = kvengine::localizeString(parameterAt(parameters, 0));
    return true;
}

void KVEffectMissionObjective::update(float dt) {
    KVGameSetup::getInstance()->setMissionObjective(m_objective);
    KVRuleEffect::update(dt);
}

// ---- play_music / stop_music

void KVEffectPlayMusic::cleanupBeforeDelete() {
    m_musicName.reset();
    KVRuleEffect::cleanupBeforeDelete();
}

bool KVEffectPlayMusic::initWithParameters(Parameters* parameters) {
    if (!acceptsParameters(parameters)) return false;
    m_musicName = parameterAt(parameters, 0);
    return true;
}

void KVEffectPlayMusic::update(float dt) {
    KVSoundManager::getInstance()->playGameMusic(m_musicName);
    KVRuleEffect::update(dt);
}

void KVEffectStopMusic::update(float dt) {
    KVSoundManager::getInstance()->stopGameMusic();
    KVRuleEffect::update(dt);
}

// ---- go_to_menu

void KVEffectGoToMenu::update(float dt) {
    // Order matters here: the chapter and mission names are read and recorded before they are
    // replaced with empty strings below.
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    CCString* chapter = setup->getChapterName();
    CCString* mission = setup->getMissionName();
    const std::string chapterText = kvdata::textOf(chapter);
    const std::string missionText = kvdata::textOf(mission);
    profile->setChapterPlayed(chapterText);
    profile->setMissionPlayed(missionText, chapterText);
    // Nothing is unlocked after the chapter's last mission, where no next name is found; lock
    // status 0 is what this code uses for unlocking.
    if (CCString* next = KVGameParameters::getInstance()->getNextMissionName(mission, chapter))
        profile->setMissionLockStatus(next->text, chapterText, 0);
    // A failed save is only logged; the names are still cleared and the return still runs.
    if (!profile->saveProfile()) logDebugMessage("KVEffectGoToMenu: the mission progress could not be saved");
    // New empty names: the old ones may be held elsewhere.
    setup->setChapterName(kvdata::newString(""));
    setup->setSpareName(kvdata::newString(""));
    // Only the installed callback actually leaves the mission; without it the progress is saved
    // but play goes on.
    if (s_menuReturn != nullptr)
        s_menuReturn();
    else
        logDebugMessage("KVEffectGoToMenu: no way back to the menus is installed");
    KVRuleEffect::update(dt);
}
