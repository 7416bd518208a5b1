// The equipment screen on the wide window: the card's shown values by class, level and helmets, the
// gain labels and the next-level preview, the count-up of a training, the training states, helmet
// transfer and removal, the brainwash, stepping through the creatures, the helmet list's entries,
// what is saved, and the sheets the card loads and unloads.
#include "game/screens/KVEquipScreenView.h"

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenuItemLabel.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitItem.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/screens/KVCharacterItem.h"

using namespace kvengine;

namespace {

// Adds handles to the menu manager, the profile and the latest equipment screen to the wide
// fixture. Every helper below reads from the screen that open() last stored.
class EquipTest : public menutest::WideMenuFixture {
protected:
    void setUpWithGL() override {
        // These tests save odd profiles.
        removeSavedSettingsAtEnd = true;
        WideMenuFixture::setUpWithGL();
        // When the base setup was skipped or failed fatally, menu and profile stay null and no log
        // is captured.
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
        // Capturing starts here, so logLines and logged() in the tests see every line from setup
        // on.
        captureLog();
    }
    // Each call replaces view, so card(), values() and the other readers always look at the most
    // recently opened screen.
    KVEquipScreenView* open(const char* creature) {
        view = openEquipment(creature);
        return view;
    }
    // Gives null when no screen is open, or when the card-tagged child is not a KVCharacterItem.
    KVCharacterItem* card() const {
        return view != nullptr
                   ? dynamic_cast<KVCharacterItem*>(view->getChildByTag(KVEquipScreenView::kCardTag))
                   : nullptr;
    }
    // Reads rows 1 to kRowCount in order, so index 0 holds row 1. In the case data below that is
    // HP and index 4 is the class-specific fifth row.
    std::vector<std::string> values() const {
        std::vector<std::string> shown;
        for (int row = 1; row <= KVCharacterItem::kRowCount; ++row)
            shown.push_back(card()->valueText(row));
        return shown;
    }
    /// The +N labels, "" where a row has none.
    std::vector<std::string> gains() const {
        std::vector<std::string> shown;
        for (int row = 1; row <= KVCharacterItem::kRowCount; ++row) {
            // Gain labels are tagged from kFirstGainLabelTag on, one per row: row 5 is
            // kFirstGainLabelTag + 4.
            auto* item = dynamic_cast<CCMenuItemLabel*>(
                card()->getChildByTag(KVCharacterItem::kFirstGainLabelTag + row - 1));
            auto* label = item != nullptr ? dynamic_cast<CCLabelTTF*>(item->getLabel()) : nullptr;
            shown.push_back(label != nullptr ? label->getString() : "");
        }
        return shown;
    }
    std::string levelText() const {
        auto* label = dynamic_cast<CCLabelTTF*>(card()->getChildByTag(KVCharacterItem::kLevelValueTag));
        return label != nullptr ? label->getString() : "";
    }
    // Gives 0 when there is no train button; the tests expect 11 for the idle "Train" and 12 for
    // "Max Level".
    int trainKind() const {
        auto* button = dynamic_cast<KVButton*>(card()->getChildByTag(KVCharacterItem::kTrainButtonTag));
        return button != nullptr ? button->getKind() : 0;
    }
    // Sets the stock by adding the difference, which is negative when the count is lowered.
    void setMedusas(int count) {
        profile->addConsumable(KV_BRAINWASH_CONSUMABLE,
                               count - profile->getConsumableAmount(KV_BRAINWASH_CONSUMABLE));
    }
    void setPearls(int amount) {
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(amount);
    }
    /// Lock statuses written straight into the records (the profile's own setters only move
    /// forwards).
    void setKelvoStatus(const std::string& name, int status) {
        // Writing the record's field directly can set any status, including moving a helmet or
        // creature back to locked or to the shop.
        kvdata::setInt(profile->getKelvoRecord(name), "status_locked", status);
    }
    void setHelmetStatus(const std::string& name, int status) {
        kvdata::setInt(profile->getHelmetRecord(name), "status_locked", status);
    }
    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
    KVEquipScreenView* view = nullptr;
};

TEST_F(EquipTest, TheCardShowsTheStatsAtTheLevelWithTransferredAndWornHelmets) {
    // values and gains hold the five rows in order, and level_ the level label's text with its
    // leading space.
    struct Case {
        const char* what;
        const char* creature;
        int level;
        std::vector<std::string> transferred;
        const char* worn;
        std::vector<std::string> values;
        std::vector<std::string> gains;
        const char* level_;
    };
    // clint: a Frigate (row 5 "DMG Target"); steev a Destroyer (row 5 "DMG AoE"); vahine a Zodiac
    // (row 5 "Heal"); kiwa a Torpedo ("Dash Per Turn"). A helmet raises the stat a row shows.
    // pearl_tiara: HP +10, Heal +10; seaweed_band: Heal +5; straw_hat: HP +10; snorkel: Dash +1;
    // shell_helm (a Destroyer's): HP +20, Defense +2; claws_crown (a Frigate's): DMG Target +6.
    const Case cases[] = {
        {"frigate at level 1",
         "clint",
         1,
         {},
         "",
         {"95", "100", "12", "2", "28"},
         {"", "", "", "", ""},
         " 1/12"},
        {"destroyer at level 1",
         "steev",
         1,
         {},
         "",
         {"120", "100", "22", "4", "30"},
         {"", "", "", "", ""},
         " 1/12"},
        {"zodiac at level 1",
         "vahine",
         1,
         {},
         "",
         {"90", "110", "14", "2", "25"},
         {"", "", "", "", ""},
         " 1/12"},
        {"torpedo at level 1",
         "kiwa",
         1,
         {},
         "",
         {"80", "90", "18", "1", "2"},
         {"", "", "", "", ""},
         " 1/12"},
        {"transferred helmets raise their rows with no helmet worn",
         "vahine",
         1,
         {"pearl_tiara", "seaweed_band"},
         "",
         {"100", "110", "14", "2", "40"},
         {"", "", "", "", ""},
         " 1/12"},
        {"a worn helmet not transferred is only previewed",
         "vahine",
         1,
         {},
         "pearl_tiara",
         {"90", "110", "14", "2", "25"},
         {"+10", "", "", "", "+10"},
         " 1/12"},
        {"a worn, transferred helmet counts and shows no preview",
         "kiwa",
         1,
         {"snorkel"},
         "snorkel",
         {"80", "90", "18", "1", "3"},
         {"", "", "", "", ""},
         " 1/12"},
        {"a frigate's worn helmet raises the shot damage its fifth row shows",
         "clint",
         1,
         {},
         "claws_crown",
         {"95", "100", "12", "2", "28"},
         {"", "", "", "", "+ 6"},
         " 1/12"},
        {"a destroyer's worn helmet: single-digit gains keep a space",
         "steev",
         1,
         {},
         "shell_helm",
         {"120", "100", "22", "4", "30"},
         {"+20", "", "", "+ 2", ""},
         " 1/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every helmet named in the cases is unlocked again at the start of each case, so a status
        // that an earlier test or case wrote cannot hide one.
        for (const char* helmet :
             {"pearl_tiara", "seaweed_band", "snorkel", "shell_helm", "straw_hat", "claws_crown"})
            setHelmetStatus(helmet, kLockStatusUnlocked);
        profile->setKelvoLevel(c.creature, c.level);
        // The transferred list is emptied before it is refilled, so each case starts with exactly
        // its own transfers. For example, vahine with pearl_tiara and seaweed_band shows HP 90 +
        // 10 = 100 and Heal 25 + 10 + 5 = 40.
        kvdata::Array* list = profile->getTransferredHelmets(c.creature);
        list->removeAllObjects();
        for (const std::string& helmet : c.transferred)
            profile->addTransferredHelmet(helmet, c.creature);
        profile->setKelvoHelmet(c.creature, c.worn);
        // Opening after the profile has been set builds the card from this case's level, transfers
        // and worn helmet.
        ASSERT_NE(open(c.creature), nullptr);
        ASSERT_NE(card(), nullptr);
        EXPECT_EQ(values(), c.values);
        EXPECT_EQ(gains(), c.gains);
        EXPECT_EQ(levelText(), c.level_);
        // The transfer button appears only while a helmet is worn and nothing has been transferred
        // yet; the snorkel case, worn and transferred, has none.
        EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kTransferButtonTag) != nullptr,
                  std::string(c.worn) != "" && c.transferred.empty());
        EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kHelmetFigureTag) != nullptr,
                  std::string(c.worn) != "");
    }
    screenshot("equip-card-vahine.png");
}

