/*
 * Runs a horizontal carousel of entries read from an item dictionary, in one of three modes:
 * mission bubbles, about entries or creature cards. Each onEnter rebuilds a content layer holding
 * a KVScrollViewMenu whose entries are tagged by position. It places the first entry at its
 * resting x, creates the touch and scroll overlays, jumps to the remembered entry and reports that
 * offset. Every offset then reaches onScrollOffsetChanged, which rescales or hides the entries,
 * works out the current index and tells the owner (an interactive picture item, or a troops screen
 * through KVCardCarouselOwner). After a drag in non-card modes, update eases the offset onto the
 * current entry; the relay methods pass overlay touches and pans on to the card owner.
 */
#include "game/menu/KVScrollScalableItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScheduler.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVCardCarouselOwner.h"
#include "game/menu/KVMissionItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/screens/KVAboutInteractivePictureItem.h"
#include "game/screens/KVAboutItem.h"
#include "game/screens/KVInteractivePictureItem.h"
#include "game/screens/KVSquadItem.h"

using namespace kvengine;

namespace {

// Gap on each side of a bubble or about entry, so the pitch is the entry width plus 30.
constexpr float kScrollScalableItemMargin = 15.0f;
// Half the gap between two creature cards.
constexpr float kCardMargin = 4.0f;
// The current entry counts as current from this far before its resting offset.
constexpr float kEntryCentreOffset = 60.0f;
// The largest scale drop. At the clamped distance halfW an entry is drawn at 1 - 0.8 = 0.2 of its
// size (with this item at x 0).
constexpr float kSmallestScaleDrop = 0.8f;
// Snap tuning. A speed under 300 points/s starts a snap, each step closes 10 × the distance per
// second but at most 250 points/s, and the snap ends within 2 points.
constexpr float kSnapSpeedLimit = 300.0f;
constexpr float kSnapMaxSpeed = 250.0f;
constexpr float kSnapCloseRate = 10.0f;
constexpr float kSnapDone = 2.0f;
// Rounding room when counting the cards that fit between the margins.
constexpr float kFitTolerance = 0.001f;

CCSize windowSize() {
    return CCDirector::getInstance()->getWinSize();
}

// The box on the window that a node's drawing covers: its visible descendants with a size, each
// as scaled and placed (a bubble's picture may reach past the entry's own box).
bool addDrawnBox(CCNode* node, float& left, float& right, float& bottom, float& top) {
    bool found = false;
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (!child->isVisible()) continue;
        const CCSize size = child->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // Each corner is taken to window space through the child's whole chain of transforms,
            // so scaling and placement are included.
            for (const CCPoint& corner : {CCPoint(0, 0), CCPoint(size.width, size.height)}) {
                const CCPoint at = child->convertToWorldSpace(corner);
                left = found ? std::min(left, at.x) : at.x;
                right = found ? std::max(right, at.x) : at.x;
                bottom = found ? std::min(bottom, at.y) : at.y;
                top = found ? std::max(top, at.y) : at.y;
                found = true;
            }
        }
        float l = 0, r = 0, b = 0, t = 0;
        // The descendants' box is merged into the child's own box, so a picture nested deeper
        // still widens the result.
        if (addDrawnBox(child, l, r, b, t)) {
            left = found ? std::min(left, l) : l;
            right = found ? std::max(right, r) : r;
            bottom = found ? std::min(bottom, b) : b;
            top = found ? std::max(top, t) : t;
            found = true;
        }
    }
    return found;
}

} // namespace

KVScrollScalableItem* KVScrollScalableItem::createWithItems(kvdata::Dict* items, int scanCount, int mode) {
    return ccCreate<KVScrollScalableItem>(&KVScrollScalableItem::initWithItems, items, scanCount, mode);
}

bool KVScrollScalableItem::initWithItems(kvdata::Dict* items, int scanCount, int mode) {
    if (!init()) return false;
    // Only stored; onEnter builds the row from these values each time.
    m_items = items;
    m_scanCount = scanCount;
    m_mode = mode;
    return true;
}

void KVScrollScalableItem::cleanupBeforeDelete() {
    // Removes the APPVIP_DID_CLOSE observer that onEnter adds once.
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseOverlayViews(m_touchView, m_scrollView, false);
    m_items.reset();
    m_cardsByName.reset();
    KVMenuItem::cleanupBeforeDelete();
}

