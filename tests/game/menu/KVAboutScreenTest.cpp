// The about screen: the staff file, each member's title and description, the carousel of staff
// bubbles (laid out by item number), the arrows and keys, and the way in and out through the menu
// manager.
#include "MenuFixture.h"

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVAboutInteractivePictureItem.h"
#include "game/screens/KVAboutItem.h"
#include "game/screens/KVAboutScreenView.h"
#include "support/TestFiles.h"

using namespace kvengine;

namespace {

// One staff entry for staffTable: the key names the entry in the table, and the position is stored
// as its "item_number".
struct AboutScreenMember {
    const char* key;
    int position;
    const char* name;     // null: none
    const char* fontSize; // null: none
};

// A staff table as the screen's loader makes it.
kvdata::Dict* staffTable(const std::vector<AboutScreenMember>& members) {
    // Builds a table keyed by each member's key, with the number stored as an int under
    // "item_number". The "name" and "fontSize" keys are set only for non-null fields, so an entry
    // can lack either key entirely. This lets tests cover the screen's handling of absent fields.
    kvdata::Dict* staff = kvdata::newDict();
    for (const AboutScreenMember& member : members) {
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "item_number", member.position);
        if (member.name != nullptr) kvdata::setText(entry, "name", member.name);
        if (member.fontSize != nullptr) kvdata::setText(entry, "fontSize", member.fontSize);
        staff->setObject(entry, member.key);
    }
    return staff;
}

// Item numbers 0 to 4 in the order of the keys, each named after its key and without a font size,
// so carousel place i holds keys[i].
std::vector<AboutScreenMember> fiveMembers() {
    return {{"Ann", 0, "Ann", nullptr},
            {"Bob", 1, "Bob", nullptr},
            {"Cleo", 2, "Cleo", nullptr},
            {"Dan", 3, "Dan", nullptr},
            {"Eve", 4, "Eve", nullptr}};
}

// The node is cast to CCLabelTTF without a check, so callers must pass a label. A wide string wins
// over the plain one, and each char16_t is cut to a char, so only ASCII text compares reliably.
std::string shownText(CCNode* node) {
    auto* label = static_cast<CCLabelTTF*>(node);
    if (const char16_t* wide = label->getWideString()) {
        std::string narrow;
        for (const char16_t* c = wide; *c != 0; ++c)
            narrow += static_cast<char>(*c);
        return narrow;
    }
    return label->getString();
}

// The tests below use the fixture's director, frame(), run(), tap(), centreOf(), screenshot() and
// kWidth.
class AboutScreenTest : public menutest::MenuFixture {
protected:
    /// Runs a new scene holding the view of `staff`; the view, after its first frame.
    KVAboutScreenView* openAbout(kvdata::Dict* staff) {
        // The view is autoreleased, so the scene it is added to holds it. Replacing the running
        // scene and drawing one frame lets the view finish its setup before it is returned; a
        // later openAbout replaces this scene.
        auto* view = new KVAboutScreenView(staff);
        view->autorelease();
        CCScene* scene = CCScene::create();
        scene->addChildAtZWithTag(view, 0, view->getTag());
        director->replaceScene(scene);
        frame();
        return view;
    }
    // Posts a key press carrying the key's name, as the screen's key handling receives it. The
    // string is released once postNotification returns.
    void pressKey(const char* name) {
        auto* key = new CCString(name);
        CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), key);
        key->release();
    }
    // Needs a view with a staff display; reads the label tagged kNameTag inside it.
    static std::string nameShown(KVAboutScreenView* view) {
        return shownText(view->getStaffDisplay()->getChildByTag(KVAboutInteractivePictureItem::kNameTag));
    }
    // The arrow is a menu whose first child is the item a tap must hit; centreOf gives its centre.
    static CCNode* arrowItem(CCMenu* arrow) {
        return static_cast<CCNode*>(arrow->getChildren()->objectAtIndex(0));
    }
};

