// The content check: every file the game data names exists and loads through the
// engine's own readers, every frame the creature views ask for is in its sheet, every
// sound event the sound manager plays is in a table, and every localisation key the code
// uses is in all five tables with the placeholders the code passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "ContentTestSupport.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/director/CCConfiguration.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/files/CCZipUtils.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTexturePVR.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/rules/KVRuleCombo.h"
#include "game/shop/KVStorePacks.h"
#include "game/views/KVKelvoV.h"
#include "support/SoundEffectNames.h"

using namespace kvcontenttest;

namespace {
// Frames of a sheet, read through the engine's property-list reader.
std::set<std::string> sheetFrames(const std::string& sheetName) {
    std::set<std::string> names;
    for (const std::string& name : keysOf(dictAt(loadPlist(sheetName + ".plist"), "frames")))
        names.insert(name);
    return names;
}

std::string contentCheckFrameName(const std::string& sprite, const std::string& word, int number) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s_%s_%02d.png", sprite.c_str(), word.c_str(), number);
    return buffer;
}
} // namespace

// Each listed key must carry a non-empty value in gameSetup.plist. Only presence is checked, so a
// key set to any text passes, except the introduction-video switch checked below.
TEST(ContentCheck, SettingsCarryEveryKeyTheGameReads) {
    PoolScope pool;
    Dict* setup = loadPlist("gameSetup.plist");
    ASSERT_NE(setup, nullptr);
    for (const char* key :
         {"DisableIntroductionVideo", "PhysicsUseFixedTimeStep", "DisableMenuMusic", "DisableGameMusic",
          "MenuMusicEvent", "DefaultTexturePixelFormal16bit", "ResetPlayerProfile", "IgnoreOFXForPlists",
          "DrawDebug", "DrawDebugAI", "DefaultTroops", "HUDHideOOS", "HUDHideExceptOOS"}) {
        EXPECT_FALSE(textAt(setup, key).empty()) << key;
    }
    EXPECT_EQ(textAt(setup, "DisableIntroductionVideo"), "YES"); // there is no introduction video
}

// Two layers are checked. The listed parameter tables must load, and every mission of every
// chapter needs a definition file with a lock status and both end conditions.
TEST(ContentCheck, GameParametersLoadAndMissionsHaveDefinitions) {
    PoolScope pool;
    for (const char* name : {"chapiterSolo", "mapHuddle", "kelvoStats", "kelvoStatsAI", "helmets",
                             "consumables", "animSettings", "powerups", "levelUpSettings", "OfflineStore"}) {
        // The file name goes into the failure message, so a table that does not load names itself,
        // and the loop goes on to check the rest.
        EXPECT_NE(loadPlist(std::string(name) + ".plist"), nullptr) << name;
    }
    Dict* chapters = loadPlist("chapiterSolo.plist");
    // Every chapter of chapiterSolo.plist is walked, not only the one Play opens. A mission named
    // "C0M01" must therefore load "C0M01_DEF.plist" wherever its chapter sits.
    for (const std::string& chapter : keysOf(chapters)) {
        Dict* record = dictAt(chapters, chapter);
        EXPECT_FALSE(textAt(record, "status_locked").empty()) << chapter;
        const std::vector<std::string> missions = textsOf(arrayAt(record, "mission_list"));
        EXPECT_FALSE(missions.empty()) << chapter;
        for (const std::string& mission : missions) {
            Dict* definition = loadPlist(mission + "_DEF.plist");
            // ASSERT ends the test at the first mission without a definition, because the three
            // checks after it read keys from that definition.
            ASSERT_NE(definition, nullptr) << mission;
            EXPECT_FALSE(textAt(definition, "status_locked").empty()) << mission;
            // The victory and fail conditions are nested dictionaries. Only their "condition" text
            // is required here, not what it contains.
            EXPECT_FALSE(textAt(dictAt(definition, "victory_condition"), "condition").empty()) << mission;
            EXPECT_FALSE(textAt(dictAt(definition, "fail_condition"), "condition").empty()) << mission;
        }
    }
}

// Every player creature needs the identity keys and each stat named in KV_STAT_NAMES. The named
// rivals and boss parts need an engine class and a reward, and every helmet needs the same stat
// names plus a class.
TEST(ContentCheck, CreaturesHaveTheDefaultSquadAndCompleteStats) {
    PoolScope pool;
    Dict* kelvos = loadPlist("kelvoStats.plist");
    // The default squad and the two creatures the tutorial sells.
    for (const char* name : {"steev", "vahine", "kiwa", "kiwa0", "kiwa2", "clint", "sammo"})
        EXPECT_NE(dictAt(kelvos, name), nullptr) << name;
    // The identity and stat checks run on every key of kelvoStats.plist, not only on the default
    // squad listed above, so a new creature must be just as complete.
    for (const std::string& name : keysOf(kelvos)) {
        Dict* stats = dictAt(kelvos, name);
        for (const char* key :
             {"Class", "Voice", "status_locked", "sprite_name", "spritesheet_name", "Radius"})
            EXPECT_FALSE(textAt(stats, key).empty()) << name << " " << key;
        for (const char* stat : KV_STAT_NAMES)
            EXPECT_FALSE(textAt(stats, stat).empty()) << name << " " << stat;
    }
    // Only the named enemy entries are checked. ASSERT stops at a missing one before its fields
    // are read, so one absent entry hides any faults in the entries after it.
    Dict* enemies = loadPlist("kelvoStatsAI.plist");
    for (const char* name :
         {"crab", "shrimp", "hermit", "CoconutCrab", "CoconutCrabEye", "CoconutCrabMouth"}) {
        Dict* stats = dictAt(enemies, name);
        ASSERT_NE(stats, nullptr) << name;
        EXPECT_FALSE(textAt(stats, "engine_class").empty()) << name;
        EXPECT_FALSE(textAt(stats, "Pearl Reward").empty()) << name;
    }
    Dict* helmets = loadPlist("helmets.plist");
    // The helmet "straw_hat" must exist. The loop after it then requires every stat name and a
    // class of each helmet in the table.
    ASSERT_NE(dictAt(helmets, "straw_hat"), nullptr);
    for (const std::string& name : keysOf(helmets)) {
        for (const char* stat : KV_STAT_NAMES)
            EXPECT_FALSE(textAt(dictAt(helmets, name), stat).empty()) << name << " " << stat;
        EXPECT_FALSE(textAt(dictAt(helmets, name), "Class").empty()) << name;
    }
}

// Three kinds of item are checked: every consumable, every helmet, and each creature whose
// status_locked is "2" must have a catalogue entry priced in pearls.
TEST(ContentCheck, CatalogueSellsEveryConsumableHelmetAndOfferedCreatureForPearls) {
    PoolScope pool;
    Dict* store = loadPlist("OfflineStore.plist");
    // The lambda scans the catalogue for the first entry whose category and deliverable both
    // match, then judges that entry alone. It passes only when the currency is "pearl" and the
    // cost parses above zero. A cost of "0", or text that atoi reads as 0, fails, and a later
    // duplicate entry is never looked at.
    auto sold = [store](const std::string& category, const std::string& item) {
        for (const std::string& key : keysOf(store)) {
            Dict* entry = dictAt(store, key);
            if (textAt(entry, "category") == category && textAt(entry, "deliverable_identifier") == item)
                return textAt(entry, "currency_identifier") == "pearl" &&
                       std::atoi(textAt(entry, "cost").c_str()) > 0;
        }
        // An item with no matching entry at all fails in the same way as one priced wrongly.
        return false;
    };
    // Consumables are matched through their "name" field, while helmets and creatures are matched
    // by their key in their own table. A consumable whose key and name differ must therefore be
    // sold under its name.
    Dict* consumables = loadPlist("consumables.plist");
    for (const std::string& key : keysOf(consumables))
        EXPECT_TRUE(sold("consumables", textAt(dictAt(consumables, key), "name"))) << key;
    for (const std::string& key : keysOf(loadPlist("helmets.plist")))
        EXPECT_TRUE(sold("helmets", key)) << key;
    Dict* kelvos = loadPlist("kelvoStats.plist");
    for (const std::string& key : keysOf(kelvos)) {
        // Only creatures marked "2" must be in the catalogue. Creatures with any other lock status
        // may be missing from it without failing.
        if (textAt(dictAt(kelvos, key), "status_locked") == "2") {
            EXPECT_TRUE(sold("kelvos", key)) << key;
        }
    }
}

// Each creature's sheet must hold every frame of its animations, with counts from the "kelvo" set
// of animSettings.plist. The texture of each distinct sheet is then read and unpacked with the
// engine's PVR loader.
TEST(ContentCheck, CreatureSheetsHoldEveryFrameTheViewsAskFor) {
    PoolScope pool;
    Dict* kelvos = loadPlist("kelvoStats.plist");
    // One "kelvo" set of counts serves every creature. A sheet missing frames that another
    // creature's sheet has therefore fails with the same count.
    Dict* counts = dictAt(loadPlist("animSettings.plist"), "kelvo");
    ASSERT_NE(counts, nullptr);
    // Sheet names go into a set, so a texture shared by several creatures is decoded only once in
    // the loop below.
    std::set<std::string> checkedSheets;
    for (const std::string& name : keysOf(kelvos)) {
        Dict* stats = dictAt(kelvos, name);
        const std::string sheet = textAt(stats, "spritesheet_name");
        const std::string sprite = textAt(stats, "sprite_name");
        const std::set<std::string> frames = sheetFrames(sheet);
        // An empty frame set means the sheet gave no frames. ASSERT stops here so that a missing
        // sheet does not produce one failure per frame.
        ASSERT_FALSE(frames.empty()) << sheet;
        for (const char* word :
             {"idle", "stretch", "stretch_idle", "stretch_release", "launched", "hit", "hit_healed"}) {
            // A count of 3 for "idle" requires "<sprite>_idle_01.png" to "<sprite>_idle_03.png". A
            // count that parses to 0 fails the EXPECT_GT and asks for no frames.
            const int n = std::atoi(textAt(counts, word).c_str());
            EXPECT_GT(n, 0) << word;
            for (int i = 1; i <= n; ++i)
                EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, word, i)))
                    << contentCheckFrameName(sprite, word, i);
        }
        // The blinks of the stretch, of the flight and of the held anchor pose.
        for (int i = 1; i <= std::atoi(textAt(counts, "stretch").c_str()); ++i)
            EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, "stretch_blink", i)))
                << contentCheckFrameName(sprite, "stretch_blink", i);
        // These two blink frames have no number. They are built by plain concatenation, giving
        // "<sprite>_launched_blink.png" and "<sprite>_anchor_blink.png".
        for (const char* blink : {"_launched_blink.png", "_anchor_blink.png"})
            EXPECT_TRUE(frames.count(sprite + blink)) << sprite << blink;
        // Only the last frame of the area-attack strip is checked here, at the sum of the two
        // counts. With aoe_start 4 and aoe_end 5 the sheet must hold "<sprite>_attack_09.png".
        if (textAt(stats, "hasAOEAttack") == "YES") {
            const int n =
                std::atoi(textAt(counts, "aoe_start").c_str()) + std::atoi(textAt(counts, "aoe_end").c_str());
            EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, "attack", n))) << sprite;
        }
        // This is likewise a single frame, at the plain sum of the three shoot counts. With counts
        // 2, 3 and 4 the sheet must hold "<sprite>_attack_distant_09.png".
        if (textAt(stats, "hasDistanceAttack") == "YES") {
            const int n = std::atoi(textAt(counts, "shoot_start").c_str()) +
                          std::atoi(textAt(counts, "shoot_middle").c_str()) +
                          std::atoi(textAt(counts, "shoot_end").c_str());
            EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, "attack_distant", n))) << sprite;
        }
        checkedSheets.insert(sheet);
    }
    // Each sheet's texture is read and unpacked by the engine's PVR loader, on a graphics
    // configuration with the smallest maximum texture size the game supports.
    kvengine::CCConfiguration::getInstance()->initWithExtensions("", 2048);
    for (const std::string& sheet : checkedSheets) {
        // The texture file comes from the "textureFileName" entry in the sheet's metadata and is
        // looked up through resourcePath. An empty path stops the test for that sheet.
        const std::string path =
            resourcePath(textAt(dictAt(loadPlist(sheet + ".plist"), "metadata"), "textureFileName"));
        ASSERT_FALSE(path.empty()) << sheet;
        // Reading and unpacking are separate steps. The bytes are loaded first and then handed to
        // unpackPVRData by pointer and size, so a file that reads but does not parse fails at the
        // second ASSERT.
        kvengine::CCTexturePVR::FileBytes bytes;
        ASSERT_TRUE(kvengine::CCTexturePVR::readPVRFile(path.c_str(), &bytes)) << sheet;
        kvengine::CCTexturePVR pvr;
        ASSERT_TRUE(pvr.unpackPVRData(bytes.data.get(), bytes.size)) << sheet;
        // The texture must have exactly one mip level and an alpha channel, and it must be at
        // least 512 texels wide.
        EXPECT_EQ(pvr.getLevelCount(), 1) << sheet;
        EXPECT_TRUE(pvr.hasAlpha()) << sheet;
        EXPECT_GE(pvr.getWidth(), 512u) << sheet;
    }
}

