// The troops screen's team row in motion: the creature figures and their loops, the slot hit test,
// the drag and drop that the carousel's touch relays drive, the taps, and the tutorial hints.
#include <cmath>
#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVDoubleTapHint.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVTroopsScreenView.h"

using namespace kvengine;

namespace {

// Animates the troops screen's team row: it builds creature figures with idle, hit and victory
// loops from cached sprite frames, maps touch points to slots, and turns the carousel's relayed
// touches into a drag and drop that rewrites the team and the player profile. A touch begins in
// onTouchBeganOnCard or onTouchBeganOffCard, which set touchState. The first onCardsScrolled
// report turns a press into a drag and then moves the figure by each scroll delta. onPanFinished
// drops it, changing slots, turn speeds and selection status, and saves the profile. Figures,
// helmets and class icons are found only by tag (base tag plus slot), so every animation retags
// the nodes it moves. touchState and animating are shared with completion callbacks such as
// playTeamIdle and onSlideFinished.
constexpr float kSnapSeconds = 0.1f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kIconFadeInSeconds = 0.1f;
constexpr float kSlideSecondsPerSlot = 0.2f;
constexpr float kHintDelaySeconds = 0.5f;
constexpr float kHandMoveSeconds = 0.5f;
constexpr float kHandReturnSeconds = 2.0f;
constexpr float kHintFrameSeconds = 0.1f;
constexpr int kTroopsScreenDragHintZ = 1010;
const char* const kTroopsScreenDragKelvoSet = "kelvo";
// Where a figure taken from a card waits, far outside the window, until the first drag step.
const CCPoint kOffStage(90000, 0);

// Collects frames named "<sprite>_<word>_NN.png" for NN from 1 to the count stored under countKey
// in the "kelvo" animation settings, skipping names the frame cache lacks. For example, sprite
// "X", word "idle" and a count of 3 look for X_idle_01.png to X_idle_03.png. Returns nullptr for
// an empty sprite name, so callers can pass a missing helmet name straight in.
CCAnimation* loopFrames(const std::string& sprite, const char* word, const char* countKey) {
    if (sprite.empty()) return nullptr;
    const int count = KVGameParameters::getInstance()->getAnimSettingInt(kTroopsScreenDragKelvoSet, countKey);
    auto* frames = new CCMutableArray<CCSpriteFrame*>();
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    char name[256];
    for (int i = 1; i <= count; ++i) {
        // %.2d pads the index to two digits: frame 7 becomes "07" and frame 12 stays "12".
        std::snprintf(name, sizeof name, "%s_%s_%.2d.png", sprite.c_str(), word, i);
        if (cache->hasSpriteFrame(name)) frames->addObject(cache->findSpriteFrameByName(name));
    }
    // Without any of its frames there is no loop to play.
    CCAnimation* animation =
        frames->count() > 0 ? CCAnimation::createWithFramesDelay(frames, KVTroopsScreenView::kFrameSeconds)
                            : nullptr;
    frames->release();
    return animation;
}

// Returns a sprite showing the first frame of the word's loop, or nullptr when the name is empty
// or that frame is not cached. firstShownTeamMember also uses it as a test of whether a creature's
// art is loaded.
CCSprite* spriteOfFrame(const std::string& sprite, const char* word) {
    if (sprite.empty()) return nullptr;
    const std::string frame = sprite + "_" + word + "_01.png";
    if (!CCSpriteFrameCache::getInstance()->hasSpriteFrame(frame.c_str())) return nullptr;
    return CCSprite::createWithSpriteFrameName(frame.c_str());
}

// Asks the profile whether a forced tutorial step on the "team" screen is pending. Both hint
// schedulers gate on this.
bool stepPendingOnTeam() {
    return KVPlayerParameters::getInstance()->processForcedSteps("team", true);
}

} // namespace

// Reads the creature's "sprite_name" stat. The loop and frame builders treat an empty result as
// having no art.
std::string KVTroopsScreenView::spriteOf(const std::string& creature) {
    return kvdata::textAt(KVGameParameters::getInstance()->getKelvoStats(creature), "sprite_name");
}

// Reads the creature's "Class" stat, which showClassIcon puts into the icon's frame name.
std::string KVTroopsScreenView::classOf(const std::string& creature) {
    return kvdata::textAt(KVGameParameters::getInstance()->getKelvoStats(creature), "Class");
}

// Builds the double-tap hand for the shop button's item and points it at the item's corner.
// Returns nullptr when there is no item or no hand can be made.
CCSprite* KVTroopsScreenView::makeShopHint(CCNode* item) {
    CCSprite* hand = item != nullptr ? createDoubleTapHint() : nullptr;
    if (hand == nullptr) return nullptr;
    pointHintAtCorner(hand, item->getContentSize());
    return hand;
}

// ---- loops and figures ----

CCAction* KVTroopsScreenView::createIdleAnimation(const std::string& spriteName) {
    // Wraps the idle frames in a repeat-forever action. Returns nullptr when the creature has no
    // idle frames, and every caller checks for that before running it.
    CCAnimation* frames = loopFrames(spriteName, "idle", "idle");
    return frames != nullptr
               ? CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(frames, false))
               : nullptr;
}

// Same as the idle loop but over the "hit" frames. It plays while a figure is pressed, dragged or
// sliding.
CCAction* KVTroopsScreenView::createHitAnimation(const std::string& spriteName) {
    CCAnimation* frames = loopFrames(spriteName, "hit", "hit");
    return frames != nullptr
               ? CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(frames, false))
               : nullptr;
}

// Plays the victory frames once and does not repeat them, so playVictoryOnTargetSlot can put it in
// a sequence ahead of the switch back to idle.
CCAction* KVTroopsScreenView::createVictoryAnimation(const std::string& spriteName) {
    CCAnimation* frames = loopFrames(spriteName, "victory", "victory");
    return frames != nullptr ? CCAnimate::createWithAnimationRestore(frames, false) : nullptr;
}

