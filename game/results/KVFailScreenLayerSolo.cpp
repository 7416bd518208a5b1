/*
 * Runs the screen over a lost solo mission as a chain of callbacks, each started when the previous
 * action ends: the constructor records the play and builds every sprite hidden, the vignette's
 * fade calls revealStep, each splat's pop calls it again, and the sign's pop calls onRevealDone. A
 * later tap runs close, whose last panel calls liftUp, whose sign move calls showButtons. Taps
 * reach onTap through the overlay view, which is hidden while defeat-message pop-ups are open. The
 * flags m_done, m_closing, m_observingPopUps, m_buttonsShown and m_paid keep each stage from
 * running twice, whether it is reached by the chain, by a skip or by the layer rejoining the
 * stage.
 */
#include "game/results/KVFailScreenLayerSolo.h"

#include "engine/actions/CCActions.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCClock.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameModel.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/results/KVMissionProgress.h"
#include "game/results/KVResultScreens.h"
#include "game/score/KVScoreManager.h"

using namespace kvengine;

namespace {

// The black panels (z 3) cover the vignette and corners but not the splats, sign and buttons,
// which stay over the black after the close.
constexpr int kVignetteZ = 0;
constexpr int kCornerZ = 2;
constexpr int kPanelZ = 3;
constexpr int kSplatZ = 4;
constexpr int kSignZ = 5;
constexpr int kButtonZ = 10;
// Splats and sign grow from a tenth of their size to full; the close shrinks the corners back to
// it.
constexpr float kStartScale = 0.1f;
// The sign overshoots to 1.3 times its size before settling at 1.
constexpr float kSignSwell = 1.3f;
// The sign's ribbon, where its word goes: its middle at this share of the sign's height from the
// bottom, and this share of the sign's width free for the word.
constexpr float kRibbonMiddle = 30.0f / 140.0f;
constexpr float kRibbonWidth = 150.0f / 200.0f;
constexpr float kSignWordSize = 26.0f;

/// A picture of the fail sheets; an empty sprite (logged) when the sheets are not loaded, so the
/// screen still works and its buttons still lead on.
CCSprite* picture(const char* frame) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
    if (sprite != nullptr) return sprite;
    logDebugMessage("failure screen: no \"%s\"; an empty picture stands in", frame);
    sprite = new CCSprite();
    sprite->autorelease();
    (void)sprite->init();
    return sprite;
}

void setOpacityOf(CCNode* node, uint8_t opacity) {
    // Nodes without opacity support are left as they are.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) rgba->setOpacity(opacity);
}

/// A seed for the splats' offsets from the engine's clock: a different spread at every defeat in
/// play, while a run on a fake clock (tests, the driver) repeats.
unsigned clockSeed() {
    const int64_t counter = CCClock::getShared()->counter();
    // The XOR folds the counter's high 32 bits into the low bits that the cast keeps.
    return static_cast<unsigned>(counter ^ (counter >> 32));
}

} // namespace

KVFailScreenLayerSolo* KVFailScreenLayerSolo::create(KVGameModel* model) {
    auto* screen = new KVFailScreenLayerSolo(model);
    screen->autorelease();
    return screen;
}