// Each helmet's sheet must follow the creature animations, including the five extra poses (wait,
// victory, ko, fall and anchor), with the same "kelvo" counts the creatures use.
TEST(ContentCheck, HelmetSheetsFollowEveryKelvoAnimation) {
    PoolScope pool;
    Dict* helmets = loadPlist("helmets.plist");
    Dict* counts = dictAt(loadPlist("animSettings.plist"), "kelvo");
    for (const std::string& name : keysOf(helmets)) {
        Dict* helmet = dictAt(helmets, name);
        const std::string sprite = textAt(helmet, "sprite_name");
        const std::set<std::string> frames = sheetFrames(textAt(helmet, "spritesheet_name"));
        ASSERT_FALSE(frames.empty()) << name;
        for (const char* word : {"idle", "stretch", "stretch_idle", "stretch_release", "launched", "hit",
                                 "hit_healed", "wait", "victory", "ko", "fall", "anchor"}) {
            // Unlike the creature test, this loop does not require a positive count. An animation
            // whose count parses to zero asks for no helmet frames and passes silently.
            const int n = std::atoi(textAt(counts, word).c_str());
            for (int i = 1; i <= n; ++i)
                EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, word, i)))
                    << contentCheckFrameName(sprite, word, i);
        }
    }
}

// Each enemy whose engine class is a crab, shrimp or hermit must hold the idle, throw and hit
// frames. The counts come from the animSettings set named after the kind.
TEST(ContentCheck, CrustaceanSheetsHoldEveryFrameTheirViewsAskFor) {
    PoolScope pool;
    Dict* enemies = loadPlist("kelvoStatsAI.plist");
    Dict* settings = loadPlist("animSettings.plist");
    // Each pair maps an engine class to its set in animSettings.plist. For example, an enemy of
    // class "KVShrimp" reads its counts from the "shrimp" set.
    const std::pair<const char*, const char*> kinds[] = {
        {"KVCrab", "crab"}, {"KVShrimp", "shrimp"}, {"KVHermit", "hermit"}};
    int checked = 0;
    for (const std::string& name : keysOf(enemies)) {
        Dict* stats = dictAt(enemies, name);
        // An enemy whose class is none of the three is skipped. A matching one is checked once,
        // against the set named second in its pair.
        for (const auto& kind : kinds) {
            if (textAt(stats, "engine_class") != kind.first) continue;
            Dict* counts = dictAt(settings, kind.second);
            ASSERT_NE(counts, nullptr) << kind.second;
            const std::string sprite = textAt(stats, "sprite_name");
            const std::set<std::string> frames = sheetFrames(textAt(stats, "spritesheet_name"));
            for (const char* word : {"idle", "throw", "hit"}) {
                const int n = std::atoi(textAt(counts, word).c_str());
                EXPECT_GT(n, 0) << kind.second << " " << word;
                for (int i = 1; i <= n; ++i)
                    EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, word, i)))
                        << contentCheckFrameName(sprite, word, i);
            }
            ++checked;
        }
    }
    // At least three matched enemies are required. The check counts matched entries, not kinds, so
    // three crabs and no shrimp would also pass.
    EXPECT_GE(checked, 3);
}

// The main menu's frames are pooled from sixteen sheets: the menu sheet, the caustics and fourteen
// animated-background parts. Every required frame may then sit in any of them.
TEST(ContentCheck, MainMenuFindsItsFramesInTheSheetsTheMenuManagerLoads) {
    PoolScope pool;
    std::set<std::string> frames;
    // The loop adds " bgr_main_anim_A_ss" through " bgr_main_anim_N_ss", fourteen names. Together
    // with the first two that makes a space-separated list of sixteen sheets.
    std::string sheets = "menu_88_ss caustic_ss";
    for (char c = 'A'; c <= 'N'; ++c)
        sheets += std::string(" bgr_main_anim_") + c + "_ss";
    // The list is split on spaces. For the last name find returns npos, so end becomes the
    // string's size, and start = end + 1 then passes the size and ends the loop.
    size_t start = 0;
    while (start < sheets.size()) {
        size_t end = sheets.find(' ', start);
        if (end == std::string::npos) end = sheets.size();
        const std::set<std::string> some = sheetFrames(sheets.substr(start, end - start));
        EXPECT_FALSE(some.empty()) << sheets.substr(start, end - start);
        frames.insert(some.begin(), some.end());
        start = end + 1;
    }
    // The background animation is numbered from 00, so it needs frames 00 to 79. The caustics
    // below start at 01 and run to 16.
    for (int i = 0; i < 80; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "bgr_main_anim_%02d.png", i);
        EXPECT_TRUE(frames.count(name)) << name;
    }
    for (int i = 1; i <= 16; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "caustic_%02d.png", i);
        EXPECT_TRUE(frames.count(name)) << name;
    }
    for (const char* name : {"KV_Bt_ReglageUp.png", "KV_Bt_ReglageDown.png", "KV_Bt_CreditUp.png",
                             "KV_Bt_CreditDown.png", "KV_BT_Quit2_UP_PC.png", "KV_BT_Quit2_Down_PC.png",
                             "KV_Bt_PlayUp.png", "KV_Bt_PlayDown.png", "KV_Logo.png"}) {
        EXPECT_TRUE(frames.count(name)) << name;
    }
    // The plankton texture is not a sheet frame. It only has to resolve to a path.
    EXPECT_FALSE(resourcePath("plankton.png").empty());
    // Play takes the chapter "Prologue": it must be a chapter of the game data.
    EXPECT_NE(dictAt(loadPlist("chapiterSolo.plist"), "Prologue"), nullptr);
}

// Pop-up windows and buttons are checked in two sheets. Every creature offered in the catalogue
// also needs a neutral face in the chatter sheet.
TEST(ContentCheck, PopUpsButtonsAndPearlCounterFindTheirFrames) {
    PoolScope pool;
    const std::set<std::string> frontEnd = sheetFrames("frontEnd_88_ss");
    for (const char* name : {"Kv_BT_Down.png", "Kv_BT_Up.png", "KV_Perl2.png"})
        EXPECT_TRUE(frontEnd.count(name)) << name;
    const std::set<std::string> popUps = sheetFrames("menu_TC2_ss");
    for (const char* name :
         {"KV_PopupWindow.png", "Bg_GreyLayer.png", "Bg_PopUp.png", "Bg_PopUpHelmetInfo.png",
          "Bg_PopUpLevelInfo.png", "Bg_PopUpSquad.png", "Pic_Check.png", "Pic_Lock.png"})
        EXPECT_TRUE(popUps.count(name)) << name;
    for (const char* name : {"KV_StarFound.png", "KV_StarNotFound.png"})
        EXPECT_TRUE(frontEnd.count(name)) << name;
    // An unlocked creature of the catalogue greets the player from the item pop-up.
    const std::set<std::string> faces = sheetFrames("characterchatter2_TC4_ss");
    // Only catalogue entries in the "kelvos" category are looked at. Their deliverable plus
    // "_neutral_chatterLight.png" gives the face frame, for example
    // "<creature>_neutral_chatterLight.png".
    Dict* store = loadPlist("OfflineStore.plist");
    for (const std::string& product : keysOf(store)) {
        Dict* entry = dictAt(store, product);
        if (textAt(entry, "category") != "kelvos") continue;
        const std::string face = textAt(entry, "deliverable_identifier") + "_neutral_chatterLight.png";
        EXPECT_TRUE(faces.count(face)) << face;
    }
}

// Two area frames are listed by name. Nine melee and nine enemy area frames, and six double-dash
// frames, are then built with two-digit numbers, such as "AoE_melee_09.png" and
// "doubledash_06.png".
TEST(ContentCheck, AreaAttackAndDashFramesExist) {
    PoolScope pool;
    const std::set<std::string> frames = sheetFrames("top_sfx_51_ss");
    std::vector<std::string> names = {"AE_Area_BGR.png", "AE_Area_CHR.png"};
    char name[32];
    for (int i = 1; i <= 9; ++i) {
        std::snprintf(name, sizeof name, "AoE_melee_%02d.png", i);
        names.push_back(name);
        std::snprintf(name, sizeof name, "AoE_enemy_%02d.png", i);
        names.push_back(name);
    }
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, "doubledash_%02d.png", i);
        names.push_back(name);
    }
    for (const std::string& frame : names)
        EXPECT_TRUE(frames.count(frame)) << frame;
}

// Numbered effect strips run from _01 to a fixed last frame. Single frames come in sheet and name
// pairs, and all sheets are read through a small cache.
TEST(ContentCheck, PawnViewsAndEffectsFindTheirFrames) {
    PoolScope pool;
    // Each strip is a sheet, a frame-name stem and the number of its last frame. For example
    // "spawn_pawn" with 13 needs "spawn_pawn_01.png" to "spawn_pawn_13.png".
    struct Numbered {
        const char* sheet;
        const char* stem;
        int last;
    } const numbered[] = {{"top_sfx_51_ss", "puff_enemy", 6}, {"top_sfx_51_ss", "puff_kelvo", 6},
                          {"top_sfx_51_ss", "puff_dirt", 6},  {"top_sfx_51_ss", "hit_enemy", 4},
                          {"top_sfx_51_ss", "hit_kelvo", 4},  {"top_sfx_51_ss", "hit_heal", 4},
                          {"top_sfx_51_ss", "spawn_pawn", 13}};
    // The cache maps sheet names to their frame sets, so each of the three sheets is read only
    // once, however many names ask for it.
    std::map<std::string, std::set<std::string>> sheets;
    // The lambda returns a reference into the map. References to std::map elements stay valid when
    // later sheets are inserted, so earlier lookups are not disturbed.
    auto frames = [&sheets](const std::string& sheet) -> const std::set<std::string>& {
        auto found = sheets.find(sheet);
        if (found == sheets.end()) found = sheets.emplace(sheet, sheetFrames(sheet)).first;
        return found->second;
    };
    char name[64];
    for (const Numbered& n : numbered)
        for (int i = 1; i <= n.last; ++i) {
            std::snprintf(name, sizeof name, "%s_%02d.png", n.stem, i);
            EXPECT_TRUE(frames(n.sheet).count(name)) << n.sheet << ": " << name;
        }
    const std::pair<const char*, const char*> single[] = {
        {"top_sfx_51_ss", "combo_hit_01.png"},
        {"top_sfx_51_ss", "HP_GaugeSmall_GreenFill.png"},
        {"top_sfx_51_ss", "HP_GaugeSmall_RedFill.png"},
        {"top_sfx_51_ss", "HP_GaugeSmall_Stroke.png"},
        {"low_sfx_88_ss", "PlayingChar_CircleGrey.png"},
        {"low_sfx_88_ss", "PlayingChar_Circle.png"},
        {"low_sfx_88_ss", "PlayingChar_Bubble.png"},
        {"low_sfx_88_ss", "target_enemy.png"},
        {"low_sfx_88_ss", "KV_DommageBulleBlanche1.png"},
        {"low_sfx_88_ss", "KV_DommageBulleBlanche2.png"},
        {"low_sfx_88_ss", "Kv_EncartHP_bleu.png"},
        {"low_sfx_88_ss", "Kv_EncartHP_Vert.png"},
        {"low_sfx_51_ss", "NinjaLog.png"},
        {"low_sfx_51_ss", "spikyshell.png"},
    };
    for (const auto& frame : single)
        EXPECT_TRUE(frames(frame.first).count(frame.second)) << frame.first << ": " << frame.second;
}

