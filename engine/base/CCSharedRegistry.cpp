/*
 * Keeps a process-wide list of release functions, each tagged with a stage bitmask, and runs them
 * newest first. add drops any earlier entry for the same function before appending, so each
 * function appears at most once and re-adding it makes it the newest. releaseAll takes matching
 * entries one at a time from the back, erasing each before calling it, so a release may add or
 * remove entries without upsetting the loop; it gives up after kMaxReleasesPerCall calls.
 */
#include "engine/base/CCSharedRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/base/CCLog.h"

namespace kvengine {

namespace {

struct SharedRegistryEntry {
    CCSharedRegistry::ReleaseFunction release;
    // Bitmask: an entry matches when it shares any bit with the query, so stages 0b101 matches
    // 0b100, and a mask of 0 matches nothing.
    unsigned stages;
};

// Made on first use and never destroyed: shared objects may be released during static destruction.
std::vector<SharedRegistryEntry>& sharedRegistryEntries() {
    static auto* list = new std::vector<SharedRegistryEntry>();
    return *list;
}

// More releases than this in one call means some release keeps registering new objects.
constexpr unsigned kMaxReleasesPerCall = 10000;

} // namespace

void CCSharedRegistry::add(ReleaseFunction release, unsigned stages) {
    if (release == nullptr) return;
    remove(release);
    sharedRegistryEntries().push_back(SharedRegistryEntry{release, stages});
}

void CCSharedRegistry::remove(ReleaseFunction release) {
    std::vector<SharedRegistryEntry>& list = sharedRegistryEntries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [release](const SharedRegistryEntry& e) { return e.release == release; }),
               list.end());
}

bool CCSharedRegistry::contains(ReleaseFunction release) {
    const std::vector<SharedRegistryEntry>& list = sharedRegistryEntries();
    return std::any_of(list.begin(), list.end(),
                       [release](const SharedRegistryEntry& e) { return e.release == release; });
}

unsigned CCSharedRegistry::count(unsigned stages) {
    const std::vector<SharedRegistryEntry>& list = sharedRegistryEntries();
    return static_cast<unsigned>(
        std::count_if(list.begin(), list.end(),
                      [stages](const SharedRegistryEntry& e) { return (e.stages & stages) != 0; }));
}

void CCSharedRegistry::releaseAll(unsigned stages) {
    std::vector<SharedRegistryEntry>& list = sharedRegistryEntries();
    for (unsigned released = 0; released < kMaxReleasesPerCall; ++released) {
        auto newest = std::find_if(list.rbegin(), list.rend(), [stages](const SharedRegistryEntry& e) {
            return (e.stages & stages) != 0;
        });
        if (newest == list.rend()) return;
        const ReleaseFunction release = newest->release;
        // std::next(newest).base() is the forward iterator to the same element; erasing before the
        // call lets a release re-register itself as a fresh entry.
        list.erase(std::next(newest).base());
        release();
    }
    logDebugMessage(
        "CCSharedRegistry::releaseAll: stopped after %u releases; shared objects keep coming back",
        kMaxReleasesPerCall);
}

} // namespace kvengine