TEST_F(EquipTest, EveryHelmetSitsOnTheFiguresOfItsClass) {
    KVGameParameters* data = KVGameParameters::getInstance();
    // Pairs each helmet with every creature whose stats give the same "Class", opens that
    // creature's screen and checks that the helmet figure has the creature figure's position.
    for (const std::string& helmet : kvdata::keysOf(data->getHelmets())) {
        const std::string className = kvdata::textAt(data->getHelmetDefinition(helmet), "Class");
        for (const std::string& creature : kvdata::keysOf(data->getKelvoStatsTable())) {
            if (kvdata::textAt(data->getKelvoStats(creature), "Class") != className) continue;
            SCOPED_TRACE(helmet + " on " + creature);
            setHelmetStatus(helmet, kLockStatusUnlocked);
            profile->setKelvoHelmet(creature, helmet);
            ASSERT_NE(open(creature.c_str()), nullptr);
            CCNode* figure = card()->getChildByTag(KVCharacterItem::kCreatureFigureTag);
            CCNode* worn = card()->getChildByTag(KVCharacterItem::kHelmetFigureTag);
            ASSERT_NE(figure, nullptr);
            ASSERT_NE(worn, nullptr);
            EXPECT_EQ(worn->getPosition().x, figure->getPosition().x);
            EXPECT_EQ(worn->getPosition().y, figure->getPosition().y);
            // The frame draws the newly opened screen before its screenshot is taken.
            frame();
            screenshot("equip-" + helmet + "-on-" + creature + ".png");
        }
    }
}