KVFailScreenLayerSolo::KVFailScreenLayerSolo(KVGameModel* model) {
    (void)init();
    m_gameModel = model;
    // All the window shows, from that rectangle's origin: its corners are the desktop's.
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    // Children are laid out from 0 to m_width and m_height, with the layer moved to the visible
    // origin.
    setPosition(shown.origin);
    m_width = shown.size.width;
    m_height = shown.size.height;

    KVGameSetup* setup = KVGameSetup::getInstance();
    const std::string mission = kvdata::textOf(setup->getMissionName());
    const std::string chapter = kvdata::textOf(setup->getChapterName());
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Messages are queued only before the mission's first completion; otherwise m_defeatMessages
    // stays null and onRevealDone finishes without pop-ups.
    if (kvdata::intAt(profile->getMissionRecord(mission, chapter), "status_completed") == 0) {
        m_defeatMessages.adopt(new CCMutableArray<CCString*>());
        kvdata::Array* messages = kvdata::arrayAt(
            KVGameParameters::getInstance()->findMissionDefinition(mission), "defeat_messages");
        for (unsigned i = 0; messages != nullptr && i < messages->count(); ++i)
            if (CCString* message = kvdata::asString(messages->objectAtIndex(i)))
                m_defeatMessages->addObject(message);
    }
    // The chapter is marked only when the profile already has a record of it; the mission is
    // always marked.
    if (profile->getChapterRecord(chapter) != nullptr) profile->setChapterPlayed(chapter);
    profile->setMissionPlayed(mission, chapter);
    // A failed save is only logged, and the screen goes on.
    if (!profile->saveProfile()) logDebugMessage("failure screen: the played mission could not be saved");
    CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_PLAYER_LOSE, this);
    // The way into the mission emptied the frame cache: the buttons, pop-ups and pearls need the
    // menus' frames again.
    kvresults::reloadMenuFrames();

    m_overlay.adopt(kvresults::makeTapOverlay(this, gesture_selector(KVFailScreenLayerSolo::onTap)));
    // The tap recognizer is read back as the overlay's first gesture recognizer.
    m_tapRecognizer =
        static_cast<CCTapGestureRecognizer*>(m_overlay->getGestureRecognizers()->objectAtIndex(0));
    kvresults::showOverlay(m_overlay, true);

    CCSprite* vignette = picture("vignette_fx.png");
    vignette->setAnchorPoint(CCPoint(0.5f, 0.5f));
    vignette->setPosition(CCPoint(m_width / 2, m_height / 2));
    vignette->setOpacity(0);
    addChildAtZWithTag(vignette, kVignetteZ, kVignetteTag);
    // The vignette covers the whole window, at opacity 0 until its fade.
    stretchVignette();

    // Counts the steps begun: 0 to 4 are the splats, 5 is the sign.
    m_revealStep = 0;
    CCRandom::seed(clockSeed());
    for (int i = 0; i < kSplats; ++i) {
        const int tag = kFirstSplatTag + i;
        CCSprite* splat = picture("ooze_splat.png");
        const CCSize size = splat->getContentSize();
        // For a non-negative draw these fall between -100 and 99.
        const int rx = CCRandom::next() % 200 - 100;
        const int ry = CCRandom::next() % 200 - 100;
        splat->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Splats tagged 5 to 9 sit in a row a third of their width apart around the centre, each
        // jittered by up to a tenth of its size. A 120-wide splat with tag 9 and rx 50 lands 80 +
        // 6 = 86 to the right of the centre.
        splat->setPosition(CCPoint(m_width / 2 + (tag - 7) * size.width / 3 + rx * size.width / 1000,
                                   m_height / 2 + ry * size.height / 1000));
        splat->setScale(kStartScale);
        splat->setOpacity(0);
        addChildAtZWithTag(splat, kSplatZ, tag);
    }

    CCSprite* sign = picture("defeat.png");
    sign->setPosition(CCPoint(m_width / 2, m_height / 2));
    sign->setScale(kStartScale);
    sign->setOpacity(0);
    addChildAtZWithTag(sign, kSignZ, kSignTag);
    // The word is a child of the sign, so it scales and moves with it.
    addSignWord(sign);

    for (int i = 0; i < kCorners; ++i) {
        CCSprite* corner = picture("ooze_corner.png");
        // All corners use one frame, so the size of the last one made holds for all of them.
        m_cornerWidth = corner->getContentSize().width;
        m_cornerHeight = corner->getContentSize().height;
        corner->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Corner i is the frame turned i quarter turns, which is why the odd corners swap width
        // and height in their positions.
        corner->setRotation(90.0f * i);
        addChildAtZWithTag(corner, kCornerZ, kFirstCornerTag + i);
    }
    const float cw = m_cornerWidth;
    const float ch = m_cornerHeight;
    // Each corner starts off the window, shifted outward by its turned size from where it rests.
    const CCPoint starts[kCorners] = {CCPoint(m_width + cw / 2, m_height + ch / 2),
                                      CCPoint(m_width + ch / 2, -cw / 2), CCPoint(-cw / 2, -ch / 2),
                                      CCPoint(-ch / 2, m_height + cw / 2)};
    for (int i = 0; i < kCorners; ++i) {
        CCNode* corner = getChildByTag(kFirstCornerTag + i);
        corner->setPosition(starts[i]);
        const CCPoint rest = cornerRest(i);
        // A relative move by the difference lands the corner on cornerRest(i) after kCreepSeconds.
        corner->runAction(CCMoveBy::createWithDurationPosition(
            kCreepSeconds, CCPoint(rest.x - starts[i].x, rest.y - starts[i].y)));
    }

    // The first revealStep comes at 1.5 s; five splat pops of 0.1 s and the sign's 0.3 s end the
    // reveal at 2.3 s.
    vignette->runAction(CCSequence::createWithActions(
        CCDelayTime::createWithDuration(kVignetteDelay), CCFadeIn::createWithDuration(kVignetteFade),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVFailScreenLayerSolo::revealStep))));
}

