// The options screen's choice list: four rows over a longer list of entries, two arrows and a
// selection frame that stays on its row while the entries scroll under it.
#include <algorithm>
#include <cmath>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/screens/KVOptionsScreenView.h"

using namespace kvengine;

namespace {

// Font and size of every row label in the list.
constexpr const char* kOptionsChoiceListFont = "fonts/Kelvos-Kelvos.ttf";
constexpr float kFontSize = 24;
constexpr const char* kFrame = "KV_OptionSelectionFrame.png";
// The frame's slide, and its fade-in when first made, last kFrameMoveSeconds. A scroll's moves,
// its fades and the removal delay of the fading row all last kScrollSeconds.
constexpr float kFrameMoveSeconds = 0.1f;
constexpr float kScrollSeconds = 0.2f;
/// Half the height of the list's touch zone.
constexpr float kZoneHalfHeight = 75;
// Yellow marks the row under the selection frame; every other row is white.
constexpr ccColor3B kSelectedColour{255, 255, 0};
constexpr ccColor3B kOtherColour{255, 255, 255};

} // namespace

// Each arrow is a one-item menu on the tab layer, tagged with the arrow's tag. Its item carries
// tag 0, set in addArrowMenu. Returns null when the layer, menu or item is missing.
CCMenuItemSprite* KVOptionsScreenView::arrowItem(int arrowTag) const {
    CCNode* layer = getTabLayer();
    CCNode* menu = layer != nullptr ? layer->getChildByTag(arrowTag) : nullptr;
    return menu != nullptr ? static_cast<CCMenuItemSprite*>(menu->getChildByTag(0)) : nullptr;
}

CCMenuItemSprite* KVOptionsScreenView::addArrowMenu(const char* normalName, const char* pressedName,
                                                    SEL_MenuHandler action, CCPoint position, int tag) {
    CCNode* layer = getTabLayer();
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalName);
    CCSprite* pressed = CCSprite::createWithSpriteFrameName(pressedName);
    // Both sprites are made before the check. If either frame or the layer is missing, nothing is
    // added and null is returned.
    if (layer == nullptr || normal == nullptr || pressed == nullptr) return nullptr;
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(normal, pressed, this, action);
    if (item == nullptr) return nullptr;
    const CCSize size = normal->getContentSize();
    item->setContentSize(size);
    for (CCSprite* image : {normal, pressed}) {
        // The item takes the normal sprite's size. Anchoring at 0.75 while placed at the box
        // centre shifts each image left by a quarter of its width: a 40-wide image spans x -10 to
        // 30 inside its item.
        image->setAnchorPoint(CCPoint(0.75f, 0.5f));
        image->setPosition(CCPoint(size.width / 2, size.height / 2));
    }
    // Tag 0 lets arrowItem find the item inside its menu.
    item->setTag(0);
    CCMenu* menu = CCMenu::createWithItems(item, nullptr);
    if (menu == nullptr) return nullptr;
    menu->setContentSize(size);
    menu->setPosition(position);
    // Arrow menus sit at z 4 on the tab layer, the same z as the rows.
    layer->addChildAtZWithTag(menu, 4, tag);
    return item;
}

void KVOptionsScreenView::setArrowShown(int arrowTag, bool shown) {
    if (CCMenuItemSprite* item = arrowItem(arrowTag)) {
        // A hidden arrow stays in place, disabled and fully transparent, so arrowItem still finds
        // it. The scroll handlers read isEnabled to tell whether the list can move that way.
        item->setEnabled(shown);
        item->setOpacity(shown ? 255 : 0);
    }
}

// Builds an unattached, centred label for entry `entry` at `at`, which the caller adds and tags.
// Returns null when there are no entries, the entry is null or the label cannot be made.
CCNode* KVOptionsScreenView::makeRow(int entry, CCPoint at) {
    CCString* text =
        m_listEntries != nullptr ? m_listEntries->objectAtIndex(static_cast<unsigned>(entry)) : nullptr;
    if (text == nullptr) return nullptr;
    KVLabelWithShadow* row = KVLabelWithShadow::createWithString(text, kOptionsChoiceListFont, kFontSize);
    if (row == nullptr) return nullptr;
    row->setAnchorPoint(CCPoint(0.5f, 0.5f));
    row->setPosition(at);
    return row;
}

void KVOptionsScreenView::setRowColour(CCNode* row, bool selected) {
    // Null is accepted so callers can pass a tag lookup that found nothing.
    if (row == nullptr) return;
    static_cast<KVLabelWithShadow*>(row)->setColor(selected ? kSelectedColour : kOtherColour);
}

