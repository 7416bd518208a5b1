// The profile a start loads against what a disk can do to the start and its saves: a kill before
// any of its file steps, a disk too full for a save (and without hard links, so that nothing is
// kept aside but by a copy), every aside name taken. Whatever happens, the next start loads that
// profile (or the one a save made of it), and no file holding a profile is lost.

#include "GameDataFixture.h"
#include "SettingsFolder.h"

#include "support/FaultyDisk.h"

#include <cerrno>
#include <unistd.h>

namespace {

// A suite of its own: its kills and fill levels take a while, and run beside the other game-data
// cases.
class ProfileOnAFaultyDiskTest : public kvtest::GameDataTest {};

// A start over `file` beside a last good copy holding the player's profile.
struct OverACopy {
    const char* what;
    std::string file;
};

} // namespace

// A start over settings without a usable profile beside the copy that holds the player's, killed
// before each of its file steps in turn (the save of the copy's profile under the settings' name,
// and the player's next save, included): the next start loads the player's profile, as it was or as
// saved on, and no file holding a profile is lost. Before, the first save removed the copy before it
// renamed the new file into place; killed between the two, the profile stood only under ".bad",
// which no start reads, and the next start made a fresh one with 0 pearls.
TEST_F(ProfileOnAFaultyDiskTest, AStartKilledBeforeAnyFileStepLeavesItsProfileWhereTheNextStartLoadsIt) {
    const std::string playersSave = kvtest::playersSaveOf4242Pearls();
    // (Past the aside names each of the hundred names tried is a step: EveryAsideNameTakenNeverStopsTheSaves
    // plays that start.)
    const struct {
        OverACopy start;
        kvtest::FaultyDisk disk;
    } rows[] = {
        {{"no profile in the file", kvtest::settingsWithoutAProfile()}, {}},
        {{"a text for the profile", kvtest::settingsWithATextForTheProfile()}, {}},
        {{"no profile in the file, a disk without hard links", kvtest::settingsWithoutAProfile()},
         {0, 0, EPERM}},
    };
    int kills = 0;
    for (const auto& row : rows) {
        const kvtest::FailuresSince rowFailures;
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(row.start.what) + ", killed before step " + std::to_string(step));
            kvtest::layOutSettingsFolder(row.start.file, playersSave);
            kvtest::SettingsCensus census;
            kvtest::FaultyDisk disk = row.disk;
            disk.killBeforeStep = step;
            const bool killed = kvtest::killedAtTheStep(disk, [] {
                KVPlayerParameters* profile = KVPlayerParameters::getInstance();
                if (profile->getPearlAmount() != 4242) _exit(3);
                profile->addPearls(1);
                (void)profile->saveProfile();
            });
            census.mayHaveMovedOn(4242, 4243);
            logLines.clear();
            const int loaded = KVPlayerParameters::getInstance()->getPearlAmount();
            const std::string trail = kvtest::settingsTrail(logLines);
            if (killed) {
                EXPECT_TRUE(loaded == 4242 || loaded == 4243) << loaded << " pearls loaded" << trail;
            } else {
                EXPECT_EQ(loaded, 4243) << trail;
            }
            census.expectWithinReach(loaded, trail);
            kvtest::resetSharedGameObjects();
            if (rowFailures.any() || !killed) break;
            ++kills;
        }
    }
    // Each start keeps its copy and its file aside and makes two saves of two files each: some thirty
    // steps.
    EXPECT_GT(kills, 3 * 20);
    RecordProperty("kill_points", kills);
}