TEST_F(AboutScreenTest, TheStaffFileBecomesATableByKeyAndBadFilesAreReported) {
    const std::string folder = kvtest::makeTempFolder("about");
    const std::string good = folder + "/staffList.plist";
    // The file spells the number as "position" with string values. The loader's table is checked
    // under "item_number" below.
    ASSERT_TRUE(kvtest::writeTextFile(good, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Lead Artist</key><dict><key>position</key><string>1</string><key>name</key><string>Lead Artist</string><key>fontSize</key><string>16</string></dict>
<key>Coder</key><dict><key>position</key><string>0</string><key>name</key><string>Kim Coder</string></dict>
</dict></plist>)"));
    kvdata::Dict* staff = KVAboutScreenView::loadStaffListFromFile(good);
    // Two keys in the file give two entries, whatever their order in the file.
    ASSERT_EQ(kvdata::countOf(staff), 2u);
    const struct {
        const char* key;
        int number;
        const char* name;
        const char* fontSize; // "" when none
    } expected[] = {{"Lead Artist", 1, "Lead Artist", "16"}, {"Coder", 0, "Kim Coder", ""}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        kvdata::Dict* entry = kvdata::dictAt(staff, e.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(kvdata::textAt(entry, "item_number"), std::to_string(e.number));
        EXPECT_EQ(kvdata::textAt(entry, "name"), e.name);
        EXPECT_EQ(kvdata::textAt(entry, "fontSize"), e.fontSize);
        // An expected font size of "" means the key must be absent, not present with empty text.
        EXPECT_EQ(kvdata::hasKey(entry, "fontSize"), e.fontSize[0] != 0);
    }

    // Files that would leave the row with holes or nobody: an empty (or partial) table and a line
    // in the log that names the fault.
    const struct {
        const char* what;
        const char* text; // null: no file
        unsigned members;
        const char* logged;
    } bad[] = {
        {"missing", nullptr, 0, "missing or unreadable"},
        {"not a property list", "this is not a staff list", 0, "missing or unreadable"},
        {"nobody", "<plist version=\"1.0\"><dict></dict></plist>", 0, "has nobody"},
        {"gap",
         "<plist version=\"1.0\"><dict><key>A</key><dict><key>position</key><string>0</string></dict>"
         "<key>C</key><dict><key>position</key><string>2</string></dict></dict></plist>",
         2, "\"C\" has the position 2 where 1 was due"},
        {"repeat",
         "<plist version=\"1.0\"><dict><key>A</key><dict><key>position</key><string>0</string></dict>"
         "<key>B</key><dict><key>position</key><string>0</string></dict></dict></plist>",
         2, "\"B\" repeats the position 0 of \"A\""},
    };
    // The "missing" case writes no file, so its path never exists. Every bad file still yields a
    // non-null table: empty when unreadable or nobody is listed, and both members kept for a gap
    // or a repeat.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.what + ".plist";
        if (c.text != nullptr) {
            ASSERT_TRUE(kvtest::writeTextFile(path, c.text));
        }
        // LogLines collects the log lines written while it lives, so each case sees only its own
        // lines.
        kvtest::LogLines log;
        kvdata::Dict* table = KVAboutScreenView::loadStaffListFromFile(path);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(kvdata::countOf(table), c.members);
        // On failure, the first captured line is printed to show what was logged instead.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
    }
}

// One display built straight from a table, without a view; it is added to the running scene so its
// labels are laid out as on screen.
TEST_F(AboutScreenTest, EachMemberShowsItsTitleAndItsDescriptionInABoxOfFourLines) {
    KVAboutInteractivePictureItem* display = KVAboutInteractivePictureItem::createWithStaff(staffTable({
        {"Mara Quillon", 0, "Mara Quillon", nullptr},  // description by key, name as title
        {"Credits Fonts", 1, "DejaVu Fonts", nullptr}, // a localised title of its own
        {"Nobody Here", 2, "M01a", "16"},              // a localised name, no description, size 16
        {"Plain Key", 3, "Just a name", nullptr},      // plain name, back to size 20
        {"Nameless", 4, nullptr, "nonsense"},          // nothing to show; a bad size is refused
    }));
    ASSERT_NE(display, nullptr);
    director->getRunningScene()->addChild(display);
    const struct {
        int number;
        const char* title;
        const char* description;
        float size;
    } cases[] = {
        {0, "Mara Quillon", "Code: the engine, the physics and every screen of the reef.", 20},
        {1, "DejaVu fonts",
         "The DejaVu fonts, made by the DejaVu project from the Bitstream Vera fonts, under their free "
         "licence.",
         20},
        {2, "First Dive", "", 16},
        {3, "Just a name", "", 20},
        {4, "", "", 20},
    };
    // Each case selects a member by item number through showStaffMember, as a carousel would, with
    // no sender. It then reads the two tagged labels from the display.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        kvtest::LogLines log;
        auto* number = new CCValue<int>(c.number);
        display->showStaffMember(nullptr, number);
        number->release();
        CCNode* name = display->getChildByTag(KVAboutInteractivePictureItem::kNameTag);
        auto* description =
            static_cast<CCLabelTTF*>(display->getChildByTag(KVAboutInteractivePictureItem::kDescriptionTag));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(shownText(name), c.title);
        EXPECT_EQ(shownText(description), c.description);
        // A one-letter label at the expected size gives the height of one line. The description
        // box must be four such lines tall, measured in points after dividing by the content
        // scale.
        CCLabelTTF* line = CCLabelTTF::createWithString("a", PRODUCT_FONT_NAME, c.size);
        EXPECT_FLOAT_EQ(description->getFontSize(), line->getFontSize());
        const float scale = director->getContentScaleFactor();
        EXPECT_NEAR(description->getDimensions().height / scale, 4 * line->getContentSize().height, 0.5f);
        // The box is 90 percent of the fixture's window width, in points.
        EXPECT_FLOAT_EQ(description->getDimensions().width / scale, 0.9f * kWidth);
        // Hung from the bottom of the name.
        EXPECT_FLOAT_EQ(description->getAnchorPoint().y, 1.0f);
        // The description's top edge meets the bottom of the name, which is half the name's height
        // below the name's position.
        EXPECT_FLOAT_EQ(description->getPosition().y,
                        name->getPosition().y - name->getContentSize().height / 2);
        // Only the entry with the size "nonsense" logs a refused font size. That entry falls back
        // to size 20, like entries that give no size.
        EXPECT_EQ(log.contains("font size \"nonsense\""), c.number == 4);
    }
    // Worked example: the key "Lead Artist" is lowercased, its space becomes an underscore, and
    // "about_screen_" is put in front.
    EXPECT_EQ(KVAboutInteractivePictureItem::descriptionKey("Lead Artist"), "about_screen_lead_artist");
    // An item number that no member has gives a null key.
    EXPECT_EQ(display->findMemberKey(7), nullptr);
    display->removeFromParent(true);
}