void KVOptionsScreenView::fadeOutRow(CCNode* row) {
    // Retagged first so it no longer answers to a row tag; the scroll handlers then hand its tag
    // to the row moving in. Stopping its actions ends any move still running.
    row->setTag(kFadingRowTag);
    row->stopAllActions();
    // The shadow fades with the text; the row leaves once both are gone.
    static_cast<KVLabelWithShadow*>(row)->runActionWithOutline(CCFadeOut::createWithDuration(kScrollSeconds));
    // Removal waits for the fade's own duration.
    row->runAction(
        CCSequence::createWithTwoActions(CCDelayTime::createWithDuration(kScrollSeconds),
                                         CCCallFuncN::createWithTargetSelector(
                                             this, callfuncN_selector(KVOptionsScreenView::removeFadedRow))));
}

void KVOptionsScreenView::removeFadedRow(CCNode* row) {
    // Does nothing for a row that has already left the layer.
    if (row != nullptr && row->getParent() != nullptr) row->removeFromParent(true);
}

CCSize KVOptionsScreenView::selectionFrameSize() const {
    // Measured on a frame sprite that is never shown.
    CCSprite* frame = CCSprite::createWithSpriteFrameName(kFrame);
    return frame != nullptr ? frame->getContentSize() : CCSize(0, 0);
}

void KVOptionsScreenView::buildChoiceList(CCString* selectedEntry, CCMutableArray<CCString*>* entries) {
    // Copies the caller's entries into a new array held by m_listEntries, so later changes to the
    // caller's array do not reach the list.
    auto* copy = new CCMutableArray<CCString*>();
    const int count = entries != nullptr ? static_cast<int>(entries->count()) : 0;
    for (int i = 0; i < count; ++i)
        copy->addObject(entries->objectAtIndex(static_cast<unsigned>(i)));
    m_listEntries.adopt(copy);

    // -1 means no selection; after the fallback below it stays -1 only for an empty list.
    m_selectedIndex = -1;
    for (int i = 0; i < count; ++i) {
        // Matched by pointer identity: a different string with the same text does not count.
        if (m_listEntries->objectAtIndex(static_cast<unsigned>(i)) == selectedEntry) {
            m_selectedIndex = i;
            break;
        }
    }
    if (m_selectedIndex < 0 && count > 0) {
        // The frame would land on no row (and the colouring on an arrow's tag): the first entry.
        logDebugMessage("options: the selected entry is not in the list; the first one is selected");
        m_selectedIndex = 0;
    }

    CCNode* layer = getTabLayer();
    if (layer == nullptr) return;
    addArrowMenu("KV_BT_FlecheHaut_UP.png", "KV_BT_FlecheHaut_Down.png",
                 menu_selector(KVOptionsScreenView::scrollListBack), upArrowPosition(), kUpArrowTag);
    addArrowMenu("KV_BT_FlecheBas_UP.png", "KV_BT_FlecheBas_Down.png",
                 menu_selector(KVOptionsScreenView::scrollListForward), downArrowPosition(), kDownArrowTag);

    // Puts the selected entry on the second row when it can, otherwise pins the list to its end or
    // start. With four rows (kRowCount) and 10 entries: selected 6 gives min(5, 6) = 5, so the
    // rows show entries 5-8 with the selection on row 1. Selected 9 gives min(8, 6) = 6, with the
    // selection on row 3. Selected 0 gives -1, so the offset is 0.
    const int smaller = std::min(m_selectedIndex - 1, count - kRowCount);
    m_listOffset = smaller < 1 ? 0 : smaller;
    // Up shows only when entries lie above the first row, down only when some lie below the last.
    setArrowShown(kUpArrowTag, m_listOffset > 0);
    setArrowShown(kDownArrowTag, m_listOffset + kRowCount < count);

    // A list shorter than kRowCount fills only as many rows as it has entries.
    for (int i = 0; i < kRowCount && m_listOffset + i < count; ++i) {
        if (CCNode* row = makeRow(m_listOffset + i, rowCentre(i)))
            layer->addChildAtZWithTag(row, 4, kFirstRowTag + i);
    }
    if (m_selectedIndex < 0) return;
    // Given the offset rule above, this lies between 0 and kRowCount - 1.
    const int selectedRow = m_selectedIndex - m_listOffset;
    setRowColour(layer->getChildByTag(kFirstRowTag + selectedRow), true);
    if (CCSprite* frame = CCSprite::createWithSpriteFrameName(kFrame)) {
        frame->setPosition(rowCentre(selectedRow));
        // The frame lies at z 3, under the rows at z 4.
        layer->addChildAtZWithTag(frame, 3, kSelectionFrameTag);
    }
}