CCString* KVScrollScalableItem::keyForItemNumber(int number) {
    return keyForItemNumberIn(m_items, number);
}

CCString* KVScrollScalableItem::keyForItemNumberIn(kvdata::Dict* items, int number) {
    // Keys are scanned in the dictionary's order and the first match wins, so a later entry that
    // repeats a number is never found. atoi reads text that does not start with a number as 0, so
    // such an entry answers for number 0.
    for (const std::string& key : kvdata::keysOf(items)) {
        kvdata::Dict* entry = kvdata::dictAt(items, key);
        if (entry != nullptr && std::atoi(kvdata::textAt(entry, "item_number").c_str()) == number)
            return kvdata::newString(key);
    }
    return nullptr;
}

KVScrollViewMenu* KVScrollScalableItem::getMenu() const {
    CCNode* content = getChildByTag(kContentTag);
    CCNode* menu = content != nullptr ? content->getChildByTag(kMenuTag) : nullptr;
    return menu != nullptr && menu->isKindOf("KVScrollViewMenu") ? static_cast<KVScrollViewMenu*>(menu)
                                                                 : nullptr;
}

CCNode* KVScrollScalableItem::entryAt(int position) const {
    KVScrollViewMenu* menu = getMenu();
    // Entries are tagged by position: the mission bubbles and cards get m_count - 1 as they are
    // added, and the about entries get their item number.
    return menu != nullptr ? menu->getChildByTag(position) : nullptr;
}

CCString* KVScrollScalableItem::keyAtPosition(int position) {
    CCNode* entry = entryAt(position);
    CCObject* key = entry != nullptr ? entry->getUserObject() : nullptr;
    return kvdata::asString(key);
}

void KVScrollScalableItem::layOutMissionBubbles(KVScrollViewMenu* menu, int& selected, float& firstWidth) {
    const std::string remembered = KVPlayerParameters::getInstance()->getLastPlayedMission();
    // Scans item numbers 0 to scanCount - 1.
    for (int i = 0; i < m_scanCount; ++i) {
        CCString* key = keyForItemNumber(i);
        if (key == nullptr) continue;
        kvdata::Dict* entry = kvdata::dictAt(m_items, key->c_str());
        const int status = kvdata::intAt(entry, "status_locked");
        // Hidden missions (1) get no bubble.
        if (status != 0 && status != 2) continue;
        const int stars = kvdata::intAt(entry, "max_star");
        KVMissionItem* bubble = KVMissionItem::createWithMission(status == 2, stars, key, this);
        if (bubble == nullptr) continue;
        ++m_count;
        bubble->starCount = stars;
        // The remembered mission's position becomes selected, which the first jump in onEnter
        // uses.
        if (remembered == key->c_str()) selected = m_count - 1;
        bubble->setUserObject(key);
        bubble->setAnchorPoint(CCPoint(1, 0.5f));
        menu->addChildAtZWithTag(bubble, 1, m_count - 1);
        // selected starts at 0, so the first bubble gives the width and stays enabled even when
        // nothing is remembered. A remembered bubble further on moves selected and sets the width
        // again; every other bubble is disabled.
        if (m_count - 1 == selected)
            firstWidth = bubble->getContentSize().width;
        else
            bubble->setEnabled(false);
    }
}

void KVScrollScalableItem::layOutAboutEntries(KVScrollViewMenu* menu, float& firstWidth) {
    for (int i = 0; i < m_scanCount; ++i) {
        CCString* key = keyForItemNumber(i);
        if (key == nullptr) continue;
        KVAboutItem* entry = KVAboutItem::createWithKey(key, this);
        if (entry == nullptr) continue;
        ++m_count;
        entry->index = i;
        entry->setUserObject(key);
        entry->setAnchorPoint(CCPoint(1, 0.5f));
        // The item number is the tag: the about data numbers its members from 0 without gaps.
        menu->addChildAtZWithTag(entry, 1, i);
        // Only the first entry built sets the width, because firstWidth starts at -1.
        if (firstWidth == -1.0f) firstWidth = entry->getContentSize().width;
    }
}

