/*
 * Runs the alone check's launcher script through std::system on sources written to a fresh
 * temporary folder. It compares the launcher's exit status, the object it leaves and its error log
 * with what each case expects. The first test hands the launcher one source per call. The second
 * hands it a list file whose comment lines name the sources, and checks that exactly the failing
 * ones are named and that a passing run writes a depfile naming every listed source and the header
 * they read. Each test deletes its folder at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The alone check's compiler launcher (cmake/syntax-only.sh, kelvos_alone_check in CMakeLists.txt)
// stands between the build tool and the compiler: a launcher that lost the compiler's verdict
// would let every file that does not compile on its own through.

namespace {

namespace fs = std::filesystem;

// Truncates and writes the file; the temporary stream is destroyed, and so flushed and closed, at
// the end of this statement, before the launcher can read it.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(AloneCheck, TheLauncherFailsWhereTheCompilerFailsAndLeavesAnObjectOnlyWhenItCompiles) {
    std::string pattern = (fs::temp_directory_path() / "kelvos-alone-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the created folder's path;
    // nullptr means no folder exists and the test stops here.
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
        // The counter gives case1.cpp, case2.cpp, so the cases never share a source or an object.
        const fs::path source = folder / ("case" + std::to_string(++number) + ".cpp");
        const fs::path object = source.string() + ".o";
        writeText(source, c.source);
        // The two macros must be string literals, since they are joined to the neighbouring
        // literals at compile time; stderr goes to log.txt to keep the expected compiler error out
        // of the test output.
        const std::string command =
            "sh " KELVOS_SOURCE_DIR "/cmake/syntax-only.sh " KELVOS_CXX_COMPILER " -I" + folder.string() +
            " -c " + source.string() + " -o " + object.string() + " 2> " + (folder / "log.txt").string();
        // std::system returns the shell's wait status, so only zero is read as success, whatever
        // the nonzero value.
        const int status = std::system(command.c_str());
        EXPECT_EQ(status == 0, c.compiles) << c.what << ": the launcher exited with " << status;
        EXPECT_EQ(fs::exists(object), c.compiles) << c.what;
        if (c.compiles && fs::exists(object)) {
            // A passing check must still leave an object for the build tool, but an empty one.
            EXPECT_EQ(fs::file_size(object), 0u) << c.what;
        }
    }
    // The error_code overload keeps a failed cleanup from throwing out of a test that otherwise
    // passed.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Reads a whole file into a string; a file that cannot be opened reads as empty.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder's files are checked in one compiler call from a list of them (clang's front end takes
// them all in one process; other compilers, one call each): each must still compile on its own,
// whatever the files before it included, and each that does not is named.
TEST(AloneCheck, EveryFileOfAListCompilesOnItsOwnAndTheFilesThatDoNotAreNamed) {
    std::string pattern = (fs::temp_directory_path() / "kelvos-alone-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    writeText(folder / "Helper.h", "#pragma once\nstruct Helper { int value = 1; };\n");
    writeText(folder / "Includes.cpp", "#include \"Helper.h\"\nint one() { return Helper().value; }\n");
    writeText(folder / "AlsoIncludes.cpp", "#include \"Helper.h\"\nint two() { return Helper().value; }\n");
    writeText(folder / "Leans.cpp", "int three() { return Helper().value; }\n");
    writeText(folder / "Missing.cpp", "#include \"Missing.h\"\n");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> failing;
    };
    const std::vector<Case> cases = {
        {"files that include what they use", {"Includes.cpp", "AlsoIncludes.cpp"}, {}},
        {"a file after one that included its header for it",
         {"Includes.cpp", "Leans.cpp", "AlsoIncludes.cpp"},
         {"Leans.cpp"}},
        {"a file after one whose header is missing",
         {"Missing.cpp", "Leans.cpp"},
         {"Missing.cpp", "Leans.cpp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list opens with #error so that compiling it directly fails; each source follows as a
        // "// path" line.
        std::string text = "#error This lists the sources of one alone check (cmake/syntax-only.sh), not a "
                           "source to compile\n";
        for (const std::string& file : c.files) {
            text += "// " + (folder / file).string() + "\n";
        }
        writeText(folder / "list.cpp", text);
        const fs::path object = folder / "list.cpp.o";
        const fs::path depfile = folder / "list.cpp.o.d";
        const fs::path log = folder / "log.txt";
        // Clears the previous case's object and depfile, so the existence checks below see only
        // this run's output.
        fs::remove(object);
        fs::remove(depfile);
        const std::string command =
            "sh " KELVOS_SOURCE_DIR "/cmake/syntax-only.sh " KELVOS_CXX_COMPILER " -I" + folder.string() +
            " -MD -MT " + object.string() + " -MF " + depfile.string() + " -o " + object.string() + " -c " +
            (folder / "list.cpp").string() + " 2> " + log.string();
        const int status = std::system(command.c_str());
        const std::string output = readText(log);
        EXPECT_EQ(status == 0, c.failing.empty()) << "the launcher exited with " << status << ":\n" << output;
        EXPECT_EQ(fs::exists(object), c.failing.empty());
        for (const std::string& file : c.files) {
            // In the third case Missing.cpp fails on its absent header, and Leans.cpp must be
            // named too, because nothing included Helper.h for it.
            const bool named = output.find("alone check: " + (folder / file).string() +
                                           " does not compile") != std::string::npos;
            const bool fails = std::find(c.failing.begin(), c.failing.end(), file) != c.failing.end();
            EXPECT_EQ(named, fails) << file << " in the check's output:\n" << output;
        }
        if (c.failing.empty()) {
            // The build tool runs the check again when any of them, or a header one reads, changes.
            const std::string dependencies = readText(depfile);
            for (const std::string& file : c.files) {
                EXPECT_NE(dependencies.find((folder / file).string()), std::string::npos) << dependencies;
            }
            // Helper.h is reached only through the listed sources' includes.
            EXPECT_NE(dependencies.find((folder / "Helper.h").string()), std::string::npos) << dependencies;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