// Builds the idle figure only once an idle loop exists, and removes any child already carrying the
// tag only in that case. The new figure is neither added nor tagged here; the caller does that.
CCSprite* KVTroopsScreenView::createIdleFigure(const std::string& spriteName, int tag) {
    CCAction* idle = createIdleAnimation(spriteName);
    if (idle == nullptr) return nullptr;
    if (getChildByTag(tag) != nullptr) removeChildByTag(tag, true);
    CCSprite* figure = spriteOfFrame(spriteName, "idle");
    if (figure == nullptr) return nullptr;
    figure->stopAllActions();
    figure->runAction(idle);
    return figure;
}

// Unlike createIdleFigure, a creature with no hit loop still gets a figure, which then shows its
// first hit frame at rest.
CCSprite* KVTroopsScreenView::createHitFigure(const std::string& spriteName) {
    CCSprite* figure = spriteOfFrame(spriteName, "hit");
    if (figure == nullptr) return nullptr;
    figure->stopAllActions();
    if (CCAction* hit = createHitAnimation(spriteName)) figure->runAction(hit);
    return figure;
}

// ---- slot hit test ----

std::string KVTroopsScreenView::firstShownTeamMember() const {
    // Scans the slots in order for the first member whose idle frame is cached. That frame's size
    // is used as the hit area of every slot.
    for (int s = 0; s < kSlotCount; ++s) {
        const std::string name = teamName(s);
        if (name.empty()) continue;
        if (spriteOfFrame(spriteOf(name), "idle") != nullptr) return name;
    }
    return "";
}

int KVTroopsScreenView::teamSlotAtPoint(const CCPoint& p) const {
    const std::string member = firstShownTeamMember();
    if (member.empty()) return -1;
    // The frame is known to exist here, because firstShownTeamMember only returns names whose idle
    // frame is cached. With no such member the whole row is a miss (-1).
    return slotAtPoint(p, spriteOfFrame(spriteOf(member), "idle")->getContentSize());
}

// A point hits when it lies within half of (frame height + 2 margins) of slot 0's y, and within
// half of (frame width + pitch) of a slot's x. For example, width 100 and pitch 120 give a
// half-width of 110. A point 60 from slot 2 and 60 from slot 3 falls in both areas, and the strict
// < keeps slot 2.
int KVTroopsScreenView::slotAtPoint(const CCPoint& p, const CCSize& frame) {
    const CCPoint first = slotPosition(0);
    // Written as a negation, so a distance that cannot be compared (NaN) also counts as a miss.
    if (!(std::fabs(p.y - first.y) < (frame.height + 2 * kSlotMargin) / 2)) return -1;
    // Frames wider than the slot pitch make neighbouring areas overlap: the nearer slot wins there,
    // the left one on a tie, so that a drop on a slot's centre always lands in that slot.
    int found = -1;
    float nearest = 0.0f;
    for (int s = 0; s < kSlotCount; ++s) {
        const float dx = std::fabs(p.x - slotPosition(s).x);
        if (dx < (frame.width + kSlotPitch) / 2 && (found < 0 || dx < nearest)) {
            found = s;
            nearest = dx;
        }
    }
    return found;
}

// True when any current member's roster entry names this helmet sprite. onDragAbandoned uses it to
// keep a helmet sheet loaded while a member still wears that helmet.
bool KVTroopsScreenView::isHelmetWornInTeam(const std::string& helmetSpriteName) const {
    kvdata::Dict* roster = buildRoster();
    for (int s = 0; s < kSlotCount; ++s) {
        const std::string name = teamName(s);
        if (name.empty()) continue;
        if (kvdata::textAt(kvdata::dictAt(roster, name), "helmet_sprite_name") == helmetSpriteName)
            return true;
    }
    return false;
}

// ---- the team row's animated operations ----

void KVTroopsScreenView::createDragFigures(const std::string& name) {
    // Clears the previous drag figure and helmet first, so that when the entry or its sprites are
    // missing the view ends with null drag pointers.
    setDragFigure(nullptr);
    setHelmetSprite(nullptr);
    kvdata::Dict* entry = kvdata::dictAt(buildRoster(), name);
    const std::string sheet = kvdata::textAt(entry, "spritesheet_name");
    // The helmet sheet is only loaded together with the creature's own sheet.
    if (!sheet.empty()) {
        loadSpriteSheet(sheet);
        const std::string helmetSheet = helmetSheetOf(entry);
        if (!helmetSheet.empty()) loadSpriteSheet(helmetSheet);
    }
    CCSprite* figure = nullptr;
    const std::string sprite = kvdata::textAt(entry, "sprite_name");
    if (!sprite.empty()) {
        figure = createHitFigure(sprite);
        if (figure != nullptr) {
            figure->setScale(1);
            addChildAtZWithTag(figure, 1, kDragFigureTag);
            // Parks the figure at kOffStage shifted by slot 0's x, so it stays unseen until
            // onCardsScrolled first moves it to dragPosition.
            figure->setPosition(CCPoint(kOffStage.x + slotPosition(0).x, slotPosition(0).y));
            figure->setScale(KVGameParameters::getInstance()->getAnimScaleFactor(kTroopsScreenDragKelvoSet));
        }
    }
    const std::string helmetSprite = kvdata::textAt(entry, "helmet_sprite_name");
    if (!helmetSprite.empty()) {
        if (CCSprite* helmet = createHitFigure(helmetSprite)) {
            helmet->setScale(1);
            addChildAtZWithTag(helmet, 1, kDragHelmetTag);
            // The helmet starts on the figure, or at the same off-stage point when the figure
            // could not be made.
            helmet->setPosition(figure != nullptr
                                    ? figure->getPosition()
                                    : CCPoint(kOffStage.x + slotPosition(0).x, slotPosition(0).y));
            setHelmetSprite(helmet);
        }
    }
    setDragFigure(figure);
}

