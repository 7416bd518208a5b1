/*
 * Serves the game's offline store catalogue, read once from "OfflineStore.plist" into a retained
 * dictionary that is left empty rather than null when the file cannot be read. The finders search
 * that dictionary by category and deliverable identifier and return autoreleased copies, which
 * itemTitle, isKelvoItem and fillDefaultConsumables build on, while the pearl and consumable
 * helpers pass straight through to the player profile. syncCatalogueWithProfile merges game data
 * into the profile and clears the offered items afterwards. prepareStore marks the store ready and
 * subscribes to catalogue updates, and cleanupBeforeDelete removes every subscription.
 */
#include "game/shop/KVKelvosOFXDelegate.h"

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCResourceIndex.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"

using kvdata::Array;
using kvdata::Dict;
using kvengine::CCString;

namespace {

// Each call makes a separate record, so no two consumables share one dictionary.
Dict* newAmountRecord() {
    Dict* record = kvdata::newDict();
    kvdata::setText(record, "amount", "0");
    return record;
}

} // namespace

KVKelvosOFXDelegate::KVKelvosOFXDelegate() {
    m_offeredItems.adopt(new Array());
    m_requestedProductIds.adopt(new Array());
    CCString* path = kvengine::CCResourceIndex::getInstance()->fullPathForFileName("OfflineStore.plist");
    // On a read failure the catalogue becomes an empty dictionary, so the loops and finders simply
    // find nothing instead of having to handle null.
    m_catalogue = kvengine::dictionaryWithContentsOfFile(kvdata::textOf(path).c_str());
    if (m_catalogue == nullptr) {
        kvengine::logDebugMessage("store: catalogue \"OfflineStore.plist\" could not be read");
        m_catalogue = kvdata::newDict();
    }
}

