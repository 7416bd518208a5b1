/*
 * Gives the dialogue tests their fixture. On first use, each fixture dialogue file is copied into
 * a temporary folder named for this process, its bytes scrambled as the game's data files are, and
 * the resource index scans that folder. setUpWithGL then takes the chatter manager, records the
 * start, speech-end and next notifications, and adds a SpeechEnds that keeps each ended speech's
 * identifier. tearDownWithGL releases both before the menu fixture tears down.
 */
#include "ChatterFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"

namespace chattertest {

using namespace kvengine;

namespace {
// The fixture dialogues, scrambled into a folder of this run that the resource index then holds;
// the folder goes when the test program ends.
struct FixtureFolder {
    std::string path;
    ~FixtureFolder() {
        // Errors are swallowed, so a folder already gone never fails the program's exit.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& fixtureFolder() {
    // A function-local static: the copy and scan run once per process, on the first call, and the
    // destructor removes the folder at program exit.
    static const FixtureFolder folder{[] {
        namespace fs = std::filesystem;
        // The process id keeps test programs run at the same time from sharing one folder.
        const fs::path target = fs::temp_directory_path() / ("kelvos-chatter-" + std::to_string(::getpid()));
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(std::string(KELVOS_TEST_DATA_DIR) + "/chatter")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            scrambleDataBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
            std::ofstream out(target / entry.path().filename(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // The scan comes after every file is written, so the index finds them all.
        CCResourceIndex::getInstance()->scanFolder(target.string() + "/");
        return target.string();
    }()};
    return folder.path;
}
} // namespace

SpeechEnds::SpeechEnds() {
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(SpeechEnds::onEnd),
                                                     EVENT_END_SPEECH);
}

SpeechEnds::~SpeechEnds() {
    CCNotificationCenter::getInstance()->removeObserver(this);
}

void SpeechEnds::onEnd(CCNotification* notification) {
    auto* name = dynamic_cast<CCString*>(notification->getObject());
    // A notification carrying no string is kept as "(none)", so each end still adds one entry.
    identifiers.push_back(name != nullptr ? name->c_str() : "(none)");
}

void ChatterFixture::setUpWithGL() {
    MenuFixture::setUpWithGL();
    (void)fixtureFolder();
    chatter = KVChatterManager::getInstance();
    recorder = new menutest::Recorder();
    recorder->observe(EVENT_CHATTER_START);
    recorder->observe(EVENT_END_SPEECH);
    recorder->observe(EVENT_CHATTER_NEXT);
    ends = new SpeechEnds();
}

void ChatterFixture::tearDownWithGL() {
    if (recorder != nullptr) recorder->release();
    recorder = nullptr;
    if (ends != nullptr) ends->release();
    ends = nullptr;
    MenuFixture::tearDownWithGL();
}

void ChatterFixture::play(const std::string& identifier) {
    chatter->setHostScene(base);
    chatter->loadChatter(identifier);
    chatter->startChatter();
}

CCNode* ChatterFixture::stepView(int tag) const {
    CCScene* scene = chatter->getDialogueScene();
    return scene != nullptr ? scene->getChildByTag(tag) : nullptr;
}

std::vector<std::string> shippedChatterTables() {
    std::vector<std::string> tables;
    std::error_code error;
    // The error_code overload makes a missing folder give an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(KELVOS_RESOURCES_DIR) / "data" / "chatter", error)) {
        std::string name = entry.path().filename().string();
        const std::string suffix = "_CHAT.plist";
        // A name must be longer than the suffix, so a file named just "_CHAT.plist" is skipped.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Drops only ".plist" (6 characters), keeping "_CHAT": "Tutos_CHAT.plist" becomes
        // "Tutos_CHAT".
        name.resize(name.size() - 6);
        tables.push_back(name);
    }
    return tables;
}

} // namespace chattertest