void KVScrollScalableItem::layOutCreatureCards(KVScrollViewMenu* menu, int& selected, float& firstWidth) {
    // A new name-to-card dictionary is made on each build, so cardForKelvo only sees cards from
    // the latest onEnter.
    m_cardsByName = kvdata::newDict();
    const std::string remembered = KVPlayerParameters::getInstance()->getLastVisitedKelvo();
    // Scans item numbers 1 to scanCount.
    for (int i = 1; i <= m_scanCount; ++i) {
        CCString* key = keyForItemNumber(i);
        if (key == nullptr) continue;
        kvdata::Dict* entry = kvdata::dictAt(m_items, key->c_str());
        const int status = kvdata::intAt(entry, "status_locked");
        // Creatures locked for good get no card.
        if (status == 3) continue;
        const bool inTeam = kvdata::intAt(entry, "status_selected") != 0;
        CCString* sprite = kvdata::stringAt(entry, "sprite_name");
        // 0 owned, 1 locked (a hidden card), 2 offered in the shop (padlocked).
        const bool locked = status == 2;
        const bool active = status != 1;
        KVSquadItem* card = KVSquadItem::createWithCard(sprite, locked, status == 0 && inTeam, active, this);
        if (card == nullptr) continue;
        ++m_count;
        // A status-1 card carries "..." instead of its key, so onItemActivated and tellCardOwner
        // hand "..." to the owner; the card name set next is still the real key.
        card->setUserObject(status == 1 ? kvdata::newString("...") : key);
        card->cardOrder = m_count - selected;
        card->setCardName(key);
        // The remembered creature's position becomes selected, the offset the first jump goes to.
        if (remembered == key->c_str()) selected = m_count - 1;
        // Each card is stored under its key for showEquipMarkForKelvo; a repeated key would
        // replace the earlier card.
        m_cardsByName->setObject(card, key->c_str());
        menu->addChildAtZWithTag(card, 1, m_count - 1);
        if (firstWidth < 0) firstWidth = card->getContentSize().width;
    }
}

CCNode* KVScrollScalableItem::firstEntry(CCNode* menu) {
    // Modes 1 and 3 number their entries from 0, mode 3 possibly with gaps.
    CCArray* children = menu != nullptr ? menu->getChildren() : nullptr;
    CCNode* first = nullptr;
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (first == nullptr || child->getTag() < first->getTag()) first = child;
    }
    return first;
}

KVCardCarouselOwner* KVScrollScalableItem::cardOwner() const {
    CCNode* owner = getParent();
    // cardOwner is non-null only in creature-card mode with a KVTroopsScreenView parent. The
    // dynamic_cast also returns null when that parent is not a KVCardCarouselOwner, so every relay
    // method does nothing outside this case.
    if (m_mode != kCreatureCards || owner == nullptr || !owner->isKindOf("KVTroopsScreenView"))
        return nullptr;
    return dynamic_cast<KVCardCarouselOwner*>(owner);
}

CCNode* KVScrollScalableItem::cardForKelvo(const std::string& name) const {
    return m_cardsByName != nullptr ? dynamic_cast<CCNode*>(m_cardsByName->objectForKey(name)) : nullptr;
}

void KVScrollScalableItem::showEquipMarkForKelvo(CCString* name, bool shown) {
    if (name == nullptr) return;
    CCNode* card = cardForKelvo(name->c_str());
    if (card != nullptr && card->isKindOf("KVSquadItem"))
        static_cast<KVSquadItem*>(card)->showEquipMark(shown);
}

// First brings the scroll view's offset in line with where the content layer is drawn. It then
// jumps by the distance between the current entry's window x and its resting x; for example, an
// entry drawn at 600 with a resting x of 512 adds 88 to the offset.
void KVScrollScalableItem::centerOnSelectedItem() {
    CCNode* content = getChildByTag(kContentTag);
    KVScrollViewMenu* menu = getMenu();
    CCNode* entry = entryAt(m_currentIndex);
    if (m_scrollView == nullptr || content == nullptr || menu == nullptr || entry == nullptr) return;
    CCDirector* director = CCDirector::getInstance();
    const CCPoint layer = content->getPosition();
    const CCPoint offset = director->convertToUI(CCPoint(-layer.x, -layer.y));
    // The offset goes back to where the row is drawn without telling anyone.
    CCScrollView* delegate = m_scrollView->getDelegate();
    // The delegate is detached during this set, so didScroll neither moves the layer nor reports
    // an offset.
    m_scrollView->setDelegate(nullptr);
    m_scrollView->setContentOffset(offset);
    m_scrollView->setDelegate(delegate);
    // The entry's window x is its own x plus the content layer, menu and item positions;
    // subtracting the resting x gives how far the row still has to move.
    const float x = entry->getPosition().x + offset.x - restingX(entry) + layer.x + menu->getPosition().x +
                    getPosition().x;
    m_scrollView->jumpToContentOffset(CCPoint(x, offset.y));
}