// Slides the drag figure by a relative move, then plays victory. For example, a figure at
// (300,200) and a slot at (250,180) give a move of (-50,-20) over 0.1 s. With no drag figure it
// only clears the helmet pointer. The drag pointers are cleared at the end while the actions keep
// running on the nodes.
void KVTroopsScreenView::snapDragToTargetSlot() {
    if (dragFigure == nullptr) {
        setHelmetSprite(nullptr);
        return;
    }
    const CCPoint to = slotPosition(targetSlot);
    const CCPoint from = dragFigure->getPosition();
    const CCPoint d(to.x - from.x, to.y - from.y);
    dragFigure->runAction(CCSequence::createWithActions(
        CCMoveBy::createWithDurationPosition(kSnapSeconds, d),
        CCCallFunc::createWithTargetSelector(this,
                                             callfunc_selector(KVTroopsScreenView::playVictoryOnTargetSlot)),
        nullptr));
    // The retag happens at once, before the move ends. The slot's previous figure must already
    // carry another tag, which is why fadeOutSlot or moveOccupantToSlot runs first in
    // onPanFinished; otherwise two children would share this tag.
    dragFigure->setTag(kFigureTag + targetSlot);
    if (dragHelmet != nullptr) {
        dragHelmet->setTag(kHelmetTag + targetSlot);
        dragHelmet->runAction(CCMoveBy::createWithDurationPosition(kSnapSeconds, d));
    }
    setDragFigure(nullptr);
    setHelmetSprite(nullptr);
}

// Runs when the snap ends and finds the figure by its new slot tag. The name comes from the
// selection, or from the slot when nothing is selected.
void KVTroopsScreenView::playVictoryOnTargetSlot() {
    CCNode* figure = getChildByTag(kFigureTag + targetSlot);
    CCNode* helmet = getChildByTag(kHelmetTag + targetSlot);
    if (figure == nullptr) return;
    const std::string name = selectedName != nullptr ? selectedName->text : teamName(targetSlot);
    figure->stopAllActions();
    // Opacity is reset because a figure taken from a card may still be partly faded by the drag's
    // height rule.
    if (auto* sprite = dynamic_cast<CCSprite*>(figure)) sprite->setOpacity(255);
    CCAction* victory = createVictoryAnimation(spriteOf(name));
    CCFiniteTimeAction* idle =
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVTroopsScreenView::playTeamIdle));
    // Without victory frames, the switch to idle runs on its own.
    if (victory != nullptr)
        figure->runAction(
            CCSequence::createWithActions(static_cast<CCFiniteTimeAction*>(victory), idle, nullptr));
    else
        figure->runAction(idle);
    const std::string helmetSprite =
        kvdata::textAt(kvdata::dictAt(buildRoster(), name), "helmet_sprite_name");
    if (helmet != nullptr && !helmetSprite.empty()) {
        helmet->stopAllActions();
        // Puts the helmet on the figure before its own victory, since the helmet's slide ran as a
        // separate action.
        helmet->setPosition(figure->getPosition());
        if (auto* sprite = dynamic_cast<CCSprite*>(helmet)) sprite->setOpacity(255);
        if (CCAction* helmetVictory = createVictoryAnimation(helmetSprite)) helmet->runAction(helmetVictory);
    }
}

// Closes a drop. kDropAnimating or kIdle becomes kIdleWhileSliding while a slide is still running
// (animating), and kIdle otherwise; any other state, such as a new drag, is left as it is. Then
// every slot's figure and helmet are put back on the slot and their actions stopped. Only slots
// that hold a team name get an idle loop again.
void KVTroopsScreenView::playTeamIdle() {
    if (touchState == kDropAnimating || touchState == kIdle)
        touchState = animating ? kIdleWhileSliding : kIdle;
    kvdata::Dict* roster = buildRoster();
    for (int s = 0; s < kSlotCount; ++s) {
        CCNode* figure = getChildByTag(kFigureTag + s);
        CCNode* helmet = getChildByTag(kHelmetTag + s);
        for (CCNode* node : {figure, helmet}) {
            if (node == nullptr) continue;
            node->setPosition(slotPosition(s));
            node->stopAllActions();
        }
        const std::string name = teamName(s);
        if (name.empty()) continue;
        if (figure != nullptr)
            if (CCAction* idle = createIdleAnimation(spriteOf(name))) figure->runAction(idle);
        const std::string helmetSprite = kvdata::textAt(kvdata::dictAt(roster, name), "helmet_sprite_name");
        if (helmet != nullptr && !helmetSprite.empty())
            if (CCAction* idle = createIdleAnimation(helmetSprite)) helmet->runAction(idle);
    }
}

// The last step of each fade sequence. The parent check lets it run on a node that has already
// been removed.
void KVTroopsScreenView::discardNode(CCNode* node) {
    if (node != nullptr && node->getParent() != nullptr) node->removeFromParent(true);
}

// Used when a member is dragged off the team. The nodes move to the fading tags so the drag tags
// are free for the next drag. Setting animating means playTeamIdle, run when the fade ends, yields
// kIdleWhileSliding unless something clears the flag first.
void KVTroopsScreenView::fadeOutDragFigures() {
    animating = true;
    if (CCNode* figure = getChildByTag(kDragFigureTag)) {
        figure->setTag(kFadingFigureTag);
        figure->runAction(CCSequence::createWithActions(
            CCFadeOut::createWithDuration(kFadeSeconds),
            CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVTroopsScreenView::playTeamIdle)),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVTroopsScreenView::discardNode)),
            nullptr));
    }
    if (CCNode* helmet = getChildByTag(kDragHelmetTag)) {
        helmet->setTag(kFadingHelmetTag);
        helmet->runAction(CCSequence::createWithActions(
            CCFadeOut::createWithDuration(kFadeSeconds),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVTroopsScreenView::discardNode)),
            nullptr));
    }
}

