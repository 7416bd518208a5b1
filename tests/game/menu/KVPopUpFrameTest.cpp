// The message pop-up's frame holds what it frames: its buttons, its message and a creature's
// portrait stand inside the frame's water, clear of its rim, in every language and at both widths.
#include "MenuFixture.h"

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"

using namespace kvengine;

namespace {

using menutest::windowBox;

// The message pop-up's view at or under `node`.
CCNode* findView(CCNode* node) {
    // The search is depth-first and checks the node itself before its children, so the first match
    // in child order wins. If the node passed in is the view, it is returned at once.
    if (node->isKindOf("KVPopUpItemScreenView")) return node;
    CCArray* children = node->getChildren();
    // A node with no children can hand back a null array. The loop condition checks for that
    // before asking for a count.
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        if (CCNode* found = findView(static_cast<CCNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

// The frame picture's rim, inside which its water begins.
constexpr float kRim = 16.0f;

class PopUpFrameTest : public menutest::MenuFixture {
protected:
    // Puts back what the test changes before the fixture's own teardown runs: language 0, a kWidth
    // by kHeight window and wideScreen 1. Later tests then start from that setting whatever case
    // failed.
    void tearDownWithGL() override {
        KVGameSetup::getInstance()->setLanguage(0);
        director->setWinSizeInPoints(CCSize(kWidth, kHeight));
        CCDirector::wideScreen = 1;
        MenuFixture::tearDownWithGL();
    }
};

TEST_F(PopUpFrameTest, ButtonsMessageAndPortraitStandInsideTheFrame) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    // The pop-ups are opened over the main menu. It is given 0.6 of run time first, before any
    // pop-up is asked for.
    menu->changeState(KVMenuManager::kMainMenuState);
    run(0.6f);
    // Each entry pairs a pop-up kind with the text passed as its subject. A null subject skips
    // setPopUpText, so that kind is built with whatever subject the entry before it left.
    const struct {
        int kind;
        const char* subject;
    } kinds[] = {{5, "cocktail"}, {6, "clint"}, {7, "cocktail"}, {8, "Hud Inventory label"},
                 {9, nullptr},    {15, "3"},    {16, nullptr}};
    // Both widths are checked, and wideScreen follows width > 900: 800 gives 0 and 960 gives 1.
    // With five languages and seven kinds that makes 70 pop-ups.
    for (float width : {800.0f, 960.0f}) {
        director->setWinSizeInPoints(CCSize(width, 600));
        CCDirector::wideScreen = width > 900 ? 1 : 0;
        for (int language = 0; language < 5; ++language) {
            KVGameSetup::getInstance()->setLanguage(language);
            for (const auto& k : kinds) {
                SCOPED_TRACE("kind " + std::to_string(k.kind) + " language " + std::to_string(language) +
                             " at " + std::to_string(static_cast<int>(width)));
                // Kind and subject are set before changeState, which builds the pop-up from them.
                menu->popUpKind = k.kind;
                if (k.subject != nullptr) {
                    // The string is handed over and then released at once, so the test keeps no
                    // reference of its own.
                    auto* subject = new CCString(k.subject);
                    menu->setPopUpText(subject);
                    subject->release();
                }
                menu->changeState(KVMenuManager::kItemPopUpState);
                run(0.3f);
                // The overlay is found by tag on the running scene. The view is then searched for
                // beneath it rather than assumed to be a fixed child.
                CCNode* view = director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag);
                ASSERT_NE(view, nullptr);
                view = findView(view);
                ASSERT_NE(view, nullptr);
                CCNode* frame = view->getChildByTag(KVPopUpItemScreenView::kFrameTag);
                ASSERT_NE(frame, nullptr);
                // The water is the frame's window box shrunk by kRim on every side. For example, a
                // 400×300 frame at (200, 150) gives water at (216, 166) that is 368×268.
                const CCRect outer = windowBox(frame);
                const CCRect water(outer.origin.x + kRim, outer.origin.y + kRim, outer.size.width - 2 * kRim,
                                   outer.size.height - 2 * kRim);
                int held = 0;
                for (int tag : {KVPopUpItemScreenView::kOkTag, KVPopUpItemScreenView::kCancelTag,
                                KVPopUpItemScreenView::kMessageTag, KVPopUpItemScreenView::kPortraitTag}) {
                    CCNode* piece = view->getChildByTag(tag);
                    // Absent or hidden pieces are skipped, so a kind without Cancel or a portrait
                    // is checked only on what it shows. Only the shown pieces count toward held.
                    if (piece == nullptr || !piece->isVisible()) continue;
                    ++held;
                    // For a KVButton the box checked is its item's, the part drawn on screen, not
                    // the button node's.
                    CCNode* drawn =
                        piece->isKindOf("KVButton") ? static_cast<KVButton*>(piece)->getItem() : piece;
                    const CCRect box = windowBox(drawn);
                    EXPECT_GE(rectGetMinX(box), rectGetMinX(water)) << tag;
                    EXPECT_LE(rectGetMaxX(box), rectGetMaxX(water)) << tag;
                    // The message's box is a layout box taller than its lines, which stand in its
                    // middle: that middle, not the whole box, lies in the water.
                    if (tag == KVPopUpItemScreenView::kMessageTag) {
                        const float middle = box.origin.y + box.size.height / 2;
                        EXPECT_GT(middle, rectGetMinY(water));
                        EXPECT_LT(middle, rectGetMaxY(water));
                        continue;
                    }
                    // Buttons and the portrait must fit the water whole, vertically as well as
                    // horizontally.
                    EXPECT_GE(rectGetMinY(box), rectGetMinY(water)) << tag;
                    EXPECT_LE(rectGetMaxY(box), rectGetMaxY(water)) << tag;
                }
                // Every kind must show at least two pieces inside the frame.
                EXPECT_GE(held, 2) << "a message and an OK at least";
                // Each pop-up is closed before the next case, so the next one is built fresh. It
                // gets 0.1 of run time to finish closing.
                menu->changeState(KVMenuManager::kCloseOverlayState);
                run(0.1f);
            }
        }
    }
}

} // namespace