void KVOptionsScreenView::selectListRow(int row) {
    CCNode* layer = getTabLayer();
    const int count = m_listEntries != nullptr ? static_cast<int>(m_listEntries->count()) : 0;
    // Ignores a row outside the visible rows or past the last entry.
    if (layer == nullptr || row < 0 || row >= kRowCount || m_listOffset + row >= count) return;
    const CCPoint target = rowCentre(row);
    if (auto* frame = static_cast<CCSprite*>(layer->getChildByTag(kSelectionFrameTag))) {
        frame->setOpacity(255);
        // Touching the entry already selected only restores the frame's opacity.
        if (m_listOffset + row == m_selectedIndex) return;
        frame->stopAllActions();
        // Stops the frame's actions, then moves it by the distance from where it is now, so an
        // interrupted slide still ends on the target: from y 200 to a target of 150, the move is
        // -50.
        frame->runAction(CCMoveBy::createWithDurationPosition(
            kFrameMoveSeconds,
            CCPoint(target.x - frame->getPosition().x, target.y - frame->getPosition().y)));
        setRowColour(layer->getChildByTag(m_selectedIndex - m_listOffset + kFirstRowTag), false);
    } else if (CCSprite* made = CCSprite::createWithSpriteFrameName(kFrame)) {
        made->setPosition(target);
        made->setOpacity(0);
        made->runAction(CCFadeIn::createWithDuration(kFrameMoveSeconds));
        layer->addChildAtZWithTag(made, 2, kSelectionFrameTag);
    }
    setRowColour(layer->getChildByTag(row + kFirstRowTag), true);
    // The selection is now the entry shown on that row.
    m_selectedIndex = m_listOffset + row;
}

// Shows later entries. The rows move up one place while the frame stays put, so the selected index
// rises with the offset and the selection becomes the entry sliding under the frame. Reached from
// the down arrow or from a drag onto the up arrow; does nothing while the down arrow is disabled.
void KVOptionsScreenView::scrollListForward(CCObject* sender) {
    (void)sender;
    CCNode* layer = getTabLayer();
    CCMenuItemSprite* down = arrowItem(kDownArrowTag);
    if (layer == nullptr || down == nullptr || !down->isEnabled()) return;
    // Every scroll that goes ahead posts this notification, drag-driven ones included.
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT);
    if (CCMenuItemSprite* up = arrowItem(kUpArrowTag); up != nullptr && !up->isEnabled())
        setArrowShown(kUpArrowTag, true);
    // The top row leaves first, which frees kFirstRowTag before row 1 takes it.
    if (CCNode* top = layer->getChildByTag(kFirstRowTag)) {
        fadeOutRow(top);
    }
    const int selectedRow = m_selectedIndex - m_listOffset;
    // Ascending order: each row takes the tag just freed by the row before it, so no two rows
    // share a tag during the loop.
    for (int i = 0; i < kRowCount - 1; ++i) {
        CCNode* row = layer->getChildByTag(kFirstRowTag + i + 1);
        if (row == nullptr) continue;
        row->setTag(kFirstRowTag + i);
        // A row still moving from an earlier press goes straight on to its new place.
        row->stopAllActions();
        row->runAction(CCMoveTo::createWithDurationPosition(kScrollSeconds, rowCentre(i)));
        // selectedRow is the frame's row, which the scroll does not change, so the row arriving
        // there is the one coloured.
        setRowColour(row, i == selectedRow);
    }
    ++m_listOffset;
    ++m_selectedIndex;
    const int count = static_cast<int>(m_listEntries->count());
    // The new last row shows entry offset + kRowCount - 1 when one exists, fading in from
    // transparent.
    if (m_listOffset + kRowCount - 1 < count) {
        if (CCNode* row = makeRow(m_listOffset + kRowCount - 1, rowCentre(kRowCount - 1))) {
            static_cast<KVLabelWithShadow*>(row)->setOpacity(0);
            static_cast<KVLabelWithShadow*>(row)->runActionWithOutline(
                CCFadeIn::createWithDuration(kScrollSeconds));
            layer->addChildAtZWithTag(row, 4, kFirstRowTag + kRowCount - 1);
            setRowColour(row, selectedRow == kRowCount - 1);
        }
    }
    // Example with 6 entries and four rows: when the offset reaches 2, 2 + 4 = 6 and the down
    // arrow hides.
    if (m_listOffset + kRowCount >= count) setArrowShown(kDownArrowTag, false);
}