// Each table row pairs a slot tag with its fading tag. The figure and helmet are retagged at once,
// which frees the slot's tags for the figure snapping in, then faded over kFadeSeconds and
// discarded.
void KVTroopsScreenView::fadeOutSlot(int slot) {
    const int tags[2][2] = {{kFigureTag + slot, kFadingFigureTag}, {kHelmetTag + slot, kFadingHelmetTag}};
    for (const auto& tag : tags) {
        CCNode* node = getChildByTag(tag[0]);
        if (node == nullptr) continue;
        node->stopAllActions();
        node->setTag(tag[1]);
        node->runAction(CCSequence::createWithActions(
            CCFadeOut::createWithDuration(kFadeSeconds),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVTroopsScreenView::discardNode)),
            nullptr));
    }
}

// Slides the node currently at targetSlot (the drop slot's occupant) to slot, playing its hit loop
// meanwhile. targetSlot must already be set. The two class icons swap tags first, so the moves
// below find each icon under its destination tag. onSlideFinished runs when the figure arrives, or
// at once when there is no figure.
void KVTroopsScreenView::moveOccupantToSlot(int slot) {
    animating = true;
    CCNode* figure = getChildByTag(kFigureTag + targetSlot);
    CCNode* helmet = getChildByTag(kHelmetTag + targetSlot);
    CCNode* iconThere = getChildByTag(kIconTag + slot);
    CCNode* iconHere = getChildByTag(kIconTag + targetSlot);
    if (iconThere != nullptr) iconThere->setTag(kIconTag + targetSlot);
    if (iconHere != nullptr) iconHere->setTag(kIconTag + slot);
    const std::string occupant = teamName(targetSlot);
    // For example, targetSlot 1, slot 3 and a pitch of 120 give dx = 240 and 2 × 0.2 = 0.4 s.
    // Moving the other way gives a negative dx and the same time.
    const float dx = static_cast<float>(slot - targetSlot) * kSlotPitch;
    const float seconds = static_cast<float>(std::abs(slot - targetSlot)) * kSlideSecondsPerSlot;
    if (helmet != nullptr) {
        helmet->setTag(kHelmetTag + slot);
        helmet->stopAllActions();
        const std::string helmetSprite =
            kvdata::textAt(kvdata::dictAt(buildRoster(), occupant), "helmet_sprite_name");
        // A helmet node with no helmet name in the roster is retagged and stopped where it is.
        if (!helmetSprite.empty()) {
            if (CCAction* hit = createHitAnimation(helmetSprite)) helmet->runAction(hit);
            helmet->runAction(CCMoveBy::createWithDurationPosition(seconds, CCPoint(dx, 0)));
        }
    }
    if (figure != nullptr) {
        figure->setTag(kFigureTag + slot);
        figure->stopAllActions();
        if (CCAction* hit = createHitAnimation(spriteOf(occupant))) figure->runAction(hit);
        figure->runAction(
            CCSequence::createWithActions(CCMoveBy::createWithDurationPosition(seconds, CCPoint(dx, 0)),
                                          CCCallFunc::createWithTargetSelector(
                                              this, callfunc_selector(KVTroopsScreenView::onSlideFinished)),
                                          nullptr));
    } else {
        onSlideFinished();
    }
    // After the tag swap, this is the icon that stood at targetSlot; it moves toward slot, and the
    // other icon moves the opposite way.
    if (CCNode* icon = getChildByTag(kIconTag + slot))
        icon->runAction(CCMoveBy::createWithDurationPosition(seconds, CCPoint(dx, 0)));
    if (CCNode* icon = getChildByTag(kIconTag + targetSlot))
        icon->runAction(CCMoveBy::createWithDurationPosition(seconds, CCPoint(-dx, 0)));
}

// Clears animating. If playTeamIdle already ran during the slide and left kIdleWhileSliding, this
// completes the state to kIdle.
void KVTroopsScreenView::onSlideFinished() {
    animating = false;
    if (touchState == kIdleWhileSliding) touchState = kIdle;
}

// Builds the selected creature's class icon at targetSlot, replacing any icon already there, and
// fades it in. It does nothing without a selection or when the frame cannot be made.
void KVTroopsScreenView::showClassIcon() {
    if (selectedName == nullptr) return;
    const std::string frame = "KV_Icone_" + classOf(selectedName->text) + ".png";
    CCSprite* icon = CCSprite::createWithSpriteFrameName(frame.c_str());
    if (icon == nullptr) return;
    removeChildByTag(kIconTag + targetSlot, true);
    addChildAtZWithTag(icon, 1, kIconTag + targetSlot);
    icon->setPosition(iconPosition(targetSlot));
    icon->runAction(CCFadeIn::createWithDuration(kIconFadeInSeconds));
}

// Moves the icon to kFadingIconTag first, so a new icon can take the slot's tag while this one
// fades.
void KVTroopsScreenView::fadeOutClassIcon(int slot) {
    CCNode* icon = getChildByTag(kIconTag + slot);
    if (icon == nullptr) return;
    icon->setTag(kFadingIconTag);
    icon->runAction(CCSequence::createWithActions(
        CCFadeOut::createWithDuration(kFadeSeconds),
        CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVTroopsScreenView::discardNode)),
        nullptr));
}

