#pragma once

// A disk that fails as real ones do, played through the file layer's fault hook and write seam:
// steps of a kind fail with the errno a full disk, a file system without hard links or one without
// an exchange of names gives, writes stop once a folder's room is used up, and a process can die
// before any step of its own, as if killed at that instant.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace kvtest {

struct FaultyDisk {
    int write = 0;    ///< ENOSPC: a full disk
    int create = 0;   ///< ENOSPC: no inode left
    int link = 0;     ///< EPERM: a file system without hard links
    int exchange = 0; ///< EINVAL: one that cannot exchange two names
    /// The faults above hit only the steps for paths containing this (all when null).
    const char* onlyFor = nullptr;
    /// The step (counted from 0 since the disk began to be played) before which the process dies
    /// with kKilledStatus; none when negative.
    int killBeforeStep = -1;
    /// Bytes the files of `folder` may grow by from when the disk begins to be played; negative: no
    /// limit. A write past them is cut short, the next fails with ENOSPC, and a file removed or
    /// replaced gives its bytes back (a file under two names only once its last name goes).
    long long room = -1;
    const char* folder = nullptr;
};

/// A disk without hard links whose `folder` has `room` bytes left: the full disk of a file system
/// that cannot keep a file under two names.
inline FaultyDisk fullWithoutLinks(const char* folder, long long room) {
    FaultyDisk disk;
    disk.link = EPERM;
    disk.room = room;
    disk.folder = folder;
    return disk;
}

/// The exit status of a process killed by its disk.
constexpr int kKilledStatus = 77;

/// Plays `disk` from now on in this process (its step count from 0, its room from the files in
/// its folder now); plays no disk at all after stopPlayingDisk.
void playDisk(const FaultyDisk& disk);
void stopPlayingDisk();

/// How many steps the disk played so far saw (the step a kill would come before next).
int diskStepsSeen();

/// Plays a disk for its scope.
class OnDisk {
public:
    explicit OnDisk(const FaultyDisk& disk) { playDisk(disk); }
    ~OnDisk() { stopPlayingDisk(); }
    OnDisk(const OnDisk&) = delete;
    OnDisk& operator=(const OnDisk&) = delete;
};

/// Whether a check of the running test has failed since this was made: a row of a table run over
/// kill steps stops at its first failing step while the next row still runs (the test's own
/// HasFailure() stays set once any row failed, and would cut every later row short).
class FailuresSince {
public:
    FailuresSince() : m_from(result().total_part_count()) {}
    bool any() const {
        for (int i = m_from; i < result().total_part_count(); ++i)
            if (result().GetTestPartResult(i).failed()) return true;
        return false;
    }

private:
    static const ::testing::TestResult& result() {
        return *::testing::UnitTest::GetInstance()->current_test_info()->result();
    }
    int m_from;
};

/// Runs `work` in a child process playing `disk`: true when the child died at the disk's kill step,
/// false when it ended before (a test failure when it ended any other way than both).
bool killedAtTheStep(const FaultyDisk& disk, const std::function<void()>& work);

} // namespace kvtest
