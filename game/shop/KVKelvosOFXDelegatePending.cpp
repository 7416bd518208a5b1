// Purchases that cannot be delivered at the moment they are confirmed: one held while a pop-up is
// open, and those queued for the next world map.
//
// Notes on the price: a held purchase takes its price when it is confirmed and gives it back just
// before the delivery takes it again, so the player pays once and the balance on screen is right
// meanwhile. Only what the balance held is taken (removePearls stops at 0), and only that is given
// back: letting go of a held purchase can never mint pearls.
#include <algorithm>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/shop/KVKelvosOFXDelegate.h"

using kvdata::Dict;
using kvengine::CCNotificationCenter;
using kvengine::logDebugMessage;

namespace {

bool isPopUpOpen() {
    KVMenuManager* menu = KVMenuManager::existingInstance();
    return menu != nullptr && menu->getCurrentState() == KVMenuManager::kItemPopUpState;
}

} // namespace

int KVKelvosOFXDelegate::pearlPrice(Dict* entry) {
    if (entry == nullptr || kvdata::textAt(entry, "currency_identifier") != "pearl") return 0;
    return std::max(0, kvdata::intAt(entry, "cost"));
}

Dict* KVKelvosOFXDelegate::entryForProductId(const std::string& productId) {
    Dict* entry = kvdata::dictAt(m_catalogue, productId);
    if (entry == nullptr) return nullptr;
    Dict* copy = entry->duplicate();
    copy->autorelease();
    return copy;
}

std::string KVKelvosOFXDelegate::productIdOf(Dict* entry) {
    const std::string category = kvdata::textAt(entry, "category", "\x01");
    const std::string identifier = kvdata::textAt(entry, "deliverable_identifier", "\x01");
    // The first key in catalogue order, as the finders would answer for the same item.
    for (const std::string& productId : kvdata::keysOf(m_catalogue)) {
        Dict* candidate = kvdata::dictAt(m_catalogue, productId);
        if (kvdata::textAt(candidate, "category") == category &&
            kvdata::textAt(candidate, "deliverable_identifier") == identifier)
            return productId;
    }
    return "";
}

void KVKelvosOFXDelegate::setPendingItem(Dict* entry) {
    if (entry == nullptr) return;
    releasePendingItem();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    m_pendingPrice = std::min(pearlPrice(entry), profile->getPearlAmount());
    profile->removePearls(m_pendingPrice);
    m_pendingItem = entry;
    waitForPopUp();
    logDebugMessage("store: \"%s\" waits for the open pop-up to close",
                    kvdata::textAt(entry, "deliverable_identifier").c_str());
}

void KVKelvosOFXDelegate::stopWaitingForPopUp() {
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->removeObserver(this, EVENT_POP_UP_CLOSED);
    centre->removeObserver(this, EVENT_POP_UP_CANCELLED);
}

void KVKelvosOFXDelegate::waitForPopUp() {
    // The same selector again replaces nothing: one registration however often this is asked.
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVKelvosOFXDelegate::onPopUpClosed), EVENT_POP_UP_CLOSED);
    centre->addObserver(this, notification_selector(KVKelvosOFXDelegate::onPopUpClosed),
                        EVENT_POP_UP_CANCELLED);
}

void KVKelvosOFXDelegate::onPopUpClosed(kvengine::CCNotification*) {
    // An observer served before this one may have opened the next pop-up of a chain: what waits
    // then waits for that one, still registered.
    if (isPopUpOpen()) return;
    if (m_pendingItem != nullptr) {
        kvengine::CCRetained<Dict> item(m_pendingItem.get());
        m_pendingItem.reset();
        KVPlayerParameters::getInstance()->addPearls(m_pendingPrice);
        m_pendingPrice = 0;
        (void)completePurchase(item); // pearl-priced: refused entries were never held
        // Its pop-up is open now: the queue, if it is being delivered, goes on when that one closes.
        if (isPopUpOpen()) return;
    }
    if (m_deliveringQueue) {
        deliverPendingPurchases();
        return;
    }
    stopWaitingForPopUp();
}

void KVKelvosOFXDelegate::releasePendingItem() {
    if (m_pendingItem == nullptr) return;
    if (!m_deliveringQueue) stopWaitingForPopUp();
    kvengine::CCRetained<Dict> item(m_pendingItem.get());
    m_pendingItem.reset();
    if (KVPlayerParameters* profile = KVPlayerParameters::existingInstance())
        profile->addPearls(m_pendingPrice);
    m_pendingPrice = 0;
    const std::string productId = productIdOf(item);
    if (productId.empty()) {
        logDebugMessage(
            "store: \"%s\" is not in the catalogue; its purchase is dropped, its price given back",
            kvdata::textAt(item, "deliverable_identifier").c_str());
        return;
    }
    queuePendingPurchase(productId);
}

void KVKelvosOFXDelegate::queuePendingPurchase(const std::string& productId) {
    m_pendingPurchaseIds.push_back(productId);
    m_pendingDeliveryEnabled = true;
}

void KVKelvosOFXDelegate::deliverPendingPurchases() {
    if (!m_pendingDeliveryEnabled) return;
    while (!m_pendingPurchaseIds.empty()) {
        if (isPopUpOpen() || m_pendingItem != nullptr) {
            // Each purchase has a pop-up of its own, never hidden by another one nor held with its
            // price taken: the next comes when the open pop-up (or the one of the held item) closes.
            m_deliveringQueue = true;
            waitForPopUp();
            return;
        }
        const std::string id = m_pendingPurchaseIds.front();
        m_pendingPurchaseIds.erase(m_pendingPurchaseIds.begin());
        // Platform stores write "_" where the catalogue has "."; a catalogue key is taken as it is.
        std::string dotted = id;
        std::replace(dotted.begin(), dotted.end(), '_', '.');
        Dict* entry = entryForProductId(id);
        if (entry == nullptr) entry = entryForProductId(dotted);
        if (entry == nullptr) entry = findConsumableItem(dotted);
        if (entry == nullptr) {
            logDebugMessage("store: pending purchase \"%s\" is not in the catalogue; dropped", id.c_str());
            continue;
        }
        if (KVPlayerParameters::getInstance()->getPearlAmount() < pearlPrice(entry)) {
            logDebugMessage("store: pending purchase \"%s\" costs more pearls than the player has; dropped",
                            id.c_str());
            continue;
        }
        if (!completePurchase(entry))
            logDebugMessage("store: pending purchase \"%s\" could not be completed", id.c_str());
    }
    m_deliveringQueue = false;
    if (m_pendingItem == nullptr) stopWaitingForPopUp();
}
