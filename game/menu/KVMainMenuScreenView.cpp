/*
 * The main menu builds every child in its constructor, hidden and disabled. The first touch, or
 * update once kRevealSeconds have passed, calls reveal, which fades the buttons and logo in and
 * enables them, only once. Until then the view is a swallowing targeted touch delegate ahead of
 * its menus. Afterwards touchBegan declines touches, so they reach the menu items. Each button
 * handler posts the validated event and asks KVMenuManager for another state, except Quit, which
 * goes to the game setup. onExit removes the children, the actions and the touch delegate before
 * the base class leaves.
 */
#include "game/menu/KVMainMenuScreenView.h"

#include <cstdio>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScheduler.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace {

// The frames are named "bgr_main_anim_00.png" to "bgr_main_anim_79.png".
constexpr int kBackgroundFrames = 80;
// The living picture's scale: its 286 points of height (572 pixels) to the design's 600.
constexpr float kBackgroundScale = 2.1f;
// One loop lasts 80 x 0.083 = 6.64 seconds.
constexpr float kBackgroundFrameSeconds = 0.083f;
constexpr float kPlayLabelSize = 29.0f;
// Room between the two round buttons stacked in the lower left corner.
constexpr float kButtonGap = 10.0f;

// A sprite of a frame of this screen (null, logged by the frame cache, when it is missing).
CCSprite* frameSprite(const char* name) {
    // The missing-frame case matters to every caller: each one checks for null and skips its
    // child, so a missing frame leaves a gap on screen rather than a crash.
    return CCSprite::createWithSpriteFrameName(name);
}

// Acts only on a paused director. It resumes the director and restarts its animation loop so
// drawing continues. It is called at construction and on every touch.
void resumeDirector() {
    CCDirector* director = CCDirector::getInstance();
    if (!director->isPaused()) return;
    director->resume();
    director->startAnimation();
}

} // namespace

KVMainMenuScreenView* KVMainMenuScreenView::create() {
    return ccCreate<KVMainMenuScreenView>(&KVMainMenuScreenView::init);
}

