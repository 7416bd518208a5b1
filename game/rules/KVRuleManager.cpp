/*
 * Loads a mission's rules from a property-list file named after the game setup's rule set, and
 * runs them each frame. Each rule dictionary becomes a KVRule whose conditions and effects are
 * made through two name tables and initialised from their parameter arrays. Any malformed entry
 * empties the whole list, with m_fault building the reason for the log. Rules appended by
 * addComboRules sit after the file rules in m_rules; fileRuleAt hides them, so rule indexes used
 * by rule_enable only reach file rules. update lets each rule update, queues the effects of
 * enabled rules whose conditions hold, applies the queue, and drops the effects that report done.
 */
#include "game/rules/KVRuleManager.h"

#include <iterator>

#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCResourceIndex.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/rules/KVComboConditions.h"
#include "game/rules/KVRule.h"
#include "game/rules/KVRuleCombo.h"
#include "game/rules/KVRuleConditions.h"
#include "game/rules/KVRuleEffects.h"

using kvengine::CCMutableArray;
using kvengine::CCObject;
using kvengine::CCRetained;
using kvengine::CCString;
using kvengine::logDebugMessage;

namespace {

// Gives each table row a plain function pointer that makes a new T holding one reference, owned by
// the caller.
template <class T> CCObject* make() {
    return new T();
}

struct Kind {
    const char* name;
    int code;
    CCObject* (*create)();
};

// Codes are only what conditionCode and effectCode report; lookups go by name, so row order does
// not matter.
const Kind kConditions[] = {
    {"mission_started", 0, &make<KVConditionMissionStarted>},
    {"dead_pawn", 1, &make<KVConditionDeadPawn>},
    {"trigger", 2, &make<KVConditionTrigger>},
    {"out_of_focus", 3, &make<KVConditionOOF>},
    {"dash", 4, &make<KVConditionDash>},
    {"end_of_speech", 5, &make<KVConditionEOS>},
    {"new_powerup", 6, &make<KVConditionNewPowerup>},
    {"turn_count", 7, &make<KVConditionTurnCount>},
};

// Code 4 has no effect.
const Kind kEffects[] = {
    {"mission_failed", 0, &make<KVEffectMissionFailed>},
    {"trigger_enable", 1, &make<KVEffectTriggerEnable>},
    {"spawn_pawn", 2, &make<KVEffectSpawnPawn>},
    {"start_chatter", 3, &make<KVEffectStartChatter>},
    {"victory_enable", 5, &make<KVEffectVictoryModeEnable>},
    {"rule_enable", 6, &make<KVEffectRuleEnable>},
    {"mission_objective", 7, &make<KVEffectMissionObjective>},
    {"play_music", 8, &make<KVEffectPlayMusic>},
    {"stop_music", 9, &make<KVEffectStopMusic>},
    {"go_to_menu", 10, &make<KVEffectGoToMenu>},
};

// Linear search with an exact, case-sensitive match: "dash" finds condition code 4, "Dash" finds
// nothing and gives null.
template <size_t N> const Kind* kindByName(const Kind (&table)[N], const std::string& name) {
    for (const Kind& kind : table)
        if (name == kind.name) return &kind;
    return nullptr;
}

KVRuleManager::Dict* dictOf(CCObject* object) {
    return kvdata::asDict(object);
}

} // namespace

int KVRuleManager::conditionCode(const std::string& name) {
    const Kind* kind = kindByName(kConditions, name);
    return kind != nullptr ? kind->code : -1;
}

int KVRuleManager::effectCode(const std::string& name) {
    const Kind* kind = kindByName(kEffects, name);
    return kind != nullptr ? kind->code : -1;
}

KVRuleManager::KVRuleManager() {
    m_rules.adopt(new CCMutableArray<KVRule*>());
    m_pendingEffects.adopt(new CCMutableArray<KVRuleEffect*>());
}