float KVScrollScalableItem::restingX(const CCNode* entry) const {
    // With no entry, the window's middle is used.
    if (entry == nullptr) return windowSize().width / 2;
    // A bubble's or about entry's anchor is its right end, so its rest lies m_entryCentreOffset
    // right of the window's middle.
    if (m_mode != kCreatureCards) return windowSize().width / 2 + m_entryCentreOffset;
    // A card's x is taken as its centre. Example: a row start of 300 and a card 100 wide at scale
    // 1 give 350.
    return cardRowStart() + entry->getContentSize().width * entry->getScaleX() / 2;
}

CCRect KVScrollScalableItem::drawnBox(CCNode* entry) {
    float left = 0, right = 0, bottom = 0, top = 0;
    // With nothing drawn, the result is a zero-size rect at the entry's window position, or at the
    // origin for a null entry or one without a parent.
    if (entry == nullptr || !addDrawnBox(entry, left, right, bottom, top)) {
        const CCPoint at = entry != nullptr && entry->getParent() != nullptr
                               ? entry->getParent()->convertToWorldSpace(entry->getPosition())
                               : CCPointZero;
        return CCRect(at.x, at.y, 0, 0);
    }
    return CCRect(left, bottom, right - left, top - bottom);
}

float KVScrollScalableItem::cardWidth() const {
    const CCNode* first = entryAt(0);
    // Measured on the entry tagged 0 and scaled; 0 when there is none.
    return first != nullptr ? first->getContentSize().width * first->getScaleX() : 0.0f;
}

int KVScrollScalableItem::cardsInView() const {
    const float width = cardWidth();
    // Always 0 outside creature-card mode, with no cards, or with no width or pitch yet.
    if (m_mode != kCreatureCards || m_count <= 0 || width <= 0.0f || m_pitch <= 0.0f) return 0;
    // The first card at the left margin, then one more card for each pitch up to the right margin.
    const float room = windowSize().width - 2 * KVScreenGrid::kMargin - width;
    // A window narrower than one card between the margins still counts one card.
    if (room < 0.0f) return 1;
    // Example: room 600 and pitch 108 give 1 + floor(5.556) = 6 cards, capped at m_count.
    const int fits = 1 + static_cast<int>(std::floor(room / m_pitch + kFitTolerance));
    return std::min(fits, m_count);
}

int KVScrollScalableItem::lastRestingIndex() const {
    // Example: 10 cards with 6 in view give 4; a row that fits whole gives 0.
    return std::max(0, m_count - cardsInView());
}

float KVScrollScalableItem::cardRowStart() const {
    const int shown = cardsInView();
    // A row longer than the window, or an empty one, starts at the left margin.
    if (shown <= 0 || shown < m_count) return KVScreenGrid::kMargin;
    // The whole row fits: it stands centred, with no card waiting beyond either end.
    const float rowWidth = (m_count - 1) * m_pitch + cardWidth();
    return (windowSize().width - rowWidth) / 2;
}