void KVFailScreenLayerSolo::addSignWord(CCSprite* sign) {
    // A picture alone does not read as a defeat: the word, in the player's language, is written on
    // the sign's ribbon and fades in with it.
    KVLabelWithShadow* word = KVLabelWithShadow::createWithString(kvresults::localised("Defeat sign"),
                                                                  KVHudLayer::kGameFont, kSignWordSize);
    // Without the word, the sign shows alone and getSignWord returns null.
    if (word == nullptr || !word->hasText()) {
        logDebugMessage("failure screen: the sign's word cannot be written");
        return;
    }
    const CCSize size = sign->getContentSize();
    word->setColor(ccColor3B{244, 227, 193});
    word->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // In the sign's coordinates, a 200 by 140 sign puts the word at (100, 30), the middle of the
    // ribbon.
    word->setPosition(CCPoint(size.width / 2, size.height * kRibbonMiddle));
    const float room = size.width * kRibbonWidth;
    const float width = word->getContentSize().width;
    // The word only ever shrinks: a word 180 wide with 150 of room gets scale 0.83, and narrower
    // words keep scale 1.
    if (width > room && room > 0.0f) word->setScale(room / width);
    word->setOpacity(0);
    // Z 1 keeps the word above the sign's picture.
    sign->addChildAtZWithTag(word, 1, kSignWordTag);
}

KVLabelWithShadow* KVFailScreenLayerSolo::getSignWord() const {
    CCNode* sign = getChildByTag(kSignTag);
    CCNode* word = sign != nullptr ? sign->getChildByTag(kSignWordTag) : nullptr;
    // Null when the sign or its word is missing, or when the child is not a label.
    return dynamic_cast<KVLabelWithShadow*>(word);
}

CCPoint KVFailScreenLayerSolo::cornerRest(int index) const {
    const float cw = m_cornerWidth;
    const float ch = m_cornerHeight;
    // With a 64 by 32 frame in a 480 by 320 window, corner 1 rests at (464, 32), since the turned
    // frame is 32 wide and 64 tall.
    switch (index) {
    case 0:
        return CCPoint(m_width - cw / 2, m_height - ch / 2);
    case 1:
        return CCPoint(m_width - ch / 2, cw / 2);
    case 2:
        return CCPoint(cw / 2, ch / 2);
    default:
        return CCPoint(ch / 2, m_height - cw / 2);
    }
}

void KVFailScreenLayerSolo::stretchVignette() {
    CCNode* vignette = getChildByTag(kVignetteTag);
    if (vignette == nullptr) return;
    const CCSize size = vignette->getContentSize();
    // A zero-sized picture is left unscaled rather than divided by; a 256 square in a 480 by 320
    // window gets scales 1.875 and 1.25.
    if (size.width <= 0 || size.height <= 0) return;
    vignette->setScaleX(m_width / size.width);
    vignette->setScaleY(m_height / size.height);
}

