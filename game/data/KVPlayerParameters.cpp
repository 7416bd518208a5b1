// Player profile: storage, schema, the rules that keep or rebuild a stored profile, and the
// builders of a new profile from the game data. The typed operations live in the
// KVPlayerParameters*.cpp files beside this one, one file per subject.

#include "game/data/KVPlayerParameters.h"

#include <filesystem>
#include <system_error>

#include "engine/base/CCLog.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/files/CCFileWriter.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVStoreCatalogue.h"

using kvdata::Array;
using kvdata::Dict;
using kvengine::CCString;

const char* const KV_THIRD_DEFAULT_KELVO = "kiwa";

namespace {

const char* const kProfileKey = "playerProfile";

// Shares the game data's value object with the record (no operation changes a value in place, so
// the game data is never altered through the profile); a missing value is logged and replaced.
void setShared(Dict* target, const std::string& key, CCString* value, const char* fallback) {
    if (value != nullptr) {
        target->setObject(value, key);
    } else {
        kvengine::logDebugMessage("profile: game data entry without \"%s\"; using \"%s\"", key.c_str(),
                                  fallback);
        kvdata::setText(target, key, fallback);
    }
}

// Place of a default squad member (1 to 3), 0 for any other creature.
int defaultSquadPosition(const std::string& name) {
    if (name == "steev") return 1;
    if (name == "vahine") return 2;
    return name == KV_THIRD_DEFAULT_KELVO ? 3 : 0;
}

// Keeps `path`, the saved-settings file or its last good copy, under the first free one of `aside`,
// "<aside>-2"... before it is replaced, never over what an earlier start kept there (it may be the
// only record of older progress); `keptAs` is the name it got. One that cannot be kept (every name
// taken, a read-only folder) is held against the saves instead, with a log line: none replaces it
// until it can be kept, and the game goes on with the profile in memory. False when nothing was
// kept, for want of a file too.
bool keepSettingsFileAside(const std::string& path, const std::string& aside, std::string& keptAs) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return false;
    if (kvengine::keepFileAside(path.c_str(), aside.c_str(), &keptAs)) return true;
    kvengine::CCUserDefaults::getInstance()->holdAgainstSaves(path, aside);
    kvengine::logDebugMessage("profile: could not keep a copy of \"%s\" as \"%s\"; no save replaces it until "
                              "one can be kept, and the saves go to the other settings file meanwhile",
                              path.c_str(), aside.c_str());
    return false;
}

} // namespace

KVPlayerParameters::KVPlayerParameters() {
    kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
    Dict* stored = kvdata::asDict(defaults->objectForKey(kProfileKey));
    bool fromCopy = false;
    if (stored == nullptr) {
        // Kept aside before the copy's profile is taken in: the first save may come with it.
        keepUnusableSettingsFile(defaults->objectForKey(kProfileKey) != nullptr);
        stored = takeProfileOfTheCopy();
        fromCopy = stored != nullptr;
    }

    bool rebuild = false;
    if (stored == nullptr) {
        rebuild = true;
    } else if (KVGameSetup::getInstance()->getConfigInt("ResetPlayerProfile") != 0) {
        rebuild = true;
        backupStoredProfile(kvdata::intAt(stored, "Version", 0), fromCopy);
    } else if (kvdata::hasKey(stored, "Version") && kvdata::intAt(stored, "Version") < KV_PROFILE_VERSION) {
        rebuild = true;
        backupStoredProfile(kvdata::intAt(stored, "Version"), fromCopy);
    }

    if (rebuild) {
        Dict* fresh = new Dict();
        m_profile.adopt(fresh); // owns the creation reference
        buildDefaultProfile(fresh);
        takeSubDictionaries();
        if (!saveProfile()) kvengine::logDebugMessage("profile: the rebuilt profile could not be saved");
    } else {
        m_profile = stored;
        fillMissingParts();
        takeSubDictionaries();
        openRecordsTheDataOffers();
        // Back under the settings' name at once, as the settings write back a copy that replaces a
        // damaged file.
        if (fromCopy && !saveProfile())
            kvengine::logDebugMessage(
                "profile: the profile taken from the last good copy could not be saved");
    }
    addNewChaptersAndMissions();
    chooseDefaultSquad();
}

