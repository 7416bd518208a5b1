// No damaged save is ever destroyed. A save or its last good copy that does not load, or a copy that
// holds another save than the file, is kept aside under a free name ("SavedSettings.plist.bad", else
// ".bad-2", ".bad-3", ...) before anything replaces or removes it; where it cannot be kept aside it
// stays where it is, and the saves go elsewhere or are refused. Whatever an earlier start kept aside
// is never removed nor overwritten.

#include "engine/base/CCUserDefaults.h"
#include "engine/files/CCFileWriter.h"

#include "support/FaultyDisk.h"

#include "UserDefaultsFixture.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kvengine;

namespace {

// What a case puts under a name of the settings folder before the start.
enum class Stand {
    GoodSave,      // a whole save, as the game writes it
    OtherSave,     // another whole save, as a file put back by hand leaves beside it
    DamagedSave,   // that save with one bit flipped
    DamagedCopy,   // that save with another bit flipped
    OlderDamage,   // a file an earlier start kept aside (it holds its own name)
    PlayersFolder, // a folder with a file of the player's in it
    Fifo,
    DanglingLink,      // a symbolic link that leads nowhere
    LinkToDamagedSave, // a symbolic link to the damaged save, kept in another folder
};

// The folder the settings live in, besides the entries.
enum class SettingsFolder {
    Writable,
    EveryAsideNameTaken, // all the names a damaged file can be kept under hold earlier damage
    ReadOnly,
};

struct Placed {
    const char* name; // after "SavedSettings.plist"
    Stand stand;
};

// The system's answer to every change in a read-only folder. The test may run as root, whom the
// folder's mode does not stop, so the steps are failed as the system fails them for a player.
int readOnlyFolderStep(CCFileStep step, const char*) {
    return step == CCFileStep::Write || step == CCFileStep::Sync ? 0 : EACCES;
}

struct ReadOnly {
    explicit ReadOnly(const std::string& folder) : m_folder(folder) {
        chmod(m_folder.c_str(), 0555);
        setFileFaultHook(readOnlyFolderStep);
    }
    ~ReadOnly() {
        setFileFaultHook(nullptr);
        chmod(m_folder.c_str(), 0755);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    std::string m_folder;
};

// Every regular file below the folders (links not followed), path -> bytes.
std::map<std::string, std::string> regularFilesBelow(const std::vector<std::string>& folders) {
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (fs::is_regular_file(it->symlink_status()))
                files[it->path().string()] = readBytes(it->path().string());
    }
    return files;
}

// What stands under each name of the folder that is no regular file: "folder", "FIFO", "link to X".
std::map<std::string, std::string> otherEntriesIn(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status))
            entries[entry.path().string()] = "folder";
        else if (fs::is_fifo(status))
            entries[entry.path().string()] = "FIFO";
        else if (fs::is_symlink(status))
            entries[entry.path().string()] = "link to " + fs::read_symlink(entry.path()).string();
    }
    return entries;
}

// Whether a line names `path` itself, not a longer name that begins with it (".bad" is not ".bad-2").
bool namesPath(const std::string& line, const std::string& path) {
    for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + 1)) {
        const size_t end = at + path.size();
        auto partOfAName = [&line](size_t i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            return std::isalnum(c) || c == '-' || c == '_';
        };
        if (end == line.size() ||
            !(partOfAName(end) || (line[end] == '.' && end + 1 < line.size() && partOfAName(end + 1))))
            return true;
    }
    return false;
}

} // namespace

