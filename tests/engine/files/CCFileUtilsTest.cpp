/*
 * Tests the file layer: chained XOR scrambling of data files, which paths count as scrambled,
 * readFileData and CCFileBuffer, lookup that ignores letter case, and full paths with -hd
 * variants. referenceScramble writes the stored format one byte at a time, giving the
 * word-at-a-time code something to match. File tests work in a TempDir, and the -hd tests depend
 * on the director's content scale factor.
 */
#include <gtest/gtest.h>

#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"

#include "FilesTestSupport.h"

#include <filesystem>

#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace kvengine;
using kvtest::TempDir;

namespace {

std::vector<unsigned char> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Returns the text as it is stored on disk, for writing test files.
std::string scrambled(std::string text) {
    scrambleDataBuffer(reinterpret_cast<unsigned char*>(&text[0]), static_cast<unsigned>(text.size()));
    return text;
}

// The format written out byte by byte, as a reference for the word-at-a-time unscrambler.
std::vector<unsigned char> referenceScramble(const std::vector<unsigned char>& plain) {
    static const char key[] = "Morvik42";
    std::vector<unsigned char> out(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Each stored byte is the plain byte XOR the key byte at position mod 8 XOR the previous
        // stored byte. So "A" alone gives 0x41 ^ 0x4D = 0x0C, and any change carries on into every
        // later byte.
        out[i] = static_cast<unsigned char>(plain[i] ^ key[i % 8] ^ (i ? out[i - 1] : 0));
    }
    return out;
}

} // namespace

// In "ABC" the second byte is 'B' ^ 'o' ^ 0x0C = 0x2D ^ 0x0C = 0x21, which shows the chaining uses
// the stored byte before it.
TEST(DataScrambling, GoldenVectors) {
    struct Case {
        std::string plain;
        std::vector<unsigned char> stored;
    } cases[] = {
        {"ABC", {0x0c, 0x21, 0x10}},
        {"<?xml", {0x71, 0x21, 0x2b, 0x30, 0x35}},
        {"A", {0x0c}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> data = bytesOf(c.plain);
        scrambleDataBuffer(data.data(), static_cast<unsigned>(data.size()));
        EXPECT_EQ(data, c.stored) << c.plain;
        unscrambleDataBuffer(data.data(), static_cast<unsigned>(data.size()));
        EXPECT_EQ(data, bytesOf(c.plain)) << c.plain;
    }
}

TEST(DataScrambling, RoundTripOfEveryLengthMatchesTheByteFormat) {
    std::mt19937 random(7);
    // Lengths 0-64 cover the byte tail, the first word and whole words; a few longer odd lengths
    // cover the word loop with a tail on both sides.
    std::vector<unsigned> lengths;
    for (unsigned n = 0; n <= 64; ++n)
        lengths.push_back(n);
    for (unsigned n : {127u, 1000u, 4099u})
        lengths.push_back(n);
    for (unsigned n : lengths) {
        std::vector<unsigned char> plain(n);
        for (auto& b : plain)
            b = static_cast<unsigned char>(random());
        std::vector<unsigned char> data = plain;
        // Random contents make any wrong head, word or tail byte show as a mismatch against the
        // byte-wise reference.
        scrambleDataBuffer(data.data(), n);
        ASSERT_EQ(data, referenceScramble(plain)) << "length " << n;
        unscrambleDataBuffer(data.data(), n);
        ASSERT_EQ(data, plain) << "length " << n;
    }
    scrambleDataBuffer(nullptr, 5); // no buffer: nothing happens
    unscrambleDataBuffer(nullptr, 5);
}

// Upper-case types count but the mixed Mixed.Png does not. A folder named like a data file, as in
// data.plist.old, makes the path count, while .pvr.gz is not .pvr.ccz.
TEST(DataScrambling, ScrambledPathsAreRecognisedByTheirTypes) {
    struct Case {
        const char* path;
        bool scrambled;
    } cases[] = {
        {"ui/button.png", true},
        {"gameSetup.plist", true},
        {"sheet.pvr.ccz", true},
        {"fr.lproj/localizable.strings", true},
        {"README.TXT", true},
        {"A.PLIST", true},
        {"data.plist.old/x.bin", true},
        {"level1.tmx", false},
        {"shapes.svg", false},
        {"font.fnt", false},
        {"photo.jpg", false},
        {"tex.pvr.gz", false},
        {"Mixed.Png", false},
        {"", false},
        {"notes.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isScrambledDataPath(c.path), c.scrambled) << c.path;
    EXPECT_FALSE(isScrambledDataPath(nullptr));
}

TEST(DataScrambling, FoldersAboveTheResourceRootDoNotCount) {
    const std::string& root = resourceRootPath();
    ASSERT_FALSE(root.empty());
    // With the trailing slash, the root followed by a relative name is a path below it.
    ASSERT_EQ(root.back(), '/');
    // The root itself may be named like a data file; only what lies below it is tested.
    std::string below = root + "maps/level1.tmx";
    EXPECT_FALSE(isScrambledDataPath(below.c_str()));
    EXPECT_TRUE(isScrambledDataPath((root + "maps/tiles.png").c_str()));
    EXPECT_FALSE(isScrambledDataPath("/elsewhere/level1.tmx"));
}

TEST(ReadFileData, UnscramblesDataFilesAndReadsOthersAsStored) {
    TempDir dir;
    const std::string text = "<?xml version=\"1.0\"?><plist/>";
    kvtest::writeBytes(dir.file("a.plist"), scrambled(text));
    kvtest::writeBytes(dir.file("a.tmx"), scrambled(text));
    // A single stored byte is the plain byte XOR the first key byte, so this file reads back as
    // 'Z'.
    kvtest::writeBytes(dir.file("one.png"), std::string(1, static_cast<char>('Z' ^ 'M')));

    unsigned size = 0;
    char* data = readFileData(&size, dir.file("a.plist").c_str(), "rb");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), text);
    delete[] data;

    // .tmx is not a scrambled type, so its bytes come back exactly as written.
    data = readFileData(&size, dir.file("a.tmx").c_str(), "rb");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), scrambled(text));
    delete[] data;

    CCFileBuffer one(dir.file("one.png").c_str(), "rb");
    ASSERT_EQ(one.size, 1u);
    EXPECT_EQ(one.data[0], 'Z');
}

