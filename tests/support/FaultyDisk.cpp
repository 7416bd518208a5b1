/*
 * Plays a FaultyDisk in this process by installing a fault hook and, when room is limited, a write
 * function in the file layer. The disk, the step count and the capacity are file-level globals
 * that playDisk sets and stopPlayingDisk resets. Each file step passes faultyStep, which counts
 * it, may end the process, and answers the errno to fail with or 0. killedAtTheStep runs the work
 * in a forked child, so a kill ends only that child.
 */
#include "support/FaultyDisk.h"

#include "engine/files/CCFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kvtest {

namespace {

FaultyDisk g_disk;
int g_steps = 0;
long long g_capacity = 0; // the bytes the folder's files may take in all

// The bytes the regular files of the folder take, each file once whatever its names.
long long bytesIn(const char* folder) {
    long long total = 0;
    std::set<std::pair<dev_t, ino_t>> counted;
    DIR* listing = opendir(folder);
    if (listing == nullptr) return 0;
    while (const dirent* entry = readdir(listing)) {
        struct stat info;
        const std::string path = std::string(folder) + "/" + entry->d_name;
        // lstat does not follow symbolic links, so only regular files count; a file under two
        // names counts once by device and inode.
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            counted.insert({info.st_dev, info.st_ino}).second)
            total += info.st_size;
    }
    closedir(listing);
    return total;
}

int faultyStep(kvengine::CCFileStep step, const char* path) {
    // Every step counts, whatever its path: with killBeforeStep 2 the process dies as the third
    // step begins. A negative value never matches, as the count starts at 0.
    if (g_steps++ == g_disk.killBeforeStep) _exit(kKilledStatus);
    if (g_disk.onlyFor != nullptr && std::strstr(path, g_disk.onlyFor) == nullptr) return 0;
    switch (step) {
    case kvengine::CCFileStep::Write:
        return g_disk.write;
    case kvengine::CCFileStep::Create:
        return g_disk.create;
    case kvengine::CCFileStep::Link:
        return g_disk.link;
    case kvengine::CCFileStep::Exchange:
        return g_disk.exchange;
    default:
        return 0;
    }
}

// A write into the folder takes what room is left: the whole, a part, or nothing (ENOSPC).
ssize_t roomLimitedWrite(int fd, const void* data, size_t size) {
    const long long left = g_capacity - bytesIn(g_disk.folder);
    if (left <= 0) {
        errno = ENOSPC;
        return -1;
    }
    // With 100 bytes left, a 300-byte write writes 100; the next finds none left and fails with
    // ENOSPC.
    return ::write(fd, data, static_cast<size_t>(left) < size ? static_cast<size_t>(left) : size);
}

} // namespace

void playDisk(const FaultyDisk& disk) {
    g_disk = disk;
    g_steps = 0;
    kvengine::setFileFaultHook(faultyStep);
    const bool limited = disk.room >= 0 && disk.folder != nullptr;
    // The capacity is the folder's bytes now plus room: 5000 bytes on disk and room 200 give 5200.
    if (limited) g_capacity = bytesIn(disk.folder) + disk.room;
    kvengine::setFileWriteFunction(limited ? roomLimitedWrite : nullptr);
}

void stopPlayingDisk() {
    kvengine::setFileFaultHook(nullptr);
    kvengine::setFileWriteFunction(nullptr);
    g_disk = FaultyDisk{};
}

int diskStepsSeen() {
    return g_steps;
}

bool killedAtTheStep(const FaultyDisk& disk, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        playDisk(disk);
        work();
        // _exit ends the child without running the exit handlers and destructors it copied from
        // the test process.
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kKilledStatus))
        << "the child ended otherwise: status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus;
}

} // namespace kvtest
