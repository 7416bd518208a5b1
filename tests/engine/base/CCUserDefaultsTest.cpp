#include "engine/base/CCUserDefaults.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCString.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCFileWriter.h"

#include <gtest/gtest.h>

#include "support/FaultyDisk.h"
#include "support/TestFiles.h"

#include "UserDefaultsFixture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kvengine;

namespace {

ssize_t failingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

} // namespace

// Test programs run side by side under CTest: each keeps its settings in a folder of its own, never
// in the player's (a shared file made one program's save race another's and fail its test).
TEST(TestProgramDataHome, SettingsOfATestProgramLandInItsOwnFolder) {
    const std::string home = kvtest::programDataHome();
    ASSERT_FALSE(home.empty());
    const char* xdg = getenv("XDG_DATA_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(std::string(xdg), home);
    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(defaults->path(), home + "/Kelvos/SavedSettings.plist");
    defaults->release();
}

TEST_F(UserDefaultsTest, AFirstRunCreatesTheFolderAndASaveReloadsEqual) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(defaults->path(), path);
    EXPECT_TRUE(fs::is_directory(root + "/xdg/Kelvos"));
    EXPECT_EQ(defaults->count(), 0u);
    EXPECT_STREQ(defaults->className(), "CCMutableDictionary");

    auto* profile = new CCMutableDictionary<std::string, CCObject*>();
    profile->setStringForKey("name", "Ana & <Zo\xc3\xab>");
    profile->setIntForKey("pearls", 120);
    auto* missions = new CCMutableArray<CCObject*>();
    missions->addObject(profile); // any nesting survives
    defaults->setObject(profile, "playerProfile");
    defaults->setObject(missions, "history");
    defaults->setStringForKey("other", "kept");
    defaults->setStringForKey("empty", "");
    profile->release();
    missions->release();
    ASSERT_TRUE(defaults->save());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(readBytes(path).find("<plist"), std::string::npos); // stored scrambled
    defaults->release();

    defaults = CCUserDefaults::getInstance();
    auto* reloaded =
        dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(defaults->objectForKey("playerProfile"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(userDefaultsText(reloaded->objectForKey("name")), "Ana & <Zo\xc3\xab>");
    EXPECT_EQ(userDefaultsText(reloaded->objectForKey("pearls")), "120");
    EXPECT_EQ(userDefaultsText(defaults->objectForKey("other")), "kept");
    EXPECT_NE(defaults->objectForKey("history"), nullptr);
    EXPECT_EQ(userDefaultsText(defaults->objectForKey("empty")), ""); // an empty text comes back empty
    defaults->release();
}

TEST_F(UserDefaultsTest, FindsTheDataFolderTheXdgWay) {
    const std::string absolute = root + "/elsewhere";
    const std::string underHome = root + "/home/.local/share/Kelvos/SavedSettings.plist";
    struct Case {
        const char* xdg;  // null: unset
        const char* home; // null: unset
        std::string expected;
    } cases[] = {
        {absolute.c_str(), "/unused", absolute + "/Kelvos/SavedSettings.plist"},
        {nullptr, nullptr, underHome},
        {"relative/path", nullptr, underHome}, // only an absolute path counts
        {"", nullptr, underHome},
        {nullptr, "", "SavedSettings.plist"}, // nothing known: the current directory
    };
    const std::string home = root + "/home";
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home ? c.home : home.c_str(), 1);
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(defaults->path(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        defaults->release();
    }
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsMovedAsideNotOverwritten) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    auto scrambled = [](std::string text) {
        scrambleDataBuffer(reinterpret_cast<unsigned char*>(&text[0]), static_cast<unsigned>(text.size()));
        return text;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not scrambled", "this is not a scrambled property list"},
        // A well-formed document whose root is an array is not a dictionary with the array's
        // first dictionary in it.
        {"array root", scrambled("<plist><array><dict><key>playerProfile</key><dict><key>Version</key>"
                                 "<string>19</string></dict></dict></array></plist>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root + "/xdg");
        fs::create_directories(root + "/xdg/Kelvos");
        std::ofstream(path, std::ios::binary) << c.bytes;
        log.clear();

        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(defaults->count(), 0u);
        EXPECT_EQ(readBytes(path + ".bad"), c.bytes);
        EXPECT_TRUE(logged(".bad"));
        defaults->setStringForKey("fresh", "1");
        EXPECT_TRUE(defaults->save());
        EXPECT_EQ(readBytes(path + ".bad"), c.bytes);
        defaults->release();
    }
}

TEST_F(UserDefaultsTest, AFailedSaveReturnsFalseAndKeepsTheOldFile) {
    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    defaults->setStringForKey("level", "3");
    ASSERT_TRUE(defaults->save());
    const std::string before = readBytes(defaults->path());

    defaults->setStringForKey("level", "4");
    setFileWriteFunction(failingWrite);
    EXPECT_FALSE(defaults->save());
    EXPECT_EQ(readBytes(defaults->path()), before);
    EXPECT_TRUE(logged("old file is kept"));
    setFileWriteFunction(nullptr);
    defaults->release();

    defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(userDefaultsText(defaults->objectForKey("level")), "3");
    defaults->release();
}

TEST_F(UserDefaultsTest, StartingUpRemovesTheTemporariesOfInterruptedSaves) {
    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    defaults->setStringForKey("level", "3");
    ASSERT_TRUE(defaults->save());
    const std::string path = defaults->path();
    defaults->release();
    // Two saves killed before their rename, and a file of the player's that only looks alike.
    for (const char* stale : {".tmp-Ab3dE9", ".tmp-000000"})
        std::ofstream(path + stale, std::ios::binary) << "<plist><dict><key>lev";
    std::ofstream(path + ".backup", std::ios::binary) << "mine";

    defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(userDefaultsText(defaults->objectForKey("level")), "3");
    EXPECT_FALSE(fs::exists(path + ".tmp-Ab3dE9"));
    EXPECT_FALSE(fs::exists(path + ".tmp-000000"));
    EXPECT_EQ(readBytes(path + ".backup"), "mine");
    EXPECT_TRUE(logged("interrupted save"));
    defaults->release();
}

TEST_F(UserDefaultsTest, ASaveThatIsNoRegularFileIsNeitherWaitedOnNorRead) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        // Opening a FIFO for reading would wait for a writer for ever.
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        // Reading a device would never end.
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root + "/xdg");
        fs::create_directories(root + "/xdg/Kelvos");
        c.make(path);
        log.clear();

        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(defaults->count(), 0u);
        EXPECT_TRUE(logged(".bad"));
        // What stood there is kept aside as it was, and the next save makes a real file.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".bad")));
        defaults->setStringForKey("fresh", "1");
        EXPECT_TRUE(defaults->save());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        defaults->release();
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

namespace {

// A played profile: a flipped bit in any of these key names would reset what it holds.
void fillProfile(CCUserDefaults* defaults) {
    auto* profile = new CCMutableDictionary<std::string, CCObject*>();
    profile->setIntForKey("packCount", 7);
    profile->setIntForKey("starsC1M04", 3);
    profile->setStringForKey("Version", "19");
    defaults->setObject(profile, "playerProfile");
    defaults->setStringForKey("language", "fr");
    profile->release();
}

// The whole content, as text, to compare loads.
std::string describe(CCMutableDictionary<std::string, CCObject*>* dictionary) {
    std::string out;
    for (const std::string& key : dictionary->allKeys()) {
        CCObject* value = dictionary->objectForKey(key);
        auto* nested = dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(value);
        out += key + "=" + (nested ? "{" + describe(nested) + "}" : userDefaultsText(value)) + ";";
    }
    return out;
}

// The played profile saved, and the settings let go so that the next instance loads the file:
// false when the save failed. `path` is the file; `content`, when given, what the profile held.
bool saveFilledProfile(std::string& path, std::string* content = nullptr) {
    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    fillProfile(defaults);
    const bool saved = defaults->save();
    path = defaults->path();
    if (content != nullptr) *content = describe(defaults);
    defaults->release();
    return saved;
}

} // namespace

TEST_F(UserDefaultsTest, ADamagedSaveIsKeptAsideAndTheLastGoodCopyLoads) {
    std::string path, expected;
    ASSERT_TRUE(saveFilledProfile(path, &expected));
    const std::string pristine = readBytes(path);
    ASSERT_FALSE(pristine.empty());

    // One bit flipped in every byte of the file in turn (a different bit each time).
    int damaged = 0;
    for (size_t i = 0; i < pristine.size(); ++i) {
        std::string flipped = pristine;
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
        fs::remove(path + ".bad");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped;
        log.clear();

        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(describe(defaults), expected) << "bit " << i % 8 << " of byte " << i;
        if (fs::exists(path + ".bad")) {
            ++damaged;
            EXPECT_EQ(readBytes(path + ".bad"), flipped);
            EXPECT_TRUE(logged("kept as " + path + ".bad"));
            EXPECT_TRUE(logged("loaded the last good copy"));
        }
        defaults->release();
    }
    // Only a flip that unmakes the check's own comment leaves the file loading as an older save.
    EXPECT_GT(damaged, static_cast<int>(pristine.size()) - 40);
}

TEST_F(UserDefaultsTest, ASaveWithoutACheckStillLoads) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    fs::create_directories(root + "/xdg/Kelvos");
    // As saves were written before they carried a check.
    std::string older =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>playerProfile"
        "</key><dict><key>packCount</key><integer>7</integer></dict></dict></plist>\n";
    scrambleDataBuffer(reinterpret_cast<unsigned char*>(&older[0]), static_cast<unsigned>(older.size()));
    std::ofstream(path, std::ios::binary) << older;

    CCUserDefaults* defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(describe(defaults), "playerProfile={packCount=7;};");
    EXPECT_FALSE(fs::exists(path + ".bad"));
    EXPECT_TRUE(log.empty()) << log[0];
    // Its next save carries the check and loads the same.
    ASSERT_TRUE(defaults->save());
    defaults->release();
    defaults = CCUserDefaults::getInstance();
    EXPECT_EQ(describe(defaults), "playerProfile={packCount=7;};");
    defaults->release();
}

namespace {

// The disk a child process or a test runs on (support/FaultyDisk.h).
using Disk = kvtest::FaultyDisk;
using kvtest::FailuresSince;
using kvtest::killedAtTheStep;
using kvtest::OnDisk;

// Entries under the temporary names of saves and copies: files of saves cut short, and a folder that
// stood where the save belongs, left under the new file's temporary name by a stop at the wrong
// instant (a start puts it aside).
size_t temporariesIn(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

} // namespace

// A damaged save with no good copy to load starts the settings empty and is kept aside, where the
// next save cannot overwrite it. A save behind a symbolic link stays behind it: where the disk
// cannot keep the damaged file aside (full, and without hard links), that file stays, and the first
// save on a sound disk keeps it aside before it replaces it (renaming the link away made the next
// save a file of its own in the link's place; the save once replaced the damaged file unkept).
TEST_F(UserDefaultsTest, WithoutAGoodCopyADamagedSaveStartsEmptyButIsKept) {
    std::string path;
    ASSERT_TRUE(saveFilledProfile(path));
    std::string flipped = readBytes(path);
    std::string flippedCopy = flipped;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 4);
    flippedCopy[flippedCopy.size() / 3] = static_cast<char>(flippedCopy[flippedCopy.size() / 3] ^ 4);
    const std::string elsewhere = root + "/elsewhere/SavedSettings.plist";
    // Whether `bytes` are kept under one of the names damaged files are kept under.
    auto keptAside = [&path](const std::string& bytes) {
        for (const char* name : {".bad", ".bad-2", ".bad-3"})
            if (fs::is_regular_file(path + name) && readBytes(path + name) == bytes) return true;
        return false;
    };

    const struct {
        const char* what;
        bool copyDamaged; // else missing
    } cases[] = {{"copy missing", false}, {"copy damaged too", true}};
    const struct {
        const char* what;
        Disk disk;
        bool canKeepACopy;
    } disks[] = {{"a sound disk", {}, true}, {"a full disk without hard links", {ENOSPC, 0, EPERM}, false}};
    for (const auto& c : cases) {
        for (const bool linked : {false, true}) {
            for (const auto& d : disks) {
                SCOPED_TRACE(std::string(c.what) + (linked ? ", a linked save, " : ", a save, ") + d.what);
                const std::string file = linked ? elsewhere : path;
                for (const std::string& folder : {root + "/xdg/Kelvos", root + "/elsewhere"}) {
                    fs::remove_all(folder);
                    fs::create_directories(folder);
                }
                std::ofstream(file, std::ios::binary) << flipped;
                if (linked) fs::create_symlink(elsewhere, path);
                if (c.copyDamaged) std::ofstream(path + ".last-good", std::ios::binary) << flippedCopy;
                log.clear();

                CCUserDefaults* defaults = nullptr;
                {
                    OnDisk playing(d.disk);
                    defaults = CCUserDefaults::getInstance();
                }
                EXPECT_EQ(defaults->count(), 0u);
                // A file of its own is renamed aside where no copy of it can be made.
                const bool keptAtTheStart = d.canKeepACopy || !linked;
                EXPECT_EQ(keptAside(flipped), keptAtTheStart);
                EXPECT_EQ(keptAside(flippedCopy), c.copyDamaged);
                EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), linked);
                EXPECT_TRUE(logged("fail their check"));
                EXPECT_EQ(logged("the link stays"), !keptAtTheStart);
                EXPECT_EQ(logged("the settings start empty"), c.copyDamaged);
                defaults->setStringForKey("fresh", "1");
                EXPECT_TRUE(defaults->save());
                defaults->release();
                EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), linked);
                EXPECT_TRUE(readBytes(file) == readBytes(path + ".last-good"))
                    << "the save, where the link leads";
                EXPECT_TRUE(keptAside(flipped)) << "kept aside by the save at the latest";
                EXPECT_EQ(keptAside(flippedCopy), c.copyDamaged);
            }
        }
    }
}