TEST_F(EquipTest, AMysteryCreatureShowsQuestionMarksAndAnUnknownCreatureAnEmptyCard) {
    // A creature of the data whose name holds "quorrel", with a profile record of its own.
    KVGameParameters* data = KVGameParameters::getInstance();
    // Deep copies of steev's stats and profile record give the new name full data of its own, so
    // the question marks below come from the name alone and not from missing data.
    data->getKelvoStatsTable()->setObject(kvdata::deepCopy(data->getKelvoStats("steev")), "quorrelfish");
    kvdata::Dict* creatures = kvdata::dictAt(profile->getProfile(), "Kelvo");
    creatures->setObject(kvdata::deepCopy(profile->getKelvoRecord("steev")), "quorrelfish");
    profile->setKelvoLevel("quorrelfish", 3);
    profile->setKelvoHelmet("quorrelfish", "shell_helm");
    // Level 3 with medusas in stock would show a brainwash button for another creature, so its
    // absence here comes from the creature being a mystery one.
    setMedusas(2);
    ASSERT_NE(open("quorrelfish"), nullptr);
    EXPECT_EQ(values(), std::vector<std::string>(5, "??"));
    EXPECT_EQ(gains(), std::vector<std::string>(5, ""));
    EXPECT_EQ(levelText(), " ??");
    EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kBrainwashButtonTag), nullptr);
    EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kTransferButtonTag), nullptr);

    // No stats row: an empty card and an empty list, logged; the arrows still lead on.
    logLines.clear();
    ASSERT_NE(open("whale"), nullptr);
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->getChildren() == nullptr || card()->getChildren()->count() == 0);
    auto* list = dynamic_cast<KVPortraitItem*>(view->getChildByTag(KVEquipScreenView::kHelmetListTag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getEntryCount(), 0);
    EXPECT_TRUE(logged("no stats row or profile record for \"whale\""));
    // Stepping on from a creature with no data still lands on kiwa, whose first row shows the
    // torpedo's 80 HP.
    view->nextPressed(nullptr);
    EXPECT_EQ(kvdata::textOf(menu->getSelectedKelvoName()), "kiwa");
    EXPECT_EQ(values()[0], "80");
}

