#include "engine/files/CCFileWriter.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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
// folder, so it is never removed: given the name the replacement keeps such things as, it takes the
// first free one of the aside names, and where every one is taken it stays. Nothing that stands under
// an aside name is replaced, not even an empty folder. Every later start left it under the temporary
// name.
TEST(RemoveStaleTemporaryFiles, PutsAFolderLeftUnderATemporaryNameUnderTheFirstFreeAsideName) {
    const struct {
        const char* what;
        std::vector<const char*> taken; // aside names that hold something already (".bad", ".bad-2", ...)
        bool everyNameTaken;
        const char* keptAs; // null: it stays
    } cases[] = {
        {"the aside name free", {}, false, ".bad"},
        {"an empty folder there", {".bad"}, false, ".bad-2"},
        {"an empty folder, a folder with something in it and a file there",
         {".bad", ".bad-2", ".bad-3"},
         false,
         ".bad-4"},
        {"every aside name taken", {}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("save.plist");
        const std::string aside = path + ".bad";
        kvtest::writeBytes(path, "the restored copy");
        const std::string left = path + ".tmp-Ab12Cd";
        kvtest::writeBytes(left + "/inside", "mine");
        std::vector<std::string> taken;
        for (const char* name : c.taken)
            taken.push_back(path + name);
        for (int n = 1; c.everyNameTaken && n <= kAsideNameCount; ++n)
            taken.push_back(aside + (n == 1 ? "" : "-" + std::to_string(n)));
        for (size_t i = 0; i < taken.size(); ++i) {
            if (i == 0 && !c.everyNameTaken)
                std::filesystem::create_directory(taken[i]); // an empty folder
            else if (i == 1)
                kvtest::writeBytes(taken[i] + "/inside", "older folder");
            else
                kvtest::writeBytes(taken[i], "older damage " + taken[i]);
        }
        // Named like a temporary but no folder, or named otherwise: not this clean-up's to move.
        kvtest::writeBytes(dir.file("elsewhere/inside"), "someone's");
        std::filesystem::create_symlink(dir.file("elsewhere"), path + ".tmp-Link02");
        kvtest::writeBytes(path + ".tmp-Ab12Cde/inside", "not a temporary's name");

        kvtest::LogCapture log;
        EXPECT_EQ(removeStaleTemporaryFiles(path.c_str(), aside.c_str()), c.keptAs ? 1 : 0);
        EXPECT_EQ(kvtest::readBytes(path), "the restored copy");
        if (c.keptAs) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left)));
            EXPECT_EQ(kvtest::readBytes(path + c.keptAs + "/inside"), "mine");
            EXPECT_TRUE(
                log.contains(left + ", left by an interrupted replacement, is kept as " + path + c.keptAs));
        } else {
            EXPECT_EQ(kvtest::readBytes(left + "/inside"), "mine");
            EXPECT_TRUE(log.contains(left +
                                     ", left by an interrupted replacement, stays: it cannot be kept aside: "
                                     "no free name"));
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            if (i == 0 && !c.everyNameTaken) {
                EXPECT_TRUE(std::filesystem::is_empty(taken[i])) << taken[i];
            } else if (i == 1) {
                EXPECT_EQ(kvtest::readBytes(taken[i] + "/inside"), "older folder");
            } else {
                EXPECT_EQ(kvtest::readBytes(taken[i]), "older damage " + taken[i]);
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
// through a symbolic link the file it leads to. The name is the first free one of the aside names:
// what an earlier start kept there stays as it was (it was removed to make room). A file already
// kept is not kept again. Where no name can be made it says so.
TEST(KeepFileAside, GivesTheFileAFreeSecondNameOrACopyOfItsBytesAndNeverChangesIt) {
    const std::string bytes = "bytes as stored, \x01\x02 scrambled";
    enum class Taken {
        Bad,            // ".bad" holds an older damaged file
        BadAndItsBytes, // and ".bad-2" the same bytes as the file
        Every,          // every aside name holds an older damaged file
    };
    const struct {
        const char* what;
        bool linked; // the save is a symbolic link to a file in another folder
        int create;  // the errno of making a new file
        int link;    // and of a hard link
        Taken taken;
        const char* keptAs; // null: not kept
        bool sameFile;
        const char* says; // the log line when not kept
    } cases[] = {
        {"a file", false, 0, 0, Taken::Bad, ".bad-2", true, nullptr},
        {"a link to a file elsewhere", true, 0, 0, Taken::Bad, ".bad-2", true, nullptr},
        {"no hard links", false, 0, EPERM, Taken::Bad, ".bad-2", false, nullptr},
        {"a link, no hard links", true, 0, EPERM, Taken::Bad, ".bad-2", false, nullptr},
        {"no hard links, no inode left", false, ENOSPC, ENOSPC, Taken::Bad, nullptr, false,
         "aside as SAVE.bad (no hard link: No space left on device; no copy: creating a temporary file "
         "failed"},
        {"its bytes kept already", false, 0, 0, Taken::BadAndItsBytes, ".bad-2", false, nullptr},
        {"every aside name taken", false, 0, 0, Taken::Every, nullptr, false,
         "aside: no free name (SAVE.bad up to -100 all taken)"},
        {"every aside name taken, no hard links", false, 0, EPERM, Taken::Every, nullptr, false,
         "no free name (SAVE.bad up to -100 all taken)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("save.plist");
        const std::string file = c.linked ? dir.file("elsewhere/real.plist") : path;
        kvtest::writeBytes(file, bytes);
        if (c.linked) std::filesystem::create_symlink(file, path);
        std::vector<std::pair<std::string, std::string>> older = {{path + ".bad", "an older damaged file"}};
        if (c.taken == Taken::BadAndItsBytes) older.push_back({path + ".bad-2", bytes});
        for (int n = 2; c.taken == Taken::Every && n <= kAsideNameCount; ++n)
            older.push_back({path + ".bad-" + std::to_string(n), "older " + std::to_string(n)});
        for (const auto& [name, content] : older)
            kvtest::writeBytes(name, content);
        kvtest::LogCapture log;
        std::string keptAs;
        {
            FaultyDisk faults;
            faults.create = c.create;
            faults.link = c.link;
            OnFaultyDisk disk(faults);
            EXPECT_EQ(keepFileAside(path.c_str(), (path + ".bad").c_str(), &keptAs), c.keptAs != nullptr);
        }
        EXPECT_EQ(kvtest::readBytes(file), bytes);
        EXPECT_EQ(std::filesystem::is_symlink(path), c.linked);
        for (const auto& [name, content] : older)
            EXPECT_EQ(kvtest::readBytes(name), content) << name;
        if (c.keptAs) {
            EXPECT_EQ(keptAs, path + c.keptAs);
            EXPECT_EQ(kvtest::readBytes(path + c.keptAs), bytes);
            EXPECT_EQ(sameFile(file, path + c.keptAs), c.sameFile);
            EXPECT_TRUE(log.lines.empty());
        } else {
            std::string says = c.says;
            for (size_t at = says.find("SAVE"); at != std::string::npos; at = says.find("SAVE"))
                says.replace(at, 4, path);
            EXPECT_TRUE(log.contains(says)) << (log.lines.empty() ? "(no log)" : log.lines[0]);
        }
        EXPECT_EQ(entriesIn(dir.path()),
                  older.size() + (c.linked ? 2 : 1) + (c.keptAs && c.taken == Taken::Bad))
            << "no temporary left, nothing else kept";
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
// followed. What an earlier start kept under the aside name stays, and the entry takes the next.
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
        for (const auto& [able, badTaken] : {std::pair{true, false}, std::pair{true, true},
                                             std::pair{false, false}, std::pair{false, true}}) {
            SCOPED_TRACE(std::string(entry.what) + (able ? "" : ", no exchange of names nor hard links") +
                         (badTaken ? ", .bad taken" : ""));
            TempDir dir;
            const std::string path = dir.file("save.plist");
            entry.make(path);
            // What an earlier start kept aside stays, and the entry takes the next name.
            if (badTaken) kvtest::writeBytes(path + ".bad", "kept earlier");
            const std::string aside = path + (badTaken ? ".bad-2" : ".bad");
            std::string keptAs;
            FaultyDisk faults;
            if (!able) faults.link = faults.exchange = EINVAL;
            faults.mustStand = path;
            kvtest::LogCapture log;
            const bool replaced = able || !folder;
            {
                OnFaultyDisk disk(faults);
                EXPECT_EQ(replaceEntryKeepingAside(path.c_str(), "copy", 4, (path + ".bad").c_str(), &keptAs),
                          replaced);
            }
            EXPECT_TRUE(g_disk.emptyAt.empty()) << "the name stood empty at " << g_disk.emptyAt.front();
            EXPECT_EQ(temporariesIn(dir.path()), 0u);
            if (replaced) {
                EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
                EXPECT_EQ(kvtest::readBytes(path), "copy");
                EXPECT_TRUE(entry.isKept(aside));
                EXPECT_EQ(keptAs, aside);
                EXPECT_TRUE(log.lines.empty());
            } else {
                EXPECT_TRUE(entry.isKept(path));
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
                EXPECT_TRUE(log.contains("cannot replace the folder " + path));
            }
            if (badTaken) {
                EXPECT_EQ(kvtest::readBytes(path + ".bad"), "kept earlier");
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