// Nothing here is visible or active at first. Sprites start at opacity 0 and items start disabled,
// and reveal brings them up.
KVMainMenuScreenView::KVMainMenuScreenView() {
    const CCSize win = CCDirector::getInstance()->getWinSize();
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_MAIN);
    // Hides a caustics child, if the base view added one.
    if (CCNode* caustics = getChildByTag(kCausticsTag)) caustics->setVisible(false);

    // The living picture: 80 frames looping, fading in from the start.
    if (CCSprite* background = frameSprite("bgr_main_anim_00.png")) {
        background->setAnchorPoint(CCPoint(0.5f, 0.5f));
        background->setPosition(CCPoint(win.width / 2, win.height / 2));
        // Drawn 600 points high and wider than the wide design (1921 points): the window shows its
        // middle, a desktop up to 32:9 all of it.
        background->setScale(kBackgroundScale);
        // Starts transparent; the CCFadeIn below takes it to full opacity over kFadeSeconds.
        background->setOpacity(0);
        addChildAtZWithTag(background, 0, kBackgroundTag);
        // Frames missing from the cache are skipped, so a partly loaded sheet set gives a shorter
        // loop instead of a null entry.
        auto* frames = new CCMutableArray<CCSpriteFrame*>();
        CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
        for (int i = 0; i < kBackgroundFrames; ++i) {
            char name[32];
            // "%.2d" pads to two digits, so i = 7 gives "bgr_main_anim_07.png".
            std::snprintf(name, sizeof name, "bgr_main_anim_%.2d.png", i);
            if (CCSpriteFrame* frame = cache->findSpriteFrameByName(name)) frames->addObject(frame);
        }
        CCAnimation* animation = CCAnimation::createWithFramesDelay(frames, kBackgroundFrameSeconds);
        frames->release();
        // On a desktop wider still, the picture's stretched end columns carry the sea on to its
        // edges, fading in as the picture does (a column of the first picture: the sea's ends hold
        // nothing that lives).
        background->runAction(
            CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(animation, false)));
        // Runs alongside the endless frame loop, so the picture animates while it fades in.
        background->runAction(CCFadeIn::createWithDuration(kFadeSeconds));
        // coverVisibleRect returns the end sprites it adds, and each gets its own fade so that it
        // matches the picture.
        for (CCSprite* end : KVScreenGrid::coverVisibleRect(background))
            end->runAction(CCFadeIn::createWithDuration(kFadeSeconds));
    }

    // The round buttons stand in the window's corners as every screen's corner controls do:
    // Credits in the lower left corner, Options a gap above it, Quit in the upper left corner.
    addButton("KV_Bt_ReglageUp.png", "KV_Bt_ReglageDown.png", menu_selector(KVMainMenuScreenView::onOptions),
              kOptionsTag, nullptr);
    // Credits is added after Options and passes m_buttonSize, so it takes the enlarged size that
    // Options stored. Quit does the same below.
    addButton("KV_Bt_CreditUp.png", "KV_Bt_CreditDown.png", menu_selector(KVMainMenuScreenView::onCredits),
              kCreditsTag, &m_buttonSize);
    const CCPoint middle(0.5f, 0.5f);
    // With the middle anchor, cornerPoint gives the centre that a button of m_buttonSize needs in
    // the bottom-left corner. placeButton then puts the menu there.
    const CCPoint credits =
        KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kBottomLeft, m_buttonSize, middle, this);
    placeButton(kCreditsTag, credits);
    // Options sits one button height plus kButtonGap above Credits. With a 90-point-high button,
    // its centre is 100 points above Credits' centre.
    placeButton(kOptionsTag, CCPoint(credits.x, credits.y + m_buttonSize.height + kButtonGap));
    addButton("KV_BT_Quit2_UP_PC.png", "KV_BT_Quit2_Down_PC.png", menu_selector(KVMainMenuScreenView::onQuit),
              kQuitTag, &m_buttonSize);
    placeButton(kQuitTag,
                KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kTopLeft, m_buttonSize, middle, this));

    // Play: its own size, its label inside.
    CCSprite* playNormal = frameSprite("KV_Bt_PlayUp.png");
    CCSprite* playPressed = frameSprite("KV_Bt_PlayDown.png");
    // Only the normal frame is checked before the item is built; the pressed frame is passed as it
    // was found.
    CCMenuItemSprite* play =
        playNormal != nullptr
            ? CCMenuItemSprite::createWithSpritesAndTarget(playNormal, playPressed, this,
                                                           menu_selector(KVMainMenuScreenView::onPlay))
            : nullptr;
    if (play != nullptr) {
        play->setEnabled(false);
        // With this anchor and the menu's, the item's lower left corner stands at the menu's
        // origin, which is the point cornerPoint computes below.
        play->setAnchorPoint(CCPoint(0, 0));
        // When the key has no localised string, the key itself is shown as the label.
        CCString* text = CCLocalizationManager::getInstance()->stringForKey("Main_Screen_Play");
        KVLabelWithShadow* label =
            text != nullptr ? KVLabelWithShadow::createWithString(text, PRODUCT_FONT_NAME, kPlayLabelSize)
                            : KVLabelWithShadow::createWithStdString("Main_Screen_Play", PRODUCT_FONT_NAME,
                                                                     kPlayLabelSize);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setColor(ccColor3B{255, 255, 255});
        // The label is placed in the item's own coordinates and drawn over the button pictures at
        // z 2.
        label->setPosition(CCPoint(85, 55.5f));
        label->setOpacity(0);
        play->addChildAtZWithTag(label, 2, kPlayLabelTag);
        // The label and the normal picture start transparent. reveal fades the item in and fades
        // the label together with its outline.
        playNormal->setOpacity(0);
        CCMenu* menu = CCMenu::createWithItems(play, nullptr);
        menu->setAnchorPoint(CCPoint(0, 0));
        // In the lower right corner, the item standing on its lower left corner at the menu's origin.
        menu->setPosition(KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kBottomRight,
                                                    play->getContentSize(), CCPoint(0, 0), this));
        addChildAtZWithTag(menu, 1, kPlayTag);
    }

    if (CCSprite* logo = frameSprite("KV_Logo.png")) {
        logo->setAnchorPoint(CCPoint(0.5f, 1));
        // The logo hangs from its top edge at three quarters of the window height: y = 450 in a
        // 600-high window.
        logo->setPosition(CCPoint(win.width / 2, 0.75f * win.height));
        logo->setOpacity(0);
        addChildAtZWithTag(logo, 1, kLogoTag);
    }

    setTouchEnabled(true);
    resumeDirector();
    // Interval 0 runs update every frame. It is scheduled paused while the view is not yet
    // running.
    CCScheduler::getInstance()->scheduleSelector(schedule_selector(KVMainMenuScreenView::update), this, 0,
                                                 !isRunning());
}

