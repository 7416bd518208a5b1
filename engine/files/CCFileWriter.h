#pragma once

// Crash-safe changes to files: new content goes to a temporary file in the same folder, is flushed
// to the disk and then renamed over the old file, so that a crash or a full disk at any moment
// leaves either the old file or the new one, never a mix and never no file where there was one.

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace kvengine {

/// Replaces the file at path with size bytes of data. Returns false (and logs why) on any failure;
/// what was there (the old file, or nothing) is then left exactly as it was. A path that names
/// something other than a regular file (a folder, a device) is refused. A symbolic link is
/// followed: its target is replaced and the link stays. `beforeReplacing`, when given, runs once
/// the new content is completely on disk, right before it takes the old file's place (not at all
/// when the write fails before that).
bool writeFileAtomically(const char* path, const void* data, size_t size,
                         const std::function<void()>& beforeReplacing = nullptr);

/// How many names something can be kept aside under: `aside` itself, then "<aside>-2", "<aside>-3",
/// ... up to "<aside>-100". The functions that keep things aside take the first of them that is
/// free and never replace, remove or change what stands under any of them (a file, a folder, a
/// FIFO, a link that leads nowhere): it may be the only record of an earlier damaged save.
constexpr int kAsideNameCount = 100;

/// Gives the regular file at path (or the file a symbolic link there leads to) a further name, the
/// first free aside name (see kAsideNameCount), which goes to `keptAs` when given: a hard link where
/// the file system makes one, else a copy of the file's bytes. A file already kept under one of the
/// names (the same file, or the same bytes) is not kept again: that name goes to `keptAs`. The file
/// at path is never changed. False, with a log line, when neither can be made (a full disk, no inode
/// left, no free name) or path is no regular file.
bool keepFileAside(const char* path, const char* aside, std::string* keptAs = nullptr);

/// Puts a regular file of size bytes of data at path, where something that is no regular file
/// stands (a folder, a FIFO, a link to a device or to nothing), and moves that to the first free
/// aside name (see kAsideNameCount), which goes to `keptAs`. The name is never empty on the way: a
/// folder is swapped with the new file in one step (a stop right after, or no free aside name,
/// leaves it under the new file's temporary name, which then goes to `keptAs`, and where
/// removeStaleTemporaryFiles given the same `aside` finishes the move); anything else is given the
/// second name (a hard link, else an entry like it: a link leading to the same place, a FIFO)
/// before the new file is renamed over it. False, with a log line, when the file could not be put
/// in place; the entry then still stands at path. That includes a folder on a file system that
/// cannot exchange two names, and an entry that can be given no second name: moving it away first
/// would leave the name empty until the new file follows.
bool replaceEntryKeepingAside(const char* path, const void* data, size_t size, const char* aside,
                              std::string* keptAs = nullptr);

/// Renames what stands at path (a link itself, not its target) to the first free aside name (see
/// kAsideNameCount), which goes to `keptAs`; false, with a log line, when it cannot.
bool moveEntryAside(const char* path, const char* aside, std::string* keptAs = nullptr);

/// Puts what moveEntryAside moved to `keptAs` back under `path`, where nothing may stand meanwhile:
/// nothing there is ever replaced. False, with a log line, when it cannot be put back.
bool moveEntryBack(const char* keptAs, const char* path);

/// Removes the entry at path (a link itself, not its target; never a folder). True once nothing
/// stands there, which includes a path that was already free; false, with a log line, when the
/// entry stays.
bool removeFile(const char* path);

/// Removes the temporary files that interrupted replacements of path left behind (a crash
/// between creating the temporary and renaming it): regular files in path's folder named as
/// writeFileAtomically names its temporaries, and, where path is a symbolic link, those beside the
/// file it leads to (where writeFileAtomically makes them). With `aside` (the name that
/// replaceEntryKeepingAside was given), a folder under such a name, which that replacement left
/// there when it was stopped after its exchange or found no free aside name, is renamed to the
/// first free aside name as the replacement would have done: never removed, and left where it is
/// when every aside name is taken. Other entries under such names (links, FIFOs, and folders
/// without `aside`) are left alone. Returns how many names were cleared;
/// each is logged, and so is a folder that stays. Only call this while no other writer of path can
/// be at work (the program holds its instance lock).
int removeStaleTemporaryFiles(const char* path, const char* aside = nullptr);

/// The low-level write that writeFileAtomically uses, same contract as POSIX write().
using CCFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

/// Swaps the low-level write (null restores the system's); returns the previous one. Tests use it
/// to make writes fail part-way.
CCFileWriteFunction setFileWriteFunction(CCFileWriteFunction function);

/// The steps by which the functions above change the disk.
enum class CCFileStep {
    Create,   ///< a temporary file is made (or an entry like one that is kept aside)
    Write,    ///< its content is written
    Sync,     ///< and flushed to the disk
    Rename,   ///< a name is moved over another
    Exchange, ///< two names are swapped
    Link,     ///< a file gets a second name
    Remove,   ///< a name is removed
};

/// Asked before each step with the path the step is for (for a temporary file, the file it is made
/// for): 0 lets the step run, an errno value makes it fail as the system would have failed it.
using CCFileFaultHook = int (*)(CCFileStep step, const char* path);

/// Installs the fault hook (null: none); returns the previous one. Tests use it to make a disk
/// full, run out of inodes or lack hard links, and to stop a process at each step in turn.
CCFileFaultHook setFileFaultHook(CCFileFaultHook hook);

} // namespace kvengine