// A profile recovered from its copy must outlive what may come before the game's next save: the
// program killed, or the disk full so that the save fails. When recovery left no file, the next
// start began a fresh profile without a word, and its first save overwrote the copy.
TEST_F(UserDefaultsTest, ARecoveredProfileOutlivesAKillOrAFullDiskBeforeTheNextSave) {
    std::string path, expected;
    ASSERT_TRUE(saveFilledProfile(path, &expected));
    std::string flipped = readBytes(path);
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 2);

    enum class Then { Killed, DiskFullFromTheStart, DiskFullAtTheSave };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"killed before the next save", Then::Killed},
        {"the disk full from the start", Then::DiskFullFromTheStart},
        {"the disk full at the next save", Then::DiskFullAtTheSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path + ".bad");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped;
        log.clear();

        if (c.then == Then::DiskFullFromTheStart) setFileWriteFunction(failingWrite);
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(describe(defaults), expected) << "recovered from the copy";
        EXPECT_TRUE(logged("loaded the last good copy"));
        if (c.then == Then::DiskFullFromTheStart) {
            // Nothing could be written: the damaged file stays under its name, never none.
            EXPECT_TRUE(readBytes(path) == flipped) << "the damaged file, still there";
            EXPECT_TRUE(readBytes(path + ".bad") == flipped) << "and kept aside";
            EXPECT_TRUE(logged("could not be restored from their last good copy"));
        } else {
            // Back on disk before anything else happens.
            EXPECT_TRUE(readBytes(path) == readBytes(path + ".last-good")) << "the file, as its copy";
        }
        if (c.then != Then::Killed) {
            setFileWriteFunction(failingWrite);
            defaults->setStringForKey("language", "de"); // a change that is lost with the save
            EXPECT_FALSE(defaults->save());
            EXPECT_TRUE(logged("old file is kept"));
        }
        defaults->release(); // the program ends without saving
        setFileWriteFunction(nullptr);
        log.clear();

        // The next start finds the profile (recovering it again where the file could not be
        // written back), and its first save keeps it.
        defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(describe(defaults), expected);
        EXPECT_EQ(logged("loaded the last good copy"), c.then == Then::DiskFullFromTheStart);
        ASSERT_TRUE(defaults->save());
        defaults->release();
        defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(describe(defaults), expected);
        EXPECT_TRUE(readBytes(path) == readBytes(path + ".last-good")) << "the file, as its copy";
        defaults->release();
    }
}

