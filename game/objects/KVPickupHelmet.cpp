/*
 * Models the helmet taken from an opened treasure chest. initFromChest keeps both names retained,
 * takes the source's position and announces the actor. grantReward records the helmet and the
 * chest in the running mission. The granted flag is set before the lookup, so a call that records
 * nothing is never retried.
 */
#include "game/objects/KVPickupHelmet.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/world/KVRunningMission.h"

bool KVPickupHelmet::initFromChest(KVActor* source, kvengine::CCString* helmetName,
                                   kvengine::CCString* chestId) {
    if (!KVActor::init()) return false;
    if (helmetName == nullptr || helmetName->text.empty()) {
        kvengine::logDebugMessage("KVPickupHelmet: no helmet name");
        return false;
    }
    if (source != nullptr) source->getPosition(&positionX, &positionY);
    m_helmetName = helmetName;
    m_chestId = chestId;
    m_granted = false;
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVPickupHelmet::grantReward() {
    // Also false when no helmet name was ever stored.
    if (m_granted || m_helmetName == nullptr) return false;
    m_granted = true;
    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    // The chest is recorded only after the mission accepts the helmet, and only when a chest id
    // was given.
    if (mission == nullptr || !mission->recordChestHelmet(m_helmetName->text)) {
        kvengine::logDebugMessage("KVPickupHelmet: \"%s\" taken where no helmet is recorded",
                                  m_helmetName->c_str());
        return false;
    }
    if (m_chestId != nullptr) mission->recordOpenedChest(m_chestId->text);
    return true;
}

void KVPickupHelmet::cleanupBeforeDelete() {
    m_helmetName.reset();
    m_chestId.reset();
    KVPickableObject::cleanupBeforeDelete();
}
