/*
 * Builds the about screen: a background, a back button, a staff display centred on the window and
 * two arrow buttons. The staff list is read from a plist and reshaped into a dictionary keyed by
 * staff key, each entry holding only item_number, name and fontSize; gaps and repeats in the
 * positions are logged, not repaired. Arrow taps and arrow-key notifications both go to
 * kvmenu::stepCarousel with the current index, the last index and the two arrows. The key observer
 * registered in the constructor is removed in cleanupBeforeDelete.
 */
#include "game/screens/KVAboutScreenView.h"

#include <cstdlib>
#include <map>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCMenu.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVCarouselSteps.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVAboutInteractivePictureItem.h"

using namespace kvengine;

namespace {

constexpr int kArrowZ = 4;
constexpr int kDisplayZ = 2;

} // namespace

CCScene* KVAboutScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVAboutScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

// Delegates so the staff list is loaded before the view is built from it.
KVAboutScreenView::KVAboutScreenView() : KVAboutScreenView(loadStaffList()) {}

KVAboutScreenView::KVAboutScreenView(kvdata::Dict* staff) {
    (void)init();
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_ABOUT);
    const CCSize win = CCDirector::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;

    addBackground(kBackgroundTag);
    KVScreenGrid::addBackButton(this, "WorldMap_Screen_Back", this,
                                menu_selector(KVAboutScreenView::onBackButton), 1, kBackTag);

    // An empty list gives -1, which the arrow code reads as nobody to show; three members give a
    // last index of 2.
    m_lastMemberIndex = static_cast<int>(kvdata::countOf(staff)) - 1;
    m_currentMember = 0;
    if (m_lastMemberIndex >= 0) {
        m_staffDisplay = KVAboutInteractivePictureItem::createWithStaff(staff);
        // createWithStaff can give null; the arrow block below then logs and hides both arrows.
        if (m_staffDisplay != nullptr) {
            const CCSize size = m_staffDisplay->getContentSize();
            m_staffDisplay->setAnchorPoint(CCPoint(0, 0));
            // Centred on the window; the carousel centres its current bubble in it.
            m_staffDisplay->setPosition(CCPoint((W - size.width) / 2, H / 2 - size.height / 2));
            addChildAtZWithTag(m_staffDisplay, kDisplayZ, m_staffDisplay->getTag());
        }
    }

    // The arrows sit a sixth of the width in from each side and a third of the way up. On a
    // 1024x768 window that is x 170.7 and 853.3, at y 256.
    m_leftArrow = addArrow("KV_Bt_FlecheGauche_Normal.png", "KV_Bt_FlecheGauche_Down.png",
                           menu_selector(KVAboutScreenView::showPreviousMember), W / 6, H / 3, kArrowZ);
    m_rightArrow = addArrow("KV_Bt_FlecheDroite_Normal.png", "KV_Bt_FlecheDroite_Down.png",
                            menu_selector(KVAboutScreenView::showNextMember), W - W / 6, H / 3, kArrowZ);
    if (m_staffDisplay == nullptr) {
        // Nobody to show: the arrows would lead nowhere.
        logDebugMessage("about: no staff to show");
        m_lastMemberIndex = -1;
        if (m_leftArrow != nullptr) m_leftArrow->setVisible(false);
        if (m_rightArrow != nullptr) m_rightArrow->setVisible(false);
    } else {
        // Each arrow only while there is somebody its way: one member leaves both hidden.
        if (m_leftArrow != nullptr && m_currentMember == 0) m_leftArrow->setVisible(false);
        if (m_rightArrow != nullptr && m_currentMember >= m_lastMemberIndex) m_rightArrow->setVisible(false);
    }
    // Key presses arrive as notifications, not touches; onKeyPress turns them into the same steps
    // as the arrows.
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVAboutScreenView::onKeyPress), ccEventKeyPress());
}

void KVAboutScreenView::cleanupBeforeDelete() {
    KVScreenView::cleanupBeforeDelete();
    // Removing the observer stops the centre from calling onKeyPress on a view that is being
    // deleted.
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_leftArrow = nullptr;
    m_rightArrow = nullptr;
    m_staffDisplay = nullptr;
}