void KVRuleManager::cleanupBeforeDelete() {
    clearRules();
    m_rules.reset();
    m_pendingEffects.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

// The null tests cover a call after cleanupBeforeDelete has reset the lists.
void KVRuleManager::clearRules() {
    if (m_rules != nullptr) m_rules->removeAllObjects();
    if (m_pendingEffects != nullptr) m_pendingEffects->removeAllObjects();
}

KVRule* KVRuleManager::ruleAt(int index) const {
    // Negative and too-large indexes give null; the unsigned cast only happens after the sign
    // test.
    if (m_rules == nullptr || index < 0 || static_cast<unsigned>(index) >= m_rules->count()) return nullptr;
    return m_rules->objectAtIndex(static_cast<unsigned>(index));
}

KVRule* KVRuleManager::fileRuleAt(int index) const {
    KVRule* rule = ruleAt(index);
    return rule != nullptr && !rule->isKindOf("KVRuleCombo") ? rule : nullptr;
}

unsigned KVRuleManager::getFileRuleCount() const {
    unsigned count = 0;
    // Counts from index 0 up to the first gap; 3 file rules followed by 2 combos gives 3.
    while (fileRuleAt(static_cast<int>(count)) != nullptr)
        ++count;
    return count;
}

void KVRuleManager::loadRules() {
    // Cleared first, so a mission with no rule file, or with an unreadable one, runs with no rules
    // rather than the previous mission's.
    clearRules();
    CCString* setName = KVGameSetup::getInstance()->getRuleSetName();
    const std::string fileName = kvdata::textOf(setName) + ".plist";
    kvengine::CCResourceIndex* index = kvengine::CCResourceIndex::getInstance();
    // No rule file: a mission without scripted rules.
    if (!index->containsFileName(fileName)) return;
    CCString* path = index->fullPathForNameAndExtension(kvdata::textOf(setName), "plist");
    bool wellFormed = false;
    CCMutableArray<CCObject*>* rules = kvengine::arrayWithContentsOfFile(path->c_str(), &wellFormed);
    if (rules == nullptr || !wellFormed) {
        logDebugMessage("KVRuleManager: %s cannot be read as an array of rules; no rule loaded",
                        fileName.c_str());
        return;
    }
    // A malformed rule is logged there and leaves the mission without scripted rules.
    (void)loadRuleArray(rules, fileName);
}

bool KVRuleManager::loadRuleArray(CCMutableArray<CCObject*>* rules, const std::string& fileName) {
    clearRules();
    // A null array counts as success with no rules.
    if (rules == nullptr) return true;
    for (unsigned i = 0; i < rules->count(); ++i) {
        auto* rule = new KVRule();
        // Cleared per rule so the logged reason names only this rule's fault.
        m_fault.clear();
        Dict* dictionary = dictOf(rules->objectAtIndex(i));
        if (dictionary == nullptr) m_fault = "no dictionary";
        // One malformed rule drops every rule already added: a mission runs with all its file
        // rules or none, which keeps rule indexes meaningful.
        if (dictionary == nullptr || !buildRule(dictionary, rule)) {
            rule->release();
            m_rules->removeAllObjects();
            logDebugMessage("KVRuleManager: %s: rule %u is malformed (%s); no rule loaded", fileName.c_str(),
                            i, m_fault.c_str());
            return false;
        }
        // The array takes its own reference, so the construction reference is released next.
        m_rules->addObject(rule);
        rule->release();
    }
    // Run only once every rule is in place, since an enable effect may name a later rule.
    disableRulesWaitingForEnable();
    return true;
}

void KVRuleManager::addComboRules() {
    for (int type = 0; type < kComboTypeCount; ++type) {
        // Autoreleased at once, so a type whose condition cannot be made is skipped without
        // leaking; otherwise m_rules keeps the combo alive.
        auto* combo = new KVRuleCombo(type);
        combo->autorelease();
        KVRuleConditionCombo* condition = kvCreateComboCondition(combo);
        if (condition == nullptr) continue;
        combo->getConditions()->addObject(condition);
        auto* pearl = new KVEffectComboPearl(combo);
        combo->getEffects()->addObject(pearl);
        pearl->release();
        m_rules->addObject(combo);
    }
}

void KVRuleManager::disableRulesWaitingForEnable() {
    for (unsigned i = 0; i < m_rules->count(); ++i) {
        CCMutableArray<KVRuleEffect*>* effects = m_rules->objectAtIndex(i)->getEffects();
        for (unsigned e = 0; e < effects->count(); ++e) {
            KVRuleEffect* effect = effects->objectAtIndex(e);
            // A rule that another rule enables starts disabled: rule 0 holding rule_enable ("2",
            // "YES") leaves rule 2 off until rule 0 fires.
            if (!effect->isKindOf("KVEffectRuleEnable")) continue;
            auto* enable = static_cast<KVEffectRuleEnable*>(effect);
            if (!enable->isEnable()) continue;
            if (KVRule* waiting = ruleAt(enable->getRuleIndex()))
                waiting->enabled = false;
            else
                logDebugMessage("KVRuleManager: rule %u enables rule %d, which does not exist", i,
                                enable->getRuleIndex());
        }
    }
}

bool KVRuleManager::buildRule(Dict* dictionary, KVRule* rule) {
    if (dictionary == nullptr || rule == nullptr) {
        m_fault = "no rule";
        return false;
    }
    kvdata::Array* conditions = kvdata::arrayAt(dictionary, "ConditionList");
    kvdata::Array* effects = kvdata::arrayAt(dictionary, "EffectList");
    // A missing key or a non-array value refuses the rule; the fault names the first list missing.
    if (conditions == nullptr || effects == nullptr) {
        m_fault = conditions == nullptr ? "no \"ConditionList\" array" : "no \"EffectList\" array";
        logDebugMessage("KVRuleManager: rule refused: %s", m_fault.c_str());
        return false;
    }
    for (unsigned i = 0; i < conditions->count(); ++i) {
        KVRuleCondition* condition = createCondition(dictOf(conditions->objectAtIndex(i)));
        if (condition == nullptr) {
            // The position is prefixed to the maker's fault, giving e.g. condition 1: no
            // "ConditionType".
            m_fault = "condition " + std::to_string(i) + ": " + m_fault;
            return false;
        }
        rule->getConditions()->addObject(condition);
    }
    for (unsigned i = 0; i < effects->count(); ++i) {
        KVRuleEffect* effect = createEffect(dictOf(effects->objectAtIndex(i)));
        if (effect == nullptr) {
            m_fault = "effect " + std::to_string(i) + ": " + m_fault;
            return false;
        }
        rule->getEffects()->addObject(effect);
    }
    return true;
}

namespace {

// The object of the kind named by `typeKey` in `dictionary`, initialised from `parameterKey`
// (autoreleased); null with `fault` set otherwise.
template <class T, size_t N>
T* createFromDictionary(KVRuleManager::Dict* dictionary, const Kind (&table)[N], const char* typeKey,
                        const char* parameterKey, std::string& fault) {
    CCString* type = dictionary != nullptr ? kvdata::stringAt(dictionary, typeKey) : nullptr;
    kvdata::Array* parameters = dictionary != nullptr ? kvdata::arrayAt(dictionary, parameterKey) : nullptr;
    const Kind* kind = type != nullptr ? kindByName(table, type->text) : nullptr;
    // Faults are tested in order (dictionary, type key, known type, parameter array), and only the
    // first one found is reported.
    if (dictionary == nullptr)
        fault = "no dictionary";
    else if (type == nullptr)
        fault = std::string("no \"") + typeKey + "\"";
    else if (kind == nullptr)
        fault = std::string("unknown ") + typeKey + " \"" + type->text + "\"";
    else if (parameters == nullptr)
        fault = std::string("\"") + type->text + "\" without a \"" + parameterKey + "\" array";
    if (!fault.empty()) {
        logDebugMessage("KVRuleManager: %s", fault.c_str());
        return nullptr;
    }
    // kind is non-null here: an unknown type already set the fault and returned.
    auto* object = static_cast<T*>(kind->create());
    if (object == nullptr) {
        fault = std::string("\"") + type->text + "\" could not be made";
        return nullptr;
    }
    // Autoreleased before init, so a refused object is freed by the pool, and a returned one lives
    // on only once a rule's array retains it.
    object->autorelease();
    // "trigger_enable" with one parameter fails here, reported as refusing its 1 parameters.
    if (!object->initWithParameters(parameters)) {
        fault = std::string("\"") + type->text + "\" refuses its " + std::to_string(parameters->count()) +
                " parameters";
        return nullptr;
    }
    return object;
}

} // namespace

KVRuleCondition* KVRuleManager::createCondition(Dict* dictionary) {
    // Cleared first: createFromDictionary treats a non-empty fault as failure, so leftover text
    // would refuse a good dictionary.
    m_fault.clear();
    return createFromDictionary<KVRuleCondition>(dictionary, kConditions, "ConditionType",
                                                 "ConditionParameter", m_fault);
}

KVRuleEffect* KVRuleManager::createEffect(Dict* dictionary) {
    m_fault.clear();
    return createFromDictionary<KVRuleEffect>(dictionary, kEffects, "EffectType", "EffectParameter", m_fault);
}

void KVRuleManager::update(float dt) {
    // Held through the frame: an effect may end the mission, whose shutdown empties the lists.
    const CCRetained<CCObject> hold(this);
    for (unsigned i = 0; i < m_rules->count(); ++i) {
        const CCRetained<KVRule> rule(m_rules->objectAtIndex(i));
        // Rules update whether or not they are enabled; only the firing test looks at enabled.
        rule->update(dt);
        if (rule->enabled && rule->conditionsHold()) {
            CCMutableArray<KVRuleEffect*>* effects = rule->getEffects();
            for (unsigned e = 0; e < effects->count(); ++e)
                m_pendingEffects->addObject(effects->objectAtIndex(e));
            rule->onFired();
        }
    }
    // Effects queued this frame run in this same frame; count() is reread on each pass, so an
    // effect that empties the list ends the loop.
    for (unsigned i = 0; i < m_pendingEffects->count(); ++i) {
        const CCRetained<KVRuleEffect> effect(m_pendingEffects->objectAtIndex(i));
        effect->update(dt);
    }
    // Walks backwards so removals do not shift entries not yet visited; an effect not yet done
    // stays queued for the next frame.
    for (unsigned i = m_pendingEffects->count(); i > 0; --i)
        if (m_pendingEffects->objectAtIndex(i - 1)->done) m_pendingEffects->removeObjectAtIndex(i - 1);
}