// Used when a member moves to an empty slot. Its icon is retagged to targetSlot and slid there
// over 0.2 s per slot. With no icon, the slide is marked finished at once, so animating is not
// left set.
void KVTroopsScreenView::slideClassIcon(int fromSlot) {
    animating = true;
    CCNode* icon = getChildByTag(kIconTag + fromSlot);
    if (icon == nullptr) {
        onSlideFinished();
        return;
    }
    icon->setTag(kIconTag + targetSlot);
    const float seconds = static_cast<float>(std::abs(fromSlot - targetSlot)) * kSlideSecondsPerSlot;
    icon->runAction(CCSequence::createWithActions(
        CCMoveBy::createWithDurationPosition(
            seconds, CCPoint(static_cast<float>(targetSlot - fromSlot) * kSlotPitch, 0)),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVTroopsScreenView::onSlideFinished)),
        nullptr));
}

// ---- touches ----

void KVTroopsScreenView::setCursor(bool grab) {
    // Shows the open-grab cursor while a creature is held, and the pointer otherwise.
    CCDirector::getInstance()->setCursorImage(grab ? CCDirector::kCursorOpenGrab : CCDirector::kCursorPoint);
}

// Lock status 0 (the owned-card branch) prepares a possible drag; status 2 only marks a shop card
// press; any other status is ignored. The enabled scroll view is what delivers the onCardsScrolled
// reports.
void KVTroopsScreenView::onTouchBeganOnCard(float x, float y, CCString* name, int lockStatus) {
    if (inputBlocked) return;
    if (lockStatus == 0) {
        if (cardCarousel != nullptr && cardCarousel->getScrollView() != nullptr)
            cardCarousel->getScrollView()->setEnabled(true);
        setSelectedName(name);
        touchState = kOwnedCardPressed;
        lastScrollPoint = scrollPointNow();
        // Adds the carousel's x offset to turn the card-local x into the view's coordinates, which
        // teamSlotAtPoint expects.
        dragPosition = CCPoint(x + (cardCarousel != nullptr ? cardCarousel->getPosition().x : 0), y);
    } else if (lockStatus == 2) {
        setSelectedName(name);
        touchState = kShopCardPressed;
    }
}

// Returns zero when there is no scroll view. Otherwise it returns the negated content offset in GL
// coordinates, the same quantity onCardsScrolled compares its reports against.
CCPoint KVTroopsScreenView::scrollPointNow() const {
    // The cards may have moved since the last report (snapped back after a drop, or set back to the
    // row's start): a drag measures from where they are when it starts, not from that report.
    KVScrollOverlayView* scroll = cardCarousel != nullptr ? cardCarousel->getScrollView() : nullptr;
    if (scroll == nullptr) return CCPoint(0, 0);
    const CCPoint gl = CCDirector::getInstance()->convertDeltaToGL(scroll->getContentOffset());
    return CCPoint(-gl.x, -gl.y);
}

// The scroll view is enabled even when the touch is then ignored. A press only counts from kIdle
// and on an occupied slot. A hit selects that member, sets kSlotPressed and switches its figure
// and helmet to the hit loop. A helmet with no helmet name is stopped and left without a loop.
void KVTroopsScreenView::onTouchBeganOffCard(float x, float y) {
    if (inputBlocked) return;
    if (cardCarousel != nullptr && cardCarousel->getScrollView() != nullptr)
        cardCarousel->getScrollView()->setEnabled(true);
    if (touchState != kIdle) return;
    lastScrollPoint = scrollPointNow();
    const CCPoint p(x + (cardCarousel != nullptr ? cardCarousel->getPosition().x : 0), y);
    const int slot = teamSlotAtPoint(p);
    if (slot < 0 || teamName(slot).empty()) return;
    const std::string name = teamName(slot);
    setSelectedName(kvdata::newString(name));
    touchState = kSlotPressed;
    dragPosition = p;
    if (CCNode* figure = getChildByTag(kFigureTag + slot)) {
        figure->stopAllActions();
        if (CCAction* hit = createHitAnimation(spriteOf(name))) figure->runAction(hit);
    }
    if (CCNode* helmet = getChildByTag(kHelmetTag + slot)) {
        helmet->stopAllActions();
        const std::string helmetSprite =
            kvdata::textAt(kvdata::dictAt(buildRoster(), name), "helmet_sprite_name");
        if (CCAction* hit = createHitAnimation(helmetSprite)) helmet->runAction(hit);
    }
}

// Any scroll removes the tutorial hand. The first report after a press starts a drag: a card press
// builds new drag figures, while a slot press takes over the slot's nodes and retags them with the
// drag tags.
void KVTroopsScreenView::onCardsScrolled(float x, float y) {
    if (inputBlocked) return;
    if (CCNode* hand = getChildByTag(kHandTag)) {
        hand->stopAllActions();
        removeChild(hand, true);
    }
    if (touchState == kOwnedCardPressed && selectedName != nullptr) {
        createDragFigures(selectedName->text);
        touchState = kDraggingFromCard;
    } else if (touchState == kSlotPressed && selectedName != nullptr) {
        const int t = teamIndexOf(selectedName->text);
        setDragFigure(dynamic_cast<CCSprite*>(getChildByTag(kFigureTag + t)));
        setHelmetSprite(dynamic_cast<CCSprite*>(getChildByTag(kHelmetTag + t)));
        if (dragFigure != nullptr) dragFigure->setTag(kDragFigureTag);
        if (dragHelmet != nullptr) dragHelmet->setTag(kDragHelmetTag);
        touchState = kDraggingMember;
        setCursor(true);
    }
    // Outside a drag, only the scroll point is tracked, so the first drag step measures from the
    // latest report.
    if (touchState != kDraggingFromCard && touchState != kDraggingMember) {
        lastScrollPoint = CCPoint(x, y);
        return;
    }
    // For example, dragPosition (300,100), last point (0,0) and report (-40,60) give (260,160).
    dragPosition = CCPoint(dragPosition.x + x - lastScrollPoint.x, dragPosition.y + y - lastScrollPoint.y);
    if (dragFigure != nullptr) {
        dragFigure->setPosition(dragPosition);
        if (dragHelmet != nullptr) dragHelmet->setPosition(dragFigure->getPosition());
    }
    lastScrollPoint = CCPoint(x, y);
    if (touchState == kDraggingFromCard) {
        if (!dragInProgress) {
            setCursor(true);
            dragInProgress = true;
        }
        // A creature taken from a card shows once the finger has risen out of the card row.
        const float height = cardCarousel != nullptr ? cardCarousel->getContentSize().height : 600.0f;
        int opacity = 0;
        if (y > height / 4)
            opacity = 255;
        else if (y >= height / 8)
            opacity = static_cast<int>((y - height / 8) * 2040 / height);
        // Clamps the top of the range, where the formula reaches exactly 255 at height/4.
        if (opacity > 255) opacity = 255;
        if (dragFigure != nullptr) dragFigure->setOpacity(static_cast<uint8_t>(opacity));
        if (dragHelmet != nullptr) dragHelmet->setOpacity(static_cast<uint8_t>(opacity));
    } else {
        // dragInProgress marks only drags from a card; onPanFinished and onDragAbandoned use it to
        // re-centre the carousel.
        dragInProgress = false;
    }
}

