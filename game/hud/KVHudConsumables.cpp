// The HUD's consumables bar: a toggle in the top-left corner under which the player's consumables
// sit shrunk; opened, they fly out into one or two rows. Each button uses its consumable, shows how
// many are left, greys out while it cannot be used and goes when the last one is spent.
#include <algorithm>
#include <string>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVConsumableUse.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVScreenGrid.h"
#include "game/results/KVResultScreens.h"

using namespace kvengine;

namespace {

// Indices into the HUD's consumable arrays (KVHudLayer::kConsumableNames order).
constexpr int kMiracle = 0;
// Each of these indices picks, at the same position, a name in kConsumableNames, a handler in
// kHandlers, a button in m_consumableButtons and a count in m_consumableCounts, so those four
// orders must agree.
constexpr int kHudConsumablesKraken = 1;
constexpr int kGrip = 2;
constexpr int kHudConsumablesCocktail = 3;
constexpr int kHudConsumablesSushi = 4;
constexpr int kHudConsumablesShuriken = 5;
// The open bar's slot order.
constexpr int kSlotOrder[KVHudLayer::kConsumableCount] = {kGrip,
                                                          kMiracle,
                                                          kHudConsumablesKraken,
                                                          kHudConsumablesCocktail,
                                                          kHudConsumablesSushi,
                                                          kHudConsumablesShuriken};

// Seconds taken by every move, scale and fade of the bar: opening, closing, relayout and the
// fade-outs of spent buttons, of the toggle and of the label.
constexpr float kMove = 0.2f;
// The inventory label's least distance from the window's left edge and from the toggle above it.
constexpr float kInventoryMargin = 4.0f;
// The tentacle pictures' scale at the end of their growth, at least.
constexpr float kTentacleScale = 4.0f;
// The scale of the buttons, counts and inventory label while the bar is closed, all stacked on the
// toggle's centre; also the scale the tentacle effects start growing from.
constexpr float kClosedScale = 0.1f;
// Button menus and the inventory label sit one step under the counts (kCountZ), so a count draws
// over its button.
constexpr int kBarChildZ = 1000;
constexpr int kCountZ = 1001;
constexpr const char* kCountFont = "Junction 02";

// Indexed like kConsumableNames: buildConsumablesBar gives button i the handler at index i.
const SEL_MenuHandler kHandlers[KVHudLayer::kConsumableCount] = {
    menu_selector(KVHudLayer::useMiracleTentacles),
    menu_selector(KVHudLayer::useKraken),
    menu_selector(KVHudLayer::useTentacleGrip),
    menu_selector(KVHudLayer::useCocktail),
    menu_selector(KVHudLayer::useSushi),
    menu_selector(KVHudLayer::useShuriken)};

// Returns what createWithSpriteFrameName gives; a null result is logged, and the callers skip
// whatever they would have built from it.
CCSprite* barSprite(const std::string& frame) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame.c_str());
    if (sprite == nullptr) logDebugMessage("hud: no frame \"%s\" for the consumables bar", frame.c_str());
    return sprite;
}

// Moves and scales together over kMove, so a button grows as it flies out and shrinks as it goes
// back onto the toggle.
CCFiniteTimeAction* moveAndScale(const CCPoint& to, float scale) {
    return CCSpawn::createWithTwoActions(CCMoveTo::createWithDurationPosition(kMove, to),
                                         CCScaleTo::createWithDurationScale(kMove, scale));
}

// The height of the button's normal picture, or 0 when there is no button or no picture; used as
// the drop of the bar's second row.
float imageHeight(CCMenuItemSprite* button) {
    CCNode* image = button != nullptr ? button->getNormalImage() : nullptr;
    return image != nullptr ? image->getContentSize().height : 0.0f;
}

int amountOf(int index) {
    return KVPlayerParameters::getInstance()->getConsumableAmount(KVHudLayer::kConsumableNames[index]);
}

} // namespace

// Makes a sprite of the toggle's frame on each call only to read its size; when the frame is
// missing the size is zero and cornerPoint works from that.
CCPoint KVHudLayer::getBarOrigin() const {
    // The toggle's centre, in the top-left corner as every screen's corner controls.
    CCSprite* toggle = CCSprite::createWithSpriteFrameName("KV_Bt_consumablesUP.png");
    const CCSize size = toggle != nullptr ? toggle->getContentSize() : CCSize();
    return KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kTopLeft, size, CCPoint(0.5f, 0.5f), this);
}

