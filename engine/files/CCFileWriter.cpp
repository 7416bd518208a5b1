#include "engine/files/CCFileWriter.h"

#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvengine {

namespace {

CCFileWriteFunction g_write = nullptr;
CCFileFaultHook g_fault = nullptr;

ssize_t systemWrite(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

// The fault hook's verdict on a step: true when the step may run, else false with errno set as the
// system would have set it.
bool mayRun(CCFileStep step, const std::string& path) {
    if (g_fault == nullptr) return true;
    const int error = g_fault(step, path.c_str());
    if (error == 0) return true;
    errno = error;
    return false;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    CCFileWriteFunction write = g_write ? g_write : systemWrite;
    while (size > 0) {
        ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a rename durable; failure here is not fatal (the data is already safe in the renamed file
// on most file systems), so it is not reported.
void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The temporaries are named "<file>.tmp-XXXXXX", the six letters and digits chosen by mkstemp. The
// marker keeps them apart from the player's own copies ("<file>.backup" is six letters as well).
const char kTemporaryMarker[] = ".tmp-";
constexpr size_t kTemporaryMarkerLength = sizeof(kTemporaryMarker) - 1;
constexpr size_t kTemporarySuffixLength = 6;

std::string temporaryPattern(const std::string& target) {
    return target + kTemporaryMarker + std::string(kTemporarySuffixLength, 'X');
}

bool isTemporaryOf(const std::string& entry, const std::string& fileName) {
    const size_t start = fileName.size() + kTemporaryMarkerLength;
    if (entry.size() != start + kTemporarySuffixLength) return false;
    if (entry.compare(0, fileName.size(), fileName) != 0 ||
        entry.compare(fileName.size(), kTemporaryMarkerLength, kTemporaryMarker) != 0)
        return false;
    for (size_t i = start; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// A temporary file beside `target` holding the data, flushed to the disk. On failure nothing is
// left behind, `failedStep` names the step and errno says why.
bool writeTemporary(const std::string& target, mode_t mode, const void* data, size_t size,
                    std::string* temporary, const char** failedStep) {
    *temporary = temporaryPattern(target);
    const int fd = mayRun(CCFileStep::Create, target) ? mkstemp(&(*temporary)[0]) : -1;
    if (fd < 0) {
        *failedStep = "creating a temporary file";
        return false;
    }
    const char* step = nullptr;
    if (fchmod(fd, mode) != 0)
        step = "chmod";
    else if (!mayRun(CCFileStep::Write, target) ||
             !writeAll(fd, static_cast<const unsigned char*>(data), size))
        step = "write";
    else if (!mayRun(CCFileStep::Sync, target) || fsync(fd) != 0)
        step = "fsync";
    int savedErrno = errno;
    if (close(fd) != 0 && !step) {
        step = "close";
        savedErrno = errno;
    }
    if (step) {
        unlink(temporary->c_str());
        *failedStep = step;
        errno = savedErrno;
        return false;
    }
    return true;
}

bool renameStep(const std::string& from, const std::string& to) {
    return mayRun(CCFileStep::Rename, to) && rename(from.c_str(), to.c_str()) == 0;
}

// A second name for the entry at `from` (a link itself is linked, not followed).
bool linkStep(const std::string& from, const std::string& to) {
    return mayRun(CCFileStep::Link, to) && linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

// Renames `from` to `to` where nothing stands under `to`; EEXIST where something does. A file
// system that cannot refuse in the rename itself is looked at first: only the player could put
// something there in between, the program holds its instance lock.
bool renameToFreeNameStep(const std::string& from, const std::string& to) {
    if (!mayRun(CCFileStep::Rename, to)) return false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// The n-th name (from 1) of those things are kept aside under: `aside`, then "<aside>-2", ...
std::string asideName(const std::string& aside, int n) {
    return n == 1 ? aside : aside + "-" + std::to_string(n);
}

// Puts something under the first free one of the aside names: `place` tries one name, and fails
// with EEXIST where that name is taken. True with the name used in `keptAs`; false with errno set
// when a try fails otherwise, or EEXIST when every name is taken. Nothing that stands under one of
// the names is ever replaced: it may be the only record of an earlier damaged save.
bool placeUnderFreeName(const std::string& aside, const std::function<bool(const std::string&)>& place,
                        std::string* keptAs) {
    for (int n = 1; n <= kAsideNameCount; ++n) {
        const std::string name = asideName(aside, n);
        if (place(name)) {
            if (keptAs) *keptAs = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// Renames `from` to the first free one of the aside names, as placeUnderFreeName.
bool renameUnderFreeName(const std::string& from, const std::string& aside, std::string* keptAs) {
    return placeUnderFreeName(
        aside, [&from](const std::string& free) { return renameToFreeNameStep(from, free); }, keptAs);
}

// What a failure to find a free name is told as.
std::string noFreeName(const std::string& aside) {
    return "no free name (" + aside + " up to -" + std::to_string(kAsideNameCount) + " all taken)";
}

// Why a placement under the aside names failed, errno as placeUnderFreeName left it.
std::string whyNotPlaced(const std::string& aside) {
    return errno == EEXIST ? noFreeName(aside) : std::string(strerror(errno));
}

// The whole content of a regular file as it is on disk (never unscrambled); false when it cannot
// be read.
bool readRawBytes(const std::string& path, std::string* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes->clear();
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        bytes->append(buffer, static_cast<size_t>(got));
    }
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return ok;
}

// The aside name that already holds the regular file `source` (described by `info`): the same file
// under a second name, or a file of the same bytes; "" when none does.
std::string alreadyKeptAs(const std::string& source, const struct stat& info, const std::string& aside) {
    std::string bytes;
    bool bytesRead = false;
    for (int n = 1; n <= kAsideNameCount; ++n) {
        const std::string name = asideName(aside, n);
        struct stat kept;
        if (lstat(name.c_str(), &kept) != 0 || !S_ISREG(kept.st_mode)) continue;
        if (kept.st_dev == info.st_dev && kept.st_ino == info.st_ino) return name;
        if (kept.st_size != info.st_size) continue;
        if (!bytesRead && !readRawBytes(source, &bytes)) return "";
        bytesRead = true;
        std::string keptBytes;
        if (readRawBytes(name, &keptBytes) && keptBytes == bytes) return name;
    }
    return "";
}

// The path with a symbolic link at its end followed to the file it leads to; the path itself when
// it is no link or leads nowhere.
std::string followLink(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string target = real;
    free(real);
    return target;
}

// An entry like `entry` (which stands at `from`) under the name `to`, for a file system that makes
// no hard links: a symbolic link leading where it leads, or a FIFO, socket or device of the same
// kind. False, with errno set, when none can be made (a device needs privileges).
bool makeLike(const std::string& from, const struct stat& entry, const std::string& to) {
    if (!mayRun(CCFileStep::Create, to)) return false;
    if (!S_ISLNK(entry.st_mode)) return mknod(to.c_str(), entry.st_mode, entry.st_rdev) == 0;
    std::string leadsTo(static_cast<size_t>(entry.st_size > 0 ? entry.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = readlink(from.c_str(), &leadsTo[0], leadsTo.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= leadsTo.size()) {
        errno = ENAMETOOLONG; // changed while it was read
        return false;
    }
    leadsTo.resize(static_cast<size_t>(length));
    return symlink(leadsTo.c_str(), to.c_str()) == 0;
}

// A folder under a temporary name of the file: what stood under the file's name before a
// replaceEntryKeepingAside exchanged it with the new file and was stopped before its rename (or
// found no free aside name). It is the player's folder, never one of ours, so it is not removed: it
// takes the first free aside name, as the replacement would have done, and stays where every name
// is taken.
bool keepStaleFolderAside(const std::string& stale, const std::string& aside) {
    std::string keptAs;
    if (renameUnderFreeName(stale, aside, &keptAs)) {
        syncFolder(folderOf(keptAs));
        logDebugMessage("engine: %s, left by an interrupted replacement, is kept as %s", stale.c_str(),
                        keptAs.c_str());
        return true;
    }
    logDebugMessage("engine: %s, left by an interrupted replacement, stays: it cannot be kept aside: %s",
                    stale.c_str(), whyNotPlaced(aside).c_str());
    return false;
}

// removeStaleTemporaryFiles for the temporaries named after `target` in its own folder; folders
// among them are kept as `aside` when one is given, else left.
int removeTemporariesBeside(const std::string& target, const std::string& aside) {
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, fileName)) continue;
        const std::string stale = (folder == "/" ? "" : folder) + "/" + entry->d_name;
        struct stat info;
        if (lstat(stale.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode) && !aside.empty()) {
            if (keepStaleFolderAside(stale, aside)) ++removed;
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;
        if (unlink(stale.c_str()) == 0) {
            ++removed;
            logDebugMessage("engine: removed %s, left by an interrupted save", stale.c_str());
        } else {
            logDebugMessage("engine: cannot remove %s, left by an interrupted save: %s", stale.c_str(),
                            strerror(errno));
        }
    }
    closedir(listing);
    return removed;
}

} // namespace

int removeStaleTemporaryFiles(const char* path, const char* aside) {
    if (!path || !*path) return 0;
    const std::string name = detail::normalizeSeparators(path);
    int removed = removeTemporariesBeside(name, aside ? detail::normalizeSeparators(aside) : std::string());
    // Through a symbolic link the saves replace the file it leads to, and their temporaries stand
    // beside that file. A folder is exchanged only where it stood under the name itself.
    const std::string target = followLink(name);
    if (target != name) removed += removeTemporariesBeside(target, std::string());
    return removed;
}

CCFileWriteFunction setFileWriteFunction(CCFileWriteFunction function) {
    CCFileWriteFunction previous = g_write ? g_write : systemWrite;
    g_write = function;
    return previous;
}

CCFileFaultHook setFileFaultHook(CCFileFaultHook hook) {
    CCFileFaultHook previous = g_fault;
    g_fault = hook;
    return previous;
}

bool writeFileAtomically(const char* path, const void* data, size_t size,
                         const std::function<void()>& beforeReplacing) {
    if (!path || !*path || (!data && size > 0)) {
        logDebugMessage("engine: cannot save: no path or no data");
        return false;
    }
    const std::string target = followLink(detail::normalizeSeparators(path));
    mode_t mode = 0644;
    // Whether a file stands there decides what a failed write leaves: the old file, or nothing.
    bool oldFileExists = false;
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            logDebugMessage("engine: cannot save %s: not a regular file", target.c_str());
            return false;
        }
        mode = info.st_mode & 07777;
        oldFileExists = true;
    }
    const char* const left =
        oldFileExists ? "the old file is kept" : "no file is left, as there was none before";

    std::string temporary;
    const char* step = nullptr;
    if (!writeTemporary(target, mode, data, size, &temporary, &step)) {
        logDebugMessage("engine: cannot save %s (%s failed: %s); %s", target.c_str(), step, strerror(errno),
                        left);
        return false;
    }
    if (beforeReplacing) beforeReplacing();
    if (!renameStep(temporary, target)) {
        const int savedErrno = errno;
        unlink(temporary.c_str());
        logDebugMessage("engine: cannot save %s (rename failed: %s); %s", target.c_str(),
                        strerror(savedErrno), left);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool removeFile(const char* path) {
    if (!path || !*path) {
        logDebugMessage("engine: cannot remove a file: no path");
        return false;
    }
    const std::string target = detail::normalizeSeparators(path);
    if (mayRun(CCFileStep::Remove, target) && unlink(target.c_str()) == 0) return true;
    if (errno == ENOENT) return true;
    logDebugMessage("engine: cannot remove %s: %s", target.c_str(), strerror(errno));
    return false;
}

bool moveEntryAside(const char* path, const char* aside, std::string* keptAs) {
    if (!path || !*path || !aside || !*aside) {
        logDebugMessage("engine: cannot move a file aside: no path");
        return false;
    }
    const std::string from = detail::normalizeSeparators(path);
    const std::string to = detail::normalizeSeparators(aside);
    std::string name;
    if (!renameUnderFreeName(from, to, &name)) {
        logDebugMessage("engine: cannot move %s aside: %s", from.c_str(), whyNotPlaced(to).c_str());
        return false;
    }
    syncFolder(folderOf(name));
    if (keptAs) *keptAs = name;
    return true;
}

bool moveEntryBack(const char* keptAs, const char* path) {
    if (!keptAs || !*keptAs || !path || !*path) {
        logDebugMessage("engine: cannot move a file back: no path");
        return false;
    }
    const std::string from = detail::normalizeSeparators(keptAs);
    const std::string to = detail::normalizeSeparators(path);
    if (!renameToFreeNameStep(from, to)) {
        logDebugMessage("engine: cannot move %s back to %s: %s", from.c_str(), to.c_str(), strerror(errno));
        return false;
    }
    syncFolder(folderOf(to));
    return true;
}

bool keepFileAside(const char* path, const char* aside, std::string* keptAs) {
    if (!path || !*path || !aside || !*aside) {
        logDebugMessage("engine: cannot keep a file aside: no path");
        return false;
    }
    const std::string name = detail::normalizeSeparators(path);
    const std::string second = detail::normalizeSeparators(aside);
    const std::string source = followLink(name);
    struct stat info;
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        logDebugMessage("engine: cannot keep %s aside as %s: not a regular file", name.c_str(),
                        second.c_str());
        return false;
    }
    // A start that could not replace the file keeps it again at the next start: it is kept once.
    std::string kept = alreadyKeptAs(source, info, second);
    if (!kept.empty()) {
        if (keptAs) *keptAs = kept;
        return true;
    }
    if (placeUnderFreeName(
            second, [&source](const std::string& free) { return linkStep(source, free); }, &kept)) {
        syncFolder(folderOf(kept));
        if (keptAs) *keptAs = kept;
        return true;
    }
    if (errno == EEXIST) {
        logDebugMessage("engine: cannot keep %s aside: %s", name.c_str(), noFreeName(second).c_str());
        return false;
    }
    // File systems without hard links (or with no room for one more name) get a copy instead.
    const int linkErrno = errno;
    std::string bytes;
    if (!readRawBytes(source, &bytes)) {
        logDebugMessage("engine: cannot keep %s aside as %s (no hard link: %s; the file cannot be read: %s)",
                        name.c_str(), second.c_str(), strerror(linkErrno), strerror(errno));
        return false;
    }
    std::string temporary;
    const char* step = nullptr;
    bool copied = writeTemporary(second, info.st_mode & 07777, bytes.data(), bytes.size(), &temporary, &step);
    if (copied && !renameUnderFreeName(temporary, second, &kept)) {
        const int savedErrno = errno;
        unlink(temporary.c_str());
        errno = savedErrno;
        step = "rename";
        copied = false;
    }
    if (!copied) {
        logDebugMessage("engine: cannot keep %s aside as %s (no hard link: %s; no copy: %s failed: %s)",
                        name.c_str(), second.c_str(), strerror(linkErrno), step,
                        whyNotPlaced(second).c_str());
        return false;
    }
    syncFolder(folderOf(kept));
    if (keptAs) *keptAs = kept;
    return true;
}

bool replaceEntryKeepingAside(const char* path, const void* data, size_t size, const char* aside,
                              std::string* keptAs) {
    if (!path || !*path || !aside || !*aside || (!data && size > 0)) {
        logDebugMessage("engine: cannot replace a file: no path or no data");
        return false;
    }
    const std::string target = detail::normalizeSeparators(path);
    const std::string second = detail::normalizeSeparators(aside);
    struct stat entry;
    if (lstat(target.c_str(), &entry) != 0 || S_ISREG(entry.st_mode)) {
        // Nothing stands there, or a file that the ordinary replacement keeps safe.
        return writeFileAtomically(target.c_str(), data, size);
    }
    std::string temporary;
    const char* step = nullptr;
    if (!writeTemporary(target, 0644, data, size, &temporary, &step)) {
        logDebugMessage("engine: cannot replace %s (%s failed: %s); it stays as it was", target.c_str(), step,
                        strerror(errno));
        return false;
    }
    const std::string folder = folderOf(target);
    if (S_ISDIR(entry.st_mode)) {
        // A folder cannot be renamed over: it changes names with the new file in one step, and then
        // takes the second name.
        if (mayRun(CCFileStep::Exchange, target) &&
            renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            syncFolder(folder);
            std::string kept;
            if (!renameUnderFreeName(temporary, second, &kept)) {
                logDebugMessage(
                    "engine: %s was replaced; what stood there is kept as %s (it cannot be kept aside: "
                    "%s)",
                    target.c_str(), temporary.c_str(), whyNotPlaced(second).c_str());
                kept = temporary;
            } else {
                syncFolder(folder);
            }
            if (keptAs) *keptAs = kept;
            return true;
        }
        // Moving the folder away first would leave the name empty until the file follows; a stop
        // there would lose what the name stands for, so the folder stays.
        const int savedErrno = errno;
        unlink(temporary.c_str());
        logDebugMessage("engine: cannot replace the folder %s (no exchange of names: %s); it stays as it was",
                        target.c_str(), strerror(savedErrno));
        return false;
    }
    // Anything else gets the second name first (a link itself, not what it leads to): a hard link,
    // else an entry like it, and the new file is renamed over it.
    std::string kept;
    auto secondName = [&target, &entry](const std::string& free) {
        if (linkStep(target, free)) return true;
        return errno != EEXIST && makeLike(target, entry, free);
    };
    if (!placeUnderFreeName(second, secondName, &kept)) {
        const std::string why = whyNotPlaced(second);
        unlink(temporary.c_str());
        logDebugMessage("engine: cannot replace %s: it cannot be kept as %s (%s); it stays as it was",
                        target.c_str(), second.c_str(), why.c_str());
        return false;
    }
    if (!renameStep(temporary, target)) {
        const int savedErrno = errno;
        unlink(temporary.c_str());
        logDebugMessage("engine: cannot replace %s (rename failed: %s); it stays as it was, also as %s",
                        target.c_str(), strerror(savedErrno), kept.c_str());
        return false;
    }
    syncFolder(folder);
    if (keptAs) *keptAs = kept;
    return true;
}

} // namespace kvengine
