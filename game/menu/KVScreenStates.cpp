/*
 * Each screen state builds its scene through its createScene and keeps it in the retained m_scene
 * via setScene. buildView replaces the scene, and cleanupBeforeDelete drops it before the base
 * cleanup. Most states hand off to their view's static createScene. The main menu builds its scene
 * here, and the shop uses an installed maker or else a placeholder. Story and huddle set the game
 * setup's solo flag when they are constructed. The equipment state has its view release its card
 * sheets before it leaves. The video state only drops its scene.
 */
#include "game/menu/KVScreenStates.h"

#include "engine/director/CCScene.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVMainMenuScreenView.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/menu/KVScreenView.h"
#include "game/screens/KVAboutScreenView.h"
#include "game/screens/KVEquipScreenView.h"
#include "game/screens/KVHuddleScreenView.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/screens/KVPlayScreenView.h"
#include "game/screens/KVPopUpSquadScreenView.h"
#include "game/screens/KVStoryScreenView.h"
#include "game/screens/KVTroopsScreenView.h"
#include "game/screens/KVWorldMapScreenView.h"

using namespace kvengine;

void KVScreenState::cleanupBeforeDelete() {
    // The scene goes first, then the base cleanup.
    setScene(nullptr);
    KVStateMenu::cleanupBeforeDelete();
}

void KVScreenState::buildView() {
    setScene(createScene());
}

void KVScreenState::setScene(CCScene* scene) {
    // m_scene is a CCRetained, so this assignment also lets go of the scene held before.
    m_scene = scene;
}

CCScene* KVMainMenuScreenState::createScene() {
    CCScene* scene = CCScene::create();
    // If the view cannot be made, an empty scene is returned rather than null.
    if (KVMainMenuScreenView* view = KVMainMenuScreenView::create())
        scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

CCScene* KVAboutScreenState::createScene() {
    return KVAboutScreenView::createScene();
}

CCScene* KVOptionsScreenState::createScene() {
    return KVOptionsScreenView::createScene();
}

CCScene* KVPlayScreenState::createScene() {
    return KVPlayScreenView::createScene();
}

KVStoryScreenState::KVStoryScreenState() {
    // Set when the state is made, not when its view is built, so the flag holds before the story
    // scene exists.
    KVGameSetup::getInstance()->solo = true;
}

CCScene* KVStoryScreenState::createScene() {
    return KVStoryScreenView::createScene();
}

KVHuddleScreenState::KVHuddleScreenState() {
    KVGameSetup::getInstance()->solo = false;
}

CCScene* KVHuddleScreenState::createScene() {
    return KVHuddleScreenView::createScene();
}

CCScene* KVWorldMapScreenState::createScene() {
    return KVWorldMapScreenView::createScene();
}

CCScene* KVTroopsScreenState::createScene() {
    return KVTroopsScreenView::createScene();
}

CCScene* KVShopScreenState::createScene() {
    // s_sceneMaker is shared by all shop states; until setSceneMaker installs one, a placeholder
    // scene is shown.
    return s_sceneMaker != nullptr ? s_sceneMaker() : createPlaceholderScene("shop");
}

CCScene* KVEquipScreenState::createScene() {
    return KVEquipScreenView::createScene();
}

void KVEquipScreenState::leave() {
    // Found by kViewTag; the dynamic_cast gives null for any other child, and then nothing is
    // released. The sheets go before the base leave.
    if (CCScene* scene = getScene())
        if (auto* view = dynamic_cast<KVEquipScreenView*>(scene->getChildByTag(KVEquipScreenView::kViewTag)))
            view->releaseCardSheets();
    KVScreenState::leave();
}

CCScene* KVPopUpSquadScreenState::createScene() {
    return KVPopUpSquadScreenView::createScene();
}

CCScene* KVPopUpItemScreenState::createScene() {
    return KVPopUpItemScreenView::createScene();
}

void KVVideoState::cleanupBeforeDelete() {
    // The scene is dropped, then the base cleanup runs.
    m_scene.reset();
    KVStateMenu::cleanupBeforeDelete();
}