// Resolves the drop: g is the slot under dragPosition and t is the selected creature's current
// slot, or -1 when it is not in the team. A drag from a card either replaces the occupant, cancels
// when dropped on its own slot, swaps, adds to an empty slot, or moves. A member drag swaps or
// moves, and a member dropped off the row leaves the team. Turn speed records the position as slot
// + 1, and a creature that leaves gets 5.
void KVTroopsScreenView::onPanFinished() {
    if (inputBlocked) return;
    if (cardCarousel != nullptr && cardCarousel->getScrollView() != nullptr)
        cardCarousel->getScrollView()->setEnabled(false);
    if (selectedName == nullptr) return;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const std::string selected = selectedName->text;
    const int g = teamSlotAtPoint(dragPosition);
    const int t = teamIndexOf(selected);
    std::string occupant;
    const bool dragging = touchState == kDraggingFromCard || touchState == kDraggingMember;
    // targetSlot changes only on a drag that hits a slot, so snapDragToTargetSlot and the icon
    // helpers act on the drop slot.
    if (g >= 0 && dragging) {
        targetSlot = g;
        occupant = teamName(g);
    }
    bool changed = false;
    if (touchState == kDraggingFromCard && g >= 0) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_MENU_DROP, this);
        if (!occupant.empty() && t < 0) {
            // The creature takes the place of the occupant, who leaves the team.
            CCString* leaving = kvdata::newString(occupant);
            profile->setKelvoSelectedStatus(occupant, 0);
            if (cardCarousel != nullptr) cardCarousel->showEquipMarkForKelvo(leaving, false);
            profile->setKelvoSelectedStatus(selected, 1);
            if (cardCarousel != nullptr) cardCarousel->showEquipMarkForKelvo(selectedName, true);
            profile->setKelvoTurnSpeed(occupant, 5);
            // The occupant's nodes fade out before the snap, because the snap retags the drag
            // figure to this slot's tag.
            fadeOutSlot(g);
            removeChildByTag(kIconTag + g, true);
            snapDragToTargetSlot();
            showClassIcon();
            profile->setKelvoTurnSpeed(selected, g + 1);
            setTeamName(g, selected);
            changed = true;
        } else if (!occupant.empty() && t == g) {
            dragInProgress = false;
            cancelDrag();
            return;
        } else if (!occupant.empty()) {
            // A team member dragged from its card onto another member's slot: they swap.
            fadeOutSlot(t);
            moveOccupantToSlot(t);
            snapDragToTargetSlot();
            setTeamName(g, teamName(t));
            setTeamName(t, occupant);
            profile->setKelvoTurnSpeed(selected, g + 1);
            profile->setKelvoTurnSpeed(occupant, t + 1);
            changed = true;
        } else if (t < 0) {
            profile->setKelvoSelectedStatus(selected, 1);
            if (cardCarousel != nullptr) cardCarousel->showEquipMarkForKelvo(selectedName, true);
            snapDragToTargetSlot();
            showClassIcon();
            setTeamName(g, selected);
            profile->setKelvoTurnSpeed(selected, g + 1);
            changed = true;
        } else {
            // A team member dragged from its card onto an empty slot moves there.
            fadeOutSlot(t);
            fadeOutClassIcon(t);
            snapDragToTargetSlot();
            showClassIcon();
            setTeamName(t, "");
            setTeamName(g, selected);
            profile->setKelvoTurnSpeed(selected, g + 1);
            changed = true;
        }
        touchState = kDropAnimating;
    } else if (touchState == kDraggingMember && g >= 0) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_MENU_DROP, this);
        // Dropping a member back on its own slot only snaps it back. For a swap, the occupant's
        // figure slides to t. That tag is free because the dragged figure now carries the drag
        // tag.
        if (occupant != selected) {
            if (!occupant.empty()) {
                moveOccupantToSlot(t);
                profile->setKelvoTurnSpeed(occupant, t + 1);
            } else {
                slideClassIcon(t);
            }
            setTeamName(g, selected);
            setTeamName(t, occupant);
            profile->setKelvoTurnSpeed(selected, g + 1);
        }
        snapDragToTargetSlot();
        touchState = kDropAnimating;
        changed = true;
    } else if (touchState == kDraggingMember) {
        // Counts the profile's selected creatures, not the team row.
        if (profile->getSelectedKelvos()->count() <= 1) {
            // The last member cannot leave the team: it flies back.
            targetSlot = t;
            snapDragToTargetSlot();
        } else {
            profile->setKelvoSelectedStatus(selected, 0);
            if (cardCarousel != nullptr) cardCarousel->showEquipMarkForKelvo(selectedName, false);
            fadeOutDragFigures();
            setDragFigure(nullptr);
            setHelmetSprite(nullptr);
            fadeOutClassIcon(t);
            // The turn speed must be reset while teamName(t) still holds the name; the next line
            // clears it.
            profile->setKelvoTurnSpeed(teamName(t), 5);
            setTeamName(t, "");
            if (cardCarousel != nullptr && cardCarousel->getScrollView() != nullptr) {
                KVScrollOverlayView* scroll = cardCarousel->getScrollView();
                // Scrolls the cards back to the start of the row, keeping the vertical offset.
                scroll->setContentOffset(CCPoint(0, scroll->getContentOffset().y));
            }
        }
        touchState = kDropAnimating;
        changed = true;
    }
    // Every change of the team is kept at once: quitting from this screen loses nothing.
    if (changed && !profile->saveProfile()) logDebugMessage("troops: the team change could not be saved");
    // A drag from a card released off the row is undone by cancelDrag. A member drag was already
    // handled above, and for it onDragAbandoned only clears animating.
    if (g < 0) {
        cancelDrag();
        return;
    }
    // Only drags from a card re-centre the carousel on the selected card.
    if (dragInProgress) {
        dragInProgress = false;
        if (cardCarousel != nullptr) cardCarousel->centerOnSelectedItem();
    }
    scheduleHintIfStepPending();
    setCursor(false);
}