TEST_F(AboutScreenTest, TheCarouselLaysOutStaffBubblesByItemNumber) {
    KVAboutScreenView* view = openAbout(staffTable(fiveMembers()));
    ASSERT_NE(view->getStaffDisplay(), nullptr);
    KVScrollScalableItem* carousel = view->getStaffDisplay()->getCarousel();
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->getMode(), KVScrollScalableItem::kAboutEntries);
    // The five bubbles plus one empty place at the end give six places.
    EXPECT_EQ(carousel->getCount(), 6) << "five bubbles and the empty end";
    EXPECT_FLOAT_EQ(carousel->getPitch(), KVAboutScreenView::kArrowStep) << "the arrows step one bubble";
    EXPECT_EQ(carousel->getCurrentIndex(), 0);
    EXPECT_EQ(nameShown(view), "Ann") << "the first member is shown at once";
    const char* keys[] = {"Ann", "Bob", "Cleo", "Dan", "Eve"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Place i holds the bubble whose index is i, and the key there is the i-th key in
        // item-number order.
        auto* bubble = dynamic_cast<KVAboutItem*>(carousel->entryAt(i));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->index, i);
        EXPECT_STREQ(carousel->keyAtPosition(i)->c_str(), keys[i]);
        // Only the current bubble and those beyond its neighbours are left enabled.
        EXPECT_EQ(bubble->isEnabled(), i != 1);
        // Full size at the centre, smaller with the distance.
        if (i > 0) {
            // Scales never grow with the distance from the current place 0. Combined with the
            // checks below, bubble 0 is at full size and bubble 1 is already smaller.
            EXPECT_LE(bubble->getScale(), carousel->entryAt(i - 1)->getScale());
        }
    }
    EXPECT_FLOAT_EQ(carousel->entryAt(0)->getScale(), 1.0f);
    EXPECT_LT(carousel->entryAt(1)->getScale(), 1.0f);
    // No member has a picture of its own: the default bubble.
    CCSpriteFrame* fallback =
        CCSpriteFrameCache::getInstance()->findSpriteFrameByName("KV_bubbleAboutDefault.png");
    ASSERT_NE(fallback, nullptr);
    auto* image =
        static_cast<CCSprite*>(static_cast<CCMenuItemSprite*>(carousel->entryAt(0))->getNormalImage());
    EXPECT_TRUE(image->isFrameDisplayed(fallback));

    // Item numbers with a gap: the members after it keep their numbers as tags, and moving past the
    // empty place touches no missing neighbour.
    view = openAbout(staffTable({{"Ann", 0, "Ann", nullptr}, {"Cleo", 2, "Cleo", nullptr}}));
    carousel = view->getStaffDisplay()->getCarousel();
    EXPECT_EQ(carousel->entryAt(1), nullptr);
    ASSERT_NE(carousel->entryAt(2), nullptr);
    // The scroll offset is fed in as 0, one pitch and then two pitches, as the scroll view would
    // report them while moving.
    for (int step = 0; step <= 2; ++step) {
        auto* offset = new CCValue<float>(step * carousel->getPitch());
        carousel->onScrollOffsetChanged(nullptr, offset);
        offset->release();
    }
    // After the three offsets the current index stops at 1. That place is empty, so the name label
    // shows nothing.
    EXPECT_EQ(carousel->getCurrentIndex(), 1) << "the last place is the empty end";
    EXPECT_EQ(nameShown(view), "") << "nobody has item number 1";
}