TEST_F(EquipTest, TrainingPreviewsPaysAndCountsUpRowByRow) {
    setPearls(100); // exactly the cost of level 2
    profile->setKelvoLevel("steev", 1);
    // With no helmet worn, any gain label comes from training alone.
    profile->setKelvoHelmet("steev", "");
    ASSERT_NE(open("steev"), nullptr);
    menutest::Recorder recorder;
    recorder.observe(EVENT_UPDATE_STAT_NUMBER);
    recorder.observe(EVENT_HIDDEN_STAR_FOUND);
    recorder.observe(EVENT_KELVO_TRAIN_OK);
    recorder.observe(SCREEN_MENU_TRAIN_KELVO_CONFIRM);
    EXPECT_EQ(trainKind(), 11);

    // The first press only previews the next level's gains. Payment happens on the second press,
    // as the counts around it show.
    card()->trainPressed(nullptr);
    EXPECT_TRUE(card()->isTrainPreview());
    // Level 2 adds 12 HP, 5 SP and 2 melee damage.
    EXPECT_EQ(gains(), (std::vector<std::string>{"+12", "+ 5", "+ 2", "", ""}));
    EXPECT_EQ(recorder.count("EVENT_KELVO_TRAIN_OK"), 0);

    card()->trainPressed(nullptr);
    EXPECT_EQ(recorder.count("EVENT_KELVO_TRAIN_OK"), 1);
    // The confirmation notification is counted under the name it is posted with, "Menu - Train
    // Kelvo - Confirm".
    EXPECT_EQ(recorder.count("Menu - Train Kelvo - Confirm"), 1);
    EXPECT_EQ(profile->getPearlAmount(), 0);
    EXPECT_EQ(profile->getKelvoLevel("steev"), 2);
    EXPECT_EQ(levelText(), " 2/12");
    EXPECT_TRUE(card()->isGainsFromTraining());

    // Row 1 ticks 0.01 + 0.3 s in, row 2 0.3 s later, row 3 (the last) 0.3 s after that with the
    // creature's voice; the panel is computed afresh once the last row has scaled back.
    struct Step {
        float seconds;
        std::vector<std::string> values;
        int ticks;
        int voices;
    };
    // Runs add up to 0.25, 0.35, 0.65, 0.95 and 1.95 s. Row 1 ticks at 0.31 s, so it is unchanged
    // at 0.25 and 120 + 12 = 132 at 0.35. Row 2 follows at 0.61 s (100 + 5) and row 3 at 0.91 s
    // (22 + 2) together with the voice. The last second only waits for the panel to be rebuilt.
    const Step steps[] = {
        {0.25f, {"120", "100", "22", "4", "30"}, 0, 0}, {0.1f, {"132", "100", "22", "4", "30"}, 1, 0},
        {0.3f, {"132", "105", "22", "4", "30"}, 2, 0},  {0.3f, {"132", "105", "24", "4", "30"}, 3, 1},
        {1.0f, {"132", "105", "24", "4", "30"}, 3, 1},
    };
    for (const Step& step : steps) {
        run(step.seconds);
        EXPECT_EQ(values(), step.values);
        EXPECT_EQ(recorder.count("EVENT_UPDATE_STAT_NUMBER"), step.ticks);
        EXPECT_EQ(recorder.count("EVENT_HIDDEN_STAR_FOUND"), step.voices);
        if (step.ticks == 2) screenshot("equip-training-counting.png");
    }
    // Once the panel has been computed afresh, no row keeps a gain label.
    EXPECT_EQ(gains(), std::vector<std::string>(5, ""));
    screenshot("equip-training-done.png");
}

