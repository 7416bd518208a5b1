/*
 * Builds and updates the HUD panel that shows the current pawn's abilities as groups of a
 * background disc, an icon and, for counted abilities, a figure on a small badge. setupForPawn
 * fades the previous groups out under raised tags and, for a human-controlled pawn, builds new
 * groups from kAbilities in table order. refreshCounters then rewrites the figures in place. While
 * the pawn moves with dashes left, it swaps the dash background for a dash button menu. The two
 * methods find children only by tag: the background has the ability's base tag, the icon +1, the
 * counter +2 and the badge +2 + kBadgeTagShift.
 */
#include "game/hud/KVHudPawnInfo.h"

#include <string>
#include <vector>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/pawns/KVPawn.h"

using namespace kvengine;

namespace {

constexpr int kBackgroundZ = 1;
constexpr int kIconZ = 2;
constexpr const char* kCounterFont = "Junction 02.ttf";
constexpr float kCounterSize = 14.0f;
// The counter is a badge at the lower right of its icon, off the icon's drawing: the figure on a
// small disc of its own (the icons' disc at this scale), centred this far from the icon's centre.
constexpr float kBadgeShiftX = 20.0f;
// An icon at (35, 35) has its badge and figure centred at (55, 18).
constexpr float kBadgeShiftY = -17.0f;
constexpr float kBadgeScale = 0.5f;
// Where the dash button (and the background it replaces while the kelvo moves) stands.
const CCPoint kDashButtonPosition(40.0f, 37.0f);

// One ability group of the panel: its flag, its picture, its tags and what its counter shows.
struct Ability {
    bool (KVPawn::*has)() const;
    const char* icon;
    int backgroundTag;
    bool counted;
    bool dashes; ///< the counter shows the dashes left (else the attack charges)
};

// The table's order fixes the groups' left-to-right order on the panel, and its tags come from
// KVHudPawnInfo's enum.
const Ability kAbilities[] = {
    {&KVPawn::hasDashAbility, "KV_IconeTorpedo.png", KVHudPawnInfo::kDashBackground, true, true},
    {&KVPawn::hasAOEAttack, "KV_IconeDestroyer.png", KVHudPawnInfo::kAreaBackground, true, false},
    {&KVPawn::hasDistanceAttack, "KV_IconeFrigate.png", KVHudPawnInfo::kDistanceBackground, true, false},
    {&KVPawn::hasHealingPower, "KV_IconeZodiac.png", KVHudPawnInfo::kHealBackground, false, false},
};

// A missing frame is logged and gives null. Every caller skips null nodes.
CCSprite* panelSprite(const char* frame) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) logDebugMessage("hud: no frame \"%s\" for the pawn panel", frame);
    return sprite;
}

// Shadowed, so that the figure reads over the icon's picture.
CCLabelTTF* counterLabel(int value) {
    return KVLabelWithShadow::createWithStdString(std::to_string(value), kCounterFont, kCounterSize);
}

} // namespace

KVHudPawnInfo::KVHudPawnInfo(KVPawn* pawn, float x, float y) {
    (void)x;
    (void)y;
    // The pawn is only set up when init succeeds. The x and y arguments are ignored.
    if (init()) setupForPawn(pawn);
    m_dashButtonShown = false;
}

void KVHudPawnInfo::cleanupBeforeDelete() {
    // The children are removed before the pawn is let go of.
    removeAllChildren(true);
    m_pawn.reset();
    KVLayer::cleanupBeforeDelete();
}