// Slots 0 to 2 form the first row, 60 points apart and starting 60 right of the toggle's centre;
// from slot 3 on, the second row starts 30 further right and wrapHeight lower. Example: origin
// (40, 300), k = 4, wrapHeight 50 gives (40 + 90 + 60, 300 − 50) = (190, 250).
CCPoint KVHudLayer::barSlot(int k, float wrapHeight) const {
    const CCPoint origin = getBarOrigin();
    if (k < 3) return CCPoint(origin.x + 60.0f + 60.0f * k, origin.y);
    return CCPoint(origin.x + 90.0f + 60.0f * (k - 3), origin.y - wrapHeight);
}

// Everything starts closed, shrunk on the origin and disabled; toggleConsumablesBar only moves the
// pieces, and refreshConsumableButtons decides which buttons are enabled.
void KVHudLayer::buildConsumablesBar(const CCSize&) {
    if (!kvconsumables::hasAnyInStock()) return;
    m_barOpen = false;
    const CCPoint origin = getBarOrigin();
    CCSprite* up = barSprite("KV_Bt_consumablesUP.png");
    CCSprite* down = barSprite("KV_Bt_consumablesDown.png");
    // The bar is built only when both toggle pictures exist.
    if (up == nullptr || down == nullptr) return;
    CCMenuItemSprite* toggle = CCMenuItemSprite::createWithSpritesAndTarget(
        up, down, this, menu_selector(KVHudLayer::toggleConsumablesBar));
    if (toggle == nullptr) return;
    // The toggle answers on twice its picture in both directions, the picture centred in it.
    const CCSize image = up->getContentSize();
    // Example: a 40 by 30 picture gives an 80 by 60 item, with both pictures centred at (40, 30).
    const CCSize item(image.width * 2, image.height * 2);
    toggle->setContentSize(item);
    for (CCSprite* picture : {up, down}) {
        picture->setAnchorPoint(CCPoint(0.5f, 0.5f));
        picture->setPosition(CCPoint(item.width / 2, item.height / 2));
    }
    toggle->setEnabled(true);
    // The item sits at its menu's origin, so placing the menu on origin puts the toggle's centre
    // there.
    toggle->setPosition(CCPointZero);
    CCMenu* toggleMenu = CCMenu::createWithItems(toggle, nullptr);
    CCNode* bar = CCNode::create();
    if (toggleMenu == nullptr || bar == nullptr) return;
    toggleMenu->setPosition(origin);
    toggleMenu->setTouchEnabled(true);
    toggleMenu->setTouchSize(CCSize(0.01f, 0.01f));
    bar->setTouchSize(CCSize(0.01f, 0.01f));
    m_bar = bar;
    addChildAtZ(m_bar, 1001);
    m_bar->addChildAtZ(toggleMenu, 1001);
    m_barToggle = toggle;

    m_inventoryLabel =
        KVLabelWithShadow::createWithString(kvresults::localised("Hud Inventory label"), kGameFont, 16.0f);
    m_inventoryLabel->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_inventoryLabel->setPosition(origin);
    // The label starts like the buttons: shrunk to kClosedScale on the toggle's centre.
    m_inventoryLabel->setScale(kClosedScale);
    m_bar->addChildAtZ(m_inventoryLabel, kBarChildZ);

    for (int i = 0; i < kConsumableCount; ++i) {
        const std::string name = kConsumableNames[i];
        if (kvconsumables::inStock(name)) {
            CCSprite* normal = barSprite(name + "_game.png");
            // Normal and selected are two sprites of the same frame, so pressing the button shows
            // no other picture.
            CCSprite* selected = barSprite(name + "_game.png");
            CCSprite* disabled = barSprite(name + "_game_disabled.png");
            CCMenuItemSprite* button = normal != nullptr && selected != nullptr && disabled != nullptr
                                           ? CCMenuItemSprite::createWithSpritesDisabledAndTarget(
                                                 normal, selected, disabled, this, kHandlers[i])
                                           : nullptr;
            CCMenu* menu = button != nullptr ? CCMenu::createWithItems(button, nullptr) : nullptr;
            if (menu != nullptr) {
                // Opening the bar does not enable it; it stays disabled until
                // refreshConsumableButtons finds it usable.
                button->setEnabled(false);
                button->setScale(kClosedScale);
                button->setPosition(origin);
                menu->setPosition(CCPointZero);
                menu->setTouchEnabled(true);
                menu->setTouchSize(CCSize(0.01f, 0.01f));
                m_bar->addChildAtZ(menu, kBarChildZ);
                m_consumableButtons[i] = button;
                // A count label exists only for more than one; a single consumable shows none, and
                // updateConsumableButton drops the label once the amount falls to 1.
                if (amountOf(i) > 1) {
                    KVLabelWithShadow* count = KVLabelWithShadow::createWithStdString(
                        std::to_string(amountOf(i)), kCountFont, 16.0f);
                    count->setAnchorPoint(CCPoint(0.5f, 0.5f));
                    count->setScale(kClosedScale);
                    count->setPosition(origin);
                    m_bar->addChildAtZ(count, kCountZ);
                    m_consumableCounts[i] = count;
                }
            }
        }
        // The effect pictures are built once, on the kGrip pass of the loop, whether or not any
        // tentacle is in stock.
        if (i == kGrip) {
            // The full-window effect pictures of the tentacles (the kraken's is never shown).
            const CCSize window = shownSize();
            kvengine::CCRetained<CCSprite>* effects[] = {&m_krakenEffect, &m_miracleEffect, &m_gripEffect};
            const char* frames[] = {"mighty_kraken_game.png", "miracle_tentacle_final_game.png",
                                    "tentacle_grip_game.png"};
            // A missing frame leaves that effect null, and startTentacleEffect then runs the
            // effect's end at once.
            for (int e = 0; e < 3; ++e) {
                CCSprite* effect = barSprite(frames[e]);
                if (effect == nullptr) continue;
                // Grows from the window's centre (see startTentacleEffect).
                effect->setAnchorPoint(CCPoint(0.5f, 0.5f));
                effect->setPosition(CCPoint(window.width / 2, window.height / 2));
                effect->setVisible(false);
                *effects[e] = effect;
                addChildAtZ(effect, 1000);
            }
        }
    }
}

