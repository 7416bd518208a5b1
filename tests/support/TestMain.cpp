// The main of every test program: headless SDL drivers unless the caller chose others (a
// driver that cannot make a context shows that the GL tests fail under CI instead of passing),
// and a data folder of its own, so that no test reads or overwrites the player's saved game and
// test programs running side by side never share a settings file. In a sanitizer build the
// leak checker takes the settings of support/LeakCheck.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/LeakCheck.h"
#include "support/TestFiles.h"

#ifdef KV_TEST_ASAN
// The sanitizer runtime reads these before main; an LSAN_OPTIONS in the environment still wins.
extern "C" const char* __lsan_default_options() {
    return kvtest::kLeakCheckOptions;
}

extern "C" const char* __lsan_default_suppressions() {
    return kvtest::kThreadLocalBlocks;
}
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software GL rasterises on the drawing thread: test programs run side by side on every
    // core already, and a pool of rasteriser threads per program only adds hand-overs (GL tests
    // run about 5 % quicker on two cores without it). The pictures are the same either way.
    setenv("LP_NUM_THREADS", "0", 0);
    const std::string dataHome = kvtest::programDataHome();
    if (dataHome.empty()) {
        std::fprintf(stderr, "cannot make a private data folder for the tests\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(dataHome).parent_path(), ignored);
    return result;
}
