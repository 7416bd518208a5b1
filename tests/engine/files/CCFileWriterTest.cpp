#include "engine/files/CCFileWriter.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kvengine;
using kvtest::TempDir;

namespace {

// Writes a few bytes, then fails as a full disk would.
ssize_t failAfterFewBytes(int fd, const void* data, size_t size) {
    static int calls = 0;
    if (++calls % 2 == 1) return ::write(fd, data, size < 3 ? size : 3);
    errno = ENOSPC;
    return -1;
}

size_t entriesIn(const std::string& folder) {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

struct RestoreWriter {
    ~RestoreWriter() { setFileWriteFunction(nullptr); }
};

} // namespace

TEST(WriteFileAtomically, CreatesAndReplacesFiles) {
    TempDir dir;
    std::string path = dir.file("save.plist");
    ASSERT_TRUE(writeFileAtomically(path.c_str(), "first", 5));
    EXPECT_EQ(kvtest::readBytes(path), "first");
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(path.c_str(), "second version", 14));
    EXPECT_EQ(kvtest::readBytes(path), "second version");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u); // the old file's mode is kept
    ASSERT_TRUE(writeFileAtomically(path.c_str(), "", 0));
    EXPECT_EQ(kvtest::readBytes(path), "");
    EXPECT_EQ(entriesIn(dir.path()), 1u); // no temporary file left behind
}

// A failed write leaves what was there and says what that is: the old file byte for byte, or
// no file at all where there was none (the log once spoke of an old file that never existed).
TEST(WriteFileAtomically, AFailedWriteLeavesWhatWasThereAndSaysWhat) {
    const std::string old(10000, 'o');
    const struct {
        const char* what;
        bool oldFile;
        const char* name; // below the test's folder
        const char* said;
    } cases[] = {
        {"the write fails over an old file", true, "save.plist", "; the old file is kept"},
        {"the write fails where no file was", false, "save.plist",
         "; no file is left, as there was none before"},
        {"no temporary in a missing folder", false, "missing/save.plist",
         "(creating a temporary file failed: No such file or directory); no file is left, as there was none "
         "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RestoreWriter restore;
        const std::string path = dir.file(c.name);
        if (c.oldFile) kvtest::writeBytes(path, old);
        setFileWriteFunction(failAfterFewBytes);
        const std::string replacement(20000, 'n');
        kvtest::LogCapture log;
        EXPECT_FALSE(writeFileAtomically(path.c_str(), replacement.data(), replacement.size()));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("cannot save " + path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.said), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.contains("old file is kept"), c.oldFile) << log.lines[0];
        if (c.oldFile)
            EXPECT_EQ(kvtest::readBytes(path), old);
        else
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        EXPECT_EQ(entriesIn(dir.path()), c.oldFile ? 1u : 0u) << "no temporary file left behind";
    }
}

TEST(WriteFileAtomically, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("folder"));
    for (std::string path :
         {std::string("/dev/full"), dir.file("folder"), dir.file("no/such/folder/x"), std::string()}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeFileAtomically(path.c_str(), "data", 4)) << path;
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << path;
    }
    struct stat info;
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)); // the device is still there
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