// Three groups are checked: every sticker the combo rules can hand out, the shell and log power-up
// frames, and each creature's full area and distance attack strips. A helmet must also follow both
// attacks.
TEST(ContentCheck, ComboStickersAndTheKelvosAttackAndPowerupFramesExist) {
    PoolScope pool;
    // Every sticker a combo can carry, the badge and the band, in a sheet every mission loads.
    const std::set<std::string> stickers = sheetFrames("top_sfx_88_ss");
    std::set<std::string> wanted = {"combo_pearls.png", "combo_sticker.png"};
    // The combo rules are asked for the sticker of every combo type at counters 0 to 6, and the
    // name "Undefined" is dropped. The set merges repeated stickers.
    for (int type = 0; type < kComboTypeCount; ++type)
        for (int counter = 0; counter <= 6; ++counter) {
            const char* sticker = KVEffectComboPearl::rewardFor(type, counter).sticker;
            if (std::string(sticker) != "Undefined") wanted.insert(sticker);
        }
    // Eleven is the count of distinct sticker names plus the badge and the band. A change in the
    // combo rewards that adds or merges a sticker changes this number.
    EXPECT_EQ(wanted.size(), 11u);
    for (const std::string& frame : wanted)
        EXPECT_TRUE(stickers.count(frame)) << frame;
    const std::set<std::string> low51 = sheetFrames("low_sfx_51_ss");
    for (const char* frame :
         {"spikyshell.png", "spikyshell_active.png", "spikyshell_blink.png", "NinjaLog.png"})
        EXPECT_TRUE(low51.count(frame)) << frame;
    EXPECT_TRUE(sheetFrames("low_sfx_88_ss").count("PlayingChar_BubbleRed.png"));

    // Every frame of the area and distance attacks of each creature that has them: the wind-up,
    // the eight aimed shoot strips and the recoveries.
    Dict* kelvos = loadPlist("kelvoStats.plist");
    Dict* counts = dictAt(loadPlist("animSettings.plist"), "kelvo");
    ASSERT_NE(counts, nullptr);
    // Each count is parsed with atoi, so a count missing from the "kelvo" set reads as 0 and gives
    // an empty strip.
    auto count = [counts](const char* key) { return std::atoi(textAt(counts, key).c_str()); };
    for (const std::string& name : keysOf(kelvos)) {
        Dict* stats = dictAt(kelvos, name);
        const std::set<std::string> frames = sheetFrames(textAt(stats, "spritesheet_name"));
        const std::string sprite = textAt(stats, "sprite_name");
        // Each strip pairs the stats flag that enables it with its frame word and its total frame
        // count. The distance strip counts the middle part eight times, once per aimed direction.
        struct Strip {
            const char* has;
            const char* word;
            int frames;
        } const strips[] = {
            {"hasAOEAttack", "attack", count("aoe_start") + count("aoe_end")},
            {"hasDistanceAttack", "attack_distant",
             count("shoot_start") + 8 * count("shoot_middle") + count("shoot_end")},
        };
        // With shoot counts 2, 3 and 2, the distance strip needs 2 + 8×3 + 2 = 28 frames, from
        // "<sprite>_attack_distant_01.png" to "_28.png". An enabled strip whose total is 0 fails.
        for (const Strip& strip : strips) {
            if (textAt(stats, strip.has) != "YES") continue;
            EXPECT_GT(strip.frames, 0) << name << " " << strip.word;
            for (int i = 1; i <= strip.frames; ++i)
                EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, strip.word, i)))
                    << contentCheckFrameName(sprite, strip.word, i);
        }
        // The area attack strikes when the body shows the impact frame: the picture of the
        // wind-up's last frame, unless the wind-up is long enough to hold a frame of its own.
        if (textAt(stats, "hasAOEAttack") == "YES") {
            // The impact frame uses the index from KVKelvoV::kAoeImpactFrame. Its name must exist
            // in every area-attacking creature's sheet, whatever the length of the wind-up.
            const std::string impact = contentCheckFrameName(sprite, "attack", KVKelvoV::kAoeImpactFrame);
            ASSERT_TRUE(frames.count(impact)) << impact;
            // A wind-up shorter than the impact index puts the impact frame past the wind-up. The
            // sheet must then give that name the same "frame" text as the wind-up's last frame,
            // which is a plain string comparison of the two sheet entries.
            if (count("aoe_start") < KVKelvoV::kAoeImpactFrame) {
                // The raw frames table is read here instead of the name set, because the test
                // compares the rectangle text of two entries and not just their presence.
                Dict* sheetFrameTable =
                    dictAt(loadPlist(textAt(stats, "spritesheet_name") + ".plist"), "frames");
                EXPECT_EQ(textAt(dictAt(sheetFrameTable, impact), "frame"),
                          textAt(dictAt(sheetFrameTable,
                                        contentCheckFrameName(sprite, "attack", count("aoe_start"))),
                                 "frame"))
                    << impact;
            }
        }
    }
    // The helmets follow both attacks of any kelvo that wears them.
    Dict* helmets = loadPlist("helmets.plist");
    // Every helmet is held to the full attack strips, whether or not any creature that wears it
    // has those attacks. The counts come from the same "kelvo" set.
    for (const std::string& name : keysOf(helmets)) {
        Dict* helmet = dictAt(helmets, name);
        const std::set<std::string> frames = sheetFrames(textAt(helmet, "spritesheet_name"));
        const std::string sprite = textAt(helmet, "sprite_name");
        for (const auto& [word, n] :
             {std::pair<const char*, int>{"attack", count("aoe_start") + count("aoe_end")},
              {"attack_distant", count("shoot_start") + 8 * count("shoot_middle") + count("shoot_end")}})
            for (int i = 1; i <= n; ++i)
                EXPECT_TRUE(frames.count(contentCheckFrameName(sprite, word, i)))
                    << contentCheckFrameName(sprite, word, i);
    }
}

// The loading screen's two layered sheets must hold their frames. Each sheet the gameplay layer
// loads must have both its plist and its compressed texture in the resource index.
TEST(ContentCheck, MissionLoadingScreenAndEveryMissionSheetExist) {
    PoolScope pool;
    const std::set<std::string> back = sheetFrames("loading_screen_pvrtc2_ss");
    EXPECT_TRUE(back.count("Loading_layer_background.png"));
    const std::set<std::string> front = sheetFrames("loading_screen_pvrtc4_ss");
    for (const char* name :
         {"Loading_layer_middle.png", "Loading_layer_foreground.png", "KV_Loading_Banner.png"})
        EXPECT_TRUE(front.count(name)) << name;
    // The gameplay layer loads these for every mission: each needs its plist and texture.
    for (const char* sheet :
         {"global_ss", "top_sfx_51_ss", "low_sfx_51_ss", "top_sfx_88_ss", "low_sfx_88_ss",
          "low_sfx_PVRTC4_ss", "low_sfx_PVRTC4_2_ss", "hidden_char1_TC2_ss", "frontend_helmet_ss"}) {
        // Only the index is asked here. These files are found by name and are not read or decoded.
        for (const char* extension : {"plist", "pvr.ccz"}) {
            EXPECT_TRUE(kvengine::CCResourceIndex::getInstance()->containsFileName(std::string(sheet) + "." +
                                                                                   extension))
                << sheet << "." << extension;
        }
    }
}

// The pearl frames are checked in global_ss. Each animated trigger view must find at least its
// first two numbered frames.
TEST(ContentCheck, PearlsReachPointsAndTheHiddenCharacterFindTheirFrames) {
    PoolScope pool;
    const std::set<std::string> global = sheetFrames("global_ss");
    for (const char* name : {"pearl.png", "pearl_glow.png"})
        EXPECT_TRUE(global.count(name)) << name;
    // The trigger views loop their frames from _01 until the first missing number: at least two.
    const std::pair<const char*, const char*> animated[] = {{"low_sfx_88_ss", "reachpoint"},
                                                            {"hidden_char1_TC2_ss", "HiddenChar"}};
    // For stem "reachpoint" the frames needed are "reachpoint_01.png" and "reachpoint_02.png". Two
    // is the least a loop that stops at the first missing number needs in order to animate.
    for (const auto& [sheet, stem] : animated) {
        const std::set<std::string> frames = sheetFrames(sheet);
        for (int i = 1; i <= 2; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d.png", stem, i);
            EXPECT_TRUE(frames.count(name)) << sheet << ": " << name;
        }
    }
}

// Projectile frames, each power-up's icon with its HUD twin, and the four vortex frames must be
// found. The geyser texture only has to be known to the resource index.
TEST(ContentCheck, ProjectilesHazardsAndPowerupsFindTheirFrames) {
    PoolScope pool;
    const std::set<std::string> global = sheetFrames("global_ss");
    for (const char* name : {"projectile_enemy.png", "projectile_kelvos.png"})
        EXPECT_TRUE(global.count(name)) << name;
    const std::set<std::string> top = sheetFrames("top_sfx_51_ss");
    // The flying shuriken and each power-up's icon with its HUD twin.
    for (const char* stem :
         {"ShurikenIcon", "powerup_cocktail", "Powerup_sushi", "powerup_spikyshell", "powerup_ninjalog"}) {
        // Each stem needs two frames that differ only in a "Hud" suffix, for example
        // "powerup_cocktail.png" and "powerup_cocktailHud.png".
        EXPECT_TRUE(top.count(std::string(stem) + ".png")) << stem;
        EXPECT_TRUE(top.count(std::string(stem) + "Hud.png")) << stem;
    }
    const std::set<std::string> low = sheetFrames("low_sfx_51_ss");
    for (const char* name : {"vortex-0.png", "vortex-1.png", "vortex-2.png", "vortex-3.png", "powerup.png"})
        EXPECT_TRUE(low.count(name)) << name;
    // The geyser's particles take their texture from the resource index.
    EXPECT_TRUE(kvengine::CCResourceIndex::getInstance()->containsFileName("plankton.png"));
}

TEST(ContentCheck, LevelObjectsFindTheirFrames) {
    PoolScope pool;
    // The level objects, plain and angry forms included, are all looked up in the single sheet
    // global_ss.
    const std::set<std::string> global = sheetFrames("global_ss");
    for (const char* name :
         {"GPE_Ball.png", "GPE_SpikyBall.png", "GPE_Anchor.png", "GPE_Fugu.png", "GPE_Fugu_angry.png"})
        EXPECT_TRUE(global.count(name)) << name;
}

