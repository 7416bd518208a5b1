/*
 * Tests the file-local name checker three ways. The first reads the real source tree from disk,
 * scopes it by the unity folders, and fails on any report. The second uses small hand-built trees,
 * one per way two files of a folder-scoped unit can meet, each expecting exactly one message or
 * none. The third reads one text holding every declaration form and checks which names
 * fileLocalNames picks and how it tags each. The tree test passes readTree's map and unityScopeOf
 * to checkFileLocalNames, while the case tests pass scopeByFolder, so every folder counts as a
 * unit there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FileLocalNames.h"

namespace {

// The folders the CMake files build a unit at a time (kelvos_unity): the engine and game libraries,
// the test programs (one per folder of tests/engine and tests/game), the layout check, the tests'
// support library and the driver. A unit holds files of one folder only, so the folder is the
// unit scope.
const char* const kUnityRoots[] = {"engine/",       "game/",          "tests/engine/", "tests/game/",
                                   "tests/layout/", "tests/support/", "tests/driver/"};

// Returns the file's folder when its path starts with one of kUnityRoots:
// "engine/director/CCDirector.cpp" gives "engine/director". Because the whole folder path is
// returned rather than the root, nested folders under one root stay separate scopes.
std::string unityScopeOf(const std::string& path) {
    for (const char* root : kUnityRoots) {
        // rfind with position 0 can only match at the start, so this is a prefix test:
        // "tests/engine/x.cpp" matches "tests/engine/" but "bench/tests/engine/x.cpp" does not.
        if (path.rfind(root, 0) == 0) return path.substr(0, path.rfind('/'));
    }
    // A path under no root, such as "tools/x.cpp", gets "", the scope the checker reads as never
    // compiled with another file.
    return std::string();
}

// Collects every regular .cpp and .h file under each folder of root. Each is keyed by its path
// relative to root with forward slashes, the form unityScopeOf's prefixes expect. Nothing throws:
// filesystem failures are reported through the error_code.
kvlayering::SourceTexts readTree(const std::string& root, const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    kvlayering::SourceTexts texts;
    for (const std::string& folder : folders) {
        std::error_code error;
        // The walk of a folder stops at the first error, including one from a failed increment,
        // keeping whatever was already read. A folder that does not exist simply adds nothing.
        for (fs::recursive_directory_iterator it(fs::path(root) / folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string extension = it->path().extension().string();
            // Only .cpp and .h are read, so .cc and .c files, though the checker would treat them
            // as sources, never reach it from this tree.
            if (!it->is_regular_file(error) || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream file(it->path(), std::ios::binary);
            // Binary mode passes the bytes through unchanged, so the line numbers in messages
            // count the file's own newlines.
            texts[fs::relative(it->path(), root).generic_string()] =
                std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
    }
    return texts;
}

TEST(FileLocalNames, NoFileOfAUnitNamesWhatAnotherKeepsToItself) {
    // Tools, bench and fuzz are read too, but unityScopeOf gives their files the scope "", so none
    // of them is grouped with another file.
    const kvlayering::SourceTexts tree =
        readTree(KELVOS_SOURCE_DIR, {"engine", "game", "tests", "tools", "bench", "fuzz"});
    // Guards against an empty read: a wrong source directory would give no files, no messages and
    // a passing test.
    ASSERT_GT(tree.count("engine/director/CCDirector.cpp"), 0u) << "the tree was not found";
    // Messages are joined one per line so a failure lists every clash at once rather than only the
    // first.
    std::string report;
    for (const std::string& message : kvlayering::checkFileLocalNames(tree, unityScopeOf))
        report += message + "\n";
    EXPECT_TRUE(report.empty())
        << "file-local names that files compiled in one unit share (a unit holds any files "
           "of one folder; CMakeLists.txt, kelvos_unity):\n"
        << report;
}

// Makes every folder a scope without a root list: "a/One.cpp" and "a/Two.cpp" share "a",
// "b/Two.cpp" does not. A path without '/' makes rfind return npos, and substr(0, npos) yields the
// whole path.
std::string scopeByFolder(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Each case is a tiny tree for which checkFileLocalNames must return exactly the expected message,
// or nothing when expected is empty.
TEST(FileLocalNames, EachWayTwoFilesOfAUnitCanMeetIsReportedWithItsLine) {
    struct Case {
        const char* what;
        kvlayering::SourceTexts files;
        std::string expected; // the one message, "" when the files cannot meet
    };
    // The messages take three forms. A name file-local in two files is reported at the earlier
    // path with the other's line. A name a neighbour uses is reported at the user's line. A name a
    // header read only by neighbours declares is reported at the file-local one, ending with
    // "#undef it at the end" for a macro.
    const Case cases[] = {
        {"one helper name in two anonymous namespaces",
         {{"a/One.cpp", "namespace {\nint makeEase() { return 1; }\n}\n"},
          {"a/Two.cpp", "namespace kv {\nnamespace {\n\nint makeEase() { return 2; }\n}\n}\n"}},
         "a/One.cpp:2: makeEase is file-local here (anonymous namespace) and in a/Two.cpp:4 (anonymous "
         "namespace), a "
         "file that may share its unit: give each a name of its own"},
        {"a static constant and a neighbour's local of that name (-Wshadow)",
         {{"a/One.cpp", "static const float kSlowSpeed = 2.0f;\n"},
          {"a/Two.cpp", "void run() {\n    float kSlowSpeed = 1.0f;\n    (void)kSlowSpeed;\n}\n"}},
         "a/Two.cpp:2: names kSlowSpeed, which a/One.cpp:1 keeps to itself (static): a file that may share "
         "its unit "
         "must not name it"},
        {"a file that calls its neighbour's helper",
         {{"a/One.cpp", "namespace {\nvoid post(int) {}\n}\n"}, {"a/Two.cpp", "void f() { post(1); }\n"}},
         "a/Two.cpp:1: names post, which a/One.cpp:2 keeps to itself (anonymous namespace): a file that may "
         "share "
         "its unit must not name it"},
        {"a const variable at namespace scope has internal linkage",
         {{"a/One.cpp", "namespace kv {\nconstexpr int kSensorCategory = 4;\n}\n"},
          {"a/Two.cpp", "const char* const kSensorCategory = \"x\";\n"}},
         "a/One.cpp:2: kSensorCategory is file-local here (const) and in a/Two.cpp:1 (const), a file that "
         "may "
         "share its unit: give each a name of its own"},
        {"but one a header declares extern is the header's",
         {{"a/Names.h", "extern const char* const kTitle;\n"},
          {"a/Names.cpp", "#include \"a/Names.h\"\nconst char* const kTitle = \"t\";\n"},
          {"a/Use.cpp", "#include \"a/Names.h\"\nconst char* title() { return kTitle; }\n"}},
         ""},
        {"a class a source file defines for itself outside an anonymous namespace (no header declares it)",
         {{"a/One.cpp", "struct RestoreWriter { int a; };\n"},
          {"a/Two.cpp", "namespace {\nstruct RestoreWriter {};\n}\n"}},
         "a/One.cpp:1: RestoreWriter is file-local here (type) and in a/Two.cpp:2 (anonymous namespace), a "
         "file that "
         "may share its unit: give each a name of its own"},
        {"a type, and an enumerator of an unscoped enumeration",
         {{"a/One.cpp", "namespace {\nenum Side { kLeft, kRight };\n}\n"},
          {"a/Two.cpp", "namespace {\nstruct Side {};\n}\n"}},
         "a/One.cpp:2: Side is file-local here (anonymous namespace) and in a/Two.cpp:2 (anonymous "
         "namespace), a file "
         "that may share its unit: give each a name of its own"},
        {"a macro left defined changes every later file's word",
         {{"a/One.cpp", "#define TraceLine(x) x\n"},
          {"a/Two.cpp", "int lines(int TraceLine) { return TraceLine; }\n"}},
         "a/Two.cpp:1: names TraceLine, which a/One.cpp:1 keeps to itself (macro): a file that may share its "
         "unit "
         "must not name it"},
        {"a macro undefined at the end does not",
         {{"a/One.cpp", "#define TraceLine(x) x\nint a = TraceLine(1);\n#undef TraceLine\n"},
          {"a/Two.cpp", "int lines(int TraceLine) { return TraceLine; }\n"}},
         ""},
        {"two aliases of one name for different types",
         {{"a/One.cpp", "using Screen = int;\n"}, {"a/Two.cpp", "namespace {\nusing Screen = long;\n}\n"}},
         "a/One.cpp:1: Screen is file-local here (alias) and in a/Two.cpp:2 (alias), a file that may share "
         "its unit: "
         "give each a name of its own"},
        {"the same alias and the same using-declaration twice may be declared again",
         {{"a/One.cpp", "namespace fs = std::filesystem;\nusing kv::CCPoint;\nfs::path p;\n"},
          {"a/Two.cpp", "namespace fs = std::filesystem;\nusing kv::CCPoint;\nCCPoint q;\n"}},
         ""},
        {"a using-declaration of another thing of that name",
         {{"a/One.cpp", "using kv::CCPoint;\n"}, {"a/Two.cpp", "using other::CCPoint;\n"}},
         "a/One.cpp:1: CCPoint is file-local here (using) and in a/Two.cpp:1 (using), a file that may share "
         "its unit: "
         "give each a name of its own"},
        {"a name in a comment or a string is no name",
         {{"a/One.cpp", "namespace {\nint textOf() { return 0; }\n}\n"},
          {"a/Two.cpp", "// textOf\nconst char* s = \"textOf\";\n/* textOf */\n"}},
         ""},
        {"files of two folders never share a unit",
         {{"a/One.cpp", "namespace {\nint label() { return 0; }\n}\n"},
          {"b/Two.cpp", "namespace {\nint label() { return 1; }\n}\n"}},
         ""},
        {"locals, parameters, members and their bodies are not file-local",
         {{"a/One.cpp",
           "struct Kept {\n    static int count;\n    int size() const { int at = 0; return at; }\n};\n"
           "int Kept::count = 0;\nvoid f(int at) { (void)at; }\n"},
          {"a/Two.cpp", "int count(int size) { int at = size; return at; }\n"}},
         ""},
        {"a header only a neighbour reads declares the name",
         {{"a/Curves.h", "namespace kv {\nconstexpr float kPi = 3.14f;\n}\n"},
          {"a/One.cpp", "namespace kv {\nnamespace {\nconstexpr float kPi = 3.1415927f;\n}\n}\n"},
          {"a/Two.cpp", "#include \"Curves.h\"\n"}},
         "a/One.cpp:3: kPi is file-local here (anonymous namespace), and a/Curves.h:2, which other files of "
         "its unit "
         "read after it, names it: give it a name of its own"},
        {"even as a class's enumerator (clang's -Wshadow)",
         {{"a/Manager.h", "class Manager {\n    enum Kind { kKraken, kSushi };\n};\n"},
          {"a/One.cpp", "namespace {\nconstexpr int kKraken = 1;\n}\n"},
          {"a/Two.cpp", "#include \"a/Manager.h\"\n"}},
         "a/One.cpp:2: kKraken is file-local here (anonymous namespace), and a/Manager.h:2, which other "
         "files of its "
         "unit read after it, names it: give it a name of its own"},
        {"a header the file reads itself comes before its names",
         {{"a/Manager.h", "class Manager {\n    enum Kind { kKraken, kSushi };\n};\n"},
          {"a/One.cpp", "#include \"Manager.h\"\nnamespace {\nconstexpr int kKraken = 1;\n}\n"},
          {"a/Two.cpp", "#include \"a/Manager.h\"\n"}},
         ""},
        {"a macro left defined and a header only a neighbour reads that uses its name",
         {{"a/Trace.h", "struct Frame { int width; };\n"},
          {"a/One.cpp", "#define width w\n"},
          {"a/Two.cpp", "#include \"a/Trace.h\"\n"}},
         "a/One.cpp:1: width is file-local here (macro), and a/Trace.h:1, which other files of its unit read "
         "after "
         "it, names it: #undef it at the end"},
        {"a source another source includes whole brings its names into that one's unit",
         {{"a/Fixture.cpp", "namespace {\nvoid releaseIfMade() {}\n}\n"},
          {"b/Shared.cpp", "#include \"../a/Fixture.cpp\"\n"},
          {"b/Other.cpp", "namespace {\nvoid releaseIfMade() {}\n}\n"}},
         "a/Fixture.cpp:2: releaseIfMade is file-local here (anonymous namespace) and in b/Other.cpp:2 "
         "(anonymous "
         "namespace), a file that may share its unit: give each a name of its own"},
    };
    // Cases run in order with scopeByFolder, so the folder alone decides which files may meet, as
    // the "two folders" case relies on.
    for (const Case& c : cases) {
        const std::vector<std::string> messages = kvlayering::checkFileLocalNames(c.files, scopeByFolder);
        if (c.expected.empty()) {
            // Only the first stray message is shown, enough to tell which case let something
            // through.
            EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages.front());
        } else {
            // ASSERT ends the test at the first case with the wrong message count, so later cases
            // go unchecked in that run. It also keeps front() on the next line from reading an
            // empty vector.
            ASSERT_EQ(messages.size(), 1u) << c.what << (messages.empty() ? "" : ": " + messages.front());
            EXPECT_EQ(messages.front(), c.expected) << c.what;
        }
    }
}

