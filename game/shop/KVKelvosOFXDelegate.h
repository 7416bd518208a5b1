#pragma once

#include <string>
#include <vector>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/world/KVSingletonObject.h"

/// The store catalogue: the local file "OfflineStore.plist", one entry per store product.
///
/// Root keys are product identifiers; each entry carries "category" ("kelvos", "helmets" or
/// "consumables"), "deliverable_identifier", "title", "quantity", "cost" and "currency_identifier"
/// ("pearl" for items bought with pearls). Entries are searched in ascending product-identifier
/// order, so the first match in that order wins. The catalogue is read once, when the shared object
/// is created; a missing file leaves it empty (every finder then answers null).
class KVKelvosOFXDelegate : public KVSingletonObject<KVKelvosOFXDelegate>, public KVStoreCatalogue {
public:
    CC_DECLARE_CLASS_NAME(KVKelvosOFXDelegate, KVSingletonObject)

    KVKelvosOFXDelegate();
    void cleanupBeforeDelete() override;

    /// First entry of the category whose "deliverable_identifier" is `identifier`, as a new
    /// autoreleased shallow copy (its values are the catalogue's own strings); null when none.
    kvdata::Dict* findKelvoItem(const std::string& identifier) override;
    kvdata::Dict* findHelmetItem(const std::string& identifier) override;
    /// Also matches an entry whose product identifier is `identifier`.
    kvdata::Dict* findConsumableItem(const std::string& identifier) override;
    /// Consumable, then helmet, then creature.
    kvdata::Dict* findItem(const std::string& identifier);
    bool isKelvoItem(kvengine::CCString* identifier) override;
    /// The item's name in the player's language: the localised text of the entry's deliverable
    /// identifier, else of the identifier itself, else the entry's own "title" (the catalogue's,
    /// in English), else a new empty string. Never null.
    kvengine::CCString* itemTitle(const std::string& identifier) override;

    /// target[name] := {"amount": "0"} for every consumable of the game data, then for every
    /// "deliverable_identifier" of the catalogue's consumables. Existing records are replaced.
    void fillDefaultConsumables(kvdata::Dict* target) override;
    /// One more unit of a consumable in the player profile (not saved).
    void grantOneItem(kvengine::CCString* name) override;
    /// Pearls of the player profile; the balance never goes below 0 (not saved).
    void spendPearls(int amount);
    void addPearls(int amount);

    /// Delivers a pearl-priced catalogue entry (deliverItem) and returns true: at once, or, while a
    /// pop-up is open, as the pending item when that pop-up closes (its purchase pop-up never lies
    /// over another one). An entry whose "currency_identifier" is not "pearl" would need a real
    /// store, which this game does not have: it is refused (nothing granted or taken, no pop-up, a
    /// log line) and the answer is false.
    bool completePurchase(kvdata::Dict* entry);
    /// Grants what the entry delivers (a consumable, a pack, pearls, a creature or a helmet) to the
    /// player profile, in this order: the pack's notifications and grants, "EVENT_PURCHASE_DONE", the
    /// purchase pop-up (state 24 of the menu manager, kind 5, or kind 8 for pearls), the price in
    /// pearls (or "Menu - Buy - Real money"), the save and the shop's tutorial step. An entry that
    /// delivers nothing (a creature or helmet already unlocked, an unknown category or consumable)
    /// is logged and changes nothing: no price, no notification, no save.
    void deliverItem(kvdata::Dict* entry);

    /// Texts of the item pop-up for an item identifier (new autoreleased strings, never null): the
    /// item was bought, became available or stays locked. An identifier without catalogue entry
    /// gives "Item bought!", "Item Unlocked!" or "Item Locked!".
    kvengine::CCString* boughtItemMessage(kvengine::CCString* identifier) override;
    kvengine::CCString* unlockedItemMessage(kvengine::CCString* identifier) override;
    kvengine::CCString* lockedItemMessage(kvengine::CCString* identifier) override;

