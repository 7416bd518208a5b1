#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// The alone check's compiler launcher (cmake/syntax-only.sh, kelvos_alone_check in CMakeLists.txt)
// stands between the build tool and the compiler: a launcher that lost the compiler's verdict
// would let every file that does not compile on its own through.

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(AloneCheck, TheLauncherFailsWhereTheCompilerFailsAndLeavesAnObjectOnlyWhenItCompiles) {
    std::string pattern = (fs::temp_directory_path() / "kelvos-alone-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    writeText(folder / "Helper.h", "#pragma once\nstruct Helper { int value = 1; };\n");
    struct Case {
        const char* what;
        const char* source;
        bool compiles;
    };
    const Case cases[] = {
        {"a file that includes what it uses",
         "#include \"Helper.h\"\nint read() { return Helper().value; }\n", true},
        {"a file that leans on an include it does not make", "int read() { return Helper().value; }\n",
         false},
    };
    int number = 0;
    for (const Case& c : cases) {
        const fs::path source = folder / ("case" + std::to_string(++number) + ".cpp");
        const fs::path object = source.string() + ".o";
        writeText(source, c.source);
        const std::string command =
            "sh " KELVOS_SOURCE_DIR "/cmake/syntax-only.sh " KELVOS_CXX_COMPILER " -I" + folder.string() +
            " -c " + source.string() + " -o " + object.string() + " 2> " + (folder / "log.txt").string();
        const int status = std::system(command.c_str());
        EXPECT_EQ(status == 0, c.compiles) << c.what << ": the launcher exited with " << status;
        EXPECT_EQ(fs::exists(object), c.compiles) << c.what;
        if (c.compiles && fs::exists(object)) {
            EXPECT_EQ(fs::file_size(object), 0u) << c.what;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
