/*
 * Checks the plist value helpers. A small wrapper turns a body of key and value elements into a
 * parsed dictionary, and each test then reads, writes or copies values through the plist::
 * accessors. Results are checked by value or through dumpPlist. Each test opens a
 * kvtest::PoolScope before any dictionary is created.
 */
#include <gtest/gtest.h>

#include "engine/files/CCPlistReader.h"
#include "engine/files/CCPlistValues.h"

#include "FilesTestSupport.h"
#include "PlistTestSupport.h"

#include <climits>
#include <string>

using namespace kvengine;
using kvtest::dumpPlist;

namespace {

// Wraps body in a plist document whose root is a dict, so callers pass only the key and value
// elements. It returns whatever dictionaryWithContentsOfData gives, and each test asserts that
// this is non-null before using it.
plist::Dict* plistValuesReadDictionary(const std::string& body) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return dictionaryWithContentsOfData(xml.data(), static_cast<unsigned>(xml.size()));
}

} // namespace

// A hand-edited file can put any kind of value under any key: each reader takes only its own
// kind and gives the fallback otherwise, so no value is ever cast to what it is not.
TEST(PlistValues, EachReaderTakesOnlyItsOwnKind) {
    kvtest::PoolScope pool;
    // Each key holds a kind picked to mismatch some reader below: text that starts with digits, a
    // real, the string YES, an integer beyond 32 bits, a nested dict and a mixed array.
    plist::Dict* dict = plistValuesReadDictionary("<key>text</key><string>12abc</string>"
                                                  "<key>real</key><real>2.5</real>"
                                                  "<key>yes</key><string>YES</string>"
                                                  "<key>huge</key><integer>99999999999</integer>"
                                                  "<key>dict</key><dict><key>a</key><string>1</string></dict>"
                                                  "<key>array</key><array><string>x</string><dict/></array>");
    ASSERT_NE(dict, nullptr);

    // The string 12abc reads as 12, so intAt takes a leading number in text and drops the rest.
    EXPECT_EQ(plist::intAt(dict, "text"), 12);
    EXPECT_FLOAT_EQ(plist::floatAt(dict, "real"), 2.5f);
    EXPECT_TRUE(plist::boolAt(dict, "yes"));
    // 99999999999 is far above INT_MAX (2147483647), so the expected result is the clamped
    // maximum, not the low 32 bits of the value.
    EXPECT_EQ(plist::intAt(dict, "huge"), INT_MAX) << "out of range clamps instead of wrapping";

    // A dict is not an int, so the -1 fallback comes back in place of any value.
    EXPECT_EQ(plist::intAt(dict, "dict", -1), -1);
    EXPECT_EQ(plist::textAt(dict, "array", "none"), "none");
    EXPECT_TRUE(plist::boolAt(dict, "missing", true));
    // The container readers have no fallback argument: a value of another kind gives null.
    EXPECT_EQ(plist::dictAt(dict, "text"), nullptr);
    EXPECT_EQ(plist::arrayAt(dict, "dict"), nullptr);
    EXPECT_EQ(plist::stringAt(dict, "array"), nullptr);
    // dictAt yields the nested dict, and its string 1 reads as the int 1 through the same rules as
    // the top level.
    EXPECT_EQ(plist::intAt(plist::dictAt(dict, "dict"), "a"), 1);

    plist::Array* array = plist::arrayAt(dict, "array");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(plist::textOf(array, 0), "x");
    EXPECT_EQ(plist::textOf(array, 1), "") << "a dictionary element has no text";
    EXPECT_EQ(plist::textOf(array, 7), "") << "out of range";

    // A null dictionary reads as empty and ignores writes.
    EXPECT_EQ(plist::intAt(nullptr, "a", 3), 3);
    EXPECT_FALSE(plist::hasKey(nullptr, "a"));
    EXPECT_EQ(plist::countOf(nullptr), 0u);
    EXPECT_TRUE(plist::keysOf(nullptr).empty());
    // Must return with no effect; the test only needs it not to crash.
    plist::setInt(nullptr, "a", 1);
}

// A deep copy must share no nested container with its original. Changing the copy's inner dict and
// list, and adding a key to it, must leave the original's dump unchanged.
TEST(PlistValues, ADeepCopyChangesApartFromItsOriginal) {
    kvtest::PoolScope pool;
    plist::Dict* original =
        plistValuesReadDictionary("<key>inner</key><dict><key>n</key><string>1</string></dict>"
                                  "<key>list</key><array><string>a</string></array>");
    ASSERT_NE(original, nullptr);
    auto* copy = plist::asDict(plist::deepCopy(original));
    ASSERT_NE(copy, nullptr);

    plist::setInt(plist::dictAt(copy, "inner"), "n", 2);
    plist::arrayAt(copy, "list")->addObject(plist::newString("b"));
    plist::setText(copy, "added", "yes");

    // The nested n stays the string 1 in the original, and its list keeps one element.
    EXPECT_EQ(dumpPlist(original), "{inner:{n:\"1\"},list:[\"a\"]}");
    EXPECT_EQ(dumpPlist(copy), "{added:\"yes\",inner:{n:\"2\"},list:[\"a\",\"b\"]}");
    // deepCopy of null is null, not an empty dictionary.
    EXPECT_EQ(plist::deepCopy(nullptr), nullptr);
}
