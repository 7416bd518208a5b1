/*
 * Builds the chapter screen's row of chapter cards and the overlay views that scroll it.
 * initWithChapters only keeps the chapter dictionary. Each onEnter throws away the previous
 * content layer and overlays, then looks up item numbers 1 to kScanCount. It puts one card per
 * usable chapter into a KVScrollViewMenu inside a new content layer. It then adopts a touch view
 * and a KVScrollOverlayView that retains that layer and this item, and adds both views to the
 * director. onExit takes them off the director, while cleanupBeforeDelete only releases them. A
 * tap on an open card reaches the parent story view through onCardActivated.
 */
#include "game/menu/KVScrollItem.h"

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "game/menu/KVPlayScreenItem.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVStoryScreenView.h"

using namespace kvengine;

namespace {

// The touch view's frame and the scroll view's width, in points.
constexpr float kTouchViewWidth = 270.0f;
// Used only for the touch view's frame; the scroll view's frame is as wide as the touch view and
// one pitch high.
constexpr float kTouchViewHeight = 480.0f;

// A chapter's missions: a dictionary or an array, counted either way.
bool hasMissions(kvdata::Dict* entry) {
    // The dictionary form is tried first, so a dictionary "mission_list" is counted by its keys;
    // an empty list of either kind, or a value of any other type, counts as no missions.
    if (kvdata::Dict* missions = kvdata::dictAt(entry, "mission_list")) return kvdata::countOf(missions) > 0;
    if (kvdata::Array* missions = kvdata::arrayAt(entry, "mission_list")) return missions->count() > 0;
    return false;
}

} // namespace

KVScrollItem* KVScrollItem::createWithChapters(kvdata::Dict* chapters) {
    return ccCreate<KVScrollItem>(&KVScrollItem::initWithChapters, chapters);
}

bool KVScrollItem::initWithChapters(kvdata::Dict* chapters) {
    if (!init()) return false;
    // Only stored: nothing is built until onEnter, which reads the dictionary again on every
    // entry.
    m_chapters = chapters;
    return true;
}

void KVScrollItem::cleanupBeforeDelete() {
    // With false, the overlays are only released here and not taken off the director; onExit is
    // where they leave the director.
    releaseOverlayViews(m_touchView, m_scrollView, false);
    m_chapters.reset();
    KVMenuItem::cleanupBeforeDelete();
}

CCString* KVScrollItem::keyForItemNumber(int number) {
    return KVScrollScalableItem::keyForItemNumberIn(m_chapters, number);
}

KVScrollViewMenu* KVScrollItem::getMenu() const {
    CCNode* content = getChildByTag(kContentTag);
    CCNode* menu = content != nullptr ? content->getChildByTag(kMenuTag) : nullptr;
    // The class-name check guards the static_cast, so a node of another class under kMenuTag
    // yields null; both tags are 1 but are looked up at different levels.
    return menu != nullptr && menu->isKindOf("KVScrollViewMenu") ? static_cast<KVScrollViewMenu*>(menu)
                                                                 : nullptr;
}

