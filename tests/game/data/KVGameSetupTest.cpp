/*
 * Checks KVGameSetup against the game data that the GameDataTest fixture lays out. It covers
 * settings read from gameSetup.plist, the language picked from the stored profile or the system
 * locale, the squad built from a mission or from the player's profile, objective announcements and
 * the escape key in menus. Each case reaches the singletons through getInstance and checks
 * warnings with the fixture's logged(). A mission name must be set before buildTeam, which reads
 * it.
 */
#include "GameDataFixture.h"

#include "game/app/KVGlobalNames.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;
using kvtest::NotificationRecorder;

namespace {

// Gathers each entry's text in list order, so a whole list compares against a vector in one
// EXPECT_EQ; list must not be null.
std::vector<std::string> gameSetupTexts(kvengine::CCMutableArray<CCString*>* list) {
    std::vector<std::string> result;
    for (unsigned i = 0; i < list->count(); ++i)
        result.push_back(list->objectAtIndex(i)->text);
    return result;
}

void pressKey(const char* key) {
    // The notification name is built once, on the first press, and kept for the process, so every
    // press posts under the same name object; the key name travels as the notification's object.
    static CCString* const keyPress = new CCString("EVENT_KEY_PRESS");
    kvengine::CCNotificationCenter::getInstance()->postNotification(keyPress, kvdata::newString(key));
}

} // namespace

TEST_F(GameDataTest, TheSettingsFileCarriesEveryKeyTheGameReads) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    const char* flags[] = {"DisableIntroductionVideo",
                           "PhysicsUseFixedTimeStep",
                           "DisableMenuMusic",
                           "DisableGameMusic",
                           "IgnoreOFXForPlists",
                           "DrawDebug",
                           "DrawDebugAI",
                           "HUDHideOOS",
                           "HUDHideExceptOOS"};
    for (const char* key : flags)
        EXPECT_NE(kvdata::stringAt(setup->getConfiguration(), key), nullptr) << key;
    // The shipped file sets the intro video flag on, so a false here means the key was not read at
    // all.
    EXPECT_TRUE(setup->getConfigBool("DisableIntroductionVideo"));
    EXPECT_FALSE(setup->getConfigBool("IgnoreOFXForPlists")); // "NO"
    EXPECT_EQ(setup->getConfigText("MenuMusicEvent"), "kelvos_music/music/menu");
    EXPECT_EQ(setup->getConfigInt("ResetPlayerProfile"), 0);
    EXPECT_EQ(setup->getConfigInt("DefaultTroops"), 0);
    EXPECT_EQ(setup->texturePixelFormat, 1);
    // With every key present, no line starting "settings:" is logged.
    EXPECT_FALSE(logged("settings:"));
}

TEST_F(GameDataTest, AMissingSettingIsReportedByName) {
    // The file is cut down to a single key, so every other read takes its default.
    kvtest::replaceDataFile("gameSetup.plist", R"(<plist version="1.0"><dict>
<key>DrawDebug</key><string>YES</string></dict></plist>)");
    KVGameSetup* setup = KVGameSetup::getInstance();
    EXPECT_TRUE(setup->getConfigBool("DrawDebug"));
    // A missing flag reads false and a missing number reads 0, and each lookup logs the missing
    // key's name.
    EXPECT_FALSE(setup->getConfigBool("DrawDebugAI"));
    EXPECT_TRUE(logged("DrawDebugAI"));
    EXPECT_EQ(setup->getConfigInt("DefaultTroops"), 0);
    EXPECT_TRUE(logged("DefaultTroops"));
}

TEST_F(GameDataTest, AMissingSettingsFileLeavesAnEmptyConfiguration) {
    kvtest::fs::remove(kvtest::gameDataPaths().resources + "/data/gameSetup.plist");
    KVGameSetup* setup = KVGameSetup::getInstance();
    ASSERT_NE(setup->getConfiguration(), nullptr);
    EXPECT_FALSE(setup->getConfigBool("DisableIntroductionVideo"));
    EXPECT_TRUE(logged("gameSetup.plist"));
}

TEST_F(GameDataTest, LanguageComesFromTheProfileOrTheSystem) {
    // Only the language part of the locale counts: de gives 3, fr 1, es 2 and it 4, while English,
    // unknown languages, "C" and an empty locale all give 0.
    const std::pair<const char*, int> locales[] = {{"de_DE.UTF-8", 3}, {"fr_CA", 1}, {"es", 2}, {"it_IT", 4},
                                                   {"en_US", 0},       {"ja_JP", 0}, {"C", 0},  {"", 0}};
    for (const auto& [locale, index] : locales)
        EXPECT_EQ(KVGameSetup::languageIndexForLocale(locale), index) << locale;

    // With no stored profile, the index comes from LANG, and reading it writes no settings file.
    setenv("LANG", "it_IT.UTF-8", 1);
    EXPECT_EQ(KVGameSetup::getInstance()->getLanguageIndex(), 4);
    EXPECT_FALSE(kvtest::fs::exists(kvtest::savedSettingsPath())); // no stored profile: nothing saved
    // LANG goes back to English, so the 3 below can only come from the stored profile.
    setenv("LANG", "en_GB.UTF-8", 1);

    // Shared objects are reset so that the next getInstance reads the installed version19 settings
    // instead of the cached ones.
    kvtest::resetSharedGameObjects();
    kvtest::installSavedSettings("version19"); // "SelectedLanguage" "DE"
    KVGameSetup* setup = KVGameSetup::getInstance();
    EXPECT_EQ(setup->getLanguageIndex(), 3);
    setup->setLanguage(1);
    Dict* stored = kvdata::asDict(kvengine::CCUserDefaults::getInstance()->objectForKey("playerProfile"));
    EXPECT_EQ(kvdata::textAt(stored, "SelectedLanguage"), "FR");
    // The stored dictionary fetched above shows the new code, so setLanguage updates it in place.
    // The index stays 9 even though the code and table fall back to English.
    setup->setLanguage(9); // out of range: English table, code "EN"
    EXPECT_EQ(setup->getLanguageIndex(), 9);
    EXPECT_EQ(kvdata::textAt(stored, "SelectedLanguage"), "EN");
    EXPECT_EQ(kvengine::CCLocalizationManager::getInstance()->path(), "English.lproj/localizable.strings");
}

