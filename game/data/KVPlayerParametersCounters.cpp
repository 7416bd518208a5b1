// Player profile: pearls, consumable stock, power-ups met, treasures found, help-case counters.

#include <algorithm>

#include "engine/base/CCLog.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"

using kvdata::Dict;
using kvengine::CCString;

// Reads the total straight from the profile; addPearls and removePearls both compute the new total
// from this read.
int KVPlayerParameters::getPearlAmount() {
    return kvdata::intAt(m_profile, "pearl_amount");
}

void KVPlayerParameters::addPearls(int amount) {
    // Without a loaded profile the change is dropped rather than written anywhere.
    if (m_profile == nullptr) return;
    kvdata::setInt(m_profile, "pearl_amount", getPearlAmount() + amount);
}

void KVPlayerParameters::removePearls(int amount) {
    if (m_profile == nullptr) return;
    // The total is clamped at zero: removing 50 from 30 stores 0, not -20.
    kvdata::setInt(m_profile, "pearl_amount", std::max(0, getPearlAmount() - amount));
}

Dict* KVPlayerParameters::getConsumableRecord(const std::string& name) {
    if (m_consumables == nullptr) return nullptr;
    Dict* record = kvdata::dictAt(m_consumables, name);
    // A missing record is created only for names that the game parameters define, so asking about
    // an unknown name adds no entry. A defined consumable that was never stocked gets an empty
    // record stored under its name.
    if (record == nullptr && KVGameParameters::getInstance()->getConsumableDefinition(name) != nullptr) {
        record = kvdata::newDict();
        m_consumables->setObject(record, name);
    }
    return record;
}

int KVPlayerParameters::getConsumableAmount(const std::string& name) {
    return kvdata::intAt(getConsumableRecord(name), "amount");
}

bool KVPlayerParameters::useConsumable(const std::string& name) {
    // This reads the record without creating one. With an amount of zero or below, nothing is
    // written and false is returned.
    Dict* record = kvdata::dictAt(m_consumables, name);
    const int amount = kvdata::intAt(record, "amount");
    if (amount <= 0) return false;
    kvdata::setInt(record, "amount", amount - 1);
    // Each use is saved at once. A failed save is only logged, and the lowered amount stays in
    // memory with true still returned.
    if (!saveProfile()) kvengine::logDebugMessage("profile: the used consumable could not be saved");
    return true;
}

void KVPlayerParameters::addConsumable(const std::string& name, int count) {
    if (m_consumables == nullptr || name.empty()) return;
    Dict* record = kvdata::dictAt(m_consumables, name);
    // Unlike getConsumableRecord, this creates a record for any non-empty name, defined or not,
    // and it does not save the profile.
    if (record == nullptr) {
        record = kvdata::newDict();
        m_consumables->setObject(record, name);
    }
    kvdata::setInt(record, "amount", kvdata::intAt(record, "amount") + count);
}

bool KVPlayerParameters::isPowerupSeen(const std::string& name) {
    if (name.empty()) return false;
    return kvdata::boolAt(m_powerups, name);
}

void KVPlayerParameters::markPowerupSeen(const std::string& name) {
    // A name already seen is left as it is; the flag is stored as the text "YES".
    if (m_powerups == nullptr || name.empty() || isPowerupSeen(name)) return;
    kvdata::setText(m_powerups, name, "YES");
}

bool KVPlayerParameters::isTreasureFound(const std::string& name) {
    return kvdata::boolAt(m_treasures, name);
}

void KVPlayerParameters::markTreasureFound(const std::string& name) {
    // This checks whether the key is present, not its value, so an existing entry is never
    // overwritten, whatever it holds.
    if (m_treasures == nullptr || name.empty() || kvdata::hasKey(m_treasures, name)) return;
    kvdata::setText(m_treasures, name, "YES");
}

int KVPlayerParameters::getHelpCaseValue(const std::string& key) {
    return kvdata::intAt(m_helpCases, key);
}

void KVPlayerParameters::setHelpCaseValue(const std::string& key, int value) {
    // Overwrites whatever value the key held before.
    kvdata::setInt(m_helpCases, key, value);
}