// The same start on a full disk without hard links, with every room from none to more than the
// start and the player's save need: a save that fails for want of room leaves the player's profile
// where the next start, once room is made, loads it. Before, the save moved the copy off its name
// to keep it aside (and, with no room at all, the settings file too) and then failed: every later
// start made a fresh profile.
TEST_F(ProfileOnAFaultyDiskTest, ASaveThatFailsForWantOfRoomLeavesTheProfileWhereTheNextStartLoadsIt) {
    const std::string playersSave = kvtest::playersSaveOf4242Pearls();
    const std::string folder = kvtest::fs::path(kvtest::savedSettingsPath()).parent_path().string();
    const OverACopy starts[] = {{"no profile in the file", kvtest::settingsWithoutAProfile()},
                                {"a text for the profile", kvtest::settingsWithATextForTheProfile()}};
    // From no room to four saves' worth (the copy of the copy, the file's, and the copy and the file
    // that each save writes), at a stride that is no divisor of a save's size.
    const long long saveSize = static_cast<long long>(playersSave.size());
    const long long stride = saveSize / 30 + 1;
    int levels = 0, failedSaves = 0;
    for (const OverACopy& start : starts) {
        const kvtest::FailuresSince startFailures;
        for (long long room = 0; room <= 4 * saveSize; room += stride) {
            SCOPED_TRACE(std::string(start.what) + ", " + std::to_string(room) + " bytes free");
            kvtest::layOutSettingsFolder(start.file, playersSave);
            kvtest::SettingsCensus census;
            logLines.clear();
            bool saved = false;
            {
                kvtest::OnDisk playing(kvtest::fullWithoutLinks(folder.c_str(), room));
                KVPlayerParameters* profile = KVPlayerParameters::getInstance();
                EXPECT_EQ(profile->getPearlAmount(), 4242) << kvtest::settingsTrail(logLines);
                profile->addPearls(1);
                saved = profile->saveProfile();
                kvtest::resetSharedGameObjects();
            }
            ++levels;
            if (saved) {
                census.movedOn(4242, 4243);
            } else {
                census.mayHaveMovedOn(4242, 4243);
                ++failedSaves;
            }
            // Room is made; the next start.
            logLines.clear();
            const int loaded = KVPlayerParameters::getInstance()->getPearlAmount();
            const std::string trail = kvtest::settingsTrail(logLines);
            if (saved) {
                EXPECT_EQ(loaded, 4243) << trail;
            } else {
                EXPECT_TRUE(loaded == 4242 || loaded == 4243) << loaded << " pearls loaded" << trail;
            }
            census.expectWithinReach(loaded, trail);
            kvtest::resetSharedGameObjects();
            if (startFailures.any()) break;
        }
    }
    // The rooms reach from saves that fail to saves that land.
    EXPECT_GT(failedSaves, 20);
    EXPECT_LT(failedSaves, levels);
    RecordProperty("fill_levels", levels);
    RecordProperty("fill_levels_the_save_failed_at", failedSaves);
}

// Past the aside names: every ".bad" name holds a file an earlier start kept there, so neither the
// settings file without a usable profile nor the copy can be kept aside. The player plays four
// sessions in a row, and each saves and finds the last one's pearls: the copy the game itself wrote
// is no record of anything the saves would lose. Before, the copy holding the player's profile (or,
// without one, the copy the game wrote while the file was held) was held against the saves as well,
// and every save from then on was refused.
TEST_F(ProfileOnAFaultyDiskTest, EveryAsideNameTakenNeverStopsTheSaves) {
    const std::string playersSave = kvtest::playersSaveOf4242Pearls();
    const struct {
        const char* what;
        std::string file;
        std::string copy;
        int pearls; // at the first start
    } rows[] = {
        {"no profile in the file, the player's in its copy", kvtest::settingsWithoutAProfile(), playersSave,
         4242},
        {"a text for the profile, the player's in its copy", kvtest::settingsWithATextForTheProfile(),
         playersSave, 4242},
        {"no profile in the file, no copy", kvtest::settingsWithoutAProfile(), "", 0},
    };
    for (const auto& row : rows) {
        kvtest::layOutSettingsFolder(row.file, row.copy, ".bad");
        kvtest::SettingsCensus census;
        for (int session = 0; session < 4; ++session) {
            SCOPED_TRACE(std::string(row.what) + ", session " + std::to_string(session));
            logLines.clear();
            KVPlayerParameters* profile = KVPlayerParameters::getInstance();
            const int pearls = row.pearls + session;
            EXPECT_EQ(profile->getPearlAmount(), pearls) << kvtest::settingsTrail(logLines);
            census.expectWithinReach(profile->getPearlAmount(), kvtest::settingsTrail(logLines));
            profile->addPearls(1);
            if (profile->saveProfile())
                census.movedOn(pearls, pearls + 1);
            else
                ADD_FAILURE() << "the save is refused" << kvtest::settingsTrail(logLines);
            kvtest::resetSharedGameObjects();
        }
    }
}