void KVScrollScalableItem::onEnter() {
    // Without items nothing is built; only the base onEnter runs.
    if (m_items == nullptr) {
        KVMenuItem::onEnter();
        return;
    }
    // A second entry rebuilds the row from scratch.
    removeChildByTag(kContentTag, true);
    // The previous overlays are only released here, not taken off the director.
    releaseOverlayViews(m_touchView, m_scrollView, false);
    CCLayer* content = CCLayer::create();
    KVScrollViewMenu* menu = KVScrollViewMenu::createWithItems(nullptr);
    float firstWidth = -1.0f;
    m_count = 0;
    int selected = 0;
    if (m_mode == kMissionBubbles) {
        layOutMissionBubbles(menu, selected, firstWidth);
    } else if (m_mode == kAboutEntries) {
        layOutAboutEntries(menu, firstWidth);
    } else if (m_mode == kCreatureCards) {
        // The cards answer presses (their looks and sounds) and the overlay relays the same touches.
        menu->setSharesTouches(true);
        layOutCreatureCards(menu, selected, firstWidth);
    } else {
        logDebugMessage("menu: carousel mode %d has no entries to lay out", m_mode);
    }

    // The creature cards keep a narrow gap between them, as the portrait lists do.
    const float margin = m_mode == kCreatureCards ? kCardMargin : kScrollScalableItemMargin;
    // Example: a card 100 wide gives a pitch of 108; a bubble 150 wide gives 180.
    m_pitch = firstWidth + 2 * margin;
    const float total = m_count * m_pitch;
    menu->alignItemsHorizontallyWithPadding(2 * margin);
    content->addChildAtZWithTag(menu, 1, kMenuTag);
    addChildAtZWithTag(content, 1, kContentTag);
    // The same centring shift as the chapter row. It puts the first slot at the menu's old origin
    // before the resting-place shift below.
    menu->setPosition(CCPoint(menu->getPosition().x + total / 2 - m_pitch / 2, menu->getPosition().y));
    // The first entry at its resting place. The current card stands first in its row, at the
    // window's left margin, and the cards after it fill the width: a row opening on its first card
    // would otherwise leave the window's left half empty and run off its right edge; a row that
    // fits whole stands centred. A bubble, the current one at full size, stands with its picture's
    // middle on the window's middle: its position (its right end) lies m_entryCentreOffset right
    // of that middle.
    CCNode* first = m_mode == kCreatureCards ? menu->getChildByTag(0) : firstEntry(menu);
    if (first != nullptr && m_mode != kCreatureCards) {
        const CCRect drawn = drawnBox(first);
        const CCPoint anchor = menu->convertToWorldSpace(first->getPosition());
        // Example: a bubble anchored at x 700 whose drawn box spans 500..700 has its middle at
        // 600, so the offset is 100.
        m_entryCentreOffset = anchor.x - (drawn.origin.x + drawn.size.width / 2);
    }
    if (first != nullptr) {
        const float drawnAt = first->getPosition().x + menu->getPosition().x + getPosition().x;
        // Moves the menu so the first entry lands at restingX; the content layer is still at its
        // origin here. Example: drawn at 400 with a rest of 612 moves the menu 212 to the right.
        menu->setPosition(CCPoint(menu->getPosition().x + restingX(first) - drawnAt, menu->getPosition().y));
    }

    const CCSize win = windowSize();
    // Cards look on the parent and the other modes on the grandparent for the child tagged 2.
    CCNode* screen = m_mode == kCreatureCards ? getParent()
                                              : (getParent() != nullptr ? getParent()->getParent() : nullptr);
    CCNode* reference = screen != nullptr ? screen->getChildByTag(2) : nullptr;
    // Without that child, the touch view reaches the window's top. Example: the child at y 700,
    // 100 high, gives a touch view 650 high.
    const CCPoint referenceAt = reference != nullptr ? reference->getPosition() : CCPoint(0, win.height);
    const CCSize referenceSize = reference != nullptr ? reference->getContentSize() : CCSize(0, 0);
    float backgroundHeight = 0.0f;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    // Only the card carousel takes the popup background's height off the scroll view's frame; a
    // missing frame takes off nothing.
    if (m_mode == kCreatureCards && frames->hasSpriteFrame("Bg_PopUpSquad.png"))
        backgroundHeight = frames->findSpriteFrameByName("Bg_PopUpSquad.png")->getRect().size.height;

    m_touchView.adopt(new KVScrollTouchDelegatingView());
    (void)m_touchView->initWithFrame(CCRect(0, 0, win.width, referenceAt.y - referenceSize.height / 2));
    // Non-card modes count one extra place. It widens the scroll content by a pitch and lets the
    // last real entry pass the m < m_count - 1 test in onScrollOffsetChanged. Loops over m_count
    // skip the untagged extra position.
    if (m_mode != kCreatureCards) ++m_count;
    m_scrollView.adopt(new KVScrollOverlayView());
    m_scrollView->setUp(CCRect(0, 0, m_pitch, win.height - referenceSize.height - backgroundHeight), m_count,
                        m_pitch, content, this);
    // Only the non-card modes snap onto an entry after a drag.
    if (m_mode != kCreatureCards) m_scrollView->setNoSnapAfterDrag(false);
    m_touchView->setScrollView(m_scrollView);
    // -1 makes the first index worked out count as new; because it was -1, no scroll-started
    // notification is posted.
    m_currentIndex = -1;
    // On the world map the first jump moves the row and reports as a paged move would.
    if (screen != nullptr && screen->isKindOf("KVWorldMapScreenView")) m_scrollView->setJumpFlag(true);
    // Example: selected 3 at pitch 180 jumps to offset 540.
    m_scrollView->jumpToContentOffset(CCPoint(m_pitch * selected, 0));
    CCDirector* director = CCDirector::getInstance();
    director->addOverlayView(m_touchView);
    director->addOverlayView(m_scrollView);
    m_lastReportedOffset = m_pitch * selected;
    // Reset again because a reporting jump (the world-map case) may already have set the index.
    m_currentIndex = -1;
    // A troops-screen parent is always reported from offset 0; any other owner from the selected
    // entry's offset.
    reportOffset(getParent() != nullptr && getParent()->isKindOf("KVTroopsScreenView") ? 0.0f
                                                                                       : m_pitch * selected);
    // Observes only once per object: m_observing is never cleared, and the observer is removed in
    // cleanupBeforeDelete.
    if (!m_observing) {
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVScrollScalableItem::onAppVipDidClose), APPVIP_DID_CLOSE);
        m_observing = true;
    }
    KVMenuItem::onEnter();
}