TEST(WriteFileAtomically, ReplacesTheTargetOfASymbolicLink) {
    TempDir dir;
    kvtest::writeBytes(dir.file("real.plist"), "old");
    std::filesystem::create_symlink(dir.file("real.plist"), dir.file("link.plist"));
    ASSERT_TRUE(writeFileAtomically(dir.file("link.plist").c_str(), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.plist")));
    EXPECT_EQ(kvtest::readBytes(dir.file("real.plist")), "new");
}

TEST(RemoveStaleTemporaryFiles, RemovesOnlyTheTemporariesOfThatFile) {
    TempDir dir;
    const std::string path = dir.file("save.plist");
    kvtest::writeBytes(path, "current");
    // What a save killed between creating its temporary and renaming it leaves behind.
    std::string made = path + ".tmp-XXXXXX";
    int fd = mkstemp(&made[0]);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "half", 4), 4);
    close(fd);
    kvtest::writeBytes(path + ".tmp-a1B2c3", "");
    struct Kept {
        const char* name;
        bool folder;
    } kept[] = {
        {"save.plist.bad", false},         {"save.plist.backup", false},
        {"save.plist.v18.bak", false},     {"save.plist.tmp-abc12", false},
        {"save.plist.tmp-abc-12", false},  {"save.plist.tmp-abcdefg", false},
        {"other.plist.tmp-abc123", false}, {"xsave.plist.tmp-abc123", false},
        {"save.plist.tmp-Zz9Zz9", true},
    };
    for (const Kept& k : kept) {
        if (k.folder)
            std::filesystem::create_directories(dir.file(k.name));
        else
            kvtest::writeBytes(dir.file(k.name), k.name);
    }
    // A link named like a temporary is not followed nor removed: its target is someone's file.
    kvtest::writeBytes(dir.file("elsewhere"), "precious");
    std::filesystem::create_symlink(dir.file("elsewhere"), path + ".tmp-Link01");

    kvtest::LogCapture log;
    EXPECT_EQ(removeStaleTemporaryFiles(path.c_str()), 2);
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-a1B2c3"));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines.front().find("interrupted save"), std::string::npos);
    EXPECT_EQ(kvtest::readBytes(path), "current");
    for (const Kept& k : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(k.name))) << k.name;
        if (!k.folder) {
            EXPECT_EQ(kvtest::readBytes(dir.file(k.name)), k.name);
        }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp-Link01"));
    EXPECT_EQ(kvtest::readBytes(dir.file("elsewhere")), "precious");

    // Through a symbolic link a save's temporaries stand beside the file it leads to.
    TempDir elsewhere;
    kvtest::writeBytes(elsewhere.file("real.plist"), "current");
    kvtest::writeBytes(elsewhere.file("real.plist.tmp-Q1w2E3"), "half");
    kvtest::writeBytes(elsewhere.file("other.plist.tmp-Q1w2E3"), "not ours");
    const std::string linked = dir.file("linked.plist");
    std::filesystem::create_symlink(elsewhere.file("real.plist"), linked);
    EXPECT_EQ(removeStaleTemporaryFiles(linked.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("real.plist.tmp-Q1w2E3")));
    EXPECT_EQ(kvtest::readBytes(elsewhere.file("other.plist.tmp-Q1w2E3")), "not ours");
    EXPECT_EQ(kvtest::readBytes(linked), "current");

    // Nothing left, a missing folder and no path: nothing to do, no failure.
    EXPECT_EQ(removeStaleTemporaryFiles(path.c_str()), 0);
    EXPECT_EQ(removeStaleTemporaryFiles(dir.file("no/such/save.plist").c_str()), 0);
    EXPECT_EQ(removeStaleTemporaryFiles(""), 0);
    EXPECT_EQ(removeStaleTemporaryFiles(nullptr), 0);
}

// A folder under a temporary name of the save is what stood under the save's name when a
// replacement exchanged it with the new file and was stopped before its rename. It is the player's
// folder, so it is never removed: given the name the replacement keeps such things as, it takes that
// name where nothing holding anything stands there, and otherwise stays. Every later start left it
// under the temporary name.
TEST(RemoveStaleTemporaryFiles, PutsAFolderLeftUnderATemporaryNameAsideWhereThatNameIsFree) {
    const struct {
        const char* what;
        void (*makeAside)(const std::string& aside); // null: the name is free
        bool movedAside;
    } cases[] = {
        {"the aside name free", nullptr, true},
        {"an empty folder there", [](const std::string& a) { std::filesystem::create_directory(a); }, true},
        {"a file kept there", [](const std::string& a) { kvtest::writeBytes(a, "older damage"); }, false},
        {"a folder with something in it there",
         [](const std::string& a) { kvtest::writeBytes(a + "/inside", "older folder"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("save.plist");
        const std::string aside = path + ".bad";
        kvtest::writeBytes(path, "the restored copy");
        const std::string left = path + ".tmp-Ab12Cd";
        kvtest::writeBytes(left + "/inside", "mine");
        if (c.makeAside) c.makeAside(aside);
        // Named like a temporary but no folder, or named otherwise: not this clean-up's to move.
        kvtest::writeBytes(dir.file("elsewhere/inside"), "someone's");
        std::filesystem::create_symlink(dir.file("elsewhere"), path + ".tmp-Link02");
        kvtest::writeBytes(path + ".tmp-Ab12Cde/inside", "not a temporary's name");

        kvtest::LogCapture log;
        EXPECT_EQ(removeStaleTemporaryFiles(path.c_str(), aside.c_str()), c.movedAside ? 1 : 0);
        EXPECT_EQ(kvtest::readBytes(path), "the restored copy");
        if (c.movedAside) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left)));
            EXPECT_EQ(kvtest::readBytes(aside + "/inside"), "mine");
            EXPECT_TRUE(log.contains(left + ", left by an interrupted replacement, is kept as " + aside));
        } else {
            EXPECT_EQ(kvtest::readBytes(left + "/inside"), "mine");
            EXPECT_TRUE(log.contains(left + ", left by an interrupted replacement, stays"));
            if (std::filesystem::is_directory(aside)) {
                EXPECT_EQ(kvtest::readBytes(aside + "/inside"), "older folder");
            } else {
                EXPECT_EQ(kvtest::readBytes(aside), "older damage");
            }
        }
        EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp-Link02"));
        EXPECT_EQ(kvtest::readBytes(dir.file("elsewhere/inside")), "someone's");
        EXPECT_EQ(kvtest::readBytes(path + ".tmp-Ab12Cde/inside"), "not a temporary's name");
    }
}