TEST_F(EquipTest, ATrainingWithoutEnoughPearlsOpensThePopUpAndClosingItReturnsToIdle) {
    struct Case {
        const char* what;
        CCString* closing;
    };
    // Both ways of closing the pop-up must bring the card back to the same idle state.
    const Case cases[] = {{"OK", EVENT_POP_UP_CLOSED}, {"dismissed", EVENT_POP_UP_CANCELLED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPearls(99); // one short of level 2
        profile->setKelvoLevel("vahine", 1);
        setHelmetStatus("pearl_tiara", kLockStatusUnlocked);
        profile->getTransferredHelmets("vahine")->removeAllObjects();
        profile->setKelvoHelmet("vahine", "pearl_tiara");
        ASSERT_NE(open("vahine"), nullptr);
        // The first press previews and takes the transfer button away; the second, with 99 pearls,
        // opens pop-up kind 1 and pays nothing.
        card()->trainPressed(nullptr);
        EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kTransferButtonTag), nullptr);
        card()->trainPressed(nullptr);
        EXPECT_EQ(menu->popUpKind, 1);
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
        EXPECT_EQ(profile->getPearlAmount(), 99);
        EXPECT_EQ(profile->getKelvoLevel("vahine"), 1);
        // Posting the notification gives the effect of the pop-up closing one way or the other.
        CCNotificationCenter::getInstance()->postNotification(c.closing);
        // Idle again: "Train", the helmet's bonus labels and its transfer button.
        EXPECT_FALSE(card()->isTrainPreview());
        EXPECT_EQ(trainKind(), 11);
        EXPECT_EQ(gains(), (std::vector<std::string>{"+10", "", "", "", "+10"}));
        EXPECT_NE(card()->getChildByTag(KVCharacterItem::kTransferButtonTag), nullptr);
        auto* button = dynamic_cast<KVButton*>(card()->getChildByTag(KVCharacterItem::kTrainButtonTag));
        ASSERT_NE(button, nullptr);
        // In the idle state the train button carries no pearl price child.
        EXPECT_EQ(button->getItem()->getChildByTag(KVCharacterItem::kTrainPearlTag), nullptr);
        // The menu moves to state 19 and draws a frame, so the next case opens the equipment
        // screen afresh.
        menu->changeState(19);
        frame();
    }
    // At the maximum level the button is the inert "Max Level".
    profile->setKelvoLevel("vahine", 12);
    ASSERT_NE(open("vahine"), nullptr);
    EXPECT_EQ(trainKind(), 12);
    EXPECT_EQ(levelText(), " 12/12");
}

TEST_F(EquipTest, TransferRemovalAndBrainwash) {
    setHelmetStatus("pearl_tiara", kLockStatusUnlocked);
    profile->getTransferredHelmets("vahine")->removeAllObjects();
    profile->setKelvoHelmet("vahine", "pearl_tiara");
    profile->setKelvoLevel("vahine", 1);
    ASSERT_NE(open("vahine"), nullptr);
    // The transfer marks the helmet as transferred at once and removes the button. The 1.5 s run
    // lets the card settle before the values are read: vahine's 90 HP + 10 and 25 Heal + 10.
    card()->transferPressed(nullptr);
    EXPECT_TRUE(profile->isHelmetTransferred("pearl_tiara", "vahine"));
    EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kTransferButtonTag), nullptr);
    run(1.5f);
    EXPECT_EQ(values(), (std::vector<std::string>{"100", "110", "14", "2", "35"}));
    EXPECT_EQ(gains(), std::vector<std::string>(5, ""));

    // Taking the helmet off keeps the transferred bonuses.
    view->helmetRemoved(nullptr);
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("vahine"), "helmet_name"), "");
    EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kHelmetFigureTag), nullptr);
    EXPECT_EQ(values(), (std::vector<std::string>{"100", "110", "14", "2", "35"}));

    struct Case {
        const char* what;
        int medusas;
        int level;
        bool buttonShown;
        int levelAfter;
        int refund;
    };
    // Levels 2 and 3 cost 100 + 150.
    const Case cases[] = {
        {"with a medusa", 1, 3, true, 1, 250},
        {"the stock fell to 0 after the card was built", 0, 3, true, 3, 0},
        {"none in stock: no button", 0, 3, false, 3, 0},
        {"level 1: no button", 2, 1, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->setKelvoLevel("vahine", c.level);
        // When the button is expected, the card is built with one medusa, and the stock is set to
        // the case's count only afterwards. In the "fell to 0" case the button is shown, but the
        // confirmation leaves level 3 and refunds nothing.
        setMedusas(c.buttonShown ? 1 : c.medusas);
        ASSERT_NE(open("vahine"), nullptr);
        EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kBrainwashButtonTag) != nullptr, c.buttonShown);
        setMedusas(c.medusas);
        const int pearls = profile->getPearlAmount();
        if (c.buttonShown) {
            card()->brainwashPressed(nullptr);
            EXPECT_EQ(menu->popUpKind, 2);
            // The pop-up's confirmation.
            CCNotificationCenter::getInstance()->postNotification(EVENT_BRAIN_WASH_TRIGGERED,
                                                                  kvdata::newString("vahine"));
            menu->changeState(19);
            frame();
        }
        EXPECT_EQ(profile->getKelvoLevel("vahine"), c.levelAfter);
        EXPECT_EQ(profile->getPearlAmount() - pearls, c.refund);
        // After a brainwash down to level 1, the rebuilt card no longer shows the button, which
        // needs a level above 1.
        EXPECT_EQ(card()->getChildByTag(KVCharacterItem::kBrainwashButtonTag) != nullptr,
                  c.buttonShown && c.levelAfter > 1);
        char level[16];
        // Builds the expected label text, for example " 1/12" after a brainwash and " 3/12" when
        // nothing changed.
        std::snprintf(level, sizeof level, " %d/12", c.levelAfter);
        EXPECT_EQ(levelText(), level);
    }
}