void KVPlayerParameters::cleanupBeforeDelete() {
    if (m_observingEndSpeech) kvengine::CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_profile.reset();
    m_chapters.reset();
    m_missions.reset();
    m_creatures.reset();
    m_helmets.reset();
    m_consumables.reset();
    m_treasures.reset();
    m_powerups.reset();
    m_unseenItems.reset();
    m_helpCases.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

void KVPlayerParameters::backupStoredProfile(int storedVersion, bool fromCopy) {
    // The stored profile is about to be replaced: keep the file it came from so that progress is
    // never lost without a copy. That is the last good copy where the settings loaded it in place
    // of a missing or damaged file (it then holds the same bytes as a file written back from it),
    // or where the profile was taken from it.
    kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
    const std::string& path = defaults->path();
    std::error_code error;
    const bool inCopy = fromCopy || defaults->foundDamagedFile() || !std::filesystem::exists(path, error);
    const std::string backup = path + ".v" + std::to_string(storedVersion) + ".bak";
    std::string keptAs;
    if (keepSettingsFileAside(inCopy ? defaults->lastGoodCopyPath() : path, backup, keptAs))
        kvengine::logDebugMessage("profile: replacing a stored profile; the old file is kept as \"%s\"",
                                  keptAs.c_str());
}

void KVPlayerParameters::keepUnusableSettingsFile(bool entryPresent) {
    // A settings file that parsed but gives no profile (a damaged key name, a value of the wrong
    // kind) still holds the player's progress: keep it aside before a save replaces it (with a
    // fresh profile, or the one of the last good copy), as an unreadable file is. Without a file
    // this is simply the first start. A file the settings could not load at all has been kept
    // aside by them already, and what stands under its name now (the last good copy restored, or
    // the damaged file left for want of room) must not be copied over it.
    kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
    if (defaults->foundDamagedFile()) return;
    const std::string path = defaults->path();
    std::string aside;
    if (keepSettingsFileAside(path, path + ".bad", aside))
        kvengine::logDebugMessage("profile: \"%s\" %s; it is kept as \"%s\" before a save replaces it",
                                  path.c_str(),
                                  entryPresent ? "holds a \"playerProfile\" entry that is not a dictionary"
                                               : "holds no \"playerProfile\" entry",
                                  aside.c_str());
}

Dict* KVPlayerParameters::takeProfileOfTheCopy() {
    // A file that loads without a usable profile (an older one put back by hand, one written by
    // another program) beside a last good copy that holds one: the copy is the last save the game
    // made, and its profile the player's progress, which a fresh profile would replace. The
    // settings have kept the copy aside as it was; its profile goes on here, and the saves write
    // the copy first until the profile is whole under both names (a kill between the two leaves it
    // in the copy, where the next start takes it from again).
    kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
    if (kvdata::dictAt(defaults->otherSaveInCopy(), kProfileKey) == nullptr) return nullptr;
    Dict* profile = kvdata::asDict(defaults->takeInFromCopy(kProfileKey));
    kvengine::logDebugMessage("profile: \"%s\" holds no usable profile; the one of its last good copy \"%s\" "
                              "is loaded",
                              defaults->path().c_str(), defaults->lastGoodCopyPath().c_str());
    return profile;
}

void KVPlayerParameters::fillMissingParts() {
    // A stored profile (without "Version", or edited by hand) may lack parts that every operation
    // relies on: build those from the game data, as a new profile would have them.
    auto missing = [this](const char* key) {
        if (kvdata::dictAt(m_profile, key) != nullptr) return false;
        kvengine::logDebugMessage("profile: stored profile lacks \"%s\"; rebuilding that part", key);
        return true;
    };
    if (kvdata::stringAt(m_profile, "pearl_amount") == nullptr) kvdata::setInt(m_profile, "pearl_amount", 0);
    if (missing("ChapiterSolo")) {
        Dict* chapters = kvdata::newDict();
        buildDefaultChapters(chapters);
        m_profile->setObject(chapters, "ChapiterSolo");
    }
    if (missing("MissionSolo")) {
        Dict* missions = kvdata::newDict();
        buildDefaultMissions(kvdata::dictAt(m_profile, "ChapiterSolo"), missions);
        m_profile->setObject(missions, "MissionSolo");
    }
    if (missing("Helmet")) {
        Dict* helmets = kvdata::newDict();
        buildDefaultHelmets(helmets);
        m_profile->setObject(helmets, "Helmet");
    }
    if (missing("Kelvo")) {
        Dict* kelvos = kvdata::newDict();
        buildDefaultKelvos(kelvos);
        m_profile->setObject(kelvos, "Kelvo");
        unlockWornHelmets(m_profile);
    }
    if (missing("Variable")) {
        Dict* consumables = kvdata::newDict();
        buildDefaultConsumables(consumables);
        m_profile->setObject(consumables, "Variable");
    }
    for (const char* key : {"Treasure", "Powerup", "UnseenItems", "HelpCase"}) {
        if (missing(key)) m_profile->setObject(kvdata::newDict(), key);
    }
}

void KVPlayerParameters::takeSubDictionaries() {
    struct Part {
        kvengine::CCRetained<Dict>& field;
        const char* key;
    };
    Part parts[] = {{m_chapters, "ChapiterSolo"}, {m_missions, "MissionSolo"},    {m_creatures, "Kelvo"},
                    {m_helmets, "Helmet"},        {m_consumables, "Variable"},    {m_treasures, "Treasure"},
                    {m_powerups, "Powerup"},      {m_unseenItems, "UnseenItems"}, {m_helpCases, "HelpCase"}};
    for (Part& part : parts) {
        Dict* value = kvdata::dictAt(m_profile, part.key);
        part.field = value;
    }
}

void KVPlayerParameters::chooseDefaultSquad() {
    if (kvdata::countOf(getSelectedKelvos()) != 0) return;
    for (const char* name : {"steev", "vahine", KV_THIRD_DEFAULT_KELVO}) {
        if (getKelvoRecord(name) == nullptr) continue;
        setKelvoSelectedStatus(name, 1);
        setKelvoTurnSpeed(name, defaultSquadPosition(name));
    }
}

bool KVPlayerParameters::saveProfile() {
    if (m_profile == nullptr) {
        kvengine::logDebugMessage("profile: no profile to save");
        return false;
    }
    kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
    defaults->setObject(m_profile, kProfileKey);
    return defaults->save();
}

void KVPlayerParameters::buildDefaultProfile(Dict* profile) {
    if (profile == nullptr) return;
    kvdata::setInt(profile, "Version", KV_PROFILE_VERSION);
    kvdata::setInt(profile, "pearl_amount", getPearlAmount());
    Dict* chapters = kvdata::newDict();
    buildDefaultChapters(chapters);
    profile->setObject(chapters, "ChapiterSolo");
    Dict* missions = kvdata::newDict();
    buildDefaultMissions(chapters, missions);
    profile->setObject(missions, "MissionSolo");
    Dict* helmets = kvdata::newDict();
    buildDefaultHelmets(helmets);
    profile->setObject(helmets, "Helmet");
    Dict* kelvos = kvdata::newDict();
    buildDefaultKelvos(kelvos);
    profile->setObject(kelvos, "Kelvo");
    unlockWornHelmets(profile);
    Dict* consumables = kvdata::newDict();
    buildDefaultConsumables(consumables);
    profile->setObject(consumables, "Variable");
    for (const char* key : {"Treasure", "Powerup", "UnseenItems", "HelpCase"}) {
        profile->setObject(kvdata::newDict(), key);
    }
}

void KVPlayerParameters::unlockWornHelmets(Dict* profile) {
    Dict* kelvos = kvdata::dictAt(profile, "Kelvo");
    Dict* helmets = kvdata::dictAt(profile, "Helmet");
    for (const std::string& name : kvdata::keysOf(kelvos)) {
        Dict* record = kvdata::dictAt(kelvos, name);
        if (kvdata::intAt(record, "status_locked", kLockStatusLocked) != kLockStatusUnlocked) continue;
        Dict* helmet = kvdata::dictAt(helmets, kvdata::textAt(record, "helmet_name"));
        if (helmet != nullptr) kvdata::setInt(helmet, "status_locked", kLockStatusUnlocked);
    }
}

void KVPlayerParameters::buildDefaultChapters(Dict* target) {
    if (target == nullptr) return;
    Dict* chapters = KVGameParameters::getInstance()->getChapters();
    for (const std::string& key : kvdata::keysOf(chapters)) {
        Dict* definition = kvdata::dictAt(chapters, key);
        Dict* record = kvdata::newDict();
        initChapterRecord(record, definition, kvdata::arrayAt(definition, "mission_list"));
        target->setObject(record, key);
    }
}

void KVPlayerParameters::buildDefaultMissions(Dict* chapters, Dict* target) {
    if (target == nullptr) return;
    Dict* definitions = KVGameParameters::getInstance()->getMissionDefinitions();
    for (const std::string& chapter : kvdata::keysOf(chapters)) {
        Dict* chapterDefinitions = kvdata::dictAt(definitions, chapter);
        Dict* records = kvdata::newDict();
        for (const std::string& mission : kvdata::keysOf(chapterDefinitions)) {
            Dict* record = kvdata::newDict();
            initMissionRecord(record, kvdata::dictAt(chapterDefinitions, mission));
            records->setObject(record, mission);
        }
        if (kvdata::countOf(records) > 0) target->setObject(records, chapter);
    }
}

void KVPlayerParameters::buildDefaultHelmets(Dict* target) {
    if (target == nullptr) return;
    Dict* helmets = KVGameParameters::getInstance()->getHelmets();
    for (const std::string& name : kvdata::keysOf(helmets)) {
        Dict* record = kvdata::newDict();
        initHelmetRecord(kvdata::dictAt(helmets, name), record);
        target->setObject(record, name);
    }
}

void KVPlayerParameters::buildDefaultKelvos(Dict* target) {
    if (target == nullptr) return;
    Dict* kelvos = KVGameParameters::getInstance()->getKelvoStatsTable();
    for (const std::string& name : kvdata::keysOf(kelvos)) {
        Dict* definition = kvdata::dictAt(kelvos, name);
        Dict* record = kvdata::newDict();
        initKelvoRecord(name, definition, record);
        initKelvoHelmetName(name, record, definition);
        target->setObject(record, name);
    }
}

void KVPlayerParameters::buildDefaultConsumables(Dict* target) {
    if (KVStoreCatalogue* store = KVStoreCatalogue::shared()) {
        store->fillDefaultConsumables(target);
        return;
    }
    // Without a catalogue the game data's own consumables still get their records.
    if (target == nullptr) return;
    for (const std::string& name : kvdata::keysOf(KVGameParameters::getInstance()->getConsumables())) {
        Dict* record = kvdata::newDict();
        kvdata::setText(record, "amount", "0");
        target->setObject(record, name);
    }
}

void KVPlayerParameters::initChapterRecord(Dict* record, Dict* definition, Array* missionList) {
    if (record == nullptr) return;
    kvdata::setInt(record, "status_played", 0);
    if (missionList != nullptr) record->setObject(missionList, "mission_list");
    setShared(record, "status_locked", kvdata::stringAt(definition, "status_locked"), "1");
}

void KVPlayerParameters::initMissionRecord(Dict* record, Dict* definition) {
    if (record == nullptr) return;
    const std::pair<const char*, int> initial[] = {
        {"status_played", 0},  {"status_completed", 0}, {"max_star", 0},     {"hidden_locked", 1},
        {"surviva_locked", 1}, {"speed_locked", 1},     {"speed_number", 0}, {"turn_score", 0}};
    for (const auto& [key, value] : initial)
        kvdata::setInt(record, key, value);
    setShared(record, "status_locked", kvdata::stringAt(definition, "status_locked"), "1");
}

void KVPlayerParameters::initHelmetRecord(Dict* definition, Dict* record) {
    if (record == nullptr) return;
    setShared(record, "status_locked", kvdata::stringAt(definition, "status_locked"), "1");
}

void KVPlayerParameters::initKelvoRecord(const std::string& name, Dict* definition, Dict* record) {
    if (record == nullptr) return;
    kvdata::setInt(record, "level", 1);
    kvdata::setInt(record, "status_selected", 0);
    kvdata::setText(record, "Variable_name", "");
    kvdata::setInt(record, "turnSpeed", 5);
    setShared(record, "status_locked", kvdata::stringAt(definition, "status_locked"), "1");
    if (CCString* initLevel = kvdata::stringAt(definition, "init_level"))
        record->setObject(initLevel, "level");
    const int position = defaultSquadPosition(name);
    if (position != 0 && KVGameSetup::getInstance()->getConfigInt("DefaultTroops") != 0) {
        kvdata::setInt(record, "status_selected", 1);
        // A squad member needs a place in the squad, or the mission has no spawn point for it.
        kvdata::setInt(record, "turnSpeed", position);
    }
}

void KVPlayerParameters::initKelvoHelmetName(const std::string&, Dict* record, Dict*) {
    kvdata::setText(record, "helmet_name", "");
}

void KVPlayerParameters::addNewChaptersAndMissions() {
    KVGameParameters* data = KVGameParameters::getInstance();
    if (m_chapters != nullptr) {
        Dict* chapters = data->getChapters();
        for (const std::string& key : kvdata::keysOf(chapters)) {
            Dict* definition = kvdata::dictAt(chapters, key);
            if (kvdata::intAt(definition, "status_locked", kLockStatusLocked) != kLockStatusUnlocked)
                continue;
            if (kvdata::hasKey(m_chapters, key)) {
                Dict* held = kvdata::dictAt(m_chapters, key);
                // Nothing in the game locks a chapter once it is open: a record still locked only
                // holds what older game data said, and would keep the chapter shut for good.
                if (held != nullptr &&
                    kvdata::intAt(held, "status_locked", kLockStatusUnlocked) == kLockStatusLocked) {
                    kvengine::logDebugMessage("profile: the chapter %s is open now", key.c_str());
                    kvdata::setInt(held, "status_locked", kLockStatusUnlocked);
                }
                continue;
            }
            Dict* record = kvdata::newDict();
            initChapterRecord(record, definition, kvdata::arrayAt(definition, "mission_list"));
            m_chapters->setObject(record, key);
        }
    }
    if (m_missions != nullptr) {
        Dict* definitions = data->getMissionDefinitions();
        for (const std::string& chapter : kvdata::keysOf(definitions)) {
            Dict* chapterDefinitions = kvdata::dictAt(definitions, chapter);
            Dict* records = kvdata::dictAt(m_missions, chapter);
            const bool newChapter = records == nullptr;
            if (newChapter) records = kvdata::newDict();
            for (const std::string& mission : kvdata::keysOf(chapterDefinitions)) {
                if (kvdata::hasKey(records, mission)) continue;
                if (moveRecordOfRemovedChapter(mission, definitions, records)) continue;
                Dict* record = kvdata::newDict();
                initMissionRecord(record, kvdata::dictAt(chapterDefinitions, mission));
                records->setObject(record, mission);
            }
            if (newChapter) m_missions->setObject(records, chapter);
        }
    }
}

bool KVPlayerParameters::moveRecordOfRemovedChapter(const std::string& mission, Dict* definitions,
                                                    Dict* target) {
    // A mission the game data has moved to another chapter keeps the player's progress: its
    // record under a chapter the data no longer has is taken over instead of starting afresh.
    for (const std::string& chapter : kvdata::keysOf(m_missions)) {
        if (kvdata::hasKey(definitions, chapter)) continue;
        Dict* old = kvdata::dictAt(m_missions, chapter);
        Dict* record = kvdata::dictAt(old, mission);
        if (record == nullptr) continue;
        target->setObject(record, mission); // the target holds it before the old chapter lets go
        old->removeObjectForKey(mission);
        kvengine::logDebugMessage(
            "profile: the mission %s moved out of the chapter %s; its record goes with it", mission.c_str(),
            chapter.c_str());
        return true;
    }
    return false;
}

kvengine::CCObject* KVPlayerParameters::getProfileValue(const std::string& key) {
    return m_profile != nullptr ? m_profile->objectForKey(key) : nullptr;
}

std::string KVPlayerParameters::getLastPlayedMission() {
    return kvdata::textAt(m_profile, "last_played_mission");
}

void KVPlayerParameters::setLastPlayedMission(CCString* name) {
    if (m_profile != nullptr && name != nullptr) m_profile->setObject(name, "last_played_mission");
}

std::string KVPlayerParameters::getLastVisitedKelvo() {
    return kvdata::textAt(m_profile, "last_visited_kelvo");
}

bool KVPlayerParameters::setLastVisitedKelvo(CCString* name) {
    if (m_profile != nullptr && name != nullptr) m_profile->setObject(name, "last_visited_kelvo");
    return saveProfile();
}

float KVPlayerParameters::getMusicVolume() {
    if (m_profile == nullptr) return 1.0f;
    if (kvdata::stringAt(m_profile, "Music_Volume") == nullptr)
        kvdata::setFloat(m_profile, "Music_Volume", 1.0f);
    return kvdata::floatAt(m_profile, "Music_Volume");
}

float KVPlayerParameters::getSfxVolume() {
    if (m_profile == nullptr) return 0.75f;
    if (kvdata::stringAt(m_profile, "SFX_Volume") == nullptr)
        kvdata::setFloat(m_profile, "SFX_Volume", 0.75f);
    return kvdata::floatAt(m_profile, "SFX_Volume");
}

void KVPlayerParameters::setMusicVolume(float volume) {
    kvdata::setFloat(m_profile, "Music_Volume", volume);
}

void KVPlayerParameters::setSfxVolume(float volume) {
    kvdata::setFloat(m_profile, "SFX_Volume", volume);
}

bool KVPlayerParameters::setFavoriteAchievementsManager(int choice) {
    if (m_profile == nullptr) return false;
    Dict* manager = kvdata::dictAt(m_profile, "achievementsManager");
    if (manager == nullptr) {
        manager = kvdata::newDict();
        m_profile->setObject(manager, "achievementsManager");
    }
    kvdata::setInt(manager, "favoriteManager", choice);
    return saveProfile();
}