// The chests' pictures of the stem the levels use, the hidden star, and the kraken's forty frames
// spread over the three sheets the gameplay layer loads when the profile holds a kraken.
TEST(ContentCheck, ChestsTheHiddenStarAndTheKrakenFindTheirFrames) {
    PoolScope pool;
    const std::set<std::string> global = sheetFrames("global_ss");
    for (const char* name : {"chest_closed.png", "chest_opened.png", "hidden_star.png"})
        EXPECT_TRUE(global.count(name)) << name;
    // The kraken's frames are pooled from three sheets. Each of the forty frames may sit in any
    // one of them, but every sheet must give at least one frame.
    std::set<std::string> kraken;
    for (const char* sheet : {"kraken_fx_a_ss", "kraken_fx_b_ss", "kraken_fx_c_ss"}) {
        const std::set<std::string> frames = sheetFrames(sheet);
        EXPECT_FALSE(frames.empty()) << sheet;
        kraken.insert(frames.begin(), frames.end());
    }
    for (int i = 1; i <= 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "kraken_fx_%02d.png", i);
        EXPECT_TRUE(kraken.count(name)) << name;
    }
}

// The boss view asks every part for every frame of its animations, with the counts of the set
// "coconut_crab"; its effects for fixed counts.
TEST(ContentCheck, TheCoconutCrabFindsEveryFrameOfItsSheets) {
    PoolScope pool;
    Dict* counts = dictAt(loadPlist("animSettings.plist"), "coconut_crab");
    ASSERT_NE(counts, nullptr);
    // The lambda reads the sheet afresh on each call and requires a positive count. For part
    // "l_arm" and word "swipe" it looks in "coconut_crab_l_arm_ss" for "l_arm_swipe_01.png" up to
    // the "swipe" count.
    auto expectFrames = [](const std::string& sheet, const std::string& stem, int count) {
        const std::set<std::string> frames = sheetFrames(sheet);
        EXPECT_GT(count, 0) << stem;
        for (int i = 1; i <= count; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, "%s_%02d.png", stem.c_str(), i);
            EXPECT_TRUE(frames.count(name)) << sheet << ": " << name;
        }
    };
    // Six parts times five animations makes thirty strips, each counted from the "coconut_crab"
    // set with the same word's count for every part.
    for (const char* part : {"body", "head", "l_arm", "r_arm", "l_claw", "r_claw"})
        for (const char* word : {"idle", "quake", "swipe", "throw_left", "throw_right"})
            expectFrames(std::string("coconut_crab_") + part + "_ss", std::string(part) + "_" + word,
                         std::atoi(textAt(counts, word).c_str()));
    // The knock-out and weak-point poses are the head's alone, so only the head sheet is asked for
    // them.
    for (const char* pose : {"idle_ko_left", "idle_ko_right", "idle_ko", "idle_weakpoint"})
        expectFrames("coconut_crab_head_ss", std::string("head_") + pose,
                     std::atoi(textAt(counts, pose).c_str()));
    // The effect strips use fixed counts written here, not counts from animSettings.plist.
    expectFrames("coconut_crab_sfx_ss", "swipe_sfx", 9);
    expectFrames("coconut_crab_sfx_weakpoint_ss", "weak_sfx", 23);
    // The boss parts' stats name the body's sheet, which brings the other seven with it.
    Dict* stats = loadPlist("kelvoStatsAI.plist");
    // All three boss entries must name the body sheet as their spritesheet_name.
    for (const char* entry : {"CoconutCrab", "CoconutCrabEye", "CoconutCrabMouth"})
        EXPECT_EQ(textAt(dictAt(stats, entry), "spritesheet_name"), "coconut_crab_body_ss") << entry;
}

// A single list of required front-end frames is built from fixed names, generated button states,
// one bubble per solo mission and one per multiplayer map. Every name must then be in
// frontEnd_88_ss.
TEST(ContentCheck, FrontEndSheetsHoldEveryButtonMarkAndBubble) {
    PoolScope pool;
    const std::set<std::string> frontEnd = sheetFrames("frontEnd_88_ss");
    std::vector<std::string> names = {
        // The pictures of every button kind.
        "Bt_Small_Up.png", "Bt_Small_Down.png", "Bt_Mid_Up.png", "Bt_Mid_Down.png", "Bt_Big_Up.png",
        "Bt_Big_Down.png", "Bt_SpecialProp_Up.png", "Bt_SpecialProp_Down.png", "Kv_BT_Up.png",
        "Kv_BT_Down.png", "KV_BT_Back.png", "KV_BT_BackDown.png", "KV_BT_Squad.png", "KV_BT_SquadDown.png",
        "KV_Bt_BuyNormal.png", "KV_Bt_BuyDown.png", "KV_BT_FreePearls.png", "KV_BT_FreePearls_Down.png",
        "KV_Bt_ViewSmallNormal.png", "KV_Bt_ViewSmallDown.png", "KV_Bt_up_Transfert.png",
        "KV_Bt_Down_Transfert.png",
        // Arrows, pearls, stars, bubbles, marks and card frames.
        "KV_Bt_FlecheGauche_Normal.png", "KV_Bt_FlecheGauche_Down.png", "KV_Bt_FlecheDroite_Normal.png",
        "KV_Bt_FlecheDroite_Down.png", "KV_Perl2.png", "KV_Perl3.png", "KV_Star.png", "KV_StarFound.png",
        "KV_StarNotFound.png", "KV_ZoneStarFound.png", "KV_CadreBulle.png", "KV_CadreBulleLocked.png",
        "KV_bubbleMissionDefault.png", "KV_IconeNew.png", "KV_hilightLongStats.png", "KV_MotifPerso.png",
        "KV_hilightLevel.png", "KV_CadreLargeNormal.png", "KV_CadreLargeSelect.png",
        "KV_CadreStuffNormal.png", "KV_CadreStuffSelect.png", "KV_IconeEquip.png", "KV_Iconelocked.png",
        "KV_hiddenLarge.png"};
    // Three tabs times three states give nine names, for example "KV_BT_HelmetsSelect.png".
    for (const char* tab : {"Stuff", "Helmets", "Kelvos"})
        for (const char* state : {"Normal", "Down", "Select"})
            names.push_back(std::string("KV_BT_") + tab + state + ".png");
    for (const char* cls : {"Frigate", "Destroyer", "Torpedo", "Zodiac"})
        names.push_back(std::string("KV_Bt_") + cls + ".png");
    // The level-up animation is numbered from 01 to 12. Its names are "Kv_BT_Levelup01.png" and
    // onward, with no underscore before the number.
    for (int i = 1; i <= 12; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Kv_BT_Levelup%02d.png", i);
        names.push_back(name);
    }
    for (int i = 1; i <= 9; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "doubletap%02d.png", i);
        names.push_back(name);
    }
    // One bubble of its own per mission of the solo chapters.
    Dict* chapters = loadPlist("chapiterSolo.plist");
    // A solo mission "C0M01" needs its own "KV_bubbleMissionC0M01.png". ASSERT stops the test for
    // a chapter without a mission list.
    for (const std::string& chapter : keysOf(chapters)) {
        Array* missions = arrayAt(dictAt(chapters, chapter), "mission_list");
        ASSERT_NE(missions, nullptr) << chapter;
        for (const std::string& mission : textsOf(missions))
            names.push_back("KV_bubbleMission" + mission + ".png");
    }
    // The multiplayer map picker's bubbles, one for each map.
    Dict* huddleMaps = loadPlist("mapHuddle.plist");
    // Every key of every group in mapHuddle.plist is taken as a map name here. The play-mode test
    // later treats a group with an item_number as a map standing alone.
    for (const std::string& group : keysOf(huddleMaps))
        for (const std::string& map : keysOf(dictAt(huddleMaps, group)))
            names.push_back("KV_bubbleMission" + map + ".png");
    for (const std::string& name : names)
        EXPECT_TRUE(frontEnd.count(name)) << name;
    // The backdrop frame "KV_Fond.png" must be in both background sheets. The two shop bands only
    // have to be in background_ss.
    for (const char* sheet : {"background_ss", "ipad_menu_88_ss"})
        EXPECT_TRUE(sheetFrames(sheet).count("KV_Fond.png")) << sheet;
    for (const char* name : {"KV_FondBasZoneShop.png", "KV_FondhautZoneShop.png"})
        EXPECT_TRUE(sheetFrames("background_ss").count(name)) << name;
}

// The victory and defeat screens pool frames from two sheets each. Every mission's name must be a
// text of every language, and its unlock and lock lists must name items that exist in the table of
// their type.
TEST(ContentCheck, ResultScreensFindTheirFramesAndMissionsNameKnownItemsAndTexts) {
    PoolScope pool;
    std::set<std::string> victory = sheetFrames("victory_screen_88_ss");
    for (const std::string& name : sheetFrames("victory_screen_tc4_ss"))
        victory.insert(name);
    for (const char* name : {"KV_AllTotems.png", "KV_Bulle.png", "KV_Bulle_boo.png", "KV_IconeNew.png"})
        EXPECT_TRUE(victory.count(name)) << name;
    // Three stars, each with and without "_boo", make six names, such as "KV_Star2_boo.png".
    for (int star = 1; star <= 3; ++star)
        for (const char* suffix : {"", "_boo"})
            EXPECT_TRUE(victory.count("KV_Star" + std::to_string(star) + suffix + ".png")) << star << suffix;
    std::set<std::string> defeat = sheetFrames("fail_screen_5551_ss");
    for (const std::string& name : sheetFrames("fail_screen_8888_ss"))
        defeat.insert(name);
    for (const char* name :
         {"defeat.png", "ooze_corner.png", "ooze_splat.png", "vignette_fx.png", "KV_IconeNew.png"})
        EXPECT_TRUE(defeat.count(name)) << name;

    // What a first win unlocks or locks is in the game data with the type it is named with, and
    // every message is a text of every table.
    const std::map<std::string, Dict*> tables = {{"kelvo", loadPlist("kelvoStats.plist")},
                                                 {"helmet", loadPlist("helmets.plist")},
                                                 {"consumable", loadPlist("consumables.plist")}};
    // The tables returned here are released at the end of the test, so they must not be used after
    // the final loop.
    std::vector<kvengine::CCLocalizationManager*> texts = loadTextTables();
    Dict* chapters = loadPlist("chapiterSolo.plist");
    for (const std::string& chapter : keysOf(chapters)) {
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list"))) {
            Dict* definition = loadPlist(mission + "_DEF.plist");
            // The mission's name, which the world map and the result screens show.
            for (kvengine::CCLocalizationManager* table : texts)
                EXPECT_NE(table->stringForKey(mission), nullptr) << table->path() << ": " << mission;
            for (const char* list : {"unlockable_items", "lockable_items"}) {
                Dict* items = dictAt(definition, list);
                if (items == nullptr) continue;
                for (const std::string& item : keysOf(items)) {
                    // The value stored under each item names its type. An item whose value is
                    // "helmet" must be a key of helmets.plist, and an unknown type stops the test
                    // at the ASSERT.
                    const auto table = tables.find(textAt(items, item));
                    ASSERT_NE(table, tables.end()) << mission << " " << list << ": " << item;
                    EXPECT_NE(dictAt(table->second, item), nullptr) << mission << ": " << item;
                }
            }
            // Each key in the message lists must be a text of every language. A mission with no
            // such list contributes nothing here.
            for (const char* list : {"victory_messages", "defeat_messages"})
                for (const std::string& key : textsOf(arrayAt(definition, list)))
                    for (kvengine::CCLocalizationManager* table : texts)
                        EXPECT_NE(table->stringForKey(key), nullptr) << mission << ": " << key;
        }
    }
    for (kvengine::CCLocalizationManager* table : texts)
        table->release();
}