// Anything absent from expected must not be found. That covers the undefined GONE_MACRO, the
// non-const notConstant, the extern and plain declarations, members, locals, parameters, kInside
// of the scoped enum, the names on the TEST line and operator==.
TEST(FileLocalNames, TheReaderFindsEveryFormOfFileLocalDeclaration) {
    const char* const text = R"(#include <vector>
#define KEPT_MACRO 1
#define GONE_MACRO 2
#undef GONE_MACRO
using kv::CCString;
using Bytes = std::vector<unsigned char>;
typedef void (*Handler)(int);
namespace fs = std::filesystem;
static int staticCount = 0;
static void staticHelper(int a, int b) { int local = a + b; (void)local; }
const float kConstant = 1.0f;
constexpr const char* kConstantText = "a, b";
const char* notConstant = "x";
extern const int kDeclaredElsewhere;
int externalFunction(int value);
struct Outside { int member; static const int kMember = 1; void method(); };
void Outside::method() { static int inBody = 0; (void)inBody; }
namespace kv {
namespace {
template <typename T> T clampTo(T value, T low) { return value < low ? low : value; }
const std::vector<std::pair<int, int>> kPairs = {{1, 2}, {3, 4}}, kMorePairs;
struct Case { const char* what; };
class Forward;
enum Mode { kModeA = 1, kModeB };
enum class Scoped { kInside };
auto lambda = [](int x) { return x > 1; };
int (*pointerTo)(int) = nullptr;
TEST(Suite, Name) { int notAName = 0; (void)notAName; }
bool operator==(const Case&, const Case&) { return true; }
} // namespace
} // namespace kv
)";
    std::vector<std::string> found;
    // Each name is paired with its how tag, so a name found with the wrong kind of locality fails
    // as surely as a missing one.
    for (const kvlayering::FileLocalName& name : kvlayering::fileLocalNames(text))
        found.push_back(name.name + " " + name.how);
    // Sorting compares the results as a set, independent of the reader's order. std::sort compares
    // bytes, so capitalised names precede lowercase ones, as in expected ("CCString" before
    // "Case", since 'C' < 'a').
    std::sort(found.begin(), found.end());
    const std::vector<std::string> expected{"Bytes alias",
                                            "CCString using",
                                            "Case anonymous namespace",
                                            "Forward anonymous namespace",
                                            "Handler alias",
                                            "KEPT_MACRO macro",
                                            "Mode anonymous namespace",
                                            "Outside type",
                                            "Scoped anonymous namespace",
                                            "clampTo anonymous namespace",
                                            "fs alias",
                                            "kConstant const",
                                            "kConstantText const",
                                            "kModeA anonymous namespace",
                                            "kModeB anonymous namespace",
                                            "kMorePairs anonymous namespace",
                                            "kPairs anonymous namespace",
                                            "lambda anonymous namespace",
                                            "pointerTo anonymous namespace",
                                            "staticCount static",
                                            "staticHelper static"};
    EXPECT_EQ(found, expected);
}

} // namespace