// A recovery from the copy must never leave the save's name empty, whatever stops it: a kill at any
// step, a full disk, a file system without hard links or without an exchange of names, no inode
// left. A start that finds no file begins a fresh profile without a word, and its first save
// overwrites the copy. A save behind a symbolic link is recovered in the file it leads to, and the
// link stays; there the start's first save is stopped at each step as well, and the next start
// clears the temporary files it left beside the link's target. A folder or a FIFO where the save
// belongs gives way to the copy where the disk can do that without emptying the name, else stays.
TEST_F(UserDefaultsTest, ARecoveryStoppedAtAnyStepOrOnAFaultyDiskLeavesTheProfileUnderItsNameAndALinkALink) {
    std::string path, expected;
    ASSERT_TRUE(saveFilledProfile(path, &expected));
    const std::string good = readBytes(path);
    std::string damaged = good;
    damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 2);
    const std::string elsewhere = root + "/elsewhere/SavedSettings.plist";
    fs::create_directories(root + "/elsewhere");

    enum class Save { File, Link, Folder, Fifo };
    const struct {
        const char* what;
        Disk disk;
        bool restored; // the copy's bytes are back under the name at the end
        bool keptAside;
        // Stopped before each step in turn: on a faulty disk the steps up to the failing one are
        // those of a sound disk or of one without hard links, so it runs once to its end.
        bool stoppedAtEachStep;
    } disks[] = {
        {"a sound disk", {}, true, true, true},
        {"a full disk", {ENOSPC, 0, 0}, false, true, false},
        // Only a folder's replacement asks for an exchange of names, and a folder is never linked:
        // for each kind of save this disk plays the one without hard links as well.
        {"neither hard links nor an exchange of names", {0, 0, EPERM, EINVAL}, true, true, true},
        {"a full disk without hard links", {ENOSPC, 0, EPERM}, false, false, false},
        {"no inode left, where no hard link is made either", {0, ENOSPC, ENOSPC}, false, false, false},
    };
    int kills = 0;
    for (const Save save : {Save::File, Save::Link, Save::Folder, Save::Fifo}) {
        const char* saveName = save == Save::File     ? "a save, "
                               : save == Save::Link   ? "a linked save, "
                               : save == Save::Folder ? "a folder, "
                                                      : "a FIFO, ";
        const std::string file = save == Save::Link ? elsewhere : path;
        // What stood under `name` at the start is still there.
        auto standsAt = [save, &damaged](const std::string& name) {
            if (save == Save::Folder) return fs::exists(name + "/inside");
            if (save == Save::Fifo) return fs::is_fifo(fs::symlink_status(name));
            return fs::is_regular_file(name) && readBytes(name) == damaged;
        };
        for (const auto& d : disks) {
            const FailuresSince rowFailures;
            bool killed = false;
            // One step of the row; a fault ends the step, and the row's deepening with it.
            auto stopBefore = [&](int step) {
                killed = false;
                // The damaged save (or a folder or FIFO in its place), its good copy, nothing kept
                // aside, nothing left by an earlier step.
                for (const std::string& folder : {root + "/xdg/Kelvos", root + "/elsewhere"}) {
                    fs::remove_all(folder);
                    fs::create_directories(folder);
                }
                if (save == Save::Folder)
                    fs::create_directories(path + "/inside");
                else if (save == Save::Fifo)
                    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                else
                    std::ofstream(file, std::ios::binary) << damaged;
                if (save == Save::Link) fs::create_symlink(elsewhere, path);
                std::ofstream(path + ".last-good", std::ios::binary | std::ios::trunc) << good;

                Disk disk = d.disk;
                disk.killBeforeStep = step;
                killed = killedAtTheStep(disk, [save] {
                    CCUserDefaults* defaults = CCUserDefaults::getInstance();
                    if (save == Save::Link) (void)defaults->save();
                });
                // Whatever stopped it, the name holds what stood there or the copy's bytes.
                ASSERT_TRUE(fs::exists(fs::symlink_status(path))) << "the name stands empty";
                EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), save == Save::Link);
                const bool restored =
                    fs::is_regular_file(fs::symlink_status(file)) && readBytes(file) == good;
                EXPECT_TRUE(restored || standsAt(file));
                if (!killed) {
                    const bool holdsNoFile = save == Save::Folder || save == Save::Fifo;
                    // A folder cannot be renamed over, and is not moved off its name.
                    EXPECT_EQ(restored, holdsNoFile ? d.disk.write == 0 && d.disk.create == 0 &&
                                                          (save == Save::Fifo || d.disk.exchange == 0)
                                                    : d.restored);
                    EXPECT_EQ(standsAt(path + ".bad"), holdsNoFile ? restored : d.keptAside);
                }
                // The next start on a sound disk has the profile, and its save keeps it where it was;
                // a folder or FIFO that stood under the name is kept aside, even one a stop left
                // under the new file's temporary name.
                CCUserDefaults* defaults = CCUserDefaults::getInstance();
                EXPECT_EQ(describe(defaults), expected);
                EXPECT_TRUE(defaults->save());
                defaults->release();
                EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), save == Save::Link);
                EXPECT_TRUE(readBytes(file) == readBytes(path + ".last-good")) << "the file, as its copy";
                if (save == Save::Folder || save == Save::Fifo) {
                    EXPECT_TRUE(standsAt(path + ".bad")) << "what stood under the name, kept aside";
                }
                EXPECT_EQ(temporariesIn(root + "/xdg/Kelvos"), 0u);
                EXPECT_EQ(temporariesIn(root + "/elsewhere"), 0u);
            };
            for (int step = d.stoppedAtEachStep ? 0 : -1;; ++step) {
                SCOPED_TRACE(saveName + std::string(d.what) + ", stopped before step " +
                             std::to_string(step));
                stopBefore(step);
                if (rowFailures.any() || !killed) break;
                ++kills;
            }
        }
    }
    EXPECT_GT(kills, 30);
}