// The pending item is released while the catalogue and arrays still exist; they are dropped only
// after the observers are removed, and the base class runs last.
void KVKelvosOFXDelegate::cleanupBeforeDelete() {
    // A purchase still waiting for its pop-up gives its price back: nothing is paid for nothing.
    releasePendingItem();
    kvengine::CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_catalogue.reset();
    m_offeredItems.reset();
    m_requestedProductIds.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

Dict* KVKelvosOFXDelegate::findInCategory(const char* category, const std::string& identifier,
                                          bool matchProductId) {
    // Keys are walked in kvdata::keysOf order, and the first entry of the category that matches is
    // returned; entries of another category, or with no category, are skipped.
    for (const std::string& productId : kvdata::keysOf(m_catalogue)) {
        Dict* entry = kvdata::dictAt(m_catalogue, productId);
        if (entry == nullptr || kvdata::textAt(entry, "category", "\x01") != category) continue;
        CCString* deliverable = kvdata::stringAt(entry, "deliverable_identifier");
        // With matchProductId the entry's own key also counts, so a consumable can be found by its
        // product identifier as well as by its deliverable.
        const bool matches = (deliverable != nullptr && kvdata::textOf(deliverable) == identifier) ||
                             (matchProductId && productId == identifier);
        if (!matches) continue;
        // Callers get an autoreleased duplicate, so they may change its keys without changing the
        // catalogue.
        Dict* copy = entry->duplicate();
        copy->autorelease();
        return copy;
    }
    return nullptr;
}

Dict* KVKelvosOFXDelegate::findKelvoItem(const std::string& identifier) {
    return findInCategory("kelvos", identifier, false);
}

Dict* KVKelvosOFXDelegate::findHelmetItem(const std::string& identifier) {
    return findInCategory("helmets", identifier, false);
}

Dict* KVKelvosOFXDelegate::findConsumableItem(const std::string& identifier) {
    return findInCategory("consumables", identifier, true);
}

// Consumables are tried first, so an identifier sold in more than one category resolves to its
// consumable entry.
Dict* KVKelvosOFXDelegate::findItem(const std::string& identifier) {
    Dict* entry = findConsumableItem(identifier);
    if (entry == nullptr) entry = findHelmetItem(identifier);
    if (entry == nullptr) entry = findKelvoItem(identifier);
    return entry;
}

bool KVKelvosOFXDelegate::isKelvoItem(CCString* identifier) {
    if (identifier == nullptr) return false;
    // True only when findItem's first match is in "kelvos", so an identifier that is also sold as
    // a consumable or a helmet answers false.
    return kvdata::textAt(findItem(kvdata::textOf(identifier)), "category") == "kelvos";
}

CCString* KVKelvosOFXDelegate::itemTitle(const std::string& identifier) {
    Dict* entry = findItem(identifier);
    // The catalogue's titles are written once, in English: a name the player's language has wins.
    const std::string deliverable = entry != nullptr ? kvdata::textAt(entry, "deliverable_identifier") : "";
    // Empty keys are skipped, so without a catalogue entry only the identifier itself is tried; a
    // localised hit is returned as a new string.
    for (const std::string& key : {deliverable, identifier})
        if (CCString* localised = key.empty() ? nullptr : kvengine::getLocalizedString(key))
            return kvdata::newString(kvdata::textOf(localised));
    if (CCString* title = entry != nullptr ? kvdata::stringAt(entry, "title") : nullptr) return title;
    // An entry without a title is shown like an unknown item: callers put the title in texts.
    return kvdata::newString("");
}

void KVKelvosOFXDelegate::fillDefaultConsumables(Dict* target) {
    if (target == nullptr) return;
    // Game-data consumables go first, then catalogue deliverables; a name found in both is set
    // twice, each time with a fresh zero record.
    for (const std::string& name : kvdata::keysOf(KVGameParameters::getInstance()->getConsumables())) {
        target->setObject(newAmountRecord(), name);
    }
    for (const std::string& productId : kvdata::keysOf(m_catalogue)) {
        Dict* entry = kvdata::dictAt(m_catalogue, productId);
        if (kvdata::textAt(entry, "category") != "consumables") continue;
        CCString* deliverable = kvdata::stringAt(entry, "deliverable_identifier");
        if (deliverable == nullptr) continue;
        target->setObject(newAmountRecord(), kvdata::textOf(deliverable));
    }
}

void KVKelvosOFXDelegate::grantOneItem(CCString* name) {
    if (name == nullptr) return;
    KVPlayerParameters::getInstance()->addConsumable(kvdata::textOf(name), 1);
}

void KVKelvosOFXDelegate::spendPearls(int amount) {
    KVPlayerParameters::getInstance()->removePearls(amount);
}

void KVKelvosOFXDelegate::addPearls(int amount) {
    KVPlayerParameters::getInstance()->addPearls(amount);
}

void KVKelvosOFXDelegate::syncCatalogueWithProfile() {
    // Stats and helmets are loaded first, then merged into the profile, then new chapters and
    // missions are added, and a single save covers all of it; a failed save is only logged.
    if (!KVGameSetup::getInstance()->getConfigBool("IgnoreOFXForPlists")) {
        KVGameParameters::getInstance()->loadKelvoStatsAndHelmets();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        profile->mergeCatalogueItems();
        profile->addNewChaptersAndMissions();
        if (!profile->saveProfile())
            kvengine::logDebugMessage("store: the synced catalogue could not be saved");
    }
    // Offered items gathered during the merge are cleared even when the merge was skipped.
    if (m_offeredItems->count() > 0) m_offeredItems->removeAllObjects();
}

void KVKelvosOFXDelegate::addOfferedItem(Dict* entry) {
    if (entry != nullptr) m_offeredItems->addObject(entry);
}

void KVKelvosOFXDelegate::onStoreCatalogUpdated(kvengine::CCNotification*) {
    // The first update prepares the store, which also empties both lists; on later updates the
    // requested ids are cleared only while m_clearPendingOnUpdate is set.
    if (!m_storeReady) prepareStore();
    if (m_clearPendingOnUpdate) m_requestedProductIds->removeAllObjects();
}

void KVKelvosOFXDelegate::prepareStore() {
    // The flag is set before subscribing, so a later update does not prepare the store again; both
    // lists are then emptied and clearing on update is switched off.
    m_storeReady = true;
    static CCString* const kCatalogUpdated = new CCString("StoreCatalogUpdated");
    kvengine::CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVKelvosOFXDelegate::onStoreCatalogUpdated), kCatalogUpdated, nullptr);
    m_requestedProductIds->removeAllObjects();
    m_offeredItems->removeAllObjects();
    m_clearPendingOnUpdate = false;
}