void KVScrollScalableItem::onExit() {
    // The overlays leave the director and are released; the content layer stays until the next
    // onEnter removes it.
    releaseOverlayViews(m_touchView, m_scrollView, true);
    KVMenuItem::onExit();
}

void KVScrollScalableItem::reportOffset(float offset) {
    // Reaches onScrollOffsetChanged through the same boxed-value call action that the overlay's
    // didScroll uses.
    auto* boxed = new CCValue<float>(offset);
    runAction(CCCallFuncND::createWithTargetSelectorData(
        this, callfuncND_selector(KVScrollScalableItem::onScrollOffsetChanged), boxed));
    boxed->release();
}

bool KVScrollScalableItem::hasEntryOwner() const {
    CCNode* owner = getParent();
    return owner != nullptr &&
           (owner->isKindOf("KVInteractivePictureItem") || owner->isKindOf("KVAboutInteractivePictureItem"));
}

void KVScrollScalableItem::tellOwnerOfEntry(int position) {
    CCNode* owner = getParent();
    if (!hasEntryOwner()) return;
    // About pictures get showStaffMember and the other entry owners get showMission, each with the
    // position boxed as an int.
    const SEL_CallFuncND handler = owner->isKindOf("KVAboutInteractivePictureItem")
                                       ? callfuncND_selector(KVAboutInteractivePictureItem::showStaffMember)
                                       : callfuncND_selector(KVInteractivePictureItem::showMission);
    auto* boxed = new CCValue<int>(position);
    runAction(CCCallFuncND::createWithTargetSelectorData(owner, handler, boxed));
    boxed->release();
}

