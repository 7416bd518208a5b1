#include "game/menu/KVLoadingScreenView.h"

#include <string>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScheduler.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/menu/KVMenuManager.h"
#include "game/scene/KVLoadingGameLayer.h"

using namespace kvengine;

namespace {

constexpr int kLaunchKind = 2;
constexpr int kWorldMapKind = 3;
constexpr int kTroopsKind = 4;
constexpr int kShopKind = 5;
constexpr float kLabelFontSize = 32.0f;
constexpr int kLabelZ = 3;

// Space and Escape are not turned into key presses while the screen changes.
void blockKeys(bool blocked) {
    CCDirector* director = CCDirector::existingInstance();
    if (CCEGLView* view = director != nullptr ? director->getOpenGLView() : nullptr)
        view->setKeysBlocked(blocked);
}

// The director shows or hides the platform cursor when its flag changes.
void showSystemCursor(bool shown) {
    CCDirector* director = CCDirector::getInstance();
    if (shown)
        director->setCursor(CCDirector::kCursorStateSystem);
    else
        director->setCursorImage(CCDirector::kCursorPoint);
}

int destinationOf(int kind) {
    switch (kind) {
    case kWorldMapKind:
        return KVMenuManager::kWorldMapAfterMissionState;
    case kTroopsKind:
        return KVMenuManager::kTroopsAfterMissionState;
    case kShopKind:
        return KVMenuManager::kShopAfterMissionState;
    default:
        return 0;
    }
}

} // namespace

std::string KVLoadingScreenView::loadingText(int dots) {
    // The table's word with its own closing dots taken off: the screen counts its dots itself.
    CCString* text = getLocalizedString("Loading");
    std::string word = text != nullptr ? text->c_str() : "Loading";
    while (!word.empty() && (word.back() == '.' || word.back() == ' '))
        word.pop_back();
    const std::string ellipsis = "\xe2\x80\xa6";
    if (word.size() >= ellipsis.size() &&
        word.compare(word.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        word.erase(word.size() - ellipsis.size());
    return word + std::string(static_cast<size_t>(dots > 0 ? dots : 0), '.');
}

KVLoadingScreenView* KVLoadingScreenView::createWithKind(int kind) {
    auto* scene = new KVLoadingScreenView(kind);
    scene->autorelease();
    return scene;
}

KVLoadingScreenView::KVLoadingScreenView(int kind) : m_kind(kind), m_ready(true) {
    (void)init();
    blockKeys(true);
    const CCSize win = CCDirector::getInstance()->getWinSize();
    // Black over all the window shows, past the design frame on a wider desktop.
    if (kind == kLaunchKind) {
        // The way into a mission shows the mission's loading picture from its first frame: the
        // mission's own loading screen takes over from the same picture, laid out the same way.
        if (KVLoadingGameLayer* picture = KVLoadingGameLayer::create(ccColor4B{0, 0, 0, 255})) {
            // Its pictures stand where its first tick puts them from the first frame on.
            picture->tick(0.0f);
            addChildAtZWithTag(picture, 0, kPictureTag);
        }
    } else {
        if (CCLayerColor* black = CCLayerColor::createCoveringWindow(ccColor4B{0, 0, 0, 255}))
            addChildAtZ(black, kLabelZ - 1);
        if (CCLabelTTF* label =
                CCLabelTTF::createWithString(loadingText(3).c_str(), PRODUCT_FONT_NAME, kLabelFontSize)) {
            label->setPosition(CCPoint(win.width / 2, win.height / 2));
            addChildAtZWithTag(label, kLabelZ, kLabelTag);
        }
    }
    m_step = 0;
    CCScheduler::getInstance()->scheduleSelector(schedule_selector(KVLoadingScreenView::update), this, 0,
                                                 !isRunning());
    showSystemCursor(true);
}

void KVLoadingScreenView::cleanupBeforeDelete() {
    blockKeys(false);
    // Into a mission the cursor is the mission's business; back in the menus the pointer shows.
    if (m_kind != kLaunchKind && CCDirector::existingInstance() != nullptr) showSystemCursor(false);
    CCScene::cleanupBeforeDelete();
}

void KVLoadingScreenView::update(float seconds) {
    (void)seconds;
    if (m_kind < kLaunchKind || m_kind > kShopKind || !m_ready) return;
    if (CCNode* label = getChildByTag(kLabelTag)) {
        label->asLabelProtocol()->setString(loadingText(m_step + 1).c_str());
    }
    KVMenuManager* menu = KVMenuManager::getInstance();
    if (m_kind == kLaunchKind) {
        // The menu screen is closed before its pictures go.
        menu->leaveMenusForGame();
        CCSpriteFrameCache::getInstance()->removeAllSpriteFrames();
        CCTextureCache::getInstance()->removeAllTextures();
        CCScheduler::getInstance()->unscheduleAllSelectorsForTarget(this);
        m_ready = false;
        menu->changeState(KVMenuManager::kLaunchMissionState);
        return;
    }
    switch (m_step) {
    case 1:
        CCSpriteFrameCache::getInstance()->removeAllSpriteFrames();
        break;
    case 2:
        CCTextureCache::getInstance()->removeAllTextures();
        break;
    case 3:
        CCScheduler::getInstance()->unscheduleAllSelectorsForTarget(this);
        m_ready = false;
        menu->changeState(destinationOf(m_kind));
        break;
    default:
        break;
    }
    ++m_step;
}