// The HUD frames are pooled from two sheets. Besides the fixed names, each needs the pop
// animation, the double-tap strip, two states per consumable, a portrait bubble per creature and
// the help dialogues.
TEST(ContentCheck, HudSheetsHoldEveryButtonIconBubbleAndConsumableFrame) {
    PoolScope pool;
    std::set<std::string> hud = sheetFrames("hud_51_ss");
    for (const std::string& name : sheetFrames("hud_88_ss"))
        hud.insert(name);
    for (const char* name :
         {"pause_button.png", "KV_PauseDown.png", "skip_turn_image.png", "KV_SkipDown.png",
          "KV_ZoneObjectif.png", "oof_bubble.png", "KV_FondIconeHud.png", "KV_IconeTorpedo.png",
          "KV_IconeDestroyer.png", "KV_IconeFrigate.png", "KV_IconeZodiac.png", "KV_BTDashUp.png",
          "KV_BTDashDown.png", "KV_Bt_consumablesUP.png", "KV_Bt_consumablesDown.png"})
        EXPECT_TRUE(hud.count(name)) << name;
    // The pop strip starts at 00, so contentCheckFrameName("oof_bubble", "pop", 0) must give
    // "oof_bubble_pop_00.png", and the strip runs to _03.
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(hud.count(contentCheckFrameName("oof_bubble", "pop", i))) << i;
    for (int i = 1; i <= 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "doubletap%02d.png", i);
        EXPECT_TRUE(hud.count(name)) << name;
    }
    // Six consumables times two states, enabled and disabled, make twelve frames, such as
    // "sushi_game_disabled.png".
    for (const char* consumable :
         {"miracle_tentacle_final", "mighty_kraken", "tentacle_grip", "cocktail", "sushi", "shuriken"})
        for (const char* suffix : {"_game.png", "_game_disabled.png"})
            EXPECT_TRUE(hud.count(std::string(consumable) + suffix)) << consumable << suffix;
    // Every creature has its portrait for the out-of-screen bubble.
    Dict* kelvos = loadPlist("kelvoStats.plist");
    for (const std::string& kelvo : keysOf(kelvos)) {
        const std::string sprite = textAt(dictAt(kelvos, kelvo), "sprite_name");
        EXPECT_FALSE(sprite.empty()) << kelvo;
        // The bubble frame is built from the creature's sprite name and not from its key, giving
        // "oof_bubble_<sprite>.png".
        EXPECT_TRUE(hud.count("oof_bubble_" + sprite + ".png")) << kelvo;
    }
    // The help cases' dialogues.
    Dict* tutorials = loadPlist("Tutos_CHAT.plist");
    for (const char* dialogue : {"Tutos_chatot", "Tutos_chatmp", "Tutos_chatrn", "Tutos_chatah"})
        EXPECT_NE(dictAt(tutorials, dialogue), nullptr) << dialogue;
}

// The portrait lists need the shop's fixed frames, each helmet's front-end icon and each
// consumable's shop picture, all named after the sprite names in the game data.
TEST(ContentCheck, PortraitListsFindTheirFramesAndIcons) {
    PoolScope pool;
    const std::set<std::string> shop = sheetFrames("shop_88_ss");
    for (const char* name : {"KV_Fond_Nb_Item.png", "KV_IconeRemoveHelmet.png", "KV_IconeNew_Helmets.png",
                             "KV_BT_ClassFrigate.png", "KV_BT_ClassDestroyer.png", "KV_BT_ClassTorpedo.png",
                             "KV_BT_ClassZodiac.png"})
        EXPECT_TRUE(shop.count(name)) << name;
    // Every helmet's icon, and every consumable's shop picture, under the game data's sprite name.
    const std::set<std::string> helmetIcons = sheetFrames("frontend_helmet_ss");
    Dict* helmets = loadPlist("helmets.plist");
    // Both tables are asserted non-empty, so an empty table cannot make the loops after them pass
    // by checking nothing.
    ASSERT_FALSE(keysOf(helmets).empty());
    // A helmet's icon is the first frame of its front-end strip, "<sprite>_frontend_01.png", in
    // the shared sheet frontend_helmet_ss.
    for (const std::string& helmet : keysOf(helmets))
        EXPECT_TRUE(helmetIcons.count(textAt(dictAt(helmets, helmet), "sprite_name") + "_frontend_01.png"))
            << helmet;
    const std::set<std::string> consumableIcons = sheetFrames("consumables_51_ss");
    Dict* consumables = loadPlist("consumables.plist");
    ASSERT_FALSE(keysOf(consumables).empty());
    for (const std::string& consumable : keysOf(consumables)) {
        const std::string sprite = textAt(dictAt(consumables, consumable), "sprite_name");
        EXPECT_FALSE(sprite.empty()) << consumable;
        // Each consumable's shop picture is "<sprite>_shop.png" in consumables_51_ss. Its panel
        // picture, checked in the shop test, is "<sprite>_full.png".
        EXPECT_TRUE(consumableIcons.count(sprite + "_shop.png")) << consumable;
    }
}

// The shop screen and its panel: the menu frames, each consumable's panel picture, each helmet's
// menu-form sheet and each creature's sheet in the folder named after the item (where the panel
// loads them by path, not through the index), and a catalogue entry for every item offered.
TEST(ContentCheck, TheShopFindsItsFramesItemSheetsAndCatalogueEntries) {
    PoolScope pool;
    const std::set<std::string> frontEnd = sheetFrames("frontEnd_88_ss");
    for (const char* name : {"KV_BT_StuffSelect.png", "KV_BT_HelmetsSelect.png", "KV_BT_KelvosSelect.png",
                             "KV_IconeNew.png", "KV_MotifPerso.png", "KV_hilightLongStats.png",
                             "Kv_BT_Levelup01.png", "Kv_BT_Levelup12.png", "doubletap09.png"})
        EXPECT_TRUE(frontEnd.count(name)) << name;
    const std::set<std::string> background = sheetFrames("background_ss");
    for (const char* name : {"KV_Fond.png", "KV_FondBasZoneShop.png"})
        EXPECT_TRUE(background.count(name)) << name;
    // Each consumable's panel picture is its sprite name plus "_full.png", looked up in
    // consumables_TC4_ss.
    const std::set<std::string> pictures = sheetFrames("consumables_TC4_ss");
    Dict* consumables = loadPlist("consumables.plist");
    for (const std::string& consumable : keysOf(consumables))
        EXPECT_TRUE(pictures.count(textAt(dictAt(consumables, consumable), "sprite_name") + "_full.png"))
            << consumable;

    Dict* store = loadPlist("OfflineStore.plist");
    ASSERT_NE(store, nullptr);
    // The catalogue is flattened into (category, deliverable) pairs, so an offered item is found
    // by its type and key without knowing the catalogue's own key.
    std::set<std::pair<std::string, std::string>> sold;
    for (const std::string& key : keysOf(store))
        sold.emplace(textAt(dictAt(store, key), "category"),
                     textAt(dictAt(store, key), "deliverable_identifier"));
    const std::string root = kvengine::resourceRootPath();
    // The lambda checks that the plist and the compressed texture exist on disk, at
    // root/folder/sheet. It then reads the frame names through loadPlist by the bare file name.
    auto framesOf = [&root](const std::string& sheet, const std::string& folder) {
        std::set<std::string> names;
        const std::string path = root + "/" + folder + "/" + sheet + ".plist";
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_TRUE(std::filesystem::exists(root + "/" + folder + "/" + sheet + ".pvr.ccz")) << sheet;
        for (const std::string& name : keysOf(dictAt(loadPlist(sheet + ".plist"), "frames")))
            names.insert(name);
        return names;
    };
    // Each row gives the table file, the catalogue category of its items, and whether the sheet
    // name is derived from the sprite (helmets) or read from the data (creatures).
    struct Table {
        const char* file;
        const char* category;
        bool helmet;
    };
    for (const Table& table :
         {Table{"helmets.plist", "helmets", true}, Table{"kelvoStats.plist", "kelvos", false}}) {
        Dict* items = loadPlist(table.file);
        for (const std::string& name : keysOf(items)) {
            SCOPED_TRACE(name);
            Dict* row = dictAt(items, name);
            const std::string sprite = textAt(row, "sprite_name");
            // A helmet with sprite "h" needs folder "h" and sheet "h_frontend_ss". A creature
            // keeps its spritesheet_name but still sits in the folder named after its sprite.
            const std::string sheet =
                table.helmet ? sprite + "_frontend_ss" : textAt(row, "spritesheet_name");
            // Either way the sheet must hold the idle strip's first frame, "<sprite>_idle_01.png".
            EXPECT_TRUE(framesOf(sheet, sprite).count(sprite + "_idle_01.png"));
            // The portrait lists place an item by its number.
            EXPECT_FALSE(textAt(row, "item_number").empty());
            // A "2" item must be sold in the row's category under its key in the table. A helmet
            // "x" with status "2" therefore needs the pair ("helmets", "x").
            if (textAt(row, "status_locked") == "2") {
                EXPECT_TRUE(sold.count({table.category, name}));
            }
        }
    }
    // The one pack of the shipped catalogue is sold for pearls and described with its quantity.
    EXPECT_EQ(textAt(dictAt(consumables, "miracle_pack"), "Class"), "powerUpPack");
    // The catalogue key is the category, a dot and the item, here "consumables.miracle_pack".
    EXPECT_EQ(textAt(dictAt(store, "consumables.miracle_pack"), "currency_identifier"), "pearl");
}

// Every creature needs both a large and a locked card and a class from the four known ones. Their
// item numbers must form 1 to N with no repeats.
TEST(ContentCheck, EveryCreatureHasItsCardAndTheTroopsScreenItsPanelAndClassIcons) {
    PoolScope pool;
    const std::set<std::string> squad = sheetFrames("frontEnd_51_ss");
    EXPECT_TRUE(squad.count("KV_ZoneSquad.png"));
    // The same four class names drive both the required icon frames and the check of each
    // creature's "Class".
    const std::set<std::string> classes = {"Frigate", "Destroyer", "Torpedo", "Zodiac"};
    for (const std::string& cls : classes)
        EXPECT_TRUE(squad.count("KV_Icone_" + cls + ".png")) << cls;
    const std::set<std::string> portraits = sheetFrames("frontend_kelvo_ss");
    EXPECT_TRUE(portraits.count("KV_vesperLarge.png"));
    Dict* creatures = loadPlist("kelvoStats.plist");
    ASSERT_NE(creatures, nullptr);
    std::set<int> numbers;
    for (const std::string& name : keysOf(creatures)) {
        Dict* row = dictAt(creatures, name);
        const std::string sprite = textAt(row, "sprite_name");
        EXPECT_TRUE(portraits.count("KV_" + sprite + "Large.png")) << name;
        EXPECT_TRUE(portraits.count("KV_" + sprite + "LargeLock.png")) << name;
        EXPECT_TRUE(classes.count(textAt(row, "Class"))) << name << ": " << textAt(row, "Class");
        const int number = std::atoi(textAt(row, "item_number").c_str());
        // insert returns false in .second when the number is already present, so a repeated
        // item_number fails on the creature that repeats it.
        EXPECT_TRUE(numbers.insert(number).second) << name << ": item_number " << number << " twice";
    }
    // The cards are numbered from 1 without gaps.
    ASSERT_FALSE(numbers.empty());
    // With unique numbers, a smallest value of 1 and a largest equal to the count mean exactly 1
    // to N. For example {1, 2, 4} fails because 4 differs from the count of 3. A missing or
    // non-numeric item_number parses to 0 and fails the first check.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()));
}

