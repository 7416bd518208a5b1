/*
 * Builds the huddle screen, where the number of players for a game is picked, and sends its
 * buttons on to the menu manager. createScene wraps a new view in a scene. The constructor lays
 * out the backdrop, the title, the Back button and one button for each row of kPlayerButtons. Each
 * count button's handler stores its count in the game setup and moves the menu to the world map
 * state, while Back returns to the play-mode state.
 */
#include "game/screens/KVHuddleScreenView.h"

#include <vector>

#include "engine/base/CCLocalizationManager.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVTitleItem.h"
#include "game/screens/KVPlayScreenView.h"
#include "game/screens/KVPlayerNbScreen.h"

using namespace kvengine;

namespace {

constexpr int kTitleSize = 26;

// Wraps the key in a new string and passes it to localizeString; used for the title and for every
// button caption.
CCString* localised(const char* key) {
    return localizeString(kvdata::newString(key));
}

// One row for each count button: its two sprite frames, caption key, handler, tag and horizontal
// placement.
struct PlayerButton {
    const char* normal;
    const char* pressed;
    const char* label;
    SEL_MenuHandler selector;
    int tag;
    float centreOfWidth; // the button's centre, as a part of the window's width
};

// Centres sit at a quarter, a half and three quarters of the width: on a 1024-wide window, x is
// 256, 512 and 768.
const PlayerButton kPlayerButtons[] = {
    {"Bt_2Player_Up.png", "Bt_2Player_Down.png", "Huddle_2_Player",
     menu_selector(KVHuddleScreenView::twoPlayersChosen), KVHuddleScreenView::kTwoPlayersTag, 0.25f},
    {"Bt_3Player_Up.png", "Bt_3Player_Down.png", "Huddle_3_Player",
     menu_selector(KVHuddleScreenView::threePlayersChosen), KVHuddleScreenView::kThreePlayersTag, 0.5f},
    {"Bt_4Player_Up.png", "Bt_4Player_Down.png", "Huddle_4_Player",
     menu_selector(KVHuddleScreenView::fourPlayersChosen), KVHuddleScreenView::kFourPlayersTag, 0.75f},
};

} // namespace

CCScene* KVHuddleScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVHuddleScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

// The result of init is discarded and the layout goes ahead either way. Draw order: the backdrop
// first, the title and Back at z 1, the count buttons at z 2.
KVHuddleScreenView::KVHuddleScreenView() {
    (void)init();
    const CCSize win = CCDirector::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;

    KVPlayScreenView::addTikiBackdrop(this);
    // The title on the top row between Back and the pearl counter, in the screens' title style.
    if (KVTitleItem* title =
            KVTitleItem::createWithTitle(localised("Huddle_Screen_Huddle"), PRODUCT_FONT_NAME, kTitleSize)) {
        title->setPosition(CCPoint(W / 2, KVScreenGrid::topRowY()));
        addChildAtZWithTag(title, 1, kTitleTag);
    }
    KVScreenGrid::addBackButton(this, "Huddle_Screen_Back", this,
                                menu_selector(KVHuddleScreenView::backChosen), 1, kBackTag);
    std::vector<KVPlayerNbScreen*> buttons;
    for (const PlayerButton& row : kPlayerButtons) {
        KVPlayerNbScreen* button =
            KVPlayerNbScreen::createButton(row.normal, row.pressed, localised(row.label), this, row.selector);
        // A button that cannot be made is skipped, so captionAlike receives only the buttons that
        // were placed.
        if (button == nullptr) continue;
        // Evenly spread over the window, every button wholly inside it.
        button->setPosition(CCPoint(W * row.centreOfWidth, H / 2));
        addChildAtZWithTag(button, 2, row.tag);
        buttons.push_back(button);
    }
    // Called after the loop, so it gets all created buttons together.
    KVPlayerNbScreen::captionAlike(buttons);
}

void KVHuddleScreenView::playersChosen(int players) {
    // The count is written before the state change, so it is already in the game setup when the
    // state changes.
    KVGameSetup::getInstance()->playerCount = players;
    KVMenuManager::getInstance()->changeState(KVMenuManager::kWorldMapState);
}

// Each count handler ignores its sender and differs from the others only in the number it passes
// on.
void KVHuddleScreenView::twoPlayersChosen(CCObject* sender) {
    (void)sender;
    playersChosen(2);
}

void KVHuddleScreenView::threePlayersChosen(CCObject* sender) {
    (void)sender;
    playersChosen(3);
}

void KVHuddleScreenView::fourPlayersChosen(CCObject* sender) {
    (void)sender;
    playersChosen(4);
}

void KVHuddleScreenView::backChosen(CCObject* sender) {
    (void)sender;
    // Back leaves the player count in the game setup as it was.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kPlayModeFromGameState);
}