void KVFailScreenLayerSolo::cleanupBeforeDelete() {
    // Drops every notification this layer observes, including the pop-up observer, before the
    // references are released.
    CCNotificationCenter::getInstance()->removeObserver(this);
    kvresults::showOverlay(m_overlay, false);
    m_gameModel.reset();
    m_overlay.reset();
    m_tapRecognizer = nullptr;
    m_defeatMessages.reset();
    KVLayer::cleanupBeforeDelete();
}

void KVFailScreenLayerSolo::payOnce() {
    // The layer may leave and rejoin the stage; the match pays once.
    if (m_paid) return;
    m_paid = true;
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    if (score == nullptr) logDebugMessage("failure screen: the match has no score manager; no pearls");
    // A match without a score manager pays the loot for a score of 0.
    m_pearlsPaid = KVMissionProgress::pearlLoot(score != nullptr ? score->getScore() : 0);
    // Only a positive amount reaches the profile.
    if (m_pearlsPaid > 0) KVPlayerParameters::getInstance()->addPearls(m_pearlsPaid);
    if (KVConsumableManager* consumables = KVConsumableManager::existingInstance()) consumables->flushUsage();
}

void KVFailScreenLayerSolo::onEnter() {
    // Runs at every entry; m_paid limits the payment to the first.
    payOnce();
    // Back on the stage: the taps come back too, unless the pop-ups or the close have them.
    if (!m_closing && !m_observingPopUps) kvresults::showOverlay(m_overlay, true);
    KVLayer::onEnter();
}

void KVFailScreenLayerSolo::onExit() {
    // A screen taken off the stage (its scene replaced) no longer takes taps.
    kvresults::showOverlay(m_overlay, false);
    KVLayer::onExit();
}

void KVFailScreenLayerSolo::registerWithTouchDispatcher() {
    // touchBegan claims no touch, so this registration passes every touch on.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
}

bool KVFailScreenLayerSolo::touchBegan(CCTouch*, CCEvent*) {
    return false;
}

void KVFailScreenLayerSolo::revealStep() {
    // onRevealDone sets m_done, so callbacks from actions still running stop here.
    if (m_done) return;
    const int step = m_revealStep++;
    if (step < kSplats) {
        CCNode* splat = getChildByTag(kFirstSplatTag + step);
        // A missing splat ends the chain; only a tap's skip can then end the reveal.
        if (splat == nullptr) return;
        splat->runAction(CCSequence::createWithTwoActions(
            CCSpawn::createWithTwoActions(CCFadeIn::createWithDuration(kPopSeconds),
                                          CCScaleTo::createWithDurationScale(kPopSeconds, 1.0f)),
            CCCallFunc::createWithTargetSelector(this,
                                                 callfunc_selector(KVFailScreenLayerSolo::revealStep))));
        return;
    }
    CCNode* sign = getChildByTag(kSignTag);
    if (sign == nullptr) return;
    // The fade runs beside a 0.2 s swell and a 0.1 s settle, so onRevealDone comes 0.3 s after the
    // sign starts.
    sign->runAction(CCSequence::createWithTwoActions(
        CCSpawn::createWithTwoActions(CCFadeIn::createWithDuration(kPopSeconds),
                                      CCSequence::createWithTwoActions(
                                          CCScaleTo::createWithDurationScale(kSignSwellSeconds, kSignSwell),
                                          CCScaleTo::createWithDurationScale(kPopSeconds, 1.0f))),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVFailScreenLayerSolo::onRevealDone))));
    if (KVLabelWithShadow* word = getSignWord())
        word->runActionWithOutline(CCFadeIn::createWithDuration(kPopSeconds));
}

void KVFailScreenLayerSolo::onRevealDone() {
    if (m_done) return;
    // From here the overlay takes taps; with no messages queued, the next tap closes the screen.
    m_overlay->setTouchEnabled(true);
    m_done = true;
    if (m_defeatMessages == nullptr || m_defeatMessages->count() == 0) return;
    kvresults::showOverlay(m_overlay, false);
    if (!m_observingPopUps) {
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVFailScreenLayerSolo::showNextDefeatMessage), EVENT_POP_UP_CLOSED);
        m_observingPopUps = true;
    }
    showNextDefeatMessage();
}