namespace {

// The player's pearls in the played profile (the profile made when there is none).
void setPearls(CCUserDefaults* defaults, int pearls) {
    auto* profile =
        dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(defaults->objectForKey("playerProfile"));
    if (profile == nullptr) {
        profile = new CCMutableDictionary<std::string, CCObject*>();
        defaults->setObject(profile, "playerProfile");
        profile->release();
    }
    profile->setIntForKey("pearl_amount", pearls);
}

} // namespace

// On a vfat-like disk (neither hard links nor an exchange of names) a folder or a FIFO under the
// save's name cannot be moved off it without leaving the name empty: it stays, and every save lands
// in the copy alone. Once the player removes that entry, the copy holds saves the file never got:
// the next start loads it and says so, and its first save, stopped at any step, leaves that profile
// or the new one. A start that found no file began an empty profile without a word, and its first
// save replaced the copy.
TEST_F(UserDefaultsTest, AProfileSavedOnlyInItsCopyLoadsOnceTheEntryInTheSavesPlaceIsGone) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    const Disk vfat = {0, 0, EPERM, EINVAL};
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        Disk disk;
    } entries[] = {
        {"a folder, on a disk with neither hard links nor an exchange of names",
         [](const std::string& p) { fs::create_directories(p + "/inside"); }, vfat},
        // Neither a hard link nor a FIFO beside it can be made under the name it would be kept as.
        {"a FIFO, on a disk that can give it no second name",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         {0, EPERM, EPERM, 0, ".bad"}},
    };
    std::string earned, onlyCopy;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        // A played profile saved with its copy; then the entry takes the save's place.
        fs::remove_all(root + "/xdg");
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        fillProfile(defaults);
        setPearls(defaults, 4242);
        ASSERT_TRUE(defaults->save());
        defaults->release();
        fs::remove(path);
        entry.make(path);

        // Started and played on the disk: the copy loads, the entry stays, and the saves land in the
        // copy alone.
        {
            OnDisk playing(entry.disk);
            log.clear();
            defaults = CCUserDefaults::getInstance();
            EXPECT_NE(describe(defaults).find("pearl_amount=4242"), std::string::npos);
            EXPECT_TRUE(logged("loaded the last good copy"));
            setPearls(defaults, 5555);
            EXPECT_FALSE(defaults->save()) << "the save's name is taken";
            earned = describe(defaults);
            defaults->release();
        }
        ASSERT_NE(earned.find("pearl_amount=5555"), std::string::npos);
        ASSERT_TRUE(fs::exists(fs::symlink_status(path))) << "the entry stayed";
        onlyCopy = readBytes(path + ".last-good");

        // The player removes the entry; the next start, on the same disk, has what was earned.
        fs::remove_all(path);
        log.clear();
        {
            OnDisk playing(entry.disk);
            defaults = CCUserDefaults::getInstance();
        }
        EXPECT_EQ(describe(defaults), earned);
        EXPECT_TRUE(logged("are missing; loaded their last good copy")) << "a start from the copy is logged";
        defaults->release();
    }

    // From there (the same for either entry) the first save, stopped before each step in turn, leaves
    // what was earned or the save.
    std::string savedAfter = earned;
    savedAfter.replace(savedAfter.find("language=fr"), 11, "language=de");
    int kills = 0;
    const FailuresSince saveFailures;
    for (int step = 0;; ++step) {
        SCOPED_TRACE("the first save stopped before step " + std::to_string(step));
        fs::remove_all(path);
        std::ofstream(path + ".last-good", std::ios::binary | std::ios::trunc) << onlyCopy;
        Disk disk = vfat;
        disk.killBeforeStep = step;
        const bool killed = killedAtTheStep(disk, [] {
            CCUserDefaults* played = CCUserDefaults::getInstance();
            played->setStringForKey("language", "de");
            if (!played->save()) _exit(3);
        });
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        const std::string loaded = describe(defaults);
        defaults->release();
        EXPECT_TRUE(loaded == earned || loaded == savedAfter) << loaded;
        if (!killed) {
            EXPECT_EQ(loaded, savedAfter);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_TRUE(readBytes(path) == readBytes(path + ".last-good")) << "the file, as its copy";
        }
        if (saveFailures.any() || !killed) break;
        ++kills;
    }
    EXPECT_GT(kills, 3);
}