TEST_F(AboutScreenTest, ArrowsAndKeysStepOneMemberAtATime) {
    KVAboutScreenView* view = openAbout(staffTable(fiveMembers()));
    KVScrollScalableItem* carousel = view->getStaffDisplay()->getCarousel();
    CCMenu* left = view->getLeftArrow();
    CCMenu* right = view->getRightArrow();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The last member index is the highest item number, 4 for five members.
    EXPECT_EQ(view->getLastMemberIndex(), 4);
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());

    // A press changes the current member at once, before the row has moved. A second press while
    // the row still glides is dropped.
    pressKey("TOUCH_RIGHT");
    EXPECT_EQ(view->getCurrentMember(), 1);
    pressKey("TOUCH_RIGHT"); // the row still glides: ignored
    EXPECT_EQ(view->getCurrentMember(), 1);
    EXPECT_TRUE(left->isVisible()) << "shown from the first press on";
    // Running 0.4 seconds lets the glide finish, so the carousel's index and the name catch up
    // with the current member.
    run(0.4f);
    EXPECT_EQ(carousel->getCurrentIndex(), 1);
    EXPECT_EQ(nameShown(view), "Bob");
    // The right arrow itself, then the key again.
    const CCPoint at = centreOf(arrowItem(right));
    // Members 2 and 4 are reached by tapping the right arrow and member 3 by the key. Each step
    // waits out its glide, so no press is dropped.
    for (int member = 2; member <= 4; ++member) {
        if (member == 3)
            pressKey("TOUCH_RIGHT");
        else
            tap(at.x, at.y);
        run(0.4f);
        EXPECT_EQ(view->getCurrentMember(), member);
        EXPECT_EQ(carousel->getCurrentIndex(), member);
    }
    EXPECT_EQ(nameShown(view), "Eve");
    // The right arrow hides once the last member is current.
    EXPECT_FALSE(right->isVisible());
    pressKey("TOUCH_RIGHT"); // nothing further
    // Up, down and space do not move the carousel; neither does a right press at the end.
    for (const char* other : {"TOUCH_UP", "TOUCH_DOWN", "TOUCH_SPACE"})
        pressKey(other);
    run(0.4f);
    EXPECT_EQ(view->getCurrentMember(), 4);
    EXPECT_EQ(carousel->getCurrentIndex(), 4);
    // The left arrow steps back one member and brings the right arrow back.
    const CCPoint back = centreOf(arrowItem(left));
    tap(back.x, back.y);
    run(0.4f);
    EXPECT_EQ(view->getCurrentMember(), 3);
    EXPECT_EQ(nameShown(view), "Dan");
    EXPECT_TRUE(right->isVisible());

    // One member: neither press moves anything, and no arrow is offered.
    view = openAbout(staffTable({{"Solo", 0, "Solo", nullptr}}));
    carousel = view->getStaffDisplay()->getCarousel();
    // The scroll offset is taken before the presses to prove that neither press moves the row.
    const float offset = carousel->getScrollView()->getContentOffset().x;
    pressKey("TOUCH_RIGHT");
    pressKey("TOUCH_LEFT");
    run(0.4f);
    EXPECT_EQ(view->getCurrentMember(), 0);
    EXPECT_FLOAT_EQ(carousel->getScrollView()->getContentOffset().x, offset);
    EXPECT_FALSE(view->getRightArrow()->isVisible());
    EXPECT_FALSE(view->getLeftArrow()->isVisible());

    // Nobody: the background and Back only, said in the log; the keys do nothing.
    kvtest::LogLines log;
    view = openAbout(nullptr);
    EXPECT_TRUE(log.contains("no staff to show"));
    // With no staff there is no staff display, and the last index is -1. The current member stays
    // 0 even after key presses.
    EXPECT_EQ(view->getStaffDisplay(), nullptr);
    EXPECT_EQ(view->getLastMemberIndex(), -1);
    EXPECT_FALSE(view->getLeftArrow()->isVisible());
    EXPECT_FALSE(view->getRightArrow()->isVisible());
    EXPECT_NE(view->getChildByTag(KVAboutScreenView::kBackTag), nullptr);
    pressKey("TOUCH_RIGHT");
    pressKey("TOUCH_LEFT");
    EXPECT_EQ(view->getCurrentMember(), 0);
}

