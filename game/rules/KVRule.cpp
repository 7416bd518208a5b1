/*
 * Creates a rule's condition and effect lists empty and releases them on cleanup; update passes
 * each frame to every condition, and conditionsHold combines their isMet answers.
 */
#include "game/rules/KVRule.h"

KVRule::KVRule() {
    m_conditions.adopt(new kvengine::CCMutableArray<KVRuleCondition*>());
    m_effects.adopt(new kvengine::CCMutableArray<KVRuleEffect*>());
}

void KVRule::cleanupBeforeDelete() {
    m_conditions.reset();
    m_effects.reset();
    KVObject::cleanupBeforeDelete();
}

void KVRule::update(float dt) {
    // Both lists are null after cleanupBeforeDelete, so a late update or check does nothing.
    if (m_conditions == nullptr) return;
    for (unsigned i = 0; i < m_conditions->count(); ++i)
        m_conditions->objectAtIndex(i)->update(dt);
}

bool KVRule::conditionsHold() {
    if (m_conditions == nullptr) return true;
    for (unsigned i = 0; i < m_conditions->count(); ++i)
        if (!m_conditions->objectAtIndex(i)->isMet()) return false;
    return true;
}