void KVFailScreenLayerSolo::showNextDefeatMessage(CCNotification*) {
    // Each pop-up's close posts EVENT_POP_UP_CLOSED, which calls this again for the next message,
    // taken from the front of the queue.
    if (m_defeatMessages != nullptr && m_defeatMessages->count() > 0) {
        // Held while the pop-up takes it: leaving the queue drops the queue's reference.
        const CCRetained<CCString> message(m_defeatMessages->objectAtIndex(0));
        m_defeatMessages->removeObjectAtIndex(0);
        kvresults::openPopUp(8, message);
        return;
    }
    // The queue is empty: taps return unless the close has begun, and the only observation this
    // layer holds ends.
    if (!m_closing) kvresults::showOverlay(m_overlay, true);
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_observingPopUps = false;
}

void KVFailScreenLayerSolo::skipReveal() {
    // Tags 0 to 10 cover the vignette, corners, splats and sign, but not the black panels.
    for (int tag = kVignetteTag; tag <= kSignTag; ++tag) {
        CCNode* child = getChildByTag(tag);
        if (child == nullptr) continue;
        child->stopAllActions();
        setOpacityOf(child, 255);
        child->setScale(1.0f);
    }
    if (KVLabelWithShadow* word = getSignWord()) {
        word->stopActionsWithOutline();
        word->setOpacity(255);
    }
    for (int i = 0; i < kCorners; ++i)
        if (CCNode* corner = getChildByTag(kFirstCornerTag + i)) corner->setPosition(cornerRest(i));
    // The vignette ends stretched over the window, as the played-through reveal leaves it.
    stretchVignette();
    // Six is where the played reveal leaves the count: five splats and the sign.
    m_revealStep = kSplats + 1;
    // Ends as the played reveal does: taps enabled and any defeat messages queued.
    onRevealDone();
}

void KVFailScreenLayerSolo::onTap(CCGestureRecognizer*, CCNode*) {
    // The first tap during the reveal skips it, a tap after the reveal closes the screen, and taps
    // after that are ignored.
    if (m_closing) return;
    if (!m_done) {
        skipReveal();
        return;
    }
    close();
}

void KVFailScreenLayerSolo::discardNode(CCNode* node) {
    if (node != nullptr && node->getParent() != nullptr) node->removeFromParent(true);
}

void KVFailScreenLayerSolo::close() {
    if (m_closing) return;
    // Set before anything else, so neither onEnter nor the end of the pop-up queue brings the
    // overlay back.
    m_closing = true;
    kvresults::showOverlay(m_overlay, false);
    const float w = m_width;
    const float h = m_height;
    struct Panel {
        CCSize size;
        CCPoint start;
        CCPoint move;
        int tag;
    };
    // Top and bottom halves slide in vertically, right and left halves sideways. In a 480 by 320
    // window, the top panel is 480 by 160, starts at y 320 and moves down 160.
    const Panel panels[] = {{CCSize(w, h / 2), CCPoint(0, h), CCPoint(0, -h / 2), kVerticalPanelTag},
                            {CCSize(w / 2, h), CCPoint(w, 0), CCPoint(-w / 2, 0), kSidePanelTag},
                            {CCSize(w, h / 2), CCPoint(0, -h / 2), CCPoint(0, h / 2), kVerticalPanelTag},
                            {CCSize(w / 2, h), CCPoint(-w / 2, 0), CCPoint(w / 2, 0), kSidePanelTag}};
    const ccColor4B black{0, 0, 0, 255};
    for (const Panel& panel : panels) {
        CCLayerColor* layer = CCLayerColor::createWithColor(black, panel.size.width, panel.size.height);
        if (layer == nullptr) continue;
        layer->setPosition(panel.start);
        // Both vertical panels share one tag, as do both side panels.
        addChildAtZWithTag(layer, kPanelZ, panel.tag);
        CCFiniteTimeAction* move = CCMoveBy::createWithDurationPosition(kCloseSeconds, panel.move);
        // The left panel arrives last in the list: its arrival starts the lift-up.
        if (&panel == &panels[3])
            move = CCSequence::createWithTwoActions(
                move,
                CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVFailScreenLayerSolo::liftUp)));
        layer->runAction(move);
    }
    // Each corner jumps to its window corner, then shrinks to a tenth of its size while moving to
    // the centre, and is removed at the end.
    const CCPoint anchors[kCorners] = {CCPoint(w, h), CCPoint(w, 0), CCPoint(0, 0), CCPoint(0, h)};
    for (int i = 0; i < kCorners; ++i) {
        CCNode* corner = getChildByTag(kFirstCornerTag + i);
        if (corner == nullptr) continue;
        corner->stopAllActions();
        corner->setAnchorPoint(CCPoint(1.0f, 1.0f));
        corner->setPosition(anchors[i]);
        corner->runAction(CCSequence::createWithTwoActions(
            CCSpawn::createWithTwoActions(
                CCScaleTo::createWithDurationScale(kCloseSeconds, kStartScale),
                CCMoveTo::createWithDurationPosition(kCloseSeconds, CCPoint(w / 2, h / 2))),
            CCCallFuncN::createWithTargetSelector(this,
                                                  callfuncN_selector(KVFailScreenLayerSolo::discardNode))));
    }
}

