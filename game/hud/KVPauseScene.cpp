#include "game/hud/KVPauseScene.h"

#include <algorithm>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVTurnManager.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/results/KVResultScreens.h"
#include "game/scene/KVGameplayScene.h"
#include "game/score/KVScoreManager.h"
#include "game/score/KVScoreManagerSolo.h"

using namespace kvengine;

namespace {

constexpr int kButtonZ = 2;
constexpr int kTitleZ = 1000;
// The objective's distance from the window's sides.
constexpr float kTitleMargin = 40.0f;
// Room between the objective and the quit question's frame.
constexpr float kTitleGap = 12.0f;
// The frame of the quit question, a message pop-up centred on the window.
constexpr const char* kQuestionFrame = "KV_PopupWindow.png";
constexpr int kBackdropZ = 1;
// A frame of the menus' sheets that the buttons are drawn with.
constexpr const char* kButtonFrame = "Kv_BT_Up.png";
// Frames of the quit question's pop-up; the dimmer is also a dialogue frame, which a dialogue's
// end takes out of the cache with its own sheet.
constexpr const char* kPopUpFrames[] = {kQuestionFrame, "Bg_PopUp.png", "Bg_GreyLayer.png"};

// The lowest edge of the HUD's top row in the HUD's points: its pause and skip buttons and the
// skip hint under them (hidden or not: it shows with the player's turn), as the HUD placed them for
// this desktop; the design's row without a HUD.
float topRowBottom(KVHudLayer* hud, float windowHeight) {
    float lowest = windowHeight - KVScreenGrid::kMargin - KVScreenGrid::kTopRowHeight;
    if (hud == nullptr) return lowest;
    for (CCNode* node :
         {static_cast<CCNode*>(hud->getPauseButton()), static_cast<CCNode*>(hud->getSkipButton()),
          static_cast<CCNode*>(hud->getSkipHint())}) {
        if (node == nullptr || node->getParent() == nullptr) continue;
        const CCSize size = node->getContentSize();
        const CCPoint foot = node->getAnchorPoint();
        const CCPoint corner(foot.x * size.width, 0);
        lowest = std::min(lowest, hud->convertToNodeSpace(node->convertToWorldSpace(corner)).y);
    }
    return lowest;
}

// The band the objective is written in: across the window between its side margins, from just
// above the quit question's frame (as the pop-up centres it on the window) up to just under the
// HUD's top row. The question, when asked, so covers none of the objective's lines, however many
// a language takes, and the words run into none of the HUD's controls.
CCRect titleBand(const CCSize& window, KVHudLayer* hud) {
    float questionTop = window.height / 2;
    if (CCSprite* frame = CCSprite::createWithSpriteFrameName(kQuestionFrame))
        questionTop += frame->getContentSize().height / 2;
    const float bottom = questionTop + kTitleGap;
    const float top = topRowBottom(hud, window.height) - kTitleGap;
    return CCRect(kTitleMargin, bottom, window.width - 2 * kTitleMargin, top - bottom);
}

// The mission scene under the HUD that hosts `node`, or null.
KVGameplayScene* missionSceneOf(CCNode* node) {
    for (CCNode* up = node; up != nullptr; up = up->getParent())
        if (up->isKindOf("KVGameplayScene")) return static_cast<KVGameplayScene*>(up);
    return nullptr;
}

// The running mission's model: the game setup's current one.
KVGameModel* runningModel() {
    CCObject* model = KVGameSetup::getInstance()->getCurrentGameModel();
    return model != nullptr && model->isKindOf("KVGameModel") ? static_cast<KVGameModel*>(model) : nullptr;
}

void markPlayedAndSave() {
    KVGameSetup* setup = KVGameSetup::getInstance();
    if (!setup->solo) return;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const std::string chapter = kvdata::textOf(setup->getChapterName());
    profile->setChapterPlayed(chapter);
    profile->setMissionPlayed(kvdata::textOf(setup->getMissionName()), chapter);
    if (!profile->saveProfile()) logDebugMessage("pause: the profile could not be saved");
}

void bankPearlsAndUsage() {
    KVGameModel* model = runningModel();
    KVScoreManager* score = model != nullptr ? model->getScoreManager() : nullptr;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    int pearls = score != nullptr ? score->getScore() : 0;
    if (profile->getConsumableAmount("pearlfish") > 0) pearls *= 2;
    if (pearls > 0) profile->addPearls(pearls);
    KVConsumableManager::getInstance()->flushUsage();
}

void releaseDialogueHost() {
    if (KVChatterManager* chatter = KVChatterManager::existingInstance()) chatter->setHostScene(nullptr);
}

} // namespace

