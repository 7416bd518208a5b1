/*
 * A confirmation pop-up that asks whether to train the kelvo selected in the menu manager, quoting
 * the pearl price from that kelvo's stats. Building it posts SCREEN_MENU_TRAIN_KELVO at once,
 * before any choice is made. The Train button reads the selection and the price again. If the
 * player can pay, it takes the pearls, raises the kelvo's level by one, starts the pearl counter
 * on the screen underneath, saves, and posts the confirmation. Every press ends by closing the
 * overlay.
 */
#include "game/shop/KVPopUpLevelUpScreenView.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"

using namespace kvengine;

namespace {

constexpr int kButtonKind = 1;

// Gives an empty string when nothing is selected. It is called both when the pop-up is built and
// at each press, so onTrain acts on whatever is selected at that moment.
std::string selectedKelvo() {
    CCString* name = KVMenuManager::getInstance()->getSelectedKelvoName();
    return name != nullptr ? name->text : "";
}

} // namespace

CCScene* KVPopUpLevelUpScreenView::createScene() {
    return createPopUpScene<KVPopUpLevelUpScreenView>();
}

kvdata::Dict* KVPopUpLevelUpScreenView::copyKelvoStats(const std::string& name) {
    kvdata::Dict* copy = kvdata::newDict();
    kvdata::Dict* stats = KVGameParameters::getInstance()->getKelvoStats(name);
    // Each key of the stats is set on the new dictionary with the same object, so the copy shares
    // its values with the stats.
    for (const std::string& key : kvdata::keysOf(stats))
        copy->setObject(stats->objectForKey(key), key);
    return copy;
}

KVPopUpLevelUpScreenView::KVPopUpLevelUpScreenView() {
    initWithKind(2);
    placeCancelAndAction(KVButton::createWithText(
        "Train", 0, 0, kButtonKind, this, static_cast<SEL_MenuHandler>(&KVPopUpLevelUpScreenView::onTrain)));
    const std::string name = selectedKelvo();
    // The price shown is the stats' "cost". onTrain reads the same key, so the price quoted and
    // the price taken agree.
    const int cost = kvdata::intAt(copyKelvoStats(name), "cost");
    // The question is added only when the frame exists; the Train button works either way. With a
    // cost of 50 it reads "...It'll cost 50 pearls!".
    if (CCNode* frame = getChildByTag(kFrameTag)) {
        const CCSize size = frame->getContentSize();
        const std::string question =
            "Do you want to Train this kelvo? It'll cost " + std::to_string(cost) + " pearls!";
        addMessage(question.c_str(), size.width * 0.5f, size.height / 1.5f, size.width / 1.5f,
                   size.height / 1.2f);
    }
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_TRAIN_KELVO, kvdata::newString(name));
    setTouchEnabled(true);
}

void KVPopUpLevelUpScreenView::onTrain(CCObject* sender) {
    (void)sender;
    const std::string name = selectedKelvo();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* stats = KVGameParameters::getInstance()->getKelvoStats(name);
    kvdata::Dict* record = profile->getKelvoRecord(name);
    // A missing stats entry or profile record takes nothing and changes nothing. The overlay is
    // still closed below.
    if (stats == nullptr || record == nullptr) {
        logDebugMessage("pop-up: no creature \"%s\" to train", name.c_str());
    } else {
        const int cost = kvdata::intAt(stats, "cost");
        // Checked before anything is removed. With 40 pearls and a cost of 50, the press only
        // logs. With exactly 50 it trains and leaves 0.
        if (profile->getPearlAmount() < cost) {
            logDebugMessage("pop-up: %d pearls do not pay the training of \"%s\" (%d)",
                            profile->getPearlAmount(), name.c_str(), cost);
        } else {
            profile->removePearls(cost);
            profile->setKelvoLevel(name, kvdata::intAt(record, "level") + 1);
            // The pop-up's scene lies over the screen's scene: the screen is its grandparent's child.
            CCNode* overlay = getParent();
            CCNode* running = overlay != nullptr ? overlay->getParent() : nullptr;
            CCNode* screen = running != nullptr ? running->getChildByTag(kScreenTag) : nullptr;
            CCNode* counter = screen != nullptr ? screen->getChildByTag(kPearlCounterTag) : nullptr;
            // The chain above stops at the first missing link. The counter is animated only when
            // the node found is a KVPearlCountItem, and the cast relies on that check.
            if (counter != nullptr && counter->isKindOf("KVPearlCountItem"))
                static_cast<KVPearlCountItem*>(counter)->startCountUp();
            // A failed save is only logged: the pearls and the level stay changed in memory, and
            // the confirmation below is still posted.
            if (!profile->saveProfile()) logDebugMessage("pop-up: the training could not be saved");
            // Only a training that happened is announced (the achievements count it).
            CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_TRAIN_KELVO_CONFIRM,
                                                                  kvdata::newString(name));
        }
    }
    // Reached on every path, paid or not, so the pop-up closes after any press of Train.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kCloseOverlayState);
}