    /// Delivers the queued purchases (queuePendingPurchase) in order, each through completePurchase
    /// with a pop-up of its own: while a pop-up is open (or an item is held) the rest wait, and the
    /// next is delivered when it closes, until the queue is empty. One the player can no longer pay
    /// for, or that the catalogue does not sell, is dropped (logged). A waiting purchase is not paid
    /// for until it is delivered. The world map asks once it is on the screen.
    void deliverPendingPurchases() override;
    /// Queues a product identifier ("_" standing for ".") for deliverPendingPurchases.
    void queuePendingPurchase(const std::string& productId);
    const std::vector<std::string>& getPendingPurchaseIds() const { return m_pendingPurchaseIds; }
    /// Merges the game data and the catalogue into the player profile and saves it, unless the
    /// setting "IgnoreOFXForPlists" is true. Empties the offered items in every case.
    void syncCatalogueWithProfile() override;

    /// Catalogue entries the profile merge found newly on sale (retained until the sync ends).
    void addOfferedItem(kvdata::Dict* entry) override;
    kvdata::Array* getOfferedItems() { return m_offeredItems; }
    /// The root dictionary of the catalogue; never null (empty when the file is missing).
    kvdata::Dict* getCatalogue() { return m_catalogue; }

    /// Holds a confirmed purchase until the open pop-up closes or is cancelled. The price in pearls
    /// is taken now, so that the balance on screen is right and cannot be spent twice; onPopUpClosed
    /// gives it back just before completePurchase takes it with the delivery. An item already held
    /// is released first (releasePendingItem). Null is ignored.
    void setPendingItem(kvdata::Dict* entry);
    kvdata::Dict* getPendingItem() const { return m_pendingItem; }
    /// Observer of "EVENT_POP_UP_CLOSED" and "EVENT_POP_UP_CANCELLED" while an item is held or the
    /// queue waits: once no pop-up is open, gives the held price back and completes the held
    /// purchase, else delivers the next queued one; stops observing when nothing waits any more.
    virtual void onPopUpClosed(kvengine::CCNotification* notification);
    /// Lets go of a held item without delivering it now: gives the price back and queues the
    /// product for the next world map (or for the queue being delivered, which goes on waiting for
    /// the pop-up). Nothing when no item is held.
    void releasePendingItem();

    /// Store hook: a platform store announced its catalogue.
    virtual void onStoreCatalogUpdated(kvengine::CCNotification* notification);
    void prepareStore();

private:
    struct ItemFacts;
    /// The pack rows' grants and notifications; false when the identifier is no pack.
    bool deliverPack(const std::string& identifier);
    /// The pearl price of an entry ("cost"), 0 for an entry sold for real money.
    static int pearlPrice(kvdata::Dict* entry);
    /// A copy of the catalogue entry under `productId`; null when there is none.
    kvdata::Dict* entryForProductId(const std::string& productId);
    /// The first product identifier whose entry has the category and deliverable of `entry`; ""
    /// when the catalogue sells no such item.
    std::string productIdOf(kvdata::Dict* entry);
    /// Observes the closing of the open pop-up (once, however often asked).
    void waitForPopUp();
    void stopWaitingForPopUp();
    kvdata::Dict* findInCategory(const char* category, const std::string& identifier, bool matchProductId);

    kvengine::CCRetained<kvdata::Dict> m_catalogue;
    kvengine::CCRetained<kvdata::Array> m_offeredItems;
    kvengine::CCRetained<kvdata::Array> m_requestedProductIds;
    kvengine::CCRetained<kvdata::Dict> m_pendingItem;
    std::vector<std::string> m_pendingPurchaseIds;
    bool m_pendingDeliveryEnabled = false;
    /// The queue is being delivered and waits for the open pop-up to close.
    bool m_deliveringQueue = false;
    /// Pearls taken when the pending item was held, given back before its delivery.
    int m_pendingPrice = 0;
    bool m_storeReady = false;
    bool m_clearPendingOnUpdate = false;
};
