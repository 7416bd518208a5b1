#include "support/ChildProcess.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/LeakCheck.h"
#include "support/TestFiles.h"

namespace kvtest {

namespace {

#ifdef KV_TEST_ASAN
std::string leakCheckEnvironment() {
    if (std::getenv("LSAN_OPTIONS") != nullptr) return "";
    static const std::string file = [] {
        const std::string path = makeTempFolder("lsan") + "/thread-local.supp";
        return writeTextFile(path, kThreadLocalBlocks) ? path : std::string();
    }();
    if (file.empty()) return "";
    return std::string("export LSAN_OPTIONS='") + kLeakCheckOptions + ":suppressions=" + file + "'; ";
}
#else
std::string leakCheckEnvironment() {
    return "";
}
#endif

} // namespace

int runChildCommand(const std::string& command) {
    const int status = std::system((leakCheckEnvironment() + command).c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kvtest