KVPauseScene::KVPauseScene(KVHudLayer* hud) {
    if (!init()) return;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->postNotification(SCREEN_INGAME_PAUSE);
    const CCSize window = CCDirector::getInstance()->getWinSize();
    const float w = window.width;
    const float h = window.height;
    if (CCLayerColor* backdrop = CCLayerColor::createCoveringWindow(ccColor4B{0, 0, 0, 150}))
        addChildAtZWithTag(backdrop, kBackdropZ, kBackdropTag);
    // The way into the mission emptied the frame cache; the mission's loading put back what the
    // buttons and the quit pop-up need. A pause made without it loads them now.
    loadFrames();
    CCObject* objective = KVGameSetup::getInstance()->getMissionObjective();
    CCString* text =
        objective != nullptr && objective->isKindOf("CCString") ? static_cast<CCString*>(objective) : nullptr;
    const char16_t* wide = text != nullptr ? text->makeWideString() : u"";
    // A long objective wraps in its band, in a smaller font where it must.
    const CCRect band = titleBand(window, hud);
    const float size =
        text != nullptr ? KVLabelFit::sizeToFit(text, KVHudLayer::kGameFont, 24.0f, band.size) : 24.0f;
    if (CCLabelTTF* title = CCLabelTTF::createWithWideStringDimensions(
            wide, CCTextAlignment::kCenter, KVHudLayer::kGameFont, size, band.size.width, band.size.height)) {
        title->setColor(ccColor3B{255, 255, 255});
        title->setAnchorPoint(CCPoint(0.5f, 0.5f));
        title->setPosition(CCPoint(w / 2, band.origin.y + band.size.height / 2));
        addChildAtZWithTag(title, kTitleZ, kTitleTag);
    }
    struct Row {
        const char* key;
        float y;
        int tag;
        SEL_MenuHandler handler;
    };
    const Row rows[] = {
        {"Pause continue", 3 * h / 8 + h / 6, kContinueTag, menu_selector(KVPauseScene::onContinue)},
        {"Pause restart", 3 * h / 8, kRestartTag, menu_selector(KVPauseScene::onRestart)},
        {"Pause quit", 3 * h / 8 - h / 6, kQuitTag, menu_selector(KVPauseScene::onQuit)},
    };
    for (const Row& row : rows) {
        if (CCNode* button = kvresults::addButton(this, row.key, w / 2, row.y, kButtonZ, this, row.handler))
            button->setTag(row.tag);
    }
    centre->addObserver(this, notification_selector(KVPauseScene::onPopUpClosed), EVENT_POP_UP_CLOSED);
    centre->addObserver(this, notification_selector(KVPauseScene::onPopUpCancelled), EVENT_POP_UP_CANCELLED);
    schedule(schedule_selector(KVPauseScene::registerKeyObserver), kKeyDelay);
    setTouchEnabled(true);
}

void KVPauseScene::loadFrames() {
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    bool loaded = frames->hasSpriteFrame(kButtonFrame);
    for (const char* frame : kPopUpFrames)
        loaded = loaded && frames->hasSpriteFrame(frame);
    if (loaded) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    for (const char* sheet : kSheets) {
        const std::string plist = std::string(sheet) + ".plist";
        if (!index->containsFileName(plist)) {
            logDebugMessage("pause: no sprite sheet %s; its buttons may not show", plist.c_str());
            continue;
        }
        frames->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    }
}