namespace {

// The disk the fault hook plays: errno values for steps of the given kinds (0: they run), and a
// path that must stand at every step (checked, not failed).
struct FaultyDisk {
    int create = 0;
    int link = 0;
    int exchange = 0;
    std::string mustStand;
    std::vector<std::string> emptyAt; // steps at which mustStand was missing
};
FaultyDisk g_disk;

const char* stepName(CCFileStep step) {
    switch (step) {
    case CCFileStep::Create:
        return "create";
    case CCFileStep::Write:
        return "write";
    case CCFileStep::Sync:
        return "sync";
    case CCFileStep::Rename:
        return "rename";
    case CCFileStep::Exchange:
        return "exchange";
    case CCFileStep::Link:
        return "link";
    case CCFileStep::Remove:
        return "remove";
    }
    return "?";
}

int faultyDisk(CCFileStep step, const char* path) {
    struct stat info;
    if (!g_disk.mustStand.empty() && lstat(g_disk.mustStand.c_str(), &info) != 0)
        g_disk.emptyAt.push_back(std::string(stepName(step)) + " " + path);
    switch (step) {
    case CCFileStep::Create:
        return g_disk.create;
    case CCFileStep::Link:
        return g_disk.link;
    case CCFileStep::Exchange:
        return g_disk.exchange;
    default:
        return 0;
    }
}

// Plays `disk` for the test's scope.
struct OnFaultyDisk {
    explicit OnFaultyDisk(const FaultyDisk& disk) {
        g_disk = disk;
        setFileFaultHook(faultyDisk);
    }
    ~OnFaultyDisk() { setFileFaultHook(nullptr); }
};

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

size_t temporariesIn(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

} // namespace

// The step that must wait for the new content runs only once that content is whole on disk, while
// the old file still stands; a write that fails never reaches it.
TEST(WriteFileAtomically, RunsTheStepBeforeReplacingOnlyOnceTheNewContentIsWholeOnDisk) {
    TempDir dir;
    RestoreWriter restore;
    const std::string path = dir.file("save.plist");
    kvtest::writeBytes(path, "old");
    std::string seen;
    auto look = [&] {
        seen = kvtest::readBytes(path);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path() != path) seen += " + " + kvtest::readBytes(entry.path().string());
    };
    ASSERT_TRUE(writeFileAtomically(path.c_str(), "new", 3, look));
    EXPECT_EQ(seen, "old + new");
    EXPECT_EQ(kvtest::readBytes(path), "new");

    seen = "not run";
    setFileWriteFunction(failAfterFewBytes);
    kvtest::LogCapture log;
    EXPECT_FALSE(writeFileAtomically(path.c_str(), "newer content", 13, look));
    EXPECT_EQ(seen, "not run");
    EXPECT_EQ(kvtest::readBytes(path), "new");
}

// A damaged save is kept under a second name before anything replaces it: the same file where a
// hard link can be made, else a copy of its bytes as they are on disk (never unscrambled), and
// through a symbolic link the file it leads to. Where neither can be made it says so.
TEST(KeepFileAside, GivesTheFileASecondNameOrACopyOfItsBytesAndNeverChangesIt) {
    const std::string bytes = "bytes as stored, \x01\x02 scrambled";
    const struct {
        const char* what;
        bool linked; // the save is a symbolic link to a file in another folder
        int create;  // the errno of making a new file
        int link;    // and of a hard link
        bool kept;
        bool sameFile;
    } cases[] = {
        {"a file", false, 0, 0, true, true},
        {"a link to a file elsewhere", true, 0, 0, true, true},
        {"no hard links", false, 0, EPERM, true, false},
        {"a link, no hard links", true, 0, EPERM, true, false},
        {"no hard links, no inode left", false, ENOSPC, ENOSPC, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("save.plist");
        const std::string file = c.linked ? dir.file("elsewhere/real.plist") : path;
        kvtest::writeBytes(file, bytes);
        if (c.linked) std::filesystem::create_symlink(file, path);
        kvtest::writeBytes(path + ".bad", "an older damaged file");
        kvtest::LogCapture log;
        {
            FaultyDisk faults;
            faults.create = c.create;
            faults.link = c.link;
            OnFaultyDisk disk(faults);
            EXPECT_EQ(keepFileAside(path.c_str(), (path + ".bad").c_str()), c.kept);
        }
        EXPECT_EQ(kvtest::readBytes(file), bytes);
        EXPECT_EQ(std::filesystem::is_symlink(path), c.linked);
        if (c.kept) {
            EXPECT_EQ(kvtest::readBytes(path + ".bad"), bytes);
            EXPECT_EQ(sameFile(file, path + ".bad"), c.sameFile);
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(log.contains("cannot keep " + path + " aside as " + path + ".bad"))
                << log.lines.size();
        }
        EXPECT_EQ(temporariesIn(dir.path()), 0u);
    }
    // Nothing to keep: no file, a folder.
    TempDir dir;
    std::filesystem::create_directories(dir.file("folder"));
    kvtest::LogCapture log;
    EXPECT_FALSE(keepFileAside(dir.file("missing").c_str(), dir.file("missing.bad").c_str()));
    EXPECT_FALSE(keepFileAside(dir.file("folder").c_str(), dir.file("folder.bad").c_str()));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("folder.bad")));
}