// Ignored while the game is paused or before the bar exists. Opening lays the present buttons out
// in kSlotOrder; closing sends buttons, counts and the label back to the origin at kClosedScale.
void KVHudLayer::toggleConsumablesBar(CCObject*) {
    if (m_bar == nullptr || isGamePaused()) return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT);
    const CCPoint origin = getBarOrigin();
    if (!m_barOpen) {
        int k = 0;
        float wrapHeight = 0.0f;
        // k counts only the buttons present, so the slots stay packed when a consumable is absent.
        for (int index : kSlotOrder) {
            CCMenuItemSprite* button = m_consumableButtons[index];
            if (button == nullptr) continue;
            // wrapHeight is set from the third present button, before any slot of the second row
            // (k ≥ 3) needs it.
            if (k == 2) wrapHeight = imageHeight(button);
            const CCPoint slot = barSlot(k, wrapHeight);
            // The count moves by the same shift as its button, measured from the button's current
            // position, so the pair stays together even when a toggle cuts a move short.
            const CCPoint shift(slot.x - button->getPosition().x, slot.y - button->getPosition().y);
            button->stopAllActions();
            button->runAction(moveAndScale(slot, 1.0f));
            if (KVLabelWithShadow* count = m_consumableCounts[index]) {
                // The count's top-right corner on the button's top-right corner.
                const CCSize b = button->getContentSize();
                const CCSize c = count->getContentSize();
                // Example: a 60 by 60 button and a 20 by 16 count put the count (20, 22) further
                // along than the button's shift alone would.
                const CCPoint to(count->getPosition().x + shift.x + (b.width - c.width) / 2,
                                 count->getPosition().y + shift.y + (b.height - c.height) / 2);
                count->stopActionsWithOutline();
                count->runActionWithOutline(moveAndScale(to, 1.0f));
            }
            ++k;
        }
        if (m_inventoryLabel != nullptr) {
            CCSprite* fresh = CCSprite::createWithSpriteFrameName("KV_Bt_consumablesUP.png");
            const float toggleHeight = fresh != nullptr ? fresh->getContentSize().height : 0.0f;
            // Centred under the toggle where it fits; a longer word keeps its first letter inside
            // the window and its last clear of the first button of the row.
            const CCSize label = m_inventoryLabel->getContentSize();
            // Example: origin.x 40 and a label 120 wide give x = max(40, 60 + 4) = 64, so the
            // label's left end stays 4 points inside the window.
            const CCPoint under(std::max(origin.x, label.width / 2 + kInventoryMargin),
                                origin.y - toggleHeight / 2 - label.height / 2 - kInventoryMargin);
            m_inventoryLabel->runActionWithOutline(moveAndScale(under, 1.0f));
        }
        m_barOpen = true;
        return;
    }
    // Closing needs no slot order: every present button, count and the label return to the same
    // point.
    for (int i = 0; i < kConsumableCount; ++i) {
        if (CCMenuItemSprite* button = m_consumableButtons[i]) {
            button->stopAllActions();
            button->runAction(moveAndScale(origin, kClosedScale));
        }
        if (KVLabelWithShadow* count = m_consumableCounts[i])
            count->runActionWithOutline(moveAndScale(origin, kClosedScale));
    }
    if (m_inventoryLabel != nullptr)
        m_inventoryLabel->runActionWithOutline(moveAndScale(origin, kClosedScale));
    m_barOpen = false;
}