TEST_F(EquipTest, TheArrowsStepThroughUnlockedCreaturesInNameOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> unlocked;
        const char* from;
        bool next;
        const char* to;
    };
    const Case cases[] = {
        {"next", {"kiwa", "steev", "vahine"}, "kiwa", true, "steev"},
        {"next wraps round", {"kiwa", "steev", "vahine"}, "vahine", true, "kiwa"},
        {"previous wraps round", {"kiwa", "steev", "vahine"}, "kiwa", false, "vahine"},
        {"locked and shop creatures are skipped", {"clint", "vahine"}, "clint", true, "vahine"},
        {"previous skips them too", {"clint", "vahine"}, "vahine", false, "clint"},
        {"alone: the same creature", {"steev"}, "steev", true, "steev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All seven creatures are locked first and sammo is put in the shop, then only the case's
        // list is unlocked, so no case inherits statuses from the one before.
        for (const char* name : {"steev", "vahine", "kiwa", "clint", "sammo", "kiwa0", "kiwa2"})
            setKelvoStatus(name, kLockStatusLocked);
        setKelvoStatus("sammo", kLockStatusInShop);
        for (const std::string& name : c.unlocked)
            setKelvoStatus(name, kLockStatusUnlocked);
        ASSERT_NE(open(c.from), nullptr);
        if (c.next)
            view->nextPressed(nullptr);
        else
            view->previousPressed(nullptr);
        EXPECT_EQ(kvdata::textOf(menu->getSelectedKelvoName()), c.to);
        ASSERT_NE(card(), nullptr);
        // The new card is a child of the same view, so stepping replaces the card on the open
        // screen instead of opening another.
        EXPECT_EQ(card()->getParent(), view);
    }
}