void KVScrollScalableItem::onScrollOffsetChanged(CCNode* node, void* data) {
    (void)node;
    // Nothing happens without a value.
    if (data == nullptr) return;
    const float offset = static_cast<CCValue<float>*>(data)->value;
    const float halfW = windowSize().width / 2;
    // Computed once, from the window width at the first call. Example: a 1024-wide window gives
    // -0.8 / 512², about -3.05e-6.
    if (m_scaleFactor == 0.0f) m_scaleFactor = -kSmallestScaleDrop / (halfW * halfW);
    KVScrollViewMenu* menu = getMenu();
    CCNode* content = getChildByTag(kContentTag);
    if (menu == nullptr || content == nullptr) return;
    // The window x of the menu's origin.
    const float base = menu->getPosition().x + content->getPosition().x + getPosition().x;
    if (m_mode != kCreatureCards) {
        // Full size with the picture's middle on the window's middle, smaller with the distance;
        // a bubble the window's edge would cut is not shown.
        const float right = windowSize().width - KVScreenGrid::kMargin;
        for (int p = 0; p < m_count; ++p) {
            CCNode* entry = menu->getChildByTag(p);
            if (entry == nullptr) continue;
            // d is twice the distance of the entry's anchor from its rest, clamped to [0, halfW -
            // this item's x]. Example: halfW 512, item at x 0, entry 128 away gives d = 256 and a
            // scale of 1 - 0.8 × 0.25 = 0.8.
            float d = 2 * std::fabs(entry->getPosition().x + base - halfW - m_entryCentreOffset);
            const float limit = halfW - getPosition().x;
            if (d > limit) d = limit;
            if (d < 0) d = 0;
            entry->setScale(1 + m_scaleFactor * d * d);
            // Visibility is judged after scaling, on the drawn box, so a bubble shrinks first and
            // is then hidden if it still crosses a margin.
            const CCRect drawn = drawnBox(entry);
            entry->setVisible(drawn.origin.x >= KVScreenGrid::kMargin &&
                              drawn.origin.x + drawn.size.width <= right);
        }
    } else {
        // The row of cards ends at the window's margins: a card the edge would cut is not shown.
        const float right = windowSize().width - KVScreenGrid::kMargin;
        for (int p = 0; p < m_count; ++p) {
            CCNode* entry = menu->getChildByTag(p);
            if (entry == nullptr) continue;
            // A card's x is taken as its centre, and its unscaled width is used.
            const float x = entry->getPosition().x + base;
            const float half = entry->getContentSize().width / 2;
            entry->setVisible(x - half >= KVScreenGrid::kMargin && x + half <= right);
        }
    }
    // Creature cards add 30 and other entries kEntryCentreOffset before dividing, so an entry
    // becomes current a little before its resting offset. Example: pitch 180 and offset 130 give
    // 190 / 180, which is index 1.
    const float position = offset + (m_mode == kCreatureCards ? 30.0f : kEntryCentreOffset);
    // A pitch of 0 always gives index 0.
    const int m = m_pitch != 0.0f ? static_cast<int>(position / m_pitch) : 0;
    if (m != m_currentIndex) {
        // Indexes 0 to m_count - 2 are handled here. The scroll-started notification is posted
        // only when an earlier index existed, so the first report after onEnter posts none.
        if (m >= 0 && m < m_count - 1) {
            if (m_currentIndex != -1)
                CCNotificationCenter::getInstance()->postNotification(EVENT_MENU_SCROLL_STARTED, this);
            m_currentIndex = m;
            if (hasEntryOwner()) {
                tellOwnerOfEntry(m);
                CCNode* entry = menu->getChildByTag(m);
                kvdata::Dict* e = kvdata::dictAt(
                    m_items, kvdata::textOf(entry != nullptr ? entry->getUserObject() : nullptr));
                CCString* status = kvdata::stringAt(e, "status_locked");
                // Locked bubbles stay disabled; item 22 is the one locked mission that may be tapped.
                const bool open = status == nullptr || !status->toBool() ||
                                  (kvdata::intAt(e, "item_number") == 22 && status->toInt() == 2);
                if (entry != nullptr && open) static_cast<CCMenuItemSprite*>(entry)->setEnabled(true);
                // The neighbours cannot be tapped; a position may have no entry (mode 3 numbers its
                // entries itself), so each is looked up first.
                if (m > 0)
                    if (CCNode* left = menu->getChildByTag(m - 1))
                        static_cast<CCMenuItemSprite*>(left)->setEnabled(false);
                if (CCNode* right = menu->getChildByTag(m + 1))
                    static_cast<CCMenuItemSprite*>(right)->setEnabled(false);
            }
            // tellCardOwner passes the entry's user object, which is "..." for a hidden card.
            if (KVCardCarouselOwner* troops = cardOwner()) tellCardOwner(troops, m);
        } else if (m == m_count - 1 && getParent() != nullptr &&
                   getParent()->isKindOf("KVTroopsScreenView")) {
            m_currentIndex = m;
            if (KVCardCarouselOwner* troops = cardOwner()) tellCardOwner(troops, m);
        }
    }
    m_lastReportedOffset = offset;
}