// Tentacles are refused while the game is paused; the other consumables are used even then. A
// tentacle's button is updated by endTentacleEffect instead.
void KVHudLayer::useConsumable(int index, bool tentacle) {
    if (tentacle && isGamePaused()) return;
    kvconsumables::use(kConsumableNames[index]);
    // A tentacle's button changes at the end of its effect.
    if (!tentacle) updateConsumableButton(index);
}

void KVHudLayer::useMiracleTentacles(CCObject*) {
    useConsumable(kMiracle, true);
}
void KVHudLayer::useTentacleGrip(CCObject*) {
    useConsumable(kGrip, true);
}
void KVHudLayer::useKraken(CCObject*) {
    useConsumable(kHudConsumablesKraken, false);
}
void KVHudLayer::useCocktail(CCObject*) {
    useConsumable(kHudConsumablesCocktail, false);
}
void KVHudLayer::useSushi(CCObject*) {
    useConsumable(kHudConsumablesSushi, false);
}
void KVHudLayer::useShuriken(CCObject*) {
    useConsumable(kHudConsumablesShuriken, false);
}

// While stock remains, this only disables the button when canUse fails and updates or drops its
// count. With none left, the button fades out and removeConsumableButton takes its menu away and
// lays out the rest.
void KVHudLayer::updateConsumableButton(int index) {
    CCMenuItemSprite* button = m_consumableButtons[index];
    if (button == nullptr) return;
    const std::string name = kConsumableNames[index];
    if (kvconsumables::inStock(name)) {
        if (!kvconsumables::canUse(name)) button->setEnabled(false);
        const int amount = amountOf(index);
        kvengine::CCRetained<KVLabelWithShadow>& count = m_consumableCounts[index];
        if (amount > 1 && count != nullptr) {
            count->setString(std::to_string(amount).c_str());
        } else if (amount == 1 && count != nullptr) {
            count->removeFromParent(true);
            count.reset();
        }
        return;
    }
    button->setEnabled(false);
    button->runAction(CCSequence::createWithActions(
        CCFadeOut::createWithDuration(kMove),
        CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVHudLayer::removeConsumableButton))));
    // Cleared at once, so the relayout run at the end of the fade already leaves this button out.
    m_consumableButtons[index].reset();
}

// The button sits in a menu of its own, so removing the sender's parent takes the whole menu away.
void KVHudLayer::removeConsumableButton(CCNode* sender) {
    // The button sits in a menu of its own: the menu goes with it.
    CCNode* menu = sender != nullptr ? sender->getParent() : nullptr;
    if (menu != nullptr) menu->removeFromParent(false);
    relayoutConsumableButtons();
}

// The effect grows over 0.8 s to at least kTentacleScale and at least enough to cover the window,
// then calls end. Example: a 1024 by 768 window and a 200 by 100 picture give max(4, max(5.12,
// 7.68)) = 7.68.
void KVHudLayer::startTentacleEffect(CCSprite* effect, SEL_CallFunc end) {
    // Without a picture, end runs at once so the pending tentacle still triggers.
    if (effect == nullptr) {
        (this->*end)();
        return;
    }
    // It ends covering the whole window, whatever the picture's size.
    const CCSize window = shownSize();
    const CCSize picture = effect->getContentSize();
    float scale = kTentacleScale;
    if (picture.width > 0 && picture.height > 0)
        scale = std::max(scale, std::max(window.width / picture.width, window.height / picture.height));
    effect->setScale(kClosedScale);
    effect->setVisible(true);
    effect->runAction(CCSequence::createWithActions(CCScaleTo::createWithDurationScale(0.8f, scale),
                                                    CCCallFunc::createWithTargetSelector(this, end)));
}