// Each creature of the stats table is whole: a computer-played twin for rival squads, the
// level-up steps of its base stats, its name in every language and the face the item pop-up
// greets it with.
TEST(ContentCheck, EveryCreatureHasItsRivalTwinLevelUpStepsNameAndFace) {
    // Each creature must have a rival twin with a matching look and voice, level-up arrays of even
    // length whose entries at even positions rise, a name in every table and a chatter face.
    PoolScope pool;
    Dict* creatures = loadPlist("kelvoStats.plist");
    Dict* rivals = loadPlist("kelvoStatsAI.plist");
    ASSERT_NE(creatures, nullptr);
    ASSERT_NE(rivals, nullptr);
    const std::set<std::string> faces = sheetFrames("characterchatter2_TC4_ss");
    std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    // These folder names label failures. They are paired by index with the tables loadTextTables
    // returns.
    const char* const folders[] = {"English", "fr", "es", "de", "it"};
    for (const std::string& name : keysOf(creatures)) {
        SCOPED_TRACE(name);
        Dict* row = dictAt(creatures, name);
        // A rival twin's key is the creature's key plus "AI", so a creature "steev" needs
        // "steevAI".
        Dict* rival = dictAt(rivals, name + "AI");
        ASSERT_NE(rival, nullptr) << "no computer-played " << name << "AI";
        EXPECT_EQ(textAt(rival, "engine_class"), "KVKelvoAI");
        // The twin must share these four fields exactly, so a change to a creature's sprite,
        // sheet, class or voice must be made to its twin as well.
        for (const char* key : {"sprite_name", "spritesheet_name", "Class", "Voice"})
            EXPECT_EQ(textAt(rival, key), textAt(row, key)) << key;
        for (const char* key : {"Pearl Reward", "level", "useAllStamina"})
            EXPECT_FALSE(textAt(rival, key).empty()) << key;
        // Each "<stat> LevelUp" array needs an even length of at least two. Entries 0, 2, 4 and
        // onward must rise strictly, so [2, 10, 5, 12] passes because 5 > 2. The odd entries are
        // not compared.
        for (const char* stat : {"HP", "SP", "DMG Melee"}) {
            const std::vector<std::string> steps = textsOf(arrayAt(row, std::string(stat) + " LevelUp"));
            ASSERT_GE(steps.size(), 2u) << stat;
            EXPECT_EQ(steps.size() % 2, 0u) << stat;
            for (size_t i = 2; i < steps.size(); i += 2)
                EXPECT_GT(std::atoi(steps[i].c_str()), std::atoi(steps[i - 2].c_str())) << stat;
        }
        // The creature's key itself must be a text key in every table.
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_NE(tables[i]->stringForKey(name), nullptr) << folders[i];
        EXPECT_TRUE(faces.count(textAt(row, "sprite_name") + "_neutral_chatterLight.png"));
    }
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}

// A creature's pack ("<creature>_pack") is sold for pearls, grants what the game knows and is
// announced in every language.
TEST(ContentCheck, EveryCreaturePackIsSoldAndGrantsKnownThings) {
    // Each creature that has a pack "<creature>_pack" is checked. The pack must be in the
    // catalogue for pearls, listed once at most among the consumables, name only known creatures,
    // consumables and helmets, and have an announcement text in every table.
    PoolScope pool;
    Dict* creatures = loadPlist("kelvoStats.plist");
    Dict* consumables = loadPlist("consumables.plist");
    Dict* helmets = loadPlist("helmets.plist");
    Dict* store = loadPlist("OfflineStore.plist");
    ASSERT_NE(store, nullptr);
    std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    int packs = 0;
    for (const std::string& name : keysOf(creatures)) {
        // Pack rows come from kvstore::findPack, not from the data files, and a creature without
        // one is skipped.
        const kvstore::PackRow* pack = kvstore::findPack(name + "_pack");
        if (pack == nullptr) continue;
        SCOPED_TRACE(pack->identifier);
        ++packs;
        // The catalogue key joins "consumables." with the pack identifier, and the entry must also
        // name that identifier as its deliverable.
        Dict* entry = dictAt(store, std::string("consumables.") + pack->identifier);
        ASSERT_NE(entry, nullptr) << "not in the catalogue";
        EXPECT_EQ(textAt(entry, "category"), "consumables");
        EXPECT_EQ(textAt(entry, "deliverable_identifier"), pack->identifier);
        EXPECT_EQ(textAt(entry, "currency_identifier"), "pearl");
        EXPECT_GT(std::atoi(textAt(entry, "cost").c_str()), 0);
        // Listed in the shop's Stuff tab, once at most (it grants its creature for good).
        Dict* row = dictAt(consumables, pack->identifier);
        ASSERT_NE(row, nullptr) << "not in the consumables the shop lists";
        // The text "1" is compared as written, so "01" would fail even though it is the same
        // number.
        EXPECT_EQ(textAt(row, "max_amount"), "1");
        // Each granted part of the pack row is checked only when the row sets it. A pack that
        // grants a creature must grant the one it is named after.
        if (pack->creature != nullptr) {
            EXPECT_EQ(pack->creature, name);
        }
        if (pack->consumable != nullptr) {
            EXPECT_NE(dictAt(consumables, pack->consumable), nullptr);
        }
        if (pack->helmet != nullptr) {
            EXPECT_NE(dictAt(helmets, pack->helmet), nullptr) << pack->helmet;
            EXPECT_NE(dictAt(store, std::string("helmets.") + pack->helmet), nullptr) << pack->helmet;
            for (kvengine::CCLocalizationManager* table : tables)
                EXPECT_NE(table->stringForKey(pack->helmet), nullptr) << pack->helmet;
        }
        // The announcement key comes from kvstore::packTextKey and not from the data. ASSERT stops
        // the test when the pack has none.
        const char* announce = kvstore::packTextKey(pack->identifier);
        ASSERT_NE(announce, nullptr);
        for (kvengine::CCLocalizationManager* table : tables)
            EXPECT_NE(table->stringForKey(announce), nullptr) << announce;
    }
    // At least one creature must have a pack, so the checks above cannot pass vacuously.
    EXPECT_GT(packs, 0);
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}

// The play-mode, chapter and huddle screens need their card frames, a distinct card picture and a
// world-map backdrop per chapter, and unique list places from 1 to 12. Every screen title, chapter
// title and map title must be in every language.
TEST(ContentCheck, PlayModeChapterAndHuddleScreensFindTheirPicturesCardsAndTexts) {
    PoolScope pool;
    EXPECT_TRUE(sheetFrames("background_HD_ss").count("Bg_Tiki.png"));
    const std::set<std::string> cards = sheetFrames("frontEnd_51_ss");
    for (const char* name : {"Bt_2Player_Up.png", "Bt_2Player_Down.png", "Bt_3Player_Up.png",
                             "Bt_3Player_Down.png", "Bt_4Player_Up.png", "Bt_4Player_Down.png",
                             "Bt_HuddleGrey.png", "KV_CadreImageChapitre.png", "KV_ImageChapitre1.png"})
        EXPECT_TRUE(cards.count(name)) << name;
    // This key list grows in the loops below with two keys per chapter and one per huddle map, and
    // is checked once against every table at the end.
    std::vector<std::string> keys = {"Story_Screen_Back", "Play_Screen_Story",    "Play_Screen_Replay",
                                     "Play_Screen_Back",  "Huddle_Screen_Huddle", "Huddle_Screen_Back",
                                     "Huddle_2_Player",   "Huddle_3_Player",      "Huddle_4_Player"};
    // Every chapter: its card picture, a place in the list (1 to 12, once each), its title and the
    // title of its locked card.
    Dict* chapters = loadPlist("chapiterSolo.plist");
    ASSERT_FALSE(keysOf(chapters).empty());
    // Each chapter looks its own: a card picture no other chapter shows and a world-map backdrop.
    std::set<int> places;
    // insert's .second is false for a picture already taken, so two chapters with the same card
    // picture fail on the second one.
    std::set<std::string> pictures;
    const std::set<std::string> backdrops = sheetFrames("worldmap_65_ss");
    for (const std::string& chapter : keysOf(chapters)) {
        Dict* definition = dictAt(chapters, chapter);
        EXPECT_TRUE(cards.count(textAt(definition, "sprite_name"))) << chapter;
        EXPECT_TRUE(pictures.insert(textAt(definition, "sprite_name")).second)
            << chapter << ": card picture " << textAt(definition, "sprite_name") << " shared";
        // The backdrop name joins the chapter key directly, for example "KV_Fond_Prologue.png" in
        // worldmap_65_ss.
        EXPECT_TRUE(backdrops.count("KV_Fond_" + chapter + ".png")) << chapter << ": no world-map backdrop";
        const int place = std::atoi(textAt(definition, "item_number").c_str());
        // Places must be from 1 to 12 and each used once, so the list holds at most twelve
        // chapters.
        EXPECT_TRUE(place >= 1 && place <= 12) << chapter << ": item_number " << place;
        EXPECT_TRUE(places.insert(place).second) << chapter << ": item_number " << place << " twice";
        // Each chapter adds its title key and the title key of its locked card, such as
        // "Story_Screen_Prologue_ComingSoon".
        keys.push_back("Story_Screen_" + chapter);
        keys.push_back("Story_Screen_" + chapter + "_ComingSoon");
    }
    // The Prologue is open from the start: its card must be the framed, tappable kind.
    EXPECT_NE(textAt(dictAt(chapters, "Prologue"), "sprite_name").find("CommingSoon"), std::string::npos);
    // The huddle screen's carousel titles every map it offers by the map's name.
    Dict* huddle = loadPlist("mapHuddle.plist");
    // A group with an item_number is itself a map and is titled by its own key. Any other group is
    // a folder whose keys are the maps.
    for (const std::string& group : keysOf(huddle)) {
        if (!textAt(dictAt(huddle, group), "item_number").empty()) {
            keys.push_back(group); // a map standing at the top
            continue;
        }
        for (const std::string& map : keysOf(dictAt(huddle, group)))
            keys.push_back(map);
    }
    // The tables are loaded in the loop header, and each is released right after its keys are
    // checked.
    for (kvengine::CCLocalizationManager* table : loadTextTables()) {
        for (const std::string& key : keys)
            EXPECT_NE(table->stringForKey(key), nullptr) << table->path() << ": " << key;
        table->release();
    }
}