TEST_F(GameDataTest, TheMissionSquadComesFromTheMissionDefinition) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVPlayerParameters::getInstance()->setKelvoHelmet("steev", "straw_hat");
    // M1a names its own squad, so the helmet set for steev shows up and vahine's slot is empty.
    // The environment, rule set and drawing names add _ENV, _RULE and .svg to the mission name.
    setup->setMissionName(kvdata::newString("M1a"));
    setup->buildTeam();
    EXPECT_EQ(gameSetupTexts(setup->getTeamKelvoNames()), (std::vector<std::string>{"steev", "vahine"}));
    EXPECT_EQ(gameSetupTexts(setup->getTeamHelmetNames()), (std::vector<std::string>{"straw_hat", ""}));
    EXPECT_EQ(gameSetupTexts(setup->getTeamSpawnPoints()),
              (std::vector<std::string>{"Start1", "SpawnPoint2"}));
    EXPECT_EQ(setup->getEnvironmentName(), "M1a_ENV");
    EXPECT_EQ(kvdata::textOf(setup->getRuleSetName()), "M1a_RULE");
    EXPECT_EQ(kvdata::textOf(setup->getLevelSvgName()), "M1a.svg");
}

TEST_F(GameDataTest, ThePlayersSquadIsOrderedByPosition) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Turn speed serves as the squad position. Without a squad_list, selected creatures come out
    // highest position first: clint 5, kiwa 4, vahine 2, steev 1.
    const std::pair<const char*, int> squad[] = {{"steev", 1}, {"vahine", 2}, {"kiwa", 4}, {"clint", 5}};
    for (const auto& [name, position] : squad) {
        profile->setKelvoSelectedStatus(name, 1);
        profile->setKelvoTurnSpeed(name, position);
    }
    setup->setMissionName(kvdata::newString("M1b")); // no "squad_list"
    setup->buildTeam();
    EXPECT_EQ(gameSetupTexts(setup->getTeamKelvoNames()),
              (std::vector<std::string>{"clint", "kiwa", "vahine", "steev"}));
    EXPECT_EQ(gameSetupTexts(setup->getTeamSpawnPoints()),
              (std::vector<std::string>{"SpawnPoint4", "SpawnPoint2", "SpawnPoint1"}));

    // Matching ignores case and accepts an "AI" suffix, but rejects a bare prefix and null.
    EXPECT_TRUE(setup->isKelvoInTeam(kvdata::newString("SteevAI")));
    EXPECT_TRUE(setup->isKelvoInTeam(kvdata::newString("Steev")));
    EXPECT_FALSE(setup->isKelvoInTeam(kvdata::newString("ste")));
    EXPECT_FALSE(setup->isKelvoInTeam(nullptr));
}

TEST_F(GameDataTest, MissionObjectiveIsAnnouncedWhenSet) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    NotificationRecorder recorder;
    recorder.observe(EVENT_MISSION_OBJECTIVE);
    setup->setMissionObjective(kvdata::newString("Sink them all"));
    EXPECT_EQ(kvdata::textOf(setup->getMissionObjective()), "Sink them all");
    setup->setMissionObjective(nullptr);
    EXPECT_EQ(setup->getMissionObjective(), nullptr);
    // Only the non-null objective posts; clearing it to null announces nothing.
    EXPECT_EQ(recorder.posts.size(), 1u);
}

TEST_F(GameDataTest, EscapeInTheMenusOpensTheQuitConfirmationOnce) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVMenuManager* menu = KVMenuManager::getInstance();
    // While escape is blocked it is ignored, and other keys leave the menu in state 0.
    setup->escapeKeyBlocked = true;
    pressKey("TOUCH_ESCAPE");
    EXPECT_EQ(menu->getCurrentState(), 0);
    setup->escapeKeyBlocked = false;
    pressKey("TOUCH_LEFT");
    EXPECT_EQ(menu->getCurrentState(), 0);
    pressKey("TOUCH_ESCAPE");
    // Escape from state 0 opens popup kind 16 in state 24.
    EXPECT_EQ(menu->popUpKind, 16);
    EXPECT_EQ(menu->getCurrentState(), 24);
    menu->changeState(1);
    pressKey("TOUCH_ESCAPE"); // already open: nothing
    EXPECT_EQ(menu->getCurrentState(), 1);
    menu->changeState(0);
    // Asking for state 25 right after state 0 reads back as state 1.
    menu->changeState(25);
    EXPECT_EQ(menu->getCurrentState(), 1);
}