// The touch flag is set again after the base init, so registerWithTouchDispatcher claims touches
// once the view is set up.
bool KVMainMenuScreenView::init() {
    if (!KVScreenView::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Builds a one-item menu from a pair of frames and adds it at z 1 under `tag`. When sharedSize is
// null, the item is 1.5 times its picture and that size is stored in m_buttonSize. For example, a
// 60 x 60 picture gives a 90 x 90 item. Both pictures are centred in it, so the touch area grows
// around the picture.
void KVMainMenuScreenView::addButton(const char* normalFrame, const char* pressedFrame,
                                     SEL_MenuHandler handler, int tag, const CCSize* sharedSize) {
    CCSprite* normal = frameSprite(normalFrame);
    CCSprite* pressed = frameSprite(pressedFrame);
    // If a frame is missing, no menu is added under this tag, and placeButton and itemOf then find
    // nothing for it.
    if (normal == nullptr || pressed == nullptr) return;
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(normal, pressed, this, handler);
    if (item == nullptr) return;
    // Disabled until reveal, so a press before the buttons show does nothing.
    item->setEnabled(false);
    // The options button sets the size of all three small buttons: half again its picture.
    CCSize size = item->getContentSize();
    size = sharedSize != nullptr ? *sharedSize : CCSize(size.width * 1.5f, size.height * 1.5f);
    if (sharedSize == nullptr) m_buttonSize = size;
    item->setContentSize(size);
    item->setAnchorPoint(CCPoint(0.5f, 0.5f));
    for (CCSprite* image : {normal, pressed}) {
        image->setAnchorPoint(CCPoint(0.5f, 0.5f));
        image->setPosition(CCPoint(size.width / 2, size.height / 2));
    }
    // Only the normal picture starts transparent; the pressed one shows only while the item is
    // pressed.
    normal->setOpacity(0);
    CCMenu* menu = CCMenu::createWithItems(item, nullptr);
    menu->setAnchorPoint(CCPoint(0.5f, 0.5f));
    addChildAtZWithTag(menu, 1, tag);
}

void KVMainMenuScreenView::placeButton(int tag, const CCPoint& centre) {
    // The menu holds its item centred on the menu's position.
    if (CCNode* menu = getChildByTag(tag)) menu->setPosition(centre);
}

// Casts the menu's first child. It returns null when no menu has this tag or the menu has no
// children.
CCMenuItemSprite* KVMainMenuScreenView::itemOf(int tag) const {
    CCNode* menu = getChildByTag(tag);
    if (menu == nullptr || menu->getChildren() == nullptr || menu->getChildren()->count() == 0)
        return nullptr;
    return static_cast<CCMenuItemSprite*>(menu->getChildren()->objectAtIndex(0));
}

void KVMainMenuScreenView::registerWithTouchDispatcher() {
    m_registered = true;
    // The final true makes the view swallow the touches it claims. At -999 it is asked before its
    // menus.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

// m_revealed makes this run once. Unscheduling update stops the timer whether the reveal came from
// update or from a touch.
void KVMainMenuScreenView::reveal() {
    if (m_revealed) return;
    m_revealed = true;
    CCScheduler::getInstance()->unscheduleSelector(schedule_selector(KVMainMenuScreenView::update), this);
    // Each of the four menus is enabled and faded in; a tag whose menu was never added is skipped.
    for (int tag : {kOptionsTag, kCreditsTag, kQuitTag, kPlayTag}) {
        if (CCMenuItemSprite* item = itemOf(tag)) {
            item->runAction(CCFadeIn::createWithDuration(kFadeSeconds));
            item->setEnabled(true);
        }
    }
    if (CCMenuItemSprite* play = itemOf(kPlayTag)) {
        // runActionWithOutline fades the label's outline along with its text, so no dark outline
        // remains visible at opacity 0.
        if (CCNode* label = play->getChildByTag(kPlayLabelTag))
            static_cast<KVLabelWithShadow*>(label)->runActionWithOutline(
                CCFadeIn::createWithDuration(kFadeSeconds));
    }
    if (CCNode* logo = getChildByTag(kLogoTag)) logo->runAction(CCFadeIn::createWithDuration(kFadeSeconds));
}

// Adds up frame time until it passes kRevealSeconds. At 60 frames a second that is about 420
// frames. The counter is then zeroed and reveal unschedules this method.
void KVMainMenuScreenView::update(float seconds) {
    m_elapsed += seconds;
    if (m_elapsed > kRevealSeconds) {
        m_elapsed = 0;
        reveal();
    }
}

// Returns true only for the first touch before the reveal. That touch is swallowed, so it never
// presses a button. Every later touch returns false and reaches the menus.
bool KVMainMenuScreenView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
    // A touch wakes a director that a lost window focus paused.
    resumeDirector();
    CCMenuItemSprite* options = itemOf(kOptionsTag);
    // An enabled Options item also counts as revealed.
    if (m_revealed || (options != nullptr && options->isEnabled())) return false;
    reveal();
    return true;
}

void KVMainMenuScreenView::touchEnded(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
}

// Always starts the chapter named "Prologue" and opens the world map.
void KVMainMenuScreenView::onPlay(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    KVMenuManager* menu = KVMenuManager::getInstance();
    auto* chapter = new CCString("Prologue");
    menu->setChapterName(chapter);
    // new gives this code one reference. It is released once the manager has been handed the
    // string.
    chapter->release();
    menu->changeState(KVMenuManager::kWorldMapState);
}

void KVMainMenuScreenView::onCredits(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    KVMenuManager::getInstance()->changeState(KVMenuManager::kAboutState);
}

void KVMainMenuScreenView::onOptions(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    KVMenuManager::getInstance()->changeState(KVMenuManager::kOptionsState);
}

// Unlike the other buttons, Quit posts no validated event and changes no menu state itself.
void KVMainMenuScreenView::onQuit(CCObject* sender) {
    (void)sender;
    KVGameSetup::getInstance()->showQuitConfirmation();
}

// Children are removed with cleanup, pending actions are dropped and the touch delegate is
// unregistered before the base onExit runs.
void KVMainMenuScreenView::onExit() {
    removeAllChildren(true);
    CCActionManager::getInstance()->removeAllActionsFromTarget(this);
    CCTouchDispatcher::getInstance()->removeDelegate(this);
    KVScreenView::onExit();
}
