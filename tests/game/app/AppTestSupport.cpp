#include "AppTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"
#include "game/app/AppDelegate.h"
#include "game/app/KVGameServices.h"
#include "game/chatter/KVChatterManager.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

namespace kvapptest {

namespace {
// Before the first test (not at static initialisation, whose order between files is not fixed):
// the built resource folder becomes the resource root. The saved settings land in the program's
// own data folder, which the test main makes and removes.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        kvtest::restoreProgramDataHome();
        kvengine::setResourceRootPath(KELVOS_RESOURCES_DIR);
        // As the application does first thing, for the tests that start parts of it by hand.
        kvConnectGameServices();
        if (chdir(KELVOS_RESOURCES_DIR) != 0) {
            // The tests that need the content then fail on the missing files by name.
        }
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
} // namespace

const std::string& dataHome() {
    return kvtest::programDataHome();
}

void releaseEverything() {
    AppDelegate::releaseSharedObjects();
    if (KVChatterManager* chatter = KVChatterManager::existingInstance()) chatter->release();
    kvengine::CCDirector::destroyInstance();
    kvengine::CCAutoreleasePoolStack::getInstance().clearAllPools();
}

LogCapture::LogCapture() {
    kvengine::setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    kvengine::setDebugLogSink(nullptr);
}

bool LogCapture::contains(const std::string& part) const {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

int runCommand(const std::string& command) {
    return kvtest::runChildCommand(command);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kvapptest