// The start-up pictures must decode as PNG at their stated sizes, and the splash is also checked
// for the icon's orange. The font files must be non-empty, and each bitmap font's first page must
// resolve and declare glyph 65.
TEST(ContentCheck, StartUpPicturesAndFontsExist) {
    PoolScope pool;
    // Each tuple gives a picture name with its expected width and height in texels.
    const std::tuple<const char*, unsigned, unsigned> pictures[] = {
        {"splash.png", 1920, 600},    {"open.png", 64, 64},           {"open_grab.png", 64, 64},
        {"pinch.png", 64, 64},        {"pinch_released.png", 64, 64}, {"point.png", 64, 64},
        {"point_pressed.png", 64, 64}};
    for (const auto& picture : pictures) {
        const char* name = std::get<0>(picture);
        const std::string path = resourcePath(name);
        ASSERT_FALSE(path.empty()) << name;
        kvengine::CCFileBuffer file(path.c_str(), "rb"); // unscrambled on reading
        kvengine::CCDecodedImage image;
        // The PNG is decoded from the buffer's bytes and size. A file that decodes but has other
        // dimensions fails the two checks after it.
        ASSERT_TRUE(image.initWithPngData(file.data, file.size)) << name;
        EXPECT_EQ(image.width, std::get<1>(picture)) << name;
        EXPECT_EQ(image.height, std::get<2>(picture)) << name;
        // Only a splash 1920 texels wide with at least three bytes per pixel goes on to the colour
        // count. Every other picture continues to the next one here.
        if (std::string(name) != "splash.png" || image.width != 1920 || image.bytesPerPixel() < 3) continue;
        // The window's icon is the square of texels 846 to 974 across and 291 to 419 down, the
        // frame's x 366 to 494: Steev's orange body fills much of it.
        int orange = 0;
        for (unsigned y = 291; y < 419; ++y)
            for (unsigned x = 846; x < 974; ++x) {
                // Texels are stored row by row, so the offset is (y × width + x) × bytes per
                // pixel. The first texel of the square, x 846 and y 291 with 4 bytes, starts at
                // (291×1920 + 846)×4 = 2238264.
                const unsigned char* p = &image.pixels[(y * image.width + x) * image.bytesPerPixel()];
                // A texel counts as orange when red is above 200, green is between 91 and 209, and
                // blue is below 120.
                if (p[0] > 200 && p[1] > 90 && p[1] < 210 && p[2] < 120) ++orange;
            }
        // The square holds 128×128 = 16384 texels, and 16384/6 is 2730 in integer division. More
        // than 2730 orange texels, about a sixth, are needed.
        EXPECT_GT(orange, 128 * 128 / 6) << "Steev's orange in the icon's square";
    }
    for (const char* name :
         {"fonts/Kelvos-Kelvos.ttf", "fonts/Junction 02.ttf", "Junction 02.ttf", "fonts/LICENSE-DejaVu"}) {
        // These files are opened by relative path and only need to have some bytes. Their content
        // is not parsed.
        kvengine::CCFileBuffer file(name, "rb");
        EXPECT_GT(file.size, 0u) << name;
    }
    // The drifting specks of every menu screen's backdrop and of the missions' particle layers.
    for (const char* name : {"Environment/hawaii/plankton.png", "Environment/hawaii/env_plankton.png"}) {
        kvengine::CCFileBuffer file(name, "rb");
        EXPECT_GT(file.size, 0u) << name;
    }
    // For each bitmap font, the text between the quotes after "page id=0 file=\"" names the page
    // texture. A line reading page id=0 file="a.png" requires "a.png" to resolve.
    for (const char* font : {"times32.fnt", "times32-hd.fnt", "junction12.fnt", "junction12-hd.fnt",
                             "junction16.fnt", "junction16-hd.fnt"}) {
        const std::string path = resourcePath(font);
        kvengine::CCFileBuffer file(path.c_str(), "rb");
        ASSERT_GT(file.size, 0u) << font;
        const std::string text(file.data, file.size);
        const size_t quote = text.find("page id=0 file=\"");
        ASSERT_NE(quote, std::string::npos) << font;
        const size_t start = quote + std::strlen("page id=0 file=\"");
        // The page name runs from just after the opening quote to the next quote. The ASSERT above
        // ensures the opening quote was found.
        const std::string page = text.substr(start, text.find('"', start) - start);
        EXPECT_FALSE(resourcePath(page).empty()) << page;
        EXPECT_NE(text.find("char id=65 "), std::string::npos) << font;
    }
}

// Every effect the sound manager plays, and nine lines for each voice in use, must be an SFX event
// whose file resolves by base name. The menu music and both jingles must be music events, and the
// menu music must loop.
TEST(ContentCheck, EverySoundTheSoundManagerPlaysIsInATable) {
    PoolScope pool;
    Dict* sfx = dictAt(loadPlist("kelvos.fev"), "events");
    Dict* music = dictAt(loadPlist("kelvos_music.fev"), "events");
    ASSERT_NE(sfx, nullptr);
    ASSERT_NE(music, nullptr);
    std::vector<std::string> paths;
    // Each effect name from kvtest::kSoundManagerEffects is prefixed with "kelvos/SFX/" to make
    // its event path.
    for (const char* name : kvtest::kSoundManagerEffects)
        paths.push_back(std::string("kelvos/SFX/") + name);
    // Voice lines of every voice the creatures use, and of the fallback voice.
    std::set<std::string> voices = {"Female"};
    // Voices are gathered from both creature tables into a set, so a voice shared by many
    // creatures is checked once. "Female" is always included.
    for (const char* table : {"kelvoStats.plist", "kelvoStatsAI.plist"}) {
        Dict* creatures = loadPlist(table);
        for (const std::string& name : keysOf(creatures))
            voices.insert(textAt(dictAt(creatures, name), "Voice"));
    }
    for (const std::string& voice : voices) {
        for (const char* line : {"stretch", "ko", "powerup1", "powerup2", "combo", "hiddenstar_pickup",
                                 "impact_light", "impact_heavy", "heal"}) {
            // For voice "Female" and line "ko" the event path is "kelvos/SFX/Female_ko".
            paths.push_back("kelvos/SFX/" + voice + "_" + line);
        }
    }
    for (const std::string& path : paths) {
        Dict* event = dictAt(sfx, path);
        ASSERT_NE(event, nullptr) << path;
        EXPECT_EQ(textAt(event, "category"), "SFX") << path;
        // Only the part after the last '/' is looked up, so "a/b/c.wav" resolves as "c.wav". With
        // no '/' at all, rfind gives npos and npos + 1 wraps to 0, so the whole name is used.
        EXPECT_FALSE(resourcePath(textAt(event, "file").substr(textAt(event, "file").rfind('/') + 1)).empty())
            << path;
    }
    // The menu music event is named by the settings file, so changing MenuMusicEvent there changes
    // which event must exist and loop.
    const std::string menuMusic = textAt(loadPlist("gameSetup.plist"), "MenuMusicEvent");
    for (const std::string& name : {menuMusic, std::string("jingle_win"), std::string("jingle_lose")}) {
        Dict* event = dictAt(music, "kelvos_music/music/" + name);
        ASSERT_NE(event, nullptr) << name;
        EXPECT_EQ(textAt(event, "category"), "music") << name;
    }
    EXPECT_EQ(textAt(dictAt(music, "kelvos_music/music/" + menuMusic), "loop"), "YES");
}

// Every listed key must be in each of the five string tables with exactly the placeholders the
// code passes, in order. Each consumable's name, plural and description keys are added from the
// data.
TEST(ContentCheck, LocalisationKeysUsedByTheCodeAreInEveryLanguage) {
    PoolScope pool;
    // Keys the code asks for, with the placeholders it passes.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Language_english", ""},
        {"Language_french", ""},
        {"Language_spanish", ""},
        {"Language_german", ""},
        {"Language_italian", ""},
        {"Option_Change_Language", "%s"},
        {"Pop Up Ok", ""},
        {"PEARL", ""},
        {"Pop Up Cancel", ""},
        {"Pop Up Medusa Confirmation", "%s%d"},
        {"Main_Screen_Play", ""},
        {"Shop_Screen_Buy", ""},
        {"Train", ""},
        {"Max Level", ""},
        {"Frigate", ""},
        {"Destroyer", ""},
        {"Torpedo", ""},
        {"Zodiac", ""},
        {"Pop Up Locked Item OK", ""},
        {"Pop Up Mission Not Loaded", ""},
        {"Pause quit", ""},
        {"Pop Up Quit Game", ""},
        {"Quit_Game", ""},
        {"WorldMap_Screen_Back", ""},
        {"WorldMap_Screen_Squad", ""},
        {"WorldMap_Screen_Secret_label", ""},
        {"WorldMap_Screen_Survival_label", ""},
        {"WorldMap_Screen_Speed_label", ""},
        {"Troops_Screen_Troops", ""},
        {"WorldMap_Screen_Shop", ""},
        {"Shop_Screen_Back", ""},
        {"Shop_NothingToDisplay", ""},
        {"Shop_ComeBackLater", ""},
        {"M01a", ""},
        {"M01b", ""},
        {"M01c", ""},
        {"C0M01", ""},
        {"C0M02", ""},
        {"C0M03", ""},
        {"C0M04", ""},
        {"C0M05", ""},
        {"C0M06", ""},
        {"C0M07", ""},
        {"C0M08", ""},
        {"C0M09", ""},
        {"C0M10", ""},
        {"C0M11", ""},
        {"C0M12", ""},
        {"C0M13", ""},
        {"C0M14", ""},
        {"On touched pawn", "%d%d"},
        {"Injured pawn", "%d"},
        {"Healed pawn", "%d%d%d"},
        {"Replay_Mission_To_Ear_Pearls", ""},
        {"Shop_Discription_MaximalAmount", ""},
        {"Shop_Discription_LackPearl", ""},
        {"Pop Up Kelvo Bought", "%s"},
        {"Pop Up Helmet Bought", "%s%s"},
        {"Pop Up Consumable Bought", "%s"},
        {"Pop Up Power Up Bought", "%d%s"},
        {"Pop Up Kelvo Unlocked", "%s"},
        {"Pop Up Helmet Unlocked", "%s%s"},
        {"Pop Up Consumable Gained", "%s"},
        {"Pop Up Kelvo Locked", "%s"},
        {"Pop Up Helmet Locked", "%s"},
        {"Pop Up Brainwash Bought", ""},
        {"Pop_Up_MiraclePack_Bought", ""},
        {"Pop Up Pearls Bought", ""},
        {"Pop Up PearlsPack1 Bought", ""},
        {"Pop Up PearlsPack2 Bought", ""},
        {"Pop Up PearlsPack3 Bought", ""},
        {"Pop Up Buy More Pearls", ""},
        {"Hidden Star:", ""},
        {"Tactical Star:", ""},
        {"Speed Star:", ""},
        {"loading screen caption 1", "%s"},
        {"loading screen caption 2", "%s"},
        {"loading screen caption 3", "%s"},
        {"loading screen caption 4", "%s"},
        {"Prepping", ""},
        {"Option_Screen_Back", ""},
        {"Option_Screen_Help", ""},
        {"Option_Screen_Sound", ""},
        {"Option_Screen_Social_Win32", ""},
        {"Option_Language_Select", ""},
        {"OPTION SOUND SFX", ""},
        {"OPTION SOUND MUSIC", ""},
        {"DOWNLOAD_SOUNDTRACK", ""},
        {"HELP_MENU_WRITE_TO_US_WIN32", ""},
        {"Option_Screen_Help_View", ""},
        {"Shop_Screen_Stuff", ""},
        {"Shop_Screen_Helmets", ""},
        {"Shop_Screen_Kelvos", ""},
        {"Shop_Screen_Recruit", ""},
        {"Shop_Screen_Unavailable", ""},
        {"Shop_Screen_Back", ""},
        {"Level", ""},
        {"HP", ""},
        {"SP", ""},
        {"Attack", ""},
        {"Defense", ""},
        {"Kelvo stats: Push of coef target", ""},
        {"Kelvo stats: Push of coef AOE", ""},
        {"Kelvo stats: heal", ""},
        {"Kelvo stats: dash", ""},
        {"Kelvo stats: area damage", ""},
        {"Kelvo stats: area range", ""},
        {"Kelvo stats: shot damage", ""},
        {"Kelvo stats: shot range", ""},
        {"Kelvo stats: stamina regen", ""},
        {"Kelvo stats: power", ""},
        {"Kelvo stats: speed", ""},
        {"Kelvo stats: critics", ""},
        {"Kelvo stats: dodge", ""},
        {"Kelvo stats: weight", ""},
        {"Brainwash", ""},
        {"Equip_screen Transfer button", ""},
        {"PEARL LOOT TEXT", ""},
        {"SPEED STAR TEXT", "%d%d"},
        {"SPEED STAR TEXT 1 TURN", "%d"},
        {"STAR NOT OBTAINED REWARD", ""},
        {"SECRET STAR NOT FOUND", ""},
        {"SECRET STAR JUST FOUND", ""},
        {"SECRET STAR ALREADY FOUND", ""},
        {"SURVIVAL STAR NOT FOUND", ""},
        {"SURVIVAL STAR JUST FOUND", ""},
        {"SURVIVAL STAR ALREADY FOUND", ""},
        {"Pause continue", ""},
        {"Pause restart", ""},
        {"Final Score", ""},
        {"Restart", ""},
        {"Quit", ""},
        {"Huddle_Player_Points", "%d%d"},
        {"Hud Skip Turn label", ""},
        {"Hud Inventory label", ""},
        {"Hud_Your_turn", ""},
        {"Hud_Turn", ""},
        {"Hud_Enemy_turn", ""},
        {"Hud_Helmet_found", "%s"},
    };
    // Every consumable is named in the purchase texts, alone and in numbers.
    std::vector<std::string> itemKeys;
    Dict* consumables = loadPlist("consumables.plist");
    for (const std::string& consumable : keysOf(consumables)) {
        // Each consumable adds "<key>_name" and "<key>_plural". These are checked only for
        // presence, without the placeholder comparison.
        itemKeys.push_back(consumable + "_name");
        itemKeys.push_back(consumable + "_plural");
        // The shop panel's description; a pack's takes its quantity.
        Dict* row = dictAt(consumables, consumable);
        const std::string textName = textAt(row, "text_name");
        EXPECT_FALSE(textName.empty()) << consumable;
        // A pack's description must carry one "%d" for its quantity. Any other consumable's
        // description must carry no placeholder.
        if (!textName.empty()) keys.emplace_back(textName, textAt(row, "Class") == "powerUpPack" ? "%d" : "");
    }
    for (const char* folder : {"English", "fr", "es", "de", "it"}) {
        kvengine::CCLocalizationManager* table = new kvengine::CCLocalizationManager();
        // The tables are loaded here by folder path, not through loadTextTables, and ASSERT stops
        // the test when a language file does not load.
        ASSERT_TRUE(table->loadStringsFile(std::string(folder) + ".lproj/localizable.strings")) << folder;
        for (const std::string& key : itemKeys)
            EXPECT_NE(table->stringForKey(key), nullptr) << folder << ": " << key;
        for (const auto& key : keys) {
            kvengine::CCString* text = table->stringForKey(key.first);
            ASSERT_NE(text, nullptr) << folder << ": " << key.first;
            // The text is read as UTF-16 so that non-ASCII text does not split the scan for '%'.
            const char16_t* wide = text->makeWideString();
            ASSERT_NE(wide, nullptr);
            const std::u16string value(wide);
            EXPECT_FALSE(value.empty()) << folder << ": " << key.first;
            std::string found;
            // Each '%' appends itself and the next character, in order. "Got %d of %s" gives
            // "%d%s", while a '%' at the very end is not counted because i + 1 must stay within
            // the string.
            for (size_t i = 0; i + 1 < value.size(); ++i) {
                if (value[i] == u'%') found += std::string("%") + static_cast<char>(value[i + 1]);
            }
            // The order matters: "%s%d" expected against a text with "%d" before "%s" fails, even
            // though both placeholders are there.
            EXPECT_EQ(found, key.second) << folder << ": " << key.first;
        }
        table->release();
    }
}