void KVFailScreenLayerSolo::liftUp() {
    // The lift is a quarter of the height: 80 points in a 320-high window.
    const CCPoint lift(0, m_height / 4);
    for (int tag = kFirstSplatTag; tag < kFirstSplatTag + kSplats; ++tag)
        if (CCNode* splat = getChildByTag(tag))
            splat->runAction(CCMoveBy::createWithDurationPosition(kLiftSeconds, lift));
    CCNode* sign = getChildByTag(kSignTag);
    // Without a sign, the buttons come at once, since nothing else would call showButtons.
    if (sign == nullptr) {
        showButtons();
        return;
    }
    sign->runAction(CCSequence::createWithTwoActions(
        CCMoveBy::createWithDurationPosition(kLiftSeconds, lift),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVFailScreenLayerSolo::showButtons))));
}

void KVFailScreenLayerSolo::showButtons() {
    // Only one set of buttons is ever made.
    if (m_buttonsShown) return;
    m_buttonsShown = true;
    const float x = m_width / 2;
    const float middle = m_height / 2;
    // The Restart button's height sets the pitch: make it first, place the others from it.
    KVButton* restart = kvresults::addButton(this, "Pause restart", x, middle, kButtonZ, this,
                                             menu_selector(KVFailScreenLayerSolo::onRestart));
    // The rows sit 1.5 pitches apart: pitch 40 and middle 160 put Restart at 190, Team at 130 and
    // Shop at 70.
    const float pitch = kvresults::buttonHeight(restart);
    if (restart != nullptr) {
        restart->setPosition(CCPoint(x, middle + 0.75f * pitch));
        restart->setTag(kRestartTag);
    }
    KVButton* team = kvresults::addButton(this, "WorldMap_Screen_Squad", x, middle - 0.75f * pitch, kButtonZ,
                                          this, menu_selector(KVFailScreenLayerSolo::onTeam));
    KVButton* shop = kvresults::addButton(this, "WorldMap_Screen_Shop", x, middle - 2.25f * pitch, kButtonZ,
                                          this, menu_selector(KVFailScreenLayerSolo::onShop));
    if (team != nullptr) team->setTag(kTeamTag);
    if (shop != nullptr) shop->setTag(kShopTag);
    kvresults::markNewItems(shop);
    // The player's pearls, where every other screen shows them: not under a button, where the
    // amount would read as its price.
    KVPearlCountItem* pearls = KVPearlCountItem::createLarge();
    KVScreenGrid::placePearlCounter(pearls, this);
    addChildAtZWithTag(pearls, kButtonZ, kPearlCounterTag);
    setTouchEnabled(true);
}

void KVFailScreenLayerSolo::onRestart(CCObject*) {
    kvresults::leaveMission(2, false);
}

void KVFailScreenLayerSolo::onTeam(CCObject*) {
    kvresults::leaveMission(4, true);
}

void KVFailScreenLayerSolo::onShop(CCObject*) {
    kvresults::leaveMission(5, true);
}
