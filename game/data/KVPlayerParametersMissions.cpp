// Player profile: chapter and mission records, stars and the best speed margin.

#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"

using kvdata::Array;
using kvdata::Dict;
using kvengine::CCString;

namespace {

// The object text is wrapped in a new string object and sent with no user data.
void post(CCString* name, const std::string& objectText) {
    kvengine::CCNotificationCenter::getInstance()->postNotification(name, kvdata::newString(objectText),
                                                                    nullptr);
}

// A star lock counts as still locked when stored as "YES" or as a non-zero number.
bool starLocked(Dict* record, const char* key) {
    // A missing key defaults to "1", so a star without an entry counts as locked. "0" or "NO" give
    // 0 and read as unlocked; "2" reads as locked.
    const std::string text = kvdata::textAt(record, key, "1");
    return text == "YES" || atoi(text.c_str()) != 0;
}

} // namespace

Dict* KVPlayerParameters::getMissionRecord(const std::string& mission, const std::string& chapter) {
    // Looks up the chapter's dictionary first, then the mission inside it.
    return kvdata::dictAt(kvdata::dictAt(m_missions, chapter), mission);
}

Dict* KVPlayerParameters::getChapterMissionRecords(const std::string& chapter) {
    return kvdata::dictAt(m_missions, chapter);
}

Dict* KVPlayerParameters::getChapterRecord(const std::string& chapter) {
    return kvdata::dictAt(m_chapters, chapter);
}

Array* KVPlayerParameters::getChapterMissionList(const std::string& chapter) {
    return kvdata::arrayAt(getChapterRecord(chapter), "mission_list");
}

int KVPlayerParameters::getMissionLockStatus(const std::string& mission, const std::string& chapter) {
    // A missing mission or a missing key both yield kLockStatusLocked.
    return kvdata::intAt(getMissionRecord(mission, chapter), "status_locked", kLockStatusLocked);
}

int KVPlayerParameters::getMissionSpeedLock(const std::string& mission, const std::string& chapter) {
    Dict* record = getMissionRecord(mission, chapter);
    // -1 tells a missing mission apart from a mission with no speed_locked entry, which reads as 1
    // (locked).
    return record != nullptr ? kvdata::intAt(record, "speed_locked", 1) : -1;
}

int KVPlayerParameters::getMissionSurvivalLock(const std::string& mission, const std::string& chapter) {
    Dict* record = getMissionRecord(mission, chapter);
    // The key is spelled "surviva_locked" as stored; the star counting and setMissionSurvivalLock
    // use the same spelling.
    return record != nullptr ? kvdata::intAt(record, "surviva_locked", 1) : -1;
}

int KVPlayerParameters::getMissionHiddenLock(const std::string& mission, const std::string& chapter) {
    Dict* record = getMissionRecord(mission, chapter);
    return record != nullptr ? kvdata::intAt(record, "hidden_locked", 1) : -1;
}

CCString* KVPlayerParameters::getChapterStarsText(CCString* chapter) {
    const std::string chapterName = kvdata::textOf(chapter);
    Array* list = getChapterMissionList(chapterName);
    // A chapter without a mission list gives "0/0".
    const unsigned missions = list != nullptr ? list->count() : 0;
    int earned = 0;
    for (unsigned i = 0; i < missions; ++i) {
        // A mission without a record has earned nothing.
        Dict* record = getMissionRecord(kvdata::textOf(list, i), chapterName);
        // The mission still counts toward the total of three stars per mission.
        if (record == nullptr) continue;
        for (const char* key : {"hidden_locked", "speed_locked", "surviva_locked"}) {
            if (!starLocked(record, key)) ++earned;
        }
    }
    // Each listed mission is worth three stars. For example, 4 missions with 5 unlocked stars give
    // "5/12".
    return kvdata::newString(std::to_string(earned) + "/" + std::to_string(3 * missions));
}

void KVPlayerParameters::setMissionValue(const std::string& mission, const std::string& chapter,
                                         const char* key, int value) {
    kvdata::setInt(getMissionRecord(mission, chapter), key, value);
}

void KVPlayerParameters::setMissionLockStatus(const std::string& mission, const std::string& chapter,
                                              int status) {
    setMissionValue(mission, chapter, "status_locked", status);
}

void KVPlayerParameters::setMissionPlayed(const std::string& mission, const std::string& chapter) {
    Dict* record = getMissionRecord(mission, chapter);
    if (record == nullptr) return;
    // The notification is posted only on the first change from 0 to 1, so replaying a mission does
    // not post it again.
    if (kvdata::intAt(record, "status_played") == 0) post(EVENT_MISSION_SET_STATUS_PLAYED, mission);
    kvdata::setInt(record, "status_played", 1);
}

void KVPlayerParameters::setMissionCompleted(const std::string& mission, const std::string& chapter) {
    setMissionValue(mission, chapter, "status_completed", 1);
}

void KVPlayerParameters::setMissionStar(const std::string& mission, const std::string& chapter,
                                        const char* key, int locked, CCString* notification) {
    Dict* record = getMissionRecord(mission, chapter);
    if (record == nullptr) return;
    // The new lock value is stored before the recount so that this star is included.
    kvdata::setInt(record, key, locked);
    // The world map draws "max_star" stars under the mission's bubble: keep it the count of the
    // stars earned, or the map never shows a won mission's stars.
    int earned = 0;
    // Only stars whose stored text is exactly "0" count here; a missing key counts as not earned.
    for (const char* star : {"hidden_locked", "surviva_locked", "speed_locked"})
        if (kvdata::textAt(record, star) == "0") ++earned;
    kvdata::setInt(record, "max_star", earned);
    // Listeners celebrate a star: writing "locked" is not news.
    if (locked == 0) post(notification, chapter);
}

void KVPlayerParameters::setMissionSpeedLock(const std::string& mission, const std::string& chapter,
                                             int locked) {
    // Each of the three star setters pairs its record key with its own unlock notification.
    setMissionStar(mission, chapter, "speed_locked", locked, EVENT_STAR_SPEED_UNLOCKED);
}

void KVPlayerParameters::setMissionSurvivalLock(const std::string& mission, const std::string& chapter,
                                                int locked) {
    setMissionStar(mission, chapter, "surviva_locked", locked, EVENT_STAR_SURVIVAL_UNLOCKED);
}

void KVPlayerParameters::setMissionHiddenLock(const std::string& mission, const std::string& chapter,
                                              int locked) {
    setMissionStar(mission, chapter, "hidden_locked", locked, EVENT_STAR_HIDDEN_UNLOCKED);
}

void KVPlayerParameters::updateTurnScore(const std::string& mission, const std::string& chapter,
                                         int turnsUsed) {
    Dict* record = getMissionRecord(mission, chapter);
    if (record == nullptr) return;
    const int old = kvdata::intAt(record, "turn_score");
    Dict* definition = KVGameParameters::getInstance()->findMissionDefinition(mission);
    // The score is the allowed turns minus the turns used. For example, with 10 allowed and 7 used
    // the candidate is 3. It is stored only when it beats the old value, so the best margin is
    // kept.
    const int candidate = kvdata::intAt(definition, "speedStar_number") - turnsUsed;
    if (old < candidate) kvdata::setInt(record, "turn_score", candidate);
}

void KVPlayerParameters::setChapterPlayed(const std::string& chapter) {
    // Writes into the chapter's record as looked up by name.
    kvdata::setInt(getChapterRecord(chapter), "status_played", 1);
}

void KVPlayerParameters::setChapterCompleted(const std::string& chapter) {
    kvdata::setInt(getChapterRecord(chapter), "status_completed", 1);
}