// A missing save is a fresh start only without a copy that loads: a good copy may hold saves the
// file never got, and loads with a log line; a damaged one is named in the log before the settings
// start empty.
TEST_F(UserDefaultsTest, AMissingSaveLoadsItsGoodCopyAndStartsEmptyOnlyWithoutOne) {
    std::string path, played;
    ASSERT_TRUE(saveFilledProfile(path, &played));
    const std::string good = readBytes(path + ".last-good");
    std::string damaged = good;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    const struct {
        const char* what;
        const std::string* copy; // null: none
        const std::string* loads;
        const char* says; // null: nothing
    } cases[] = {
        {"no copy (a first run, or a player who removed both)", nullptr, nullptr, nullptr},
        {"a good copy", &good, &played, "are missing; loaded their last good copy"},
        {"a damaged copy", &damaged, nullptr, "fail their check (damaged on disk); the settings start empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(path + ".last-good");
        if (c.copy) std::ofstream(path + ".last-good", std::ios::binary) << *c.copy;
        log.clear();
        CCUserDefaults* defaults = CCUserDefaults::getInstance();
        EXPECT_EQ(describe(defaults), c.loads ? *c.loads : "");
        if (c.says) {
            EXPECT_TRUE(logged(c.says));
        } else {
            EXPECT_TRUE(log.empty()) << log[0];
        }
        EXPECT_FALSE(fs::exists(path)) << "nothing written before the game saves";
        defaults->release();
    }
}

// A save whose copy did not follow it (a nearly full disk, no inode left, a kill between the two)
// must not leave the older copy to be loaded when that save is damaged later: it would bring back
// an older profile. Whatever the start after the damage loads is the profile the damaged save held,
// or nothing. A player who deletes the save alone gets the copy back at the next start (it may hold
// saves the file never got), and while the file is missing the copy takes each save first: one it
// cannot take is no save at all.
TEST_F(UserDefaultsTest, ACopyThatDidNotFollowItsSaveIsNeverLoadedInItsPlace) {
    const std::string path = root + "/xdg/Kelvos/SavedSettings.plist";
    const struct {
        const char* what;
        bool deleted; // the player deleted the save before playing on
        Disk disk;    // while the next save is made
        bool killEachStep;
        const char* says; // the log line of the save made whole (on a faulty disk)
    } cases[] = {
        {"played on, the copy's write failing on a nearly full disk",
         false,
         {ENOSPC, 0, 0, 0, ".last-good"},
         false,
         "was not written; the save itself was"},
        {"played on, no inode left for the copy",
         false,
         {0, ENOSPC, 0, 0, ".last-good"},
         false,
         "was not written; the save itself was"},
        {"the save deleted, the copy's write failing",
         true,
         {ENOSPC, 0, 0, 0, ".last-good"},
         false,
         "could not take the save first"},
        {"played on, the save stopped at each step", false, {}, true, nullptr},
        {"the save deleted, the next save stopped at each step", true, {}, true, nullptr},
    };
    int kills = 0;
    for (const auto& c : cases) {
        for (int step = c.killEachStep ? 0 : -1;; ++step) {
            SCOPED_TRACE(std::string(c.what) +
                         (c.killEachStep ? ", before step " + std::to_string(step) : ""));
            // An older profile saved with its copy; the player then deletes the save, or plays on.
            fs::remove_all(root + "/xdg");
            std::string unused;
            ASSERT_TRUE(saveFilledProfile(unused));
            if (c.deleted) fs::remove(path);
            auto playAndSave = [] {
                CCUserDefaults* defaults = CCUserDefaults::getInstance();
                defaults->setStringForKey("language", "de");
                const bool done = defaults->save();
                defaults->release();
                return done;
            };
            Disk disk = c.disk;
            disk.killBeforeStep = step;
            bool killed = false;
            if (c.killEachStep) {
                killed = killedAtTheStep(disk, [&playAndSave] {
                    if (!playAndSave()) _exit(3);
                });
            } else {
                OnDisk playing(disk);
                log.clear();
                EXPECT_EQ(playAndSave(), !c.deleted);
                EXPECT_TRUE(logged(c.says));
            }
            // What the save holds now, as a start reads it.
            CCUserDefaults* defaults = CCUserDefaults::getInstance();
            const std::string held = describe(defaults);
            defaults->release();
            if (fs::exists(path)) {
                // Damaged later on.
                std::string damaged = readBytes(path);
                damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 8);
                std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
                log.clear();
                defaults = CCUserDefaults::getInstance();
                const std::string loaded = describe(defaults);
                defaults->release();
                EXPECT_TRUE(loaded == held || loaded.empty()) << "held " << held << ", loaded " << loaded;
                EXPECT_TRUE(logged("fail their check"));
                EXPECT_TRUE(readBytes(path + ".bad") == damaged) << "the damaged save, kept aside";
            }
            if (!killed) break;
            ++kills;
        }
    }
    EXPECT_GT(kills, 10);
}