// Something that is no file where the save belongs makes room for one without the name ever
// standing empty: a folder changes places with the new file, anything else is linked aside first.
// On a file system that can do neither, anything else is kept aside as an entry like it, and a
// folder stays where it is and says so: moving it away first left the name empty until the file
// followed.
TEST(ReplaceEntryKeepingAside, PutsTheFileWhereSomethingElseStoodAndKeepsThatAside) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        bool (*isKept)(const std::string& aside);
    } entries[] = {
        {"a folder", [](const std::string& p) { kvtest::writeBytes(p + "/inside", "mine"); },
         [](const std::string& a) { return kvtest::readBytes(a + "/inside") == "mine"; }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& a) { return std::filesystem::is_fifo(std::filesystem::symlink_status(a)); }},
        {"a link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); },
         [](const std::string& a) { return std::filesystem::read_symlink(a) == "/dev/null"; }},
        {"a link to nothing", [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); },
         [](const std::string& a) {
             return std::filesystem::read_symlink(a).string().find(".gone") != std::string::npos;
         }},
    };
    for (const auto& entry : entries) {
        const bool folder = entry.make == entries[0].make;
        for (bool able : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (able ? "" : ", no exchange of names nor hard links"));
            TempDir dir;
            const std::string path = dir.file("save.plist");
            entry.make(path);
            FaultyDisk faults;
            if (!able) faults.link = faults.exchange = EINVAL;
            faults.mustStand = path;
            kvtest::LogCapture log;
            const bool replaced = able || !folder;
            {
                OnFaultyDisk disk(faults);
                EXPECT_EQ(replaceEntryKeepingAside(path.c_str(), "copy", 4, (path + ".bad").c_str()),
                          replaced);
            }
            EXPECT_TRUE(g_disk.emptyAt.empty()) << "the name stood empty at " << g_disk.emptyAt.front();
            EXPECT_EQ(temporariesIn(dir.path()), 0u);
            if (replaced) {
                EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
                EXPECT_EQ(kvtest::readBytes(path), "copy");
                EXPECT_TRUE(entry.isKept(path + ".bad"));
                EXPECT_TRUE(log.lines.empty());
            } else {
                EXPECT_TRUE(entry.isKept(path));
                EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
                EXPECT_TRUE(log.contains("cannot replace the folder " + path));
            }
        }
    }
    // No second name can be made at all (no hard links, and no inode left for a like entry): the
    // entry stays, and it says so.
    TempDir dir;
    const std::string path = dir.file("save.plist");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    FaultyDisk faults;
    faults.link = EPERM;
    faults.mustStand = path;
    kvtest::LogCapture log;
    {
        OnFaultyDisk disk(faults);
        // The new file's temporary is made; the FIFO's like is not.
        setFileFaultHook([](CCFileStep step, const char* p) {
            const bool like = step == CCFileStep::Create && std::string(p).find(".bad") != std::string::npos;
            return like ? ENOSPC : faultyDisk(step, p);
        });
        EXPECT_FALSE(replaceEntryKeepingAside(path.c_str(), "copy", 4, (path + ".bad").c_str()));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(path)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".bad")));
    EXPECT_TRUE(g_disk.emptyAt.empty());
    EXPECT_TRUE(log.contains("cannot replace " + path + ": it cannot be kept as " + path + ".bad"));
    EXPECT_EQ(temporariesIn(dir.path()), 0u);
}