// For each way the folder can stand, the settings start and save once. Every damaged byte sequence
// (or other save) that stood in the folder must still stand somewhere, unchanged; one found at this
// start must be named in the log where it now stands (the entry of the settings folder that holds
// it, or a link there that leads to it); what earlier starts kept aside stands as it was. The
// earlier code removed an earlier ".bad" to make room (or failed on a folder there and let the save
// overwrite the damaged file), and the first save removed a damaged copy that no start had kept
// aside, or a copy holding another save than the file.
TEST_F(UserDefaultsTest, NoDamagedSaveOrCopyIsEverDestroyed) {
    // The bytes of a save holding `pearls`.
    auto savedWith = [](const char* pearls) {
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        defaults->setStringForKey("pearls", pearls);
        EXPECT_TRUE(defaults->save());
        std::string bytes = readBytes(defaults->path());
        defaults->release();
        return bytes;
    };
    const std::string good = savedWith("120");
    const std::string other = savedWith("4242");
    ASSERT_GT(good.size(), 64u);
    std::string damagedSave = good, damagedCopy = good;
    damagedSave[good.size() / 2] = static_cast<char>(damagedSave[good.size() / 2] ^ 4);
    damagedCopy[good.size() / 3] = static_cast<char>(damagedCopy[good.size() / 3] ^ 32);

    const Placed saveDamaged = {"", Stand::DamagedSave};
    const Placed copyGood = {".last-good", Stand::GoodSave};
    const Placed saveGood = {"", Stand::GoodSave};
    const Placed copyDamaged = {".last-good", Stand::DamagedCopy};
    const Placed saveLinked = {"", Stand::LinkToDamagedSave};
    const Placed copyOther = {".last-good", Stand::OtherSave};
    const struct {
        const char* what;
        std::vector<Placed> entries;
        SettingsFolder folder;
        bool saves;                      // the save succeeds
        bool loadsProfile;               // the start loads the good profile
        std::vector<const char*> keptAs; // names taken by what this start keeps aside
        const char* says = nullptr;      // a log line this case must write (null: none in particular)
    } cases[] = {
        {"the save damaged, the copy good",
         {saveDamaged, copyGood},
         SettingsFolder::Writable,
         true,
         true,
         {".bad"}},
        {"the save damaged, the copy good, .bad an earlier damaged file",
         {saveDamaged, copyGood, {".bad", Stand::OlderDamage}},
         SettingsFolder::Writable,
         true,
         true,
         {".bad-2"}},
        {"the save damaged, the copy good, .bad a folder",
         {saveDamaged, copyGood, {".bad", Stand::PlayersFolder}},
         SettingsFolder::Writable,
         true,
         true,
         {".bad-2"}},
        {"the save damaged, the copy good, .bad a file and .bad-2 a FIFO",
         {saveDamaged, copyGood, {".bad", Stand::OlderDamage}, {".bad-2", Stand::Fifo}},
         SettingsFolder::Writable,
         true,
         true,
         {".bad-3"}},
        {"the save damaged, no copy, .bad a folder",
         {saveDamaged, {".bad", Stand::PlayersFolder}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2"}},
        {"the save damaged, no copy, .bad a FIFO",
         {saveDamaged, {".bad", Stand::Fifo}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2"}},
        {"the save damaged, no copy, .bad a dangling link",
         {saveDamaged, {".bad", Stand::DanglingLink}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2"}},
        {"the save damaged, no copy, .bad a file and .bad-2 a folder",
         {saveDamaged, {".bad", Stand::OlderDamage}, {".bad-2", Stand::PlayersFolder}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-3"}},
        {"the save damaged behind a link, no copy, .bad a file",
         {saveLinked, {".bad", Stand::OlderDamage}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2"}},
        {"a folder in the save's place, the copy good, .bad a file",
         {{"", Stand::PlayersFolder}, copyGood, {".bad", Stand::OlderDamage}},
         SettingsFolder::Writable,
         true,
         true,
         {".bad-2"}},
        {"the copy damaged, the save missing",
         {copyDamaged},
         SettingsFolder::Writable,
         true,
         false,
         {".bad"}},
        {"the copy damaged, the save missing, .bad a folder",
         {copyDamaged, {".bad", Stand::PlayersFolder}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2"}},
        {"the copy damaged, the save good",
         {saveGood, copyDamaged},
         SettingsFolder::Writable,
         true,
         true,
         {".bad"}},
        {"both damaged",
         {saveDamaged, copyDamaged},
         SettingsFolder::Writable,
         true,
         false,
         {".bad", ".bad-2"}},
        {"both damaged, .bad a dangling link",
         {saveDamaged, copyDamaged, {".bad", Stand::DanglingLink}},
         SettingsFolder::Writable,
         true,
         false,
         {".bad-2", ".bad-3"}},
        {"the save good, the copy another save",
         {saveGood, copyOther},
         SettingsFolder::Writable,
         true,
         true,
         {".bad"}},
        {"the save good, the copy another save, .bad an earlier damaged file",
         {saveGood, copyOther, {".bad", Stand::OlderDamage}},
         SettingsFolder::Writable,
         true,
         true,
         {".bad-2"}},
        // Nowhere to keep a damaged file: it stays, and the save goes to the name that holds nothing
        // to keep; where both do, there is no save.
        {"the save damaged, the copy good, every aside name taken",
         {saveDamaged, copyGood},
         SettingsFolder::EveryAsideNameTaken,
         true,
         true,
         {},
         "no free name"},
        {"the save damaged, no copy, every aside name taken",
         {saveDamaged},
         SettingsFolder::EveryAsideNameTaken,
         true,
         false,
         {},
         "no free name"},
        {"the save damaged behind a link, no copy, every aside name taken",
         {saveLinked},
         SettingsFolder::EveryAsideNameTaken,
         true,
         false,
         {},
         "no free name"},
        {"the copy damaged, the save good, every aside name taken",
         {saveGood, copyDamaged},
         SettingsFolder::EveryAsideNameTaken,
         true,
         true,
         {},
         "no free name"},
        {"the save good, the copy another save, every aside name taken",
         {saveGood, copyOther},
         SettingsFolder::EveryAsideNameTaken,
         true,
         true,
         {},
         "no free name"},
        {"the copy damaged, the save missing, every aside name taken",
         {copyDamaged},
         SettingsFolder::EveryAsideNameTaken,
         true,
         false,
         {},
         "no free name"},
        {"both damaged, every aside name taken",
         {saveDamaged, copyDamaged},
         SettingsFolder::EveryAsideNameTaken,
         false,
         false,
         {},
         "are not saved"},
        {"the save damaged, the copy good, a read-only folder",
         {saveDamaged, copyGood},
         SettingsFolder::ReadOnly,
         false,
         true,
         {}},
        {"the copy damaged, the save good, a read-only folder",
         {saveGood, copyDamaged},
         SettingsFolder::ReadOnly,
         false,
         true,
         {}},
        {"the save good, the copy another save, a read-only folder",
         {saveGood, copyOther},
         SettingsFolder::ReadOnly,
         false,
         true,
         {}},
        {"both damaged, a read-only folder",
         {saveDamaged, copyDamaged},
         SettingsFolder::ReadOnly,
         false,
         false,
         {}},
    };

    const std::string folder = root + "/xdg/Kelvos";
    const std::string path = folder + "/SavedSettings.plist";
    const std::string elsewhere = root + "/elsewhere";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& gone : {root + "/xdg", elsewhere})
            fs::remove_all(gone);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        for (const Placed& p : c.entries) {
            const std::string name = path + p.name;
            switch (p.stand) {
            case Stand::GoodSave:
                std::ofstream(name, std::ios::binary) << good;
                break;
            case Stand::OtherSave:
                std::ofstream(name, std::ios::binary) << other;
                break;
            case Stand::DamagedSave:
                std::ofstream(name, std::ios::binary) << damagedSave;
                break;
            case Stand::DamagedCopy:
                std::ofstream(name, std::ios::binary) << damagedCopy;
                break;
            case Stand::OlderDamage:
                std::ofstream(name, std::ios::binary) << "damage kept earlier as " << name;
                break;
            case Stand::PlayersFolder:
                fs::create_directories(name);
                std::ofstream(name + "/notes", std::ios::binary) << "the player's notes in " << name;
                break;
            case Stand::Fifo:
                ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
                break;
            case Stand::DanglingLink:
                fs::create_symlink(elsewhere + "/gone", name);
                break;
            case Stand::LinkToDamagedSave:
                std::ofstream(elsewhere + "/SavedSettings.plist", std::ios::binary) << damagedSave;
                fs::create_symlink(elsewhere + "/SavedSettings.plist", name);
                break;
            }
        }
        if (c.folder == SettingsFolder::EveryAsideNameTaken) {
            for (int n = 1; n <= kAsideNameCount; ++n) {
                const std::string name = path + ".bad" + (n == 1 ? "" : "-" + std::to_string(n));
                std::ofstream(name, std::ios::binary) << "damage kept earlier as " << name;
            }
        }
        const auto filesBefore = regularFilesBelow({folder, elsewhere});
        const auto othersBefore = otherEntriesIn(folder);
        log.clear();

        bool saveDone = false;
        {
            std::unique_ptr<ReadOnly> readOnly;
            if (c.folder == SettingsFolder::ReadOnly) readOnly = std::make_unique<ReadOnly>(folder);
            CCUserDefaults* defaults = CCUserDefaults::getInstance();
            EXPECT_EQ(userDefaultsText(defaults->objectForKey("pearls")),
                      c.loadsProfile ? "120" : "<missing>");
            defaults->setStringForKey("fresh", "1");
            saveDone = defaults->save();
            defaults->release();
        }
        std::string trail = "\nthe log:";
        for (const std::string& line : log)
            trail += "\n  " + line;
        EXPECT_EQ(saveDone, c.saves) << trail;

        const auto filesAfter = regularFilesBelow({folder, elsewhere});
        // The names the log may give a file by: the entry of the settings folder that holds it, and
        // any link there that leads to it.
        auto namesOf = [&](const std::string& file) {
            std::vector<std::string> names;
            if (file.compare(0, folder.size() + 1, folder + "/") == 0) {
                const size_t slash = file.find('/', folder.size() + 1);
                names.push_back(slash == std::string::npos ? file : file.substr(0, slash));
            } else {
                names.push_back(file);
            }
            for (const auto& entry : fs::directory_iterator(folder)) {
                std::error_code ec;
                if (entry.is_symlink() && fs::equivalent(entry.path(), file, ec))
                    names.push_back(entry.path().string());
            }
            return names;
        };
        auto logNames = [&](const std::string& file) {
            for (const std::string& name : namesOf(file))
                for (const std::string& line : log)
                    if (namesPath(line, name)) return true;
            return false;
        };
        for (const auto& [was, bytes] : filesBefore) {
            if (bytes == good) continue;
            const bool keptEarlier = was.compare(0, path.size() + 4, path + ".bad") == 0;
            if (keptEarlier) {
                const auto now = filesAfter.find(was);
                EXPECT_TRUE(now != filesAfter.end() && now->second == bytes)
                    << was << ", kept earlier, changed" << trail;
                continue;
            }
            std::vector<std::string> standsAt;
            for (const auto& [file, content] : filesAfter)
                if (content == bytes) standsAt.push_back(file);
            EXPECT_FALSE(standsAt.empty()) << "the damaged bytes of " << was << " are lost" << trail;
            bool named = false;
            for (const std::string& file : standsAt)
                named = named || logNames(file);
            EXPECT_TRUE(named) << "the log does not say where the damaged bytes of " << was << " are"
                               << trail;
        }
        for (const auto& [name, what] : othersBefore) {
            if (name.compare(0, path.size() + 4, path + ".bad") != 0) continue;
            const auto now = otherEntriesIn(folder);
            const auto at = now.find(name);
            EXPECT_TRUE(at != now.end() && at->second == what)
                << name << ", kept earlier as a " << what << trail;
        }
        for (const char* name : c.keptAs) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(path + name)) && !filesBefore.count(path + name) &&
                        !othersBefore.count(path + name))
                << "nothing new kept as " << path + name << trail;
        }
        if (c.says) {
            EXPECT_TRUE(logged(c.says)) << "no line says \"" << c.says << "\"" << trail;
        }

        // The save made is what the next start loads.
        if (saveDone) {
            CCUserDefaults* defaults = CCUserDefaults::getInstance();
            EXPECT_EQ(userDefaultsText(defaults->objectForKey("fresh")), "1");
            defaults->release();
        }
    }
}

// On a full disk without hard links, where nothing can be kept aside but by a copy of its bytes, a
// save that fails for want of room leaves each name holding what it held, and the next start, with
// room made, loads what this one did. Before, the save moved a copy holding another save, or one a
// caller held, off its name to keep it aside, or the file a caller held, and then failed: the next
// start found neither them nor the save.
TEST_F(UserDefaultsTest, ASaveThatFailsForWantOfRoomLeavesEveryNameAsItStood) {
    const std::string folder = root + "/xdg/Kelvos";
    // The bytes of a save holding `pearls`.
    auto savedWith = [&folder](const char* pearls) {
        fs::remove_all(folder);
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        auto* profile = new CCMutableDictionary<std::string, CCObject*>();
        profile->setStringForKey("pearl_amount", pearls);
        defaults->setObject(profile, "playerProfile");
        profile->release();
        EXPECT_TRUE(defaults->save());
        const std::string bytes = readBytes(defaults->path());
        defaults->release();
        return bytes;
    };
    const std::string save = savedWith("4242"), otherSave = savedWith("17");
    enum class Held { Nothing, File, Copy };
    const struct {
        const char* what;
        const std::string& copy;
        Held held; // by a caller, after the start
    } cases[] = {
        {"a copy holding another save", otherSave, Held::Nothing},
        {"the file held by a caller", save, Held::File},
        {"the copy held by a caller", save, Held::Copy},
    };
    int rooms = 0;
    for (const auto& c : cases) {
        // Every room from none up to less than one save.
        for (long long room = 0; room < static_cast<long long>(save.size()); room += 23) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(room) + " bytes free");
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string path = folder + "/SavedSettings.plist";
            std::ofstream(path, std::ios::binary) << save;
            std::ofstream(path + ".last-good", std::ios::binary) << c.copy;
            log.clear();
            std::string loaded;
            {
                kvtest::OnDisk playing(kvtest::fullWithoutLinks(folder.c_str(), room));
                CCUserDefaults* defaults = CCUserDefaults::getInstance();
                loaded = userDefaultsText(dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(
                                              defaults->objectForKey("playerProfile"))
                                              ->objectForKey("pearl_amount"));
                if (c.held == Held::File) defaults->holdAgainstSaves(path, path + ".held");
                if (c.held == Held::Copy) defaults->holdAgainstSaves(path + ".last-good", path + ".held");
                defaults->setStringForKey("language", "de");
                EXPECT_FALSE(defaults->save());
                defaults->release();
            }
            ++rooms;
            EXPECT_TRUE(readBytes(path) == save) << "the file is gone or changed";
            EXPECT_TRUE(readBytes(path + ".last-good") == c.copy) << "the copy is gone or changed";
            CCUserDefaults* defaults = CCUserDefaults::getInstance();
            auto* profile = dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(
                defaults->objectForKey("playerProfile"));
            EXPECT_EQ(profile != nullptr ? userDefaultsText(profile->objectForKey("pearl_amount")) : "<none>",
                      loaded);
            defaults->release();
        }
    }
    EXPECT_GT(rooms, 3 * 10);
}
