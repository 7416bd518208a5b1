// The achievements that the shop, the stars and the training complete, reached with the shipped
// game data and a new profile, through the same profile calls and notifications the game makes: a
// creature recruited, every mission of a chapter with its star, a training past level 10 (as far as
// the card lets it go), a mission started with the sparring headguard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/achievements/KVAchievement.h"
#include "game/achievements/KVAchievementManager.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "support/MissionTestSupport.h"
#include "support/TestFiles.h"

using namespace kvcontenttest;

namespace {

class ContentAchievements : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = kvtest::makeTempFolder("contentachievements");
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        kvtest::releaseGameData();
        KVPlayerParameters::getInstance();
        KVAchievementManager::getInstance();
    }
    void TearDown() override {
        if (auto* manager = KVAchievementManager::existingInstance()) manager->release();
        kvtest::releaseGameData();
        kvtest::restoreProgramDataHome();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    static bool pending(const char* className) {
        auto* list = KVAchievementManager::getInstance()->getAchievements();
        for (unsigned i = 0; i < list->count(); ++i)
            if (std::string(list->objectAtIndex(i)->className()) == className) return true;
        return false;
    }

private:
    std::string m_home;
};

TEST_F(ContentAchievements, RecruitsStarsTrainingAndTheHeadguardCompleteTheirAchievements) {
    PoolScope pool;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVGameParameters* parameters = KVGameParameters::getInstance();
    kvengine::CCNotificationCenter* centre = kvengine::CCNotificationCenter::getInstance();

    // Recruited as a purchase or a pack delivers them.
    const std::pair<const char*, const char*> recruits[] = {{"sammo", "KVAchievementTheUntouchable"},
                                                            {"clint", "KVAchievementTheUnforgiven"},
                                                            {"kapono", "KVAchievementTheWeird"},
                                                            {"vesper", "KVAchievementTheProud"},
                                                            {"venus", "KVAchievementTheKinky"}};
    for (const auto& recruit : recruits) {
        SCOPED_TRACE(recruit.first);
        ASSERT_NE(profile->getKelvoLockStatus(recruit.first), kLockStatusUnlocked);
        EXPECT_TRUE(pending(recruit.second));
        profile->setKelvoLockStatus(recruit.first, kLockStatusUnlocked);
        EXPECT_FALSE(pending(recruit.second));
    }

    // Every star of every mission of the chapter the main menu opens, as wins record them; the
    // achievement completes with the chapter's last mission.
    const std::string chapter = "Prologue";
    Array* missions = profile->getChapterMissionList(chapter);
    ASSERT_NE(missions, nullptr);
    ASSERT_GT(missions->count(), 0u);
    for (unsigned i = 0; i < missions->count(); ++i) {
        const std::string mission = kvdata::textOf(missions, i);
        SCOPED_TRACE(mission);
        for (const char* star :
             {"KVAchievementCallMeIndie", "KVAchievementCallMeFlash", "KVAchievementCallMeBarlok"})
            EXPECT_TRUE(pending(star)) << star;
        profile->setMissionHiddenLock(mission, chapter, 0);
        profile->setMissionSpeedLock(mission, chapter, 0);
        profile->setMissionSurvivalLock(mission, chapter, 0);
    }
    for (const char* star :
         {"KVAchievementCallMeIndie", "KVAchievementCallMeFlash", "KVAchievementCallMeBarlok"})
        EXPECT_FALSE(pending(star)) << star;

    // Training as the equipment screen pays for it, one level at a time while the card offers it
    // (below the creature's highest level): the first creature past 10 completes one achievement,
    // the seventh the other.
    int pastTen = 0;
    for (const std::string& creature : keysOf(parameters->getKelvoStatsTable())) {
        if (pastTen == 7) break;
        Dict* stats = parameters->getKelvoStats(creature);
        if (kvdata::hasKey(stats, "init_level") && std::atoi(textAt(stats, "init_level").c_str()) > 10)
            continue;
        SCOPED_TRACE(creature);
        profile->setKelvoLockStatus(creature, kLockStatusUnlocked);
        const int top = parameters->getMaxKelvoLevel(kvdata::newString(creature));
        while (profile->getKelvoLevel(creature) < std::min(top, 11)) {
            ASSERT_GT(profile->getNextLevelUpCost(creature), 0) << "a level without a price";
            profile->setKelvoLevel(creature, profile->getKelvoLevel(creature) + 1);
            centre->postNotification(SCREEN_MENU_TRAIN_KELVO_CONFIRM, kvdata::newString(creature));
        }
        ASSERT_EQ(profile->getKelvoLevel(creature), 11) << "the card stops before level 11";
        ++pastTen;
        EXPECT_FALSE(pending("KVAchievementYodaIsMyFather"));
        EXPECT_EQ(pending("KVAchievementLegendaryArmy"), pastTen < 7);
    }
    EXPECT_EQ(pastTen, 7);

    // The headguard bought and worn by the squad's first kelvo, then a mission starts.
    ASSERT_NE(parameters->getHelmetDefinition("boxing_helmet"), nullptr);
    profile->setHelmetLockStatus("boxing_helmet", kLockStatusUnlocked);
    profile->setKelvoHelmet("steev", "boxing_helmet");
    KVGameSetup* setup = KVGameSetup::getInstance();
    setup->setMissionName(kvdata::newString("C0M01"));
    setup->buildTeam();
    EXPECT_TRUE(pending("KVAchievementSparringTheKelvo"));
    centre->postNotification(SCREEN_INGAME_GAME, setup->getMissionName());
    EXPECT_FALSE(pending("KVAchievementSparringTheKelvo"));
}

} // namespace