void KVScrollItem::onEnter() {
    if (m_chapters == nullptr) {
        KVMenuItem::onEnter();
        return;
    }
    // A second entry rebuilds the row from scratch.
    removeChildByTag(kContentTag, true);
    // Overlays left from an earlier build are released before new ones are adopted; they are not
    // taken off the director here.
    releaseOverlayViews(m_touchView, m_scrollView, false);
    CCLayer* content = CCLayer::create();
    KVScrollViewMenu* menu = KVScrollViewMenu::createWithItems(nullptr);
    // -1 means "no card yet", so only the first card that is actually built sets the width.
    float width = -1.0f;
    m_count = 0;
    // m_count counts every number that has a key, even when that chapter gets no card; cards are
    // tagged i - 1, so a missing number or a skipped chapter leaves a gap in the tags.
    for (int i = 1; i <= kScanCount; ++i) {
        CCString* key = keyForItemNumber(i);
        if (key == nullptr) continue;
        ++m_count;
        kvdata::Dict* entry = kvdata::dictAt(m_chapters, key->c_str());
        const std::string sprite = kvdata::textAt(entry, "sprite_name");
        const std::string title = kvdata::textAt(entry, "title_name");
        if (title.empty() || sprite.empty() || !hasMissions(entry)) {
            logDebugMessage("menu: chapter \"%s\" lacks its title, picture or missions: no card",
                            key->c_str());
            continue;
        }
        KVPlayScreenItem* card = nullptr;
        // Below 1 counts as open.
        if (kvdata::intAt(entry, "status_locked") < 1) {
            card = KVPlayScreenItem::createWithCard(localizeString(kvdata::newString(title)), sprite, this,
                                                    menu_selector(KVScrollItem::onCardActivated), key);
        } else {
            // For example, the title key "Ch2" becomes "Ch2_ComingSoon". The card gets no target,
            // selector or key, so tapping it calls nothing.
            card = KVPlayScreenItem::createWithCard(localizeString(kvdata::newString(title + "_ComingSoon")),
                                                    sprite, nullptr, nullptr, nullptr);
        }
        if (card == nullptr) continue;
        card->index = i - 1;
        // onCardActivated hands this key to chapterChosen.
        card->setUserObject(key);
        menu->addChildAtZWithTag(card, 0, i - 1);
        // The first card sets the pitch of the row.
        if (width < 0.0f) width = card->getContentSize().width;
    }

    // Example: a first card 200 wide gives a pitch of 230.
    m_pitch = width + kPadding;
    menu->alignItemsHorizontallyWithPadding(kPadding);
    content->addChildAtZWithTag(menu, 0, kMenuTag);
    addChildAtZWithTag(content, 0, kContentTag);
    const CCPoint at = menu->getPosition();
    // alignItemsHorizontallyWithPadding centres the items on the menu's origin, so shifting by
    // (count - 1) × pitch / 2 puts the first slot at the old origin. Example: 3 cards at pitch 230
    // are shifted 230 to the right.
    menu->setPosition(CCPoint(at.x + m_count * m_pitch / 2 - m_pitch / 2, at.y));

    m_touchView.adopt(new KVScrollTouchDelegatingView());
    (void)m_touchView->initWithFrame(CCRect(0, 0, kTouchViewWidth, kTouchViewHeight));
    m_scrollView.adopt(new KVScrollOverlayView());
    // setUp makes the content count × pitch wide, makes the view its own delegate and retains the
    // content layer and this item as owner.
    m_scrollView->setUp(CCRect(0, 0, kTouchViewWidth, m_pitch), m_count, m_pitch, content, this);
    m_touchView->setScrollView(m_scrollView);
    // Offset 0 is the first card's resting place and is used when the row is too long for the
    // window.
    m_scrollView->jumpToContentOffset(CCPoint(0, 0));
    // A row that fits the window whole shows whole: its middle card in the middle rather than its
    // first, which would push the last ones past the right edge.
    const float windowWidth = CCDirector::getInstance()->getWinSize().width;
    // Example: 3 places at pitch 230 take 690 points, which fits in a 1024-wide window. middle =
    // 230, so the offset becomes (230, 0) and the content moves 230 to the left.
    if (m_count >= 2 && m_count * m_pitch <= windowWidth) {
        const float middle = static_cast<float>(m_count - 1) * m_pitch / 2;
        m_scrollView->jumpToContentOffset(CCPoint(middle, 0));
        content->setPosition(CCPoint(-middle, 0));
    }
    CCDirector::getInstance()->addOverlayView(m_touchView);
    CCDirector::getInstance()->addOverlayView(m_scrollView);
    KVMenuItem::onEnter();
}

void KVScrollItem::onExit() {
    // true takes both overlays off the director before releasing them, so the next onEnter starts
    // with none.
    releaseOverlayViews(m_touchView, m_scrollView, true);
    KVMenuItem::onExit();
}

void KVScrollItem::onCardActivated(CCObject* sender) {
    CCNode* owner = getParent();
    auto* card = static_cast<CCNode*>(sender);
    // The selector belongs to KVStoryScreenView, so the parent is checked by class name before it
    // is used as the target.
    if (owner == nullptr || !owner->isKindOf("KVStoryScreenView") || card == nullptr) {
        logDebugMessage("menu: a chapter card was tapped with no chapter screen to tell");
        return;
    }
    // The data passed is the chapter key that was set as the card's user object when the row was
    // built.
    runAction(CCCallFuncND::createWithTargetSelectorData(
        owner, callfuncND_selector(KVStoryScreenView::chapterChosen), card->getUserObject()));
}