// Shows the placement hint 0.5 s later through an action run on the view itself, and only while a
// team step is pending.
void KVTroopsScreenView::scheduleHintIfStepPending() {
    if (!stepPendingOnTeam()) return;
    runAction(CCSequence::createWithActions(
        CCDelayTime::createWithDuration(kHintDelaySeconds),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVTroopsScreenView::showPlacementHint)),
        nullptr));
}

// For a drag from a card, this removes the drag figures. It also unloads the sprite sheets they
// brought in, unless the creature is in the team; the helmet sheet stays too while any member
// wears that helmet. It then clears animating for a drop in progress, and completes
// kIdleWhileSliding to kIdle.
void KVTroopsScreenView::onDragAbandoned() {
    if (inputBlocked || selectedName == nullptr) return;
    // The drag ends before the row is re-centred: re-centring reports a scroll, which would
    // otherwise take the drag up again and keep the cards from ever moving.
    const bool recenter = dragInProgress;
    dragInProgress = false;
    if (touchState == kDraggingFromCard) {
        kvdata::Dict* entry = kvdata::dictAt(buildRoster(), selectedName->text);
        const bool member = isSelectedInTeam();
        if (dragHelmet != nullptr) {
            removeChild(dragHelmet, true);
            if (!member && !isHelmetWornInTeam(kvdata::textAt(entry, "helmet_sprite_name")))
                unloadSpriteSheet(helmetSheetOf(entry));
        }
        if (dragFigure != nullptr) removeChild(dragFigure, true);
        if (!member) unloadSpriteSheet(kvdata::textAt(entry, "spritesheet_name"));
        setDragFigure(nullptr);
        setHelmetSprite(nullptr);
        touchState = kIdle;
    }
    if (touchState == kDropAnimating) {
        animating = false;
    } else if (touchState == kIdleWhileSliding) {
        animating = false;
        touchState = kIdle;
    }
    if (recenter && cardCarousel != nullptr) cardCarousel->centerOnSelectedItem();
    scheduleHintIfStepPending();
}

// Same guards as onDragAbandoned, and also restores the pointer cursor.
void KVTroopsScreenView::cancelDrag() {
    if (inputBlocked || selectedName == nullptr) return;
    onDragAbandoned();
    setCursor(false);
}

// Stores the chosen creature with the menu manager and the profile before the screen changes.
void KVTroopsScreenView::rememberSelected(CCString* name) {
    KVMenuManager::getInstance()->setSelectedKelvoName(name);
    // Saves the profile.
    KVPlayerParameters::getInstance()->setLastVisitedKelvo(name);
}

// A tap on a card always leaves the screen: status 0 goes to equipment and any other status to the
// shop. Blocking input first keeps later touches from acting while the figures are released.
void KVTroopsScreenView::onTouchEndedOnCard(float x, float y, CCString* name, int lockStatus) {
    (void)x;
    (void)y;
    if (inputBlocked) return;
    rememberSelected(name);
    inputBlocked = true;
    releaseTeamFigures();
    KVMenuManager::getInstance()->changeState(lockStatus == 0 ? KVMenuManager::kEquipmentState
                                                              : KVMenuManager::kShopState);
}

// Acts only on a press that never became a drag. The lock status comes from the profile record;
// with no selection it is taken as 1, so the screen stays. A slot press therefore opens equipment
// for that member, because its record has status 0.
void KVTroopsScreenView::onTouchEndedOffCard(float x, float y) {
    (void)x;
    (void)y;
    if (inputBlocked) return;
    if (touchState != kOwnedCardPressed && touchState != kShopCardPressed && touchState != kSlotPressed)
        return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT, this);
    const int status =
        selectedName != nullptr
            ? kvdata::intAt(KVPlayerParameters::getInstance()->getKelvoRecord(selectedName->text),
                            "status_locked")
            : 1;
    if (status != 0 && status != 2) {
        // No screen for this creature: the screen stays usable.
        logDebugMessage("troops: no screen for a creature of lock status %d", status);
        touchState = kIdle;
        playTeamIdle();
        return;
    }
    rememberSelected(selectedName);
    inputBlocked = true;
    releaseTeamFigures();
    KVMenuManager::getInstance()->changeState(status == 0 ? KVMenuManager::kEquipmentState
                                                          : KVMenuManager::kShopState);
}

