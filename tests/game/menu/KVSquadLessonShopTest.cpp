// The squad lesson's step in the shop, from the game's own data: Clint recruited, the pop-up that
// announces him opens and the lesson's next words are spoken over it. What the lesson asks the
// player to read stands above its dimmer: the pop-up's message as well as the dialogue.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/shop/KVShopInfoItem.h"
#include "game/shop/KVShopScreenView.h"

using namespace kvengine;

namespace {

class SquadLessonShopTest : public menutest::WideMenuFixture {};

// The place of `node` in the order the running scene draws its subtree: a later place is drawn
// above an earlier one; -1 when the scene does not hold it.
int drawingPlace(CCNode* node) {
    int place = 0;
    int found = -1;
    std::function<void(CCNode*)> visit = [&](CCNode* at) {
        CCArray* children = at->getChildren();
        const unsigned count = children != nullptr ? children->count() : 0;
        unsigned i = 0;
        for (; i < count && static_cast<CCNode*>(children->objectAtIndex(i))->getZOrder() < 0; ++i)
            visit(static_cast<CCNode*>(children->objectAtIndex(i)));
        if (at == node) found = place;
        ++place;
        for (; i < count; ++i)
            visit(static_cast<CCNode*>(children->objectAtIndex(i)));
    };
    if (CCScene* scene = CCDirector::getInstance()->getRunningScene()) visit(scene);
    return found;
}

TEST_F(SquadLessonShopTest, TheRecruitsAnnouncementStandsAboveTheLessonsDimmer) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVMenuManager* menu = KVMenuManager::getInstance();
    // The lesson as M01b's win starts it, its first step (the squad screen) done.
    kvdata::Dict* lesson = kvdata::dictAt(KVGameParameters::getInstance()->findMissionDefinition("M01b"),
                                          "stepsToDoBeforeNextMission");
    ASSERT_NE(kvdata::dictAt(lesson, "step02"), nullptr);
    kvdata::Dict* steps = kvdata::newDict();
    for (int step = 2; kvdata::dictAt(lesson, "step0" + std::to_string(step)) != nullptr; ++step)
        steps->setObject(kvdata::deepCopy(kvdata::dictAt(lesson, "step0" + std::to_string(step))),
                         "step0" + std::to_string(step - 1));
    profile->getProfile()->removeObjectForKey("forcedSteps");
    profile->startForcedSteps(steps);
    kvdata::setInt(profile->getKelvoRecord("clint"), "status_locked", 2);
    profile->addPearls(800);

    menu->changeState(KVMenuManager::kTroopsState);
    frame();
    menu->changeState(KVMenuManager::kShopState);
    frame();
    auto* shop = runningView<KVShopScreenView>("KVShopScreenView");
    ASSERT_NE(shop, nullptr);
    auto* panel = dynamic_cast<KVShopInfoItem*>(shop->getChildByTag(KVShopScreenView::kPanelTag));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(kvdata::textAt(panel->getEntry(), "sprite_name"), "clint") << "the shop opens on Clint";
    auto* button = dynamic_cast<KVButton*>(panel->getChildByTag(KVShopInfoItem::kButtonTag));
    ASSERT_NE(button, nullptr);
    panel->onRecruitKelvoPressed(button->getItem());
    panel->onRecruitKelvoPressed(button->getItem());
    run(0.5f);
    ASSERT_EQ(profile->getKelvoLockStatus("clint"), 0) << "Clint is recruited";

    CCScene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    CCNode* dimmer = scene->getChildByTag(KVChatterManager::kDimmerTag);
    ASSERT_NE(dimmer, nullptr) << "the lesson speaks over the shop";
    ASSERT_TRUE(KVChatterManager::getInstance()->isChatterRunning());
    CCNode* overlay = scene->getChildByTag(KVMenuManager::kOverlayTag);
    ASSERT_NE(overlay, nullptr) << "the announcement's pop-up is open";
    CCNode* view = overlay->getChildren() != nullptr && overlay->getChildren()->count() > 0
                       ? static_cast<CCNode*>(overlay->getChildren()->objectAtIndex(0))
                       : nullptr;
    auto* popUp = dynamic_cast<KVPopUpItemScreenView*>(view);
    ASSERT_NE(popUp, nullptr);
    CCNode* message = popUp->getChildByTag(KVPopUpItemScreenView::kMessageTag);
    ASSERT_NE(message, nullptr);
    EXPECT_GT(drawingPlace(message), drawingPlace(dimmer))
        << "the pop-up's message is drawn under the lesson's dimmer";
    EXPECT_GT(drawingPlace(popUp->getChildByTag(KVPopUpItemScreenView::kOkTag)), drawingPlace(dimmer))
        << "the OK the lesson waits for is drawn under its dimmer";
}

} // namespace
