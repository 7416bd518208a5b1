#include "game/results/KVWinnerScreenLayer.h"

#include "engine/base/CCLog.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "game/app/KVGlobalNames.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButtonItem.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/results/KVResultScreens.h"

using namespace kvengine;

namespace {

// The table hangs from the top of the layer and the buttons stand on its bottom, centred on its
// width, so the screen reads the same in any window.
constexpr float kTitleFromTop = 50.0f;
constexpr float kTitleSize = 40.0f;
constexpr float kFirstLineFromTop = 100.0f;
constexpr float kLinePitch = 40.0f;
constexpr float kWinnerSize = 35.0f;
constexpr float kLineSize = 25.0f;
// The buttons' row: the game's button (its picture and outlined caption), its centre this far above
// the layer's bottom, the buttons this far apart.
constexpr int kWinnerScreenLayerButtonKind = 23;
constexpr float kMenuY = 50.0f;
constexpr float kButtonPadding = 50.0f;
// A player's line: their number, then their points.
constexpr const char* kScoreLineKey = "Huddle_Player_Points";

// Shadowed, as every text of the result screens, so that it reads over the finished level.
CCLabelTTF* winnerScreenLayerLabel(CCString* text, float size) {
    return KVLabelWithShadow::createWithString(text, PRODUCT_FONT_NAME, size);
}

int pointsOf(KVPawn* pawn) {
    auto* player = dynamic_cast<KVPlayerHuddle*>(pawn->getOwnerPlayer());
    if (player != nullptr) return player->points;
    logDebugMessage("multiplayer result: %s has no multiplayer owner; it shows 0 points", pawn->className());
    return 0;
}

} // namespace

KVWinnerScreenLayer* KVWinnerScreenLayer::create(const ccColor4B& color, KVGameModel* model) {
    auto* screen = new KVWinnerScreenLayer(color, model);
    screen->autorelease();
    return screen;
}

KVWinnerScreenLayer::KVWinnerScreenLayer(const ccColor4B& color, KVGameModel* model) {
    (void)initWithColorAndSize(color, 0, 0);
    coverWindow();
    const float width = getContentSize().width;
    const float height = getContentSize().height;
    m_gameModel = model;

    const float centreX = width / 2;
    if (CCLabelTTF* title = winnerScreenLayerLabel(kvresults::localised("Final Score"), kTitleSize)) {
        title->setPosition(CCPoint(centreX, height - kTitleFromTop));
        addChildAtZWithTag(title, 0, kTitleTag);
    }

    KVPawnManager* pawns = KVPawnManager::existingInstance();
    CCMutableArray<KVPawn*>* players = pawns != nullptr ? pawns->getPlayerPawns() : nullptr;
    if (players == nullptr) logDebugMessage("multiplayer result: no pawn manager; no score lines");
    for (unsigned i = 0; players != nullptr && i < players->count(); ++i) {
        KVPawn* pawn = players->objectAtIndex(i);
        const int owner = pawn->getOwnerIndex();
        const int points = pointsOf(pawn);
        CCString* text = kvresults::localisedFormat(kScoreLineKey, {owner + 1, points});
        CCLabelTTF* line = winnerScreenLayerLabel(text, points == kWinningPoints ? kWinnerSize : kLineSize);
        if (line == nullptr) continue;
        line->setPosition(CCPoint(centreX, height - kFirstLineFromTop - kLinePitch * owner));
        addChildAtZWithTag(line, 0, kFirstLineTag + owner);
    }

    // The way into the match emptied the frame cache: the buttons' pictures are the menus'.
    kvresults::reloadMenuFrames();
    CCMenuItem* items[] = {
        KVButtonItem::createWithLabel(kvresults::localised("Restart"), kWinnerScreenLayerButtonKind, this,
                                      menu_selector(KVWinnerScreenLayer::onRestart)),
        KVButtonItem::createWithLabel(kvresults::localised("Quit"), kWinnerScreenLayerButtonKind, this,
                                      menu_selector(KVWinnerScreenLayer::onQuit))};
    auto* menu = new CCMenu();
    if (items[0] != nullptr && items[1] != nullptr && menu->initWithItemList(items, 2)) {
        menu->setPosition(CCPoint(centreX, kMenuY));
        menu->alignItemsHorizontallyWithPadding(kButtonPadding);
        addChildAtZWithTag(menu, 1, kMenuTag);
    } else {
        logDebugMessage("multiplayer result: the buttons cannot be made");
    }
    menu->release();
    setTouchEnabled(true);
}

void KVWinnerScreenLayer::cleanupBeforeDelete() {
    m_gameModel.reset();
    CCLayerColor::cleanupBeforeDelete();
}

void KVWinnerScreenLayer::registerWithTouchDispatcher() {
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
}

bool KVWinnerScreenLayer::touchBegan(CCTouch*, CCEvent*) {
    return true;
}

void KVWinnerScreenLayer::onRestart(CCObject*) {
    kvresults::leaveMission(2, false);
}

void KVWinnerScreenLayer::onQuit(CCObject*) {
    kvresults::leaveMission(3, true);
}