void KVScrollScalableItem::update(float dt) {
    if (m_scrollView == nullptr || dt <= 0.0f) return;
    const float current = m_scrollView->getContentOffset().x;
    // m_lastOffset 0 marks a fresh start, and the speed of 1000 it gives is too fast to snap, so
    // the first frame only records the offset.
    const float speed = m_lastOffset == 0.0f ? 1000.0f : (m_lastOffset - current) / dt;
    m_lastOffset = current;
    // A snap starts once the row slows below 300 points/s while not settled, and keeps going on
    // every later frame until it finishes.
    if ((std::fabs(speed) < kSnapSpeedLimit && !m_settled) || m_snapping) {
        m_snapping = true;
        CCNode* entry = entryAt(m_currentIndex);
        KVScrollViewMenu* menu = getMenu();
        CCNode* content = getChildByTag(kContentTag);
        // With no current entry or content, the row counts as settled, and the next frame
        // unschedules update.
        if (entry == nullptr || menu == nullptr || content == nullptr) {
            m_settled = true;
            m_snapping = false;
            return;
        }
        const float halfW = windowSize().width / 2;
        const float o = current;
        // The target is the offset that puts the current entry's anchor m_entryCentreOffset right
        // of the window's middle.
        float target = o + entry->getPosition().x - halfW + content->getPosition().x + menu->getPosition().x +
                       getPosition().x - m_entryCentreOffset;
        CCNode* next = entryAt(m_currentIndex + 1);
        // If the row is already past the target in the direction it is moving, the target moves
        // one entry further that way, so a slow swipe lands on the next entry rather than going
        // back.
        if (speed < 0 && o > target && m_currentIndex < m_count - 1 && next != nullptr) {
            target += next->getPosition().x - entry->getPosition().x;
        } else if (speed > 0 && o < target && m_currentIndex > 0) {
            if (CCNode* previous = entryAt(m_currentIndex - 1))
                target += previous->getPosition().x - entry->getPosition().x;
        }
        const float diff = target - o;
        if (std::fabs(diff) > kSnapDone) {
            // Example at dt = 1/60: a distance of 100 asks for 1000 points/s, which is capped at
            // 250, giving a step of about 4.17; a distance of 20 asks for 200, giving a step of
            // about 3.33.
            const float step = std::fabs(kSnapCloseRate * diff) > kSnapMaxSpeed
                                   ? diff * dt * kSnapMaxSpeed / std::fabs(diff)
                                   : diff * kSnapCloseRate * dt;
            m_scrollView->jumpToContentOffset(CCPoint(o + step, 0));
        } else {
            m_settled = true;
            m_snapping = false;
        }
    } else if (m_settled) {
        // Clearing m_lastOffset makes the next scheduled run start with a fresh speed reading.
        m_lastOffset = 0.0f;
        CCScheduler::getInstance()->unscheduleSelector(schedule_selector(KVScrollScalableItem::update), this);
    }
}

void KVScrollScalableItem::tellCardOwner(KVCardCarouselOwner* owner, int position) {
    CCNode* entry = entryAt(position);
    // With no entry at that position, the owner is told null.
    owner->onCardChanged(entry != nullptr ? kvdata::asString(entry->getUserObject()) : nullptr);
}

void KVScrollScalableItem::onItemActivated(CCObject* sender) {
    CCNode* owner = getParent();
    auto* entry = dynamic_cast<CCNode*>(sender);
    if (entry == nullptr) return;
    // A card owner takes every activation; otherwise only a KVInteractivePictureItem parent gets
    // missionActivated with the entry's key.
    if (KVCardCarouselOwner* troops = cardOwner()) {
        troops->onCardActivated(entry, entry->getUserObject());
        return;
    }
    if (owner == nullptr || !owner->isKindOf("KVInteractivePictureItem")) return;
    runAction(CCCallFuncND::createWithTargetSelectorData(
        owner, callfuncND_selector(KVInteractivePictureItem::missionActivated), entry->getUserObject()));
}

void KVScrollScalableItem::relayTouchBeganOffItem(float x, float y) {
    // Each relay forwards to the card owner and does nothing when cardOwner returns null.
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onTouchBeganOffCard(x, y);
}

void KVScrollScalableItem::relayTouchBeganOnItem(float x, float y, CCString* name, int lockStatus) {
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onTouchBeganOnCard(x, y, name, lockStatus);
}

void KVScrollScalableItem::relayTouchEndedOffItem(float x, float y) {
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onTouchEndedOffCard(x, y);
}

void KVScrollScalableItem::relayTouchEndedOnItem(float x, float y, CCString* name, int lockStatus) {
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onTouchEndedOnCard(x, y, name, lockStatus);
}

void KVScrollScalableItem::relayOwnerCallA() {
    // Forwards to the card owner's cancelDrag.
    if (KVCardCarouselOwner* owner = cardOwner()) owner->cancelDrag();
}

void KVScrollScalableItem::relayScrolled(float x, float y) {
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onCardsScrolled(x, y);
}

void KVScrollScalableItem::relayDecelerationChanged() {
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onPanFinished();
}

void KVScrollScalableItem::relayOwnerCallB() {
    // Forwards to the card owner's onDragAbandoned.
    if (KVCardCarouselOwner* owner = cardOwner()) owner->onDragAbandoned();
}