TEST_F(EquipTest, TheHelmetListHoldsTheClassHelmetsAndAChoiceIsWornAndSaved) {
    struct Case {
        const char* creature;
        std::vector<std::pair<std::string, int>> statuses;
        std::vector<std::string> listed;
    };
    // Status 3 keeps a helmet out of the list; statuses 0 to 2 are listed. kiwa's list also holds
    // boxing_helmet with whatever status it already has, since this case does not set it.
    const Case cases[] = {
        {"vahine",
         {{"pearl_tiara", 0}, {"seaweed_band", 1}, {"nacre_crown", 3}},
         {"pearl_tiara", "seaweed_band"}},
        {"vahine", {{"pearl_tiara", 2}, {"seaweed_band", 3}, {"nacre_crown", 3}}, {"pearl_tiara"}},
        {"kiwa",
         {{"snorkel", 0}, {"straw_hat", 0}, {"coconut", 1}},
         {"boxing_helmet", "coconut", "snorkel", "straw_hat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creature);
        for (const auto& [helmet, status] : c.statuses)
            setHelmetStatus(helmet, status);
        profile->setKelvoHelmet(c.creature, "");
        ASSERT_NE(open(c.creature), nullptr);
        // The call takes no creature, yet the lists differ between vahine and kiwa, so the entries
        // follow the screen that was last opened.
        kvdata::Dict* entries = KVEquipScreenView::buildHelmetEntries();
        EXPECT_EQ(kvdata::keysOf(entries), c.listed);
        for (const auto& [helmet, status] : c.statuses) {
            // Helmets with status 3 are not in the entries, so there is nothing to read for them.
            if (status == 3) continue;
            EXPECT_EQ(kvdata::intAt(kvdata::dictAt(entries, helmet), "status_locked"), status) << helmet;
            // No helmet is worn (see the call above open), so no entry is marked as selected.
            EXPECT_EQ(kvdata::textAt(kvdata::dictAt(entries, helmet), "status_selected"), "0") << helmet;
        }
    }

    // Choosing an unlocked helmet wears it and saves the profile at once.
    setHelmetStatus("snorkel", kLockStatusUnlocked);
    ASSERT_NE(open("kiwa"), nullptr);
    // helmetChosen reads the helmet name from the sender's user object, so a bare node carrying
    // the name can be passed as the chosen entry.
    auto* icon = new CCNode();
    icon->setUserObject(kvdata::newString("snorkel"));
    view->helmetChosen(icon);
    frame();
    EXPECT_NE(card()->getChildByTag(KVCharacterItem::kHelmetFigureTag), nullptr);
    EXPECT_EQ(
        kvdata::textAt(kvdata::dictAt(KVEquipScreenView::buildHelmetEntries(), "snorkel"), "status_selected"),
        "1");
    screenshot("equip-helmet-worn.png");
    // A locked helmet is ignored; one on sale opens the shop with it chosen.
    setHelmetStatus("straw_hat", kLockStatusLocked);
    icon->setUserObject(kvdata::newString("straw_hat"));
    view->helmetChosen(icon);
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("kiwa"), "helmet_name"), "snorkel");
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kEquipmentState);
    setHelmetStatus("straw_hat", kLockStatusInShop);
    icon->setUserObject(kvdata::newString("straw_hat"));
    view->helmetChosen(icon);
    EXPECT_EQ(kvdata::textOf(menu->getSelectedShopItemName()), "straw_hat");
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kShopState);
    // The node is released only after its last use as a sender.
    icon->release();
    frame();
    // The profile read back from the saved settings keeps the helmet.
    profile->release();
    CCUserDefaults::getInstance()->release();
    profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("kiwa"), "helmet_name"), "snorkel");
}

TEST_F(EquipTest, SteppingAndLeavingUnloadEverySheetTheCardLoaded) {
    for (const char* name : {"steev", "vahine", "kiwa", "clint", "sammo"})
        setKelvoStatus(name, kLockStatusUnlocked);
    setHelmetStatus("shell_helm", kLockStatusUnlocked);
    profile->setKelvoHelmet("steev", "shell_helm");
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    // Leaving the screen unloads the card's sheets before the next screen loads its own: the troops
    // screen keeps the team's.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(open("steev"), nullptr);
        EXPECT_NE(frames->findSpriteFrameByName("shell_helm_idle_01.png"), nullptr);
        if (round < 2)
            for (int step = 0; step < 5; ++step)
                view->nextPressed(nullptr);
        EXPECT_EQ(kvdata::textOf(menu->getSelectedKelvoName()), "steev");
        if (round < 5) {
            menu->changeState(KVMenuManager::kWorldMapState);
            frame();
            for (const char* figure : {"steev_idle_01.png", "shell_helm_idle_01.png", "sammo_idle_01.png"})
                EXPECT_EQ(frames->findSpriteFrameByName(figure), nullptr) << figure;
        } else {
            KVCharacterItem* shown = card();
            // The card is retained so its list of loaded sheets can still be read after
            // backPressed takes it off the screen.
            shown->retain();
            view->backPressed(nullptr);
            EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kTroopsState);
            EXPECT_EQ(kvdata::countOf(shown->getSheetsLoaded()), 0u);
            shown->release();
            frame();
            // The troops screen's own copy of the team's sheets stays once the card is gone.
            EXPECT_NE(frames->findSpriteFrameByName("steev_idle_01.png"), nullptr);
        }
    }
    // The troops screen saves the profile when it goes: let it go before the test ends.
    menu->changeState(KVMenuManager::kWorldMapState);
    frame();
}

} // namespace