TEST_F(AboutScreenTest, CreditsOpensTheStaffOfTheGameAndBackReturnsToTheMainMenu) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    // Going through the menu manager builds the about screen from the game's own staff file. One
    // frame is needed before the scene shows it.
    menu->changeState(KVMenuManager::kAboutState);
    frame();
    KVAboutScreenView* view = nullptr;
    CCScene* scene = director->getRunningScene();
    // The running scene's children are searched by class name, since the view's place among them
    // is not fixed. If several match, the last one found is kept.
    for (unsigned i = 0; scene != nullptr && i < scene->getChildren()->count(); ++i) {
        auto* child = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(i));
        if (child->isKindOf("KVAboutScreenView")) view = static_cast<KVAboutScreenView*>(child);
    }
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->getLastMemberIndex(), 4) << "the game's own staff list";
    EXPECT_EQ(nameShown(view), "Mara Quillon");
    screenshot("about_first.png");
    CCNode* back = view->getChildByTag(KVAboutScreenView::kBackTag);
    ASSERT_NE(back, nullptr);
    const CCPoint at = centreOf(back);
    tap(at.x, at.y);
    // The state is checked straight after the tap, with no frame() in between. Leaving the about
    // screen also empties the about slot.
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kMainMenuState);
    EXPECT_EQ(menu->getSlot(KVMenuManager::kAboutSlot), nullptr);
}

} // namespace