void KVHudLayer::onConsumableStartHudFxMiracleTentacles(CCNotification*) {
    startTentacleEffect(m_miracleEffect, callfunc_selector(KVHudLayer::endMiracleTentaclesEffect));
}

void KVHudLayer::onConsumableStartHudFxTentacleGrip(CCNotification*) {
    startTentacleEffect(m_gripEffect, callfunc_selector(KVHudLayer::endTentacleGripEffect));
}

// Hides the effect, triggers the pending tentacle and then updates this tentacle's button; the
// other tentacle's button is disabled when it cannot be used now.
void KVHudLayer::endTentacleEffect(CCSprite* effect, int index, int otherIndex) {
    if (effect != nullptr) {
        effect->setVisible(false);
        effect->stopAllActions();
    }
    kvconsumables::triggerPendingTentacle();
    updateConsumableButton(index);
    CCMenuItemSprite* other = m_consumableButtons[otherIndex];
    if (other != nullptr && !kvconsumables::canUse(kConsumableNames[otherIndex])) other->setEnabled(false);
}

void KVHudLayer::endMiracleTentaclesEffect() {
    endTentacleEffect(m_miracleEffect, kMiracle, kGrip);
}

void KVHudLayer::endTentacleGripEffect() {
    endTentacleEffect(m_gripEffect, kGrip, kMiracle);
}

// Lays the remaining buttons out after one has gone. The grip, when present, keeps slot 0 and the
// others start at 120; after the third button the row wraps to 90 and drops by that button's
// picture height. Example: grip present, then miracle at 120 and kraken at 180, then cocktail at
// 90 in the second row. Buttons move only, and counts move by the same shift.
void KVHudLayer::relayoutConsumableButtons() {
    const CCPoint origin = getBarOrigin();
    CCPoint offset(60.0f, 0.0f);
    int count = 0;
    if (m_consumableButtons[kGrip] != nullptr) {
        offset = CCPoint(120.0f, 0.0f);
        count = 1;
    }
    for (int index : {kMiracle, kHudConsumablesKraken, kHudConsumablesCocktail, kHudConsumablesSushi,
                      kHudConsumablesShuriken}) {
        CCMenuItemSprite* button = m_consumableButtons[index];
        if (button == nullptr) continue;
        const CCPoint to(origin.x + offset.x, origin.y + offset.y);
        const CCPoint shift(to.x - button->getPosition().x, to.y - button->getPosition().y);
        button->runAction(CCMoveTo::createWithDurationPosition(kMove, to));
        if (KVLabelWithShadow* label = m_consumableCounts[index])
            label->runActionWithOutline(CCMoveBy::createWithDurationPosition(kMove, shift));
        ++count;
        offset.x += 60.0f;
        if (count == 3) offset = CCPoint(90.0f, -imageHeight(button));
    }
    // With no button left, the toggle and the label fade out and removeFaded takes each off its
    // parent.
    if (count > 0) return;
    for (CCNode* node : {static_cast<CCNode*>(m_barToggle), static_cast<CCNode*>(m_inventoryLabel)}) {
        if (node == nullptr) continue;
        CCFiniteTimeAction* fade = CCSequence::createWithActions(
            CCFadeOut::createWithDuration(kMove),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVHudLayer::removeFaded)));
        // The label runs the fade through runActionWithOutline, as everywhere else in this file.
        if (node == m_inventoryLabel) {
            m_inventoryLabel->runActionWithOutline(fade);
        } else {
            node->runAction(fade);
        }
    }
}

void KVHudLayer::removeFaded(CCNode* node) {
    if (node != nullptr) node->removeFromParent(false);
}

// Enables or disables each present, in-stock button by canUse; the other paths in this file only
// ever disable buttons.
void KVHudLayer::refreshConsumableButtons() {
    for (int index : kSlotOrder) {
        CCMenuItemSprite* button = m_consumableButtons[index];
        if (button != nullptr && kvconsumables::inStock(kConsumableNames[index]))
            button->setEnabled(kvconsumables::canUse(kConsumableNames[index]));
    }
}