// Every dialogue file's entries must carry a light mode. Effect steps need a background texture,
// and dialogue steps need a portrait, a badge, any animation's first frame and a text in every
// language. The help dialogues must be among the identifiers found.
TEST(ContentCheck, DialoguesFindTheirTextsPortraitsAndPictures) {
    PoolScope pool;
    const std::set<std::string> boxes = sheetFrames("characterchatter_88_ss");
    for (const char* name :
         {"TextBox_chatter.png", "TextBox_chatterLight.png", "Bg_GreyLayer.png", "Kv_Bt_SkipBigChatterUp.png",
          "Kv_Bt_SkipBigChatterDown.png", "Kv_Bt_SkipMiniChatterUp.png", "Kv_Bt_SkipMiniChatterDown.png",
          "Kv_Bt_SkipMiniChatterFleche.png"}) {
        EXPECT_TRUE(boxes.count(name)) << name;
    }
    const std::set<std::string> portraits = sheetFrames("characterchatter_TC4_ss");
    const std::set<std::string> badges = sheetFrames("characterchatter2_TC4_ss");
    const std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    // Every dialogue file the content ships, the tutorial's and the missions'.
    const std::vector<std::string> files = dialogueFiles();
    // The two dialogue files named here must be among those listed, whatever else the content
    // ships.
    for (const char* needed : {"Tutos_CHAT.plist", "M01a_CHAT.plist"})
        EXPECT_NE(std::find(files.begin(), files.end(), needed), files.end()) << needed;
    // Identifiers from all files go into one set. That lets the help dialogues be checked at the
    // end, wherever they are defined.
    std::set<std::string> identifiers;
    for (const std::string& file : files) {
        Dict* dialogues = loadPlist(file);
        ASSERT_NE(dialogues, nullptr) << file;
        for (const std::string& id : keysOf(dialogues)) {
            identifiers.insert(id);
            Dict* entry = dictAt(dialogues, id);
            EXPECT_FALSE(textAt(entry, "light_mode").empty()) << id;
            for (const std::string& key : keysOf(entry)) {
                Dict* step = dictAt(entry, key);
                // rfind with position 0 tests for a prefix, so "Effect1" matches. Its background
                // must resolve either as "<background>.pvr.ccz" or as "<background>_960.pvr.ccz".
                if (key.rfind("Effect", 0) == 0) {
                    const std::string background = textAt(step, "background");
                    EXPECT_TRUE(!resourcePath(background + ".pvr.ccz").empty() ||
                                !resourcePath(background + "_960.pvr.ccz").empty())
                        << id << " " << key << " " << background;
                    continue;
                }
                // Keys that start with neither "Effect" nor "Dialog", such as "light_mode", are
                // skipped here.
                if (key.rfind("Dialog", 0) != 0) continue;
                EXPECT_FALSE(textAt(step, "reset_background").empty()) << id << " " << key;
                // The speaker's name is lowercased before building frame names, so a kelvo_name
                // "Abc" looks for "abc_chatter.png" and "abc_chatterLight.png".
                const std::string kelvo = lowerCase(textAt(step, "kelvo_name"));
                EXPECT_TRUE(portraits.count(kelvo + "_chatter.png")) << id << " " << kelvo;
                EXPECT_TRUE(badges.count(kelvo + "_chatterLight.png")) << id << " " << kelvo;
                const std::string animation = textAt(step, "animation_name");
                if (!animation.empty()) {
                    // The sheet name is lowercased but the frame name keeps the original case. An
                    // animation "Abc" needs frame "Abc01.png" in sheet "abc_ss", with no
                    // underscore before the number.
                    EXPECT_TRUE(sheetFrames(lowerCase(animation) + "_ss").count(animation + "01.png"))
                        << animation;
                }
                const std::string text = textAt(step, "text_name");
                for (kvengine::CCLocalizationManager* table : tables)
                    EXPECT_NE(table->stringForKey(text), nullptr) << table->path() << ": " << text;
            }
        }
    }
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
    // The help dialogues the tutorial plays.
    for (const char* id : {"Tutos_chatot", "Tutos_chatmp", "Tutos_chatrn", "Tutos_chatah"})
        EXPECT_TRUE(identifiers.count(id)) << id;
}

// The options screen's frames must be present. Each id in TUTORIAL_CHATTER_LIST_SHORT needs a
// title in every table and a first dialogue step with an animation, and there must be sixteen ids.
TEST(ContentCheck, OptionsScreenFindsItsFramesAndEveryHelpDialogue) {
    PoolScope pool;
    const std::set<std::string> options = sheetFrames("option_88_ss");
    for (const char* name :
         {"KV_Track_SFX.png", "KV_Track_Music.png", "KV_BT_Slider_UP.png", "Bt_OST.png",
          "KV_OptionSelectionFrame.png", "KV_BT_FlecheHaut_UP.png", "KV_BT_FlecheHaut_Down.png",
          "KV_BT_FlecheBas_UP.png", "KV_BT_FlecheBas_Down.png", "KV_WriteToUs.png", "KV_ZoneSocial_Fond.png",
          "KV_BT_FaceBook_Normal.png", "KV_BT_FaceBook_Down.png", "KV_BT_Twitter_Normal.png",
          "KV_BT_Twitter_Down.png"})
        EXPECT_TRUE(options.count(name)) << name;
    // Every help entry has a title in every language and a dialogue whose first step names a
    // talking portrait (the help tab unloads that sheet when the dialogue ends).
    const std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    Dict* dialogues = loadPlist("Tutos_CHAT.plist");
    ASSERT_NE(dialogues, nullptr);
    std::string list = TUTORIAL_CHATTER_LIST_SHORT->c_str();
    int count = 0;
    // The loop runs while start ≤ size, so "a,b" yields "a" and then "b" before start passes the
    // end. A trailing comma yields one empty id, and an empty list yields one empty id.
    for (size_t start = 0; start <= list.size(); ++count) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string id = list.substr(start, end - start);
        start = end + 1;
        for (kvengine::CCLocalizationManager* table : tables)
            EXPECT_NE(table->stringForKey(id), nullptr) << table->path() << ": " << id;
        // The first step is always read under the key "Dialog1". ASSERT stops the test when an id
        // has no such dialogue or step.
        Dict* first = dictAt(dictAt(dialogues, id), "Dialog1");
        ASSERT_NE(first, nullptr) << id;
        const std::string animation = textAt(first, "animation_name");
        EXPECT_FALSE(animation.empty()) << id; // its frames are checked with every dialogue's
    }
    // The split must give sixteen ids, including any empty ones the loop produces.
    EXPECT_EQ(count, 16);
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}

// Each staff member needs a position, a name, at most one space in the key, a bubble frame and a
// description in every table. Positions must run from 0 with no gaps.
TEST(ContentCheck, AboutScreenHasEveryMemberInARowWithBubbleAndTexts) {
    PoolScope pool;
    Dict* staff = loadPlist("staffList.plist");
    ASSERT_NE(staff, nullptr);
    const std::set<std::string> frontEnd = sheetFrames("frontEnd_88_ss");
    for (const char* shared : {"KV_bubbleAboutDefault.png", "KV_CadreBulle.png"})
        EXPECT_TRUE(frontEnd.count(shared)) << shared;
    const std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    std::set<int> positions;
    for (const std::string& key : keysOf(staff)) {
        SCOPED_TRACE(key);
        Dict* member = dictAt(staff, key);
        ASSERT_NE(member, nullptr);
        positions.insert(std::atoi(textAt(member, "position").c_str()));
        EXPECT_FALSE(textAt(member, "name").empty());
        // Only the first space becomes "_" in the description's key.
        EXPECT_LE(std::count(key.begin(), key.end(), ' '), 1);
        // The bubble frame uses the key unchanged, spaces included, as "KV_bubbleAbout_<key>.png".
        EXPECT_TRUE(frontEnd.count("KV_bubbleAbout_" + key + ".png"));
        // The description key is lowercased and its space turned into '_', so a key "A B" needs
        // "about_screen_a_b".
        std::string description = "about_screen_" + key;
        for (char& c : description)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::replace(description.begin(), description.end(), ' ', '_');
        for (kvengine::CCLocalizationManager* table : tables)
            EXPECT_NE(table->stringForKey(description), nullptr) << table->path() << ": " << description;
    }
    // Positions go into a set, so any repeat makes the set smaller than the number of staff keys.
    EXPECT_EQ(positions.size(), keysOf(staff).size()) << "a position used twice";
    // With unique positions, a largest value of size − 1 means exactly 0 to N − 1. An empty set
    // compares -1 with -1 and passes.
    EXPECT_EQ(positions.empty() ? -1 : *positions.rbegin(), static_cast<int>(positions.size()) - 1)
        << "positions from 0 without gaps";
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}