void KVHudPawnInfo::setupForPawn(KVPawn* pawn) {
    // The pawn is stored even when it is null, so refreshCounters then does nothing.
    m_pawn = pawn;
    if (pawn == nullptr) return;
    // The old icons fade out; for a player's pawn they first give their tags up to the new ones.
    std::vector<int> tags;
    for (int tag = kDashBackground; tag <= kHealIcon; ++tag)
        tags.push_back(tag);
    for (int tag : {kDashCounter, kAreaCounter, kDistanceCounter})
        tags.push_back(tag + kBadgeTagShift);
    for (int tag : tags) {
        CCNode* child = getChildByTag(tag);
        if (child == nullptr) continue;
        // Raising a tag frees it for the new group: tags 100 to 110 become 230 to 240, and badges
        // 122, 125 and 128 become 252, 255 and 258, none of which overlap a live tag. An AI-driven
        // pawn gets no new group, so its old groups keep their tags while they fade.
        if (!pawn->isAIDriven()) child->setTag(tag + kFadingTagShift);
        child->stopAllActions();
        child->runAction(CCSequence::createWithActions(
            CCFadeOut::createWithDuration(kFade),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVHudPawnInfo::removeFaded))));
    }
    // The flag is cleared because any dash button, which carries tag 100, fades out with the other
    // old nodes.
    m_dashButtonShown = false;
    if (pawn->isAIDriven()) return;
    // Groups are placed from x 35, and each one except heal moves the next group 50 to the right.
    // An absent ability leaves no gap: a pawn with dash and heal has dash at 35 and heal at 85.
    CCPoint p(35.0f, 35.0f);
    for (const Ability& ability : kAbilities) {
        if (!(pawn->*ability.has)()) continue;
        CCSprite* background = panelSprite("KV_FondIconeHud.png");
        CCSprite* icon = panelSprite(ability.icon);
        CCNode* counter = nullptr;
        CCSprite* badge = nullptr;
        if (ability.counted) {
            // The dash counter shows the dashes left, and the area and distance counters show the
            // attack charges.
            counter = counterLabel(ability.dashes ? pawn->getDashesLeft() : pawn->getAttackCharges());
            const CCPoint at(p.x + kBadgeShiftX, p.y + kBadgeShiftY);
            if (counter != nullptr) counter->setPosition(at);
            badge = panelSprite("KV_FondIconeHud.png");
            if (badge != nullptr) {
                badge->setScale(kBadgeScale);
                badge->setPosition(at);
            }
        }
        if (background != nullptr) {
            // The disc is drawn 5 right and 2 up from its icon.
            background->setPosition(CCPoint(p.x + 5.0f, p.y + 2.0f));
            addChildAtZWithTag(background, kBackgroundZ, ability.backgroundTag);
        }
        if (icon != nullptr) {
            icon->setPosition(p);
            addChildAtZWithTag(icon, kIconZ, ability.backgroundTag + 1);
        }
        // The badge and the counter share z 2. The badge is added first so that the counter is
        // drawn over it.
        if (badge != nullptr) addChildAtZWithTag(badge, kIconZ, ability.backgroundTag + 2 + kBadgeTagShift);
        if (counter != nullptr) addChildAtZWithTag(counter, kIconZ, ability.backgroundTag + 2);
        for (CCNode* node : {static_cast<CCNode*>(background), static_cast<CCNode*>(icon),
                             static_cast<CCNode*>(badge), counter}) {
            if (node == nullptr) continue;
            // Each new node starts transparent and fades in over kFade.
            if (CCRGBAProtocol* rgba = node->asRGBAProtocol()) rgba->setOpacity(0);
            node->runAction(CCFadeIn::createWithDuration(kFade));
        }
        if (ability.backgroundTag != kHealBackground) p.x += 50.0f;
    }
}

void KVHudPawnInfo::removeFaded(CCNode* node) {
    // The node is removed without clean-up, as the call comes from the node's own running
    // sequence.
    if (node != nullptr) node->removeFromParent(false);
}

void KVHudPawnInfo::setCounter(int tag, int value) {
    CCNode* child = getChildByTag(tag);
    if (child == nullptr) return;
    // A missing child, or a child that is not a label, leaves the counter unchanged.
    if (CCLabelProtocol* label = child->asLabelProtocol()) label->setString(std::to_string(value).c_str());
}

void KVHudPawnInfo::refreshCounters() {
    if (m_pawn == nullptr) return;
    if (m_pawn->hasDashAbility()) {
        setCounter(kDashCounter, m_pawn->getDashesLeft());
        CCNode* icon = getChildByTag(kDashIcon);
        // The button only shows while the pawn has dashes left and its body is moving.
        // m_dashButtonShown keeps the button from being rebuilt on every refresh.
        if (m_pawn->getDashesLeft() > 0 && m_pawn->getBodySpeed() > 0.0f) {
            if (!m_dashButtonShown) {
                CCSprite* up = panelSprite("KV_BTDashUp.png");
                CCSprite* down = panelSprite("KV_BTDashDown.png");
                CCMenuItemSprite* item = up != nullptr && down != nullptr
                                             ? CCMenuItemSprite::createWithSprites(up, down)
                                             : nullptr;
                CCMenu* menu = item != nullptr ? CCMenu::createWithItems(item, nullptr) : nullptr;
                if (menu != nullptr) {
                    m_dashButtonShown = true;
                    // The menu takes the background's tag 100, and the icon is hidden under it.
                    removeChildByTag(kDashBackground, true);
                    if (icon != nullptr) icon->setVisible(false);
                    menu->setTouchEnabled(true);
                    menu->setTouchSize(CCSize(0.01f, 0.01f));
                    menu->setPosition(kDashButtonPosition);
                    addChildAtZWithTag(menu, kBackgroundZ, kDashBackground);
                }
            }
        } else if (m_dashButtonShown) {
            // When the dashes run out or the pawn stops, the disc is put back at the button's
            // place under tag 100 and the icon shows again.
            m_dashButtonShown = false;
            if (icon != nullptr) icon->setVisible(true);
            removeChildByTag(kDashBackground, true);
            if (CCSprite* background = panelSprite("KV_FondIconeHud.png")) {
                background->setPosition(kDashButtonPosition);
                addChildAtZWithTag(background, kBackgroundZ, kDashBackground);
            }
        }
    }
    // The area and distance counters both show the same attack charges.
    if (m_pawn->hasAOEAttack()) setCounter(kAreaCounter, m_pawn->getAttackCharges());
    if (m_pawn->hasDistanceAttack()) setCounter(kDistanceCounter, m_pawn->getAttackCharges());
}