// Mirror of scrollListForward. The rows move down one place, the bottom row fades out, and the
// entry before the old first one fades in on top; the selection again follows the frame's row.
void KVOptionsScreenView::scrollListBack(CCObject* sender) {
    (void)sender;
    CCNode* layer = getTabLayer();
    CCMenuItemSprite* up = arrowItem(kUpArrowTag);
    if (layer == nullptr || up == nullptr || !up->isEnabled()) return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT);
    if (CCMenuItemSprite* down = arrowItem(kDownArrowTag); down != nullptr && !down->isEnabled())
        setArrowShown(kDownArrowTag, true);
    if (CCNode* bottom = layer->getChildByTag(kFirstRowTag + kRowCount - 1)) {
        fadeOutRow(bottom);
    }
    const int selectedRow = m_selectedIndex - m_listOffset;
    // Descending order, so each row moves into a tag that the row below it has already left.
    for (int i = kRowCount - 2; i >= 0; --i) {
        CCNode* row = layer->getChildByTag(kFirstRowTag + i);
        if (row == nullptr) continue;
        row->setTag(kFirstRowTag + i + 1);
        row->stopAllActions();
        row->runAction(CCMoveTo::createWithDurationPosition(kScrollSeconds, rowCentre(i + 1)));
        setRowColour(row, i + 1 == selectedRow);
    }
    --m_listOffset;
    --m_selectedIndex;
    // After the decrement, m_listOffset is the entry for the new top row.
    if (m_listOffset >= 0) {
        if (CCNode* row = makeRow(m_listOffset, rowCentre(0))) {
            static_cast<KVLabelWithShadow*>(row)->setOpacity(0);
            static_cast<KVLabelWithShadow*>(row)->runActionWithOutline(
                CCFadeIn::createWithDuration(kScrollSeconds));
            layer->addChildAtZWithTag(row, 4, kFirstRowTag);
            setRowColour(row, m_selectedIndex == m_listOffset);
        }
    }
    // At offset 0 nothing lies above, so the up arrow hides.
    if (m_listOffset <= 0) setArrowShown(kUpArrowTag, false);
}

// Claims a touch only inside a box centred on listZoneCentre that is as wide as the selection
// frame and 2 * kZoneHalfHeight (150) high; returns false outside it.
bool KVOptionsScreenView::listTouchBegan(const CCPoint& point) {
    const CCSize frame = selectionFrameSize();
    const CCPoint zone = listZoneCentre();
    if (std::fabs(point.x - zone.x) >= frame.width / 2 || std::fabs(point.y - zone.y) >= kZoneHalfHeight)
        return false;
    // A new touch restarts the arrow repeat count, so a later drag onto an arrow scrolls at once.
    m_arrowRepeat = 0;
    m_dragState = kTouchingList;
    for (int r = 0; r < kRowCount; ++r) {
        // A row is hit within half the frame's height of its centre. A touch between rows selects
        // nothing but is still claimed.
        if (std::fabs(point.y - rowCentre(r).y) < frame.height / 2) {
            selectListRow(r);
            m_lastHoveredRow = r;
            break;
        }
    }
    return true;
}

void KVOptionsScreenView::listTouchMoved(const CCPoint& point) {
    const CCSize frame = selectionFrameSize();
    const CCPoint zone = listZoneCentre();
    // Moves outside the frame's width are ignored and leave the repeat count as it was.
    if (std::fabs(point.x - zone.x) >= frame.width / 2) return;
    if (std::fabs(point.y - zone.y) < kZoneHalfHeight) {
        m_arrowRepeat = 0;
        for (int r = 0; r < kRowCount; ++r) {
            // Skipping the last hovered row keeps a finger resting on one row from reselecting it
            // on every move.
            if (r != m_lastHoveredRow && std::fabs(point.y - rowCentre(r).y) < frame.height / 2) {
                selectListRow(r);
                m_lastHoveredRow = r;
                break;
            }
        }
        return;
    }
    // Past the rows: a finger resting on an arrow drags the list one entry every tenth move, the
    // way it slides (up shows later entries).
    CCNode* layer = getTabLayer();
    CCNode* upMenu = layer != nullptr ? layer->getChildByTag(kUpArrowTag) : nullptr;
    CCNode* downMenu = layer != nullptr ? layer->getChildByTag(kDownArrowTag) : nullptr;
    if (upMenu != nullptr &&
        std::fabs(point.y - upMenu->getPosition().y) < upMenu->getContentSize().height / 2) {
        // Only a count of 0 scrolls. The counter is reset while the finger is over the rows, so
        // the first move onto an arrow scrolls straight away.
        if (m_arrowRepeat == 0) scrollListForward(nullptr);
    } else if (downMenu != nullptr &&
               std::fabs(point.y - downMenu->getPosition().y) < downMenu->getContentSize().height / 2) {
        if (m_arrowRepeat == 0) scrollListBack(nullptr);
    }
    // The counter advances on every move past the rows, whether or not it is on an arrow. The
    // scroll handlers do nothing when the arrow on their side is disabled.
    m_arrowRepeat = (m_arrowRepeat + 1) % kArrowRepeatPeriod;
}