kvdata::Dict* KVAboutScreenView::loadStaffList() {
    // The resource index resolves the bundled "staffList.plist" to a full path.
    CCString* path = CCResourceIndex::getInstance()->fullPathForNameAndExtension("staffList", "plist");
    return loadStaffListFromFile(kvdata::textOf(path));
}

kvdata::Dict* KVAboutScreenView::loadStaffListFromFile(const std::string& path) {
    kvdata::Dict* result = kvdata::newDict();
    bool wellFormed = false;
    // A missing file and a malformed file both give the empty result, so the screen opens with
    // nobody rather than failing.
    kvdata::Dict* file = dictionaryWithContentsOfFile(path.c_str(), &wellFormed);
    if (file == nullptr || !wellFormed) {
        logDebugMessage("about: the staff list \"%s\" is missing or unreadable", path.c_str());
        return result;
    }
    std::map<int, std::string> byPosition;
    // Entries that are not dictionaries are dropped. The others are copied with only their
    // position (as item_number), name and fontSize; any other fields are left out.
    for (const std::string& key : kvdata::keysOf(file)) {
        kvdata::Dict* member = kvdata::dictAt(file, key);
        if (member == nullptr) {
            logDebugMessage("about: staff entry \"%s\" is not a dictionary; left out", key.c_str());
            continue;
        }
        // atoi gives 0 for a missing or non-numeric position, so every such entry claims position
        // 0 and all but the first are reported as repeats.
        const int position = std::atoi(kvdata::textAt(member, "position").c_str());
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "item_number", position);
        if (CCString* name = kvdata::stringAt(member, "name")) entry->setObject(name, "name");
        if (CCObject* size = member->objectForKey("fontSize")) entry->setObject(size, "fontSize");
        result->setObject(entry, key);
        // emplace keeps the first key seen for a position. A later entry with the same position
        // stays in the result but is logged.
        auto [at, added] = byPosition.emplace(position, key);
        if (!added)
            logDebugMessage("about: \"%s\" repeats the position %d of \"%s\"", key.c_str(), position,
                            at->second.c_str());
    }
    // The row numbers its bubbles by position: a gap leaves the members after it out of reach.
    int expected = 0;
    // std::map walks the positions in ascending order. Positions 0, 1, 3 log "3 where 2 was due"
    // and then expect 4; a list starting at 1 logs at its first member.
    for (const auto& [position, key] : byPosition) {
        if (position != expected)
            logDebugMessage("about: \"%s\" has the position %d where %d was due", key.c_str(), position,
                            expected);
        expected = position + 1;
    }
    if (kvdata::countOf(result) == 0)
        logDebugMessage("about: the staff list \"%s\" has nobody", path.c_str());
    return result;
}

void KVAboutScreenView::showNextMember(CCObject* sender) {
    (void)sender;
    // carousel() is null when there is no staff display, so stepCarousel gets a null carousel in
    // that case.
    kvmenu::stepCarousel(carousel(), 1, kArrowStep, m_currentMember, m_lastMemberIndex, m_leftArrow,
                         m_rightArrow);
}

void KVAboutScreenView::showPreviousMember(CCObject* sender) {
    (void)sender;
    kvmenu::stepCarousel(carousel(), -1, kArrowStep, m_currentMember, m_lastMemberIndex, m_leftArrow,
                         m_rightArrow);
}

void KVAboutScreenView::onKeyPress(CCNotification* notification) {
    // A positive direction steps forward, a negative one back; zero (any other key) does nothing.
    const int direction = kvmenu::arrowKeyDirection(notification);
    if (direction > 0)
        showNextMember(nullptr);
    else if (direction < 0)
        showPreviousMember(nullptr);
}

KVScrollScalableItem* KVAboutScreenView::carousel() const {
    return m_staffDisplay != nullptr ? m_staffDisplay->getCarousel() : nullptr;
}

void KVAboutScreenView::onBackButton(CCObject* sender) {
    (void)sender;
    // The back button leaves through the menu manager's state change, not by popping the scene.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kMainMenuFromGameState);
}