TEST(ReadFileData, EmptyFileGivesAValidEmptyBuffer) {
    TempDir dir;
    kvtest::writeBytes(dir.file("empty.plist"), "");
    // size starts at 99 so the call is seen to set it to 0.
    unsigned size = 99;
    char* data = readFileData(&size, dir.file("empty.plist").c_str(), "rb");
    // An empty file gives a non-null buffer that the caller still deletes, so null keeps meaning
    // failure.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST(ReadFileData, FailuresGiveNullSizeZeroAndALogLine) {
    TempDir dir;
    std::string missing = dir.file("missing.plist");
    // A missing file, a folder and an empty path each fail the same way.
    for (const std::string& path : {missing, dir.path(), std::string()}) {
        // 1234 shows that size is reset to 0 on failure.
        unsigned size = 1234;
        testing::internal::CaptureStderr();
        char* data = readFileData(&size, path.c_str(), "rb");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(data, nullptr) << path;
        EXPECT_EQ(size, 0u) << path;
        EXPECT_NE(log.find("engine:"), std::string::npos) << path;
    }
    EXPECT_EQ(readFileData(nullptr, nullptr, "rb"), nullptr);
    CCFileBuffer none(missing.c_str(), "rb");
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.size, 0u);
}

TEST(ReadFileData, OnlyRegularFilesAreRead) {
    TempDir dir;
    // A FIFO without a writer would block an ordinary open for ever; a link to a device would read
    // without end. Both are refused at once, as is a link to a folder.
    ASSERT_EQ(mkfifo(dir.file("fifo.plist").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.plist"));
    std::filesystem::create_symlink(dir.path(), dir.file("folder.plist"));
    kvtest::writeBytes(dir.file("real.plist"), scrambled("<plist/>"));
    std::filesystem::create_symlink(dir.file("real.plist"), dir.file("link.plist"));
    for (const char* name : {"fifo.plist", "zero.plist", "folder.plist"}) {
        unsigned size = 1234;
        testing::internal::CaptureStderr();
        char* data = readFileData(&size, dir.file(name).c_str(), "rb");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(data, nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
        // The log line names the refused file.
        EXPECT_NE(log.find(name), std::string::npos) << name;
    }
    // A link to a regular file is that file.
    CCFileBuffer linked(dir.file("link.plist").c_str(), "rb");
    ASSERT_NE(linked.data, nullptr);
    EXPECT_EQ(std::string(linked.data, linked.size), "<plist/>");
}

TEST(ReadFileData, ReadsLargeFilesWhole) {
    TempDir dir;
    // The odd length and a byte pattern that keeps changing expose a short or misplaced read.
    std::string big(3 * 1024 * 1024 + 5, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + i / 7);
    kvtest::writeBytes(dir.file("big.bin"), big);
    CCFileBuffer file(dir.file("big.bin").c_str(), "rb");
    ASSERT_EQ(file.size, big.size());
    // Compared with the plain bytes, as this .bin file is not unscrambled.
    EXPECT_EQ(memcmp(file.data, big.data(), big.size()), 0);
}

TEST(ReadFileData, FallsBackToAMatchIgnoringLetterCase) {
    TempDir dir;
    kvtest::writeBytes(dir.file("Maps/Level1.TMX"), "<map/>");
    // No file has this exact spelling, so the read falls back to the one whose name matches
    // ignoring case.
    CCFileBuffer file(dir.file("maps/level1.tmx").c_str(), "rb");
    ASSERT_NE(file.data, nullptr);
    EXPECT_EQ(std::string(file.data, file.size), "<map/>");
    // Backslashes are separators too.
    std::string windowsStyle = dir.path() + "\\Maps\\Level1.TMX";
    CCFileBuffer other(windowsStyle.c_str(), "rb");
    EXPECT_EQ(other.size, 6u);
}

TEST(ResolvePathIgnoringCase, PrefersTheExactSpellingAndReportsMisses) {
    TempDir dir;
    kvtest::writeBytes(dir.file("Data/a.txt"), "1");
    // Both spellings of the folder exist side by side, which needs a case-sensitive file system.
    kvtest::writeBytes(dir.file("data/A.txt"), "2");
    // The exact spelling exists and wins over the other match.
    EXPECT_EQ(detail::resolvePathIgnoringCase(dir.file("data/A.txt")), dir.file("data/A.txt"));
    // Neither spelling exists exactly: the first by byte order ("Data" < "data", "a.txt" < ...).
    EXPECT_EQ(detail::resolvePathIgnoringCase(dir.file("DATA/A.TXT")), dir.file("Data/a.txt"));
    // A miss gives an empty string, and so does an empty path.
    EXPECT_EQ(detail::resolvePathIgnoringCase(dir.file("nothing/a.txt")), "");
    EXPECT_EQ(detail::resolvePathIgnoringCase(""), "");
}

TEST(FullPath, ResolvesAgainstTheResourceRoot) {
    const std::string& root = resourceRootPath();
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"ui/a.png", root + "ui/a.png"},
        {"ui\\a.png", root + "ui/a.png"},
        {"/abs/ui/a.png", "/abs/ui/a.png"},
        {"", root},
    };
    // Relative paths are joined to the root with backslashes turned into slashes. Absolute ones
    // stay as they are, and an empty path gives the root.
    for (const Case& c : cases)
        EXPECT_EQ(detail::fullPathForFileWithScale(c.path, 1.0f), c.expected) << c.path;
}

// At a scale other than 1, -hd goes before the extension, or at the end when there is none. It is
// used only when it names an existing file: b has no variant, and c-hd.png is a folder.
TEST(FullPath, PrefersAnExistingHdVariantWhenTheScaleIsNotOne) {
    TempDir dir;
    kvtest::writeBytes(dir.file("ui/a.png"), "x");
    kvtest::writeBytes(dir.file("ui/a-hd.png"), "x");
    kvtest::writeBytes(dir.file("ui/b.png"), "x");
    kvtest::writeBytes(dir.file("fonts/arial-hd"), "x");
    std::filesystem::create_directories(dir.file("ui/c-hd.png"));
    kvtest::writeBytes(dir.file("game.data/readme-hd"), "x");
    struct Case {
        std::string path;
        float scale;
        std::string expected;
    } cases[] = {
        {dir.file("ui/a.png"), 2.0f, dir.file("ui/a-hd.png")},
        {dir.file("ui/a.png"), 1.0f, dir.file("ui/a.png")},
        {dir.file("ui/b.png"), 2.0f, dir.file("ui/b.png")},
        {dir.file("fonts/arial"), 2.0f, dir.file("fonts/arial-hd")},
        {dir.file("ui/c.png"), 2.0f, dir.file("ui/c.png")},                    // the variant is a folder
        {dir.file("game.data/readme"), 2.0f, dir.file("game.data/readme-hd")}, // dot in a folder
    };
    // A dot in a folder name is no extension, so game.data/readme gets -hd at the end.
    for (const Case& c : cases) {
        EXPECT_EQ(detail::fullPathForFileWithScale(c.path.c_str(), c.scale), c.expected) << c.path;
    }
}

TEST(RemoveHdSuffix, StripsTheMarkerFromTheFileNameOnly) {
    struct Case {
        std::string path;
        float scale;
        std::string expected;
    } cases[] = {
        {"ui/button-hd.png", 2.0f, "ui/button.png"}, {"ui/button-hd.png", 1.0f, "ui/button-hd.png"},
        {"ui/-hd.png", 2.0f, "ui/-hd.png"},          {"-hd.png", 2.0f, "-hd.png"},
        {"button-hd.png", 2.0f, "button.png"},       {"ui/button.png", 2.0f, "ui/button.png"},
    };
    for (Case& c : cases) {
        testing::internal::CaptureStderr();
        std::string& result = detail::removeHdSuffixWithScale(c.path, c.scale);
        std::string log = testing::internal::GetCapturedStderr();
        // The path is edited in place and the same string comes back by reference.
        EXPECT_EQ(&result, &c.path);
        EXPECT_EQ(c.path, c.expected);
        // Done at every high-resolution load: no line for it.
        EXPECT_EQ(log, "") << c.expected;
    }
}

TEST(FullPath, PublicFormsReturnPoolOwnedText) {
    // The returned C strings belong to the pool, which PoolScope keeps for the test.
    kvtest::PoolScope pool;
    EXPECT_EQ(std::string(fullPathForFile("ui/a.png")), resourceRootPath() + "ui/a.png");
    struct Case {
        const char* base;
        const char* name;
        const char* expected;
    } cases[] = {
        {"maps/level1.tmx", "tiles.png", "maps/tiles.png"},
        {"level1.tmx", "tiles.png", "tiles.png"},
        {"maps\\level1.tmx", "tiles.png", "maps\\tiles.png"},
        {"/abs/maps/", "t.png", "/abs/maps/t.png"},
        {nullptr, "t.png", "t.png"},
    };
    // The name replaces what follows the base's last slash or backslash, keeping that separator. A
    // base ending in a separator is kept whole, and a null base gives the name alone.
    for (const Case& c : cases)
        EXPECT_STREQ(fullPathRelativeToFile(c.base, c.name), c.expected);
}

TEST(FullPath, WithoutADirectorLooksForNoHdVariantAndMakesNoDirector) {
    TempDir dir;
    kvtest::PoolScope pool;
    kvtest::writeBytes(dir.file("ui/a.png"), "x");
    kvtest::writeBytes(dir.file("ui/a-hd.png"), "x");
    CCDirector::getInstance()->setContentScaleFactor(2.0f);
    // A scale of 2 is set and then the director destroyed, so the checks show no leftover scale is
    // used.
    CCDirector::destroyInstance();
    ASSERT_EQ(CCDirector::existingInstance(), nullptr);

    EXPECT_EQ(std::string(fullPathForFile(dir.file("ui/a.png").c_str())), dir.file("ui/a.png"));
    std::string path = "ui/button-hd.png";
    EXPECT_EQ(removeHdSuffix(path), "ui/button-hd.png");
    // The lookups above did not create a director.
    EXPECT_EQ(CCDirector::existingInstance(), nullptr);
}

TEST(FullPath, FollowsTheDirectorsContentScaleFactor) {
    TempDir dir;
    kvtest::PoolScope pool;
    kvtest::LogCapture log;
    kvtest::writeBytes(dir.file("ui/a.png"), "x");
    kvtest::writeBytes(dir.file("ui/a-hd.png"), "x");
    CCDirector* director = CCDirector::getInstance();
    // The old scale is restored at the end so later tests see it unchanged.
    const float before = director->getContentScaleFactor();

    director->setContentScaleFactor(1.0f);
    EXPECT_EQ(std::string(fullPathForFile(dir.file("ui/a.png").c_str())), dir.file("ui/a.png"));
    std::string path = "ui/button-hd.png";
    EXPECT_EQ(removeHdSuffix(path), "ui/button-hd.png");

    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(std::string(fullPathForFile(dir.file("ui/a.png").c_str())), dir.file("ui/a-hd.png"));
    EXPECT_EQ(removeHdSuffix(path), "ui/button.png");
    // Switching -hd on and off writes no log line.
    EXPECT_TRUE(log.lines.empty());
    director->setContentScaleFactor(before);
}