// A recovery that could not replace the damaged file (a full disk, no inode left) leaves the copy as
// the only whole profile on disk: the first save after it, stopped at any step once the disk has
// room again, must leave the profile as recovered or as saved, never none.
TEST_F(UserDefaultsTest, TheFirstSaveAfterARecoveryThatLeftTheDamagedFileNeverLosesTheProfile) {
    std::string path, recovered;
    ASSERT_TRUE(saveFilledProfile(path, &recovered));
    std::string savedAfter = recovered;
    savedAfter.replace(savedAfter.find("language=fr"), 11, "language=de");
    const std::string good = readBytes(path);
    std::string damaged = good;
    damaged[damaged.size() / 4] = static_cast<char>(damaged[damaged.size() / 4] ^ 16);

    const struct {
        const char* what;
        Disk disk;
    } atRecovery[] = {
        {"a full disk at the recovery", {ENOSPC, 0, 0}},
        {"no inode left at the recovery", {0, ENOSPC, ENOSPC}},
    };
    int kills = 0;
    for (const auto& r : atRecovery) {
        const FailuresSince rowFailures;
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(r.what) + ", the save stopped before step " + std::to_string(step));
            for (const std::string& gone : {path, path + ".bad"})
                fs::remove(gone);
            std::ofstream(path, std::ios::binary) << damaged;
            std::ofstream(path + ".last-good", std::ios::binary | std::ios::trunc) << good;

            const Disk faulty = r.disk;
            const bool killed = killedAtTheStep(Disk{}, [&faulty, step] {
                kvtest::playDisk(faulty);
                CCUserDefaults* defaults = CCUserDefaults::getInstance();
                // Room again, and the game saves; stopped at the step.
                Disk stopping;
                stopping.killBeforeStep = step;
                kvtest::playDisk(stopping);
                defaults->setStringForKey("language", "de");
                if (!defaults->save()) _exit(3);
            });
            CCUserDefaults* defaults = CCUserDefaults::getInstance();
            const std::string loaded = describe(defaults);
            defaults->release();
            EXPECT_TRUE(loaded == recovered || loaded == savedAfter) << loaded;
            if (!killed) {
                EXPECT_EQ(loaded, savedAfter);
                EXPECT_TRUE(readBytes(path) == readBytes(path + ".last-good")) << "the file, as its copy";
            }
            if (rowFailures.any() || !killed) break;
            ++kills;
        }
    }
    EXPECT_GT(kills, 10);
}