// ---- tutorial hints ----

void KVTroopsScreenView::showPlacementHintIfNeeded(CCNotification* notification) {
    (void)notification;
    // Notification handler that shows the hint at once when a team step is pending.
    if (stepPendingOnTeam()) showPlacementHint();
}

// Looks up the carousel's card for the named creature, or returns nullptr when there is no
// carousel.
CCNode* KVTroopsScreenView::cardOf(const std::string& name) const {
    return cardCarousel != nullptr ? cardCarousel->cardForKelvo(name) : nullptr;
}

// Adds the card's, the content's and the menu's x offsets to get the card's x in the carousel's
// parent. The y is fixed at a quarter of the content height. Returns the origin when the card or
// the menu is missing.
CCPoint KVTroopsScreenView::cardPosition(CCNode* card) const {
    CCNode* content =
        cardCarousel != nullptr ? cardCarousel->getChildByTag(KVScrollScalableItem::kContentTag) : nullptr;
    CCNode* menu = content != nullptr ? content->getChildByTag(KVScrollScalableItem::kMenuTag) : nullptr;
    if (card == nullptr || menu == nullptr) return CCPoint(0, 0);
    return CCPoint(card->getPosition().x + content->getPosition().x + menu->getPosition().x,
                   content->getContentSize().height / 4);
}

void KVTroopsScreenView::showPlacementHint() {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const std::vector<std::string> keys = profile->getForcedStepConditionKeys();
    const std::string type = profile->getForcedStepConditionType();
    std::string item;
    for (const std::string& key : keys)
        if (profile->getKelvoSelectedStatus(key) != 1 || type != "placeInTeam") item = key;
    if (item.empty()) return;
    CCPoint start;
    CCPoint dest;
    if (type == "placeInTeam") {
        CCNode* card = cardOf(item);
        if (card == nullptr) {
            logDebugMessage("troops: the tutorial names \"%s\", which has no card", item.c_str());
            return;
        }
        start = cardPosition(card);
        int slot = -1;
        // Targets the first slot that is empty or holds a creature the step does not name. For
        // example, with keys {A,B} and the team [A, C, empty], the target is slot 1. The loop
        // stops at the first match.
        for (int s = 0; s < kSlotCount && slot < 0; ++s) {
            const std::string name = teamName(s);
            bool named = false;
            for (const std::string& key : keys)
                named = named || key == name;
            if (name.empty() || !named) slot = s;
        }
        if (slot < 0) return;
        dest = slotPosition(slot);
    } else if (type == "placeInTeamLastPosition") {
        if (profile->getKelvoSelectedStatus(item) != 1) {
            CCNode* card = cardOf(item);
            if (card == nullptr) {
                logDebugMessage("troops: the tutorial names \"%s\", which has no card", item.c_str());
                return;
            }
            start = cardPosition(card);
        } else {
            // A creature already in the team starts the hint from its own slot; one not in the
            // team starts from its card.
            const int slot = teamIndexOf(item);
            if (slot < 0) return;
            start = slotPosition(slot);
        }
        dest = slotPosition(kSlotCount - 1);
    } else {
        return;
    }
    // Only one hand exists at a time: the previous one is stopped and replaced.
    if (CCNode* old = getChildByTag(kHandTag)) {
        old->stopAllActions();
        removeChild(old, true);
    }
    CCSprite* hand = CCSprite::createWithSpriteFrameName("doubletap01.png");
    CCAnimation* press =
        CCAnimation::createWithFrameNamePattern("doubletap%.2d.png", 1, 3, kHintFrameSeconds);
    CCAnimation* release =
        CCAnimation::createWithFrameNamePattern("doubletap%.2d.png", 6, 9, kHintFrameSeconds);
    if (hand == nullptr || press == nullptr || release == nullptr) return;
    const CCPoint there(dest.x - start.x, dest.y - start.y);
    const CCPoint back(start.x - dest.x, start.y - dest.y);
    // Loops forever: fade in over 0.1 s, press frames 1–3, move to the slot over 0.5 s, release
    // frames 6–9, fade out, then return over 2 s unseen.
    hand->runAction(
        CCRepeatForever::createWithAction(static_cast<CCActionInterval*>(CCSequence::createWithActions(
            CCFadeTo::createWithDurationOpacity(0.1f, 255),
            CCAnimate::createWithAnimationRestore(press, false),
            CCMoveBy::createWithDurationPosition(kHandMoveSeconds, there),
            CCAnimate::createWithAnimationRestore(release, false),
            CCFadeTo::createWithDurationOpacity(0.1f, 0),
            CCMoveBy::createWithDurationPosition(kHandReturnSeconds, back), nullptr))));
    hand->setPosition(start);
    addChildAtZWithTag(hand, kTroopsScreenDragHintZ, kHandTag);
}

// Adds the hand to the shop button's item when the profile's forced step targets the "shop"
// screen. The hint tag on the item keeps repeated notifications from adding a second hand.
void KVTroopsScreenView::showShopHintOnStep(CCNotification* notification) {
    (void)notification;
    auto* shop = dynamic_cast<KVButton*>(getChildByTag(kShopTag));
    KVButtonItem* item = shop != nullptr ? shop->getItem() : nullptr;
    if (item == nullptr || item->getChildByTag(kShopStepHintTag) != nullptr) return;
    CCString* screen = nullptr;
    CCString* target = nullptr;
    if (!KVPlayerParameters::getInstance()->getForcedStepTarget(&screen, &target) || screen == nullptr ||
        screen->text != "shop")
        return;
    CCSprite* hand = makeShopHint(item);
    if (hand == nullptr) return;
    item->addChildAtZWithTag(hand, kTroopsScreenDragHintZ, kShopStepHintTag);
}