void KVPauseScene::registerKeyObserver(float) {
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVPauseScene::onKeyPress),
                                                     ccEventKeyPress());
    unschedule(schedule_selector(KVPauseScene::registerKeyObserver));
}

void KVPauseScene::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    removeAllChildren(true);
    KVLayer::cleanupBeforeDelete();
}

void KVPauseScene::onEnter() {
    KVLayer::onEnter();
    if (KVChatterManager* chatter = KVChatterManager::existingInstance(); chatter != nullptr && !m_hintAside)
        m_hintAside = chatter->stepAside();
}

void KVPauseScene::onExit() {
    if (m_hintAside) {
        m_hintAside = false;
        if (KVChatterManager* chatter = KVChatterManager::existingInstance()) chatter->comeBack();
    }
    KVLayer::onExit();
}

void KVPauseScene::registerWithTouchDispatcher() {
    m_registered = true;
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KVPauseScene::touchBegan(CCTouch* touch, CCEvent*) {
    if (touch == nullptr) return true;
    if (m_asking) return false;
    const CCPoint point = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    for (int tag : {kContinueTag, kRestartTag, kQuitTag}) {
        CCNode* button = getChildByTag(tag);
        if (button == nullptr) continue;
        const CCSize size = button->getContentSize();
        const CCPoint at = button->getPosition();
        const CCRect box(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        // The button's own menu takes it.
        if (rectContainsPoint(box, point)) return false;
    }
    return true;
}

void KVPauseScene::onKeyPress(CCNotification* notification) {
    const std::string key = kvdata::textOf(notification != nullptr ? notification->getObject() : nullptr);
    if (key == "TOUCH_SPACE" || key == "TOUCH_ESCAPE") onContinue(nullptr);
}

void KVPauseScene::onContinue(CCObject*) {
    if (KVGameplayScene* scene = missionSceneOf(this)) {
        if (KVGameController* controller = scene->getGameController()) {
            controller->paused = false;
            if (KVGameModel* model = controller->getModel()) {
                if (KVTurnManager* turns = model->getTurnManager()) turns->setPaused(false);
                KVScoreManager* score = model->getScoreManager();
                if (score != nullptr && score->isKindOf("KVScoreManagerSolo"))
                    static_cast<KVScoreManagerSolo*>(score)->setPaused(false);
            }
        }
    }
    // The layer may go with its parent: keep it for the rest of this call.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    removeFromParent(true);
}

void KVPauseScene::bankMission() {
    bankPearlsAndUsage();
    releaseDialogueHost();
    markPlayedAndSave();
}

void KVPauseScene::onRestart(CCObject*) {
    bankMission();
    kvresults::setMissionToLaunch(KVGameSetup::getInstance()->getMissionName());
    kvresults::leaveMission(kReloadMissionKind, false);
}

void KVPauseScene::onQuit(CCObject*) {
    m_asking = true;
    kvresults::openPopUp(kQuitPopUpKind, nullptr);
}

void KVPauseScene::onPopUpCancelled(CCNotification*) {
    m_asking = false;
}

void KVPauseScene::onPopUpClosed(CCNotification*) {
    m_asking = false;
    markPlayedAndSave();
    KVGameSetup* setup = KVGameSetup::getInstance();
    setup->setChapterName(kvdata::newString(""));
    setup->setSpareName(kvdata::newString(""));
    releaseDialogueHost();
    bankPearlsAndUsage();
    // The profile now holds the pearls as well.
    if (setup->solo && !KVPlayerParameters::getInstance()->saveProfile())
        logDebugMessage("pause: the banked pearls could not be saved");
    kvresults::leaveMission(kWorldMapKind, false);
    setup->escapeKeyBlocked = false;
}
