/*
 * Checks the plist writer and the file save built on it. Dictionaries are built by hand from
 * CCString, CCMutableArray and CCMutableDictionary objects, then serialized with
 * appendPlistDictionary or plistDocumentForDictionary. The output is either compared as text or
 * read back through the plist reader. Saves go through saveDictionaryToPlistFile; for .plist paths
 * its file is compared with scrambleDataBuffer applied to the plain document. The failure test
 * installs a write function that always fails, and a guard object puts the default back when the
 * test ends.
 */
#include <gtest/gtest.h>

#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCFileWriter.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCPlistWriter.h"

#include "FilesTestSupport.h"
#include "PlistTestSupport.h"

#include <cerrno>
#include <string>

using namespace kvengine;
using kvtest::dumpPlist;
using kvtest::TempDir;

namespace {

using Dictionary = CCMutableDictionary<std::string, CCObject*>;
using Array = CCMutableArray<CCObject*>;

// Hands the object to the autorelease pool and returns it, so the builders below need no matching
// release calls.
template <typename T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// setObject takes the value before the key; this keeps call sites in key, value order.
void put(Dictionary* dictionary, const std::string& key, CCObject* value) {
    dictionary->setObject(value, key);
}

CCString* plistWriterText(const std::string& value) {
    return autoreleased(new CCString(value));
}

// {"a & b": {"list": [ "<x>", {"deep": ["é", ""]}, "3" ]}, "count": "12", "name": "Zoë > Ann"}
Dictionary* sampleTree() {
    // Every node is autoreleased, and each container is filled before it is put into its parent.
    auto* root = autoreleased(new Dictionary());
    auto* inner = autoreleased(new Dictionary());
    auto* list = autoreleased(new Array());
    auto* deepest = autoreleased(new Dictionary());
    auto* deepList = autoreleased(new Array());
    deepList->addObject(plistWriterText("\xc3\xa9t\xc3\xa9"));
    deepList->addObject(plistWriterText("line\r\nbreak"));
    put(deepest, "deep", deepList);
    list->addObject(plistWriterText("<x>"));
    list->addObject(deepest);
    list->addObject(plistWriterText("3"));
    put(inner, "list", list);
    put(root, "a & b", inner);
    // count goes in through setIntForKey rather than as a CCString. The reload test expects it
    // back equal to the tree's own dump.
    root->setIntForKey("count", 12);
    // The literal &amp; is text, not an escape, so it must be escaped again on write to read back
    // as the same five characters.
    put(root, "name", plistWriterText("Zo\xc3\xab > Ann &amp;"));
    return root;
}

// Installed through setFileWriteFunction: every call reports an I/O error through errno and writes
// nothing, so the save's failure path runs.
ssize_t failingWrite(int, const void*, size_t) {
    errno = EIO;
    return -1;
}

// Restores the default write function when the test scope ends, even when an assertion returns
// early, so later tests write normally.
struct PlistWriterRestoreWriter {
    ~PlistWriterRestoreWriter() { setFileWriteFunction(nullptr); }
};

} // namespace

TEST(PlistWriter, WritesKeysInOrderAndEscapesText) {
    kvtest::PoolScope pool;
    auto* dictionary = autoreleased(new Dictionary());
    put(dictionary, "b", plistWriterText("2"));
    put(dictionary, "a", plistWriterText("x<y & z>"));
    put(dictionary, "c", autoreleased(new CCMutableArray<CCString*>()));
    std::string out;
    appendPlistDictionary(out, dictionary);
    // Keys come out sorted (a, b, c) although they were inserted b, a, c. The three special
    // characters are escaped, and an empty array still gets its open and close tags.
    EXPECT_EQ(out,
              "<dict>\n<key>a</key>\n<string>x&lt;y &amp; z&gt;</string>\n<key>b</key>\n<string>2</string>\n"
              "<key>c</key>\n<array>\n</array>\n</dict>\n");
}

TEST(PlistWriter, LeavesOutValuesItCannotWriteWithTheirKeys) {
    kvtest::PoolScope pool;
    kvtest::LogCapture log;
    auto* dictionary = autoreleased(new Dictionary());
    put(dictionary, "boxed", autoreleased(new CCValue<int>(3)));
    put(dictionary, "kept", plistWriterText("v"));
    std::string out;
    appendPlistDictionary(out, dictionary);
    // A CCValue<int> has no plist form, so its key and value are both dropped, the rest is
    // written, and the log names the dropped key in quotes.
    EXPECT_EQ(out, "<dict>\n<key>kept</key>\n<string>v</string>\n</dict>\n");
    EXPECT_TRUE(log.contains("\"boxed\""));
}

TEST(PlistWriter, BytesXmlCannotCarryDoNotBreakTheDocument) {
    kvtest::PoolScope pool;
    auto* dictionary = autoreleased(new Dictionary());
    put(dictionary, "latin1", plistWriterText("caf\xe9")); // a Latin-1 byte, not UTF-8
    put(dictionary, "control",
        plistWriterText("a\x01"
                        "b"));
    // A control byte and a lone Latin-1 byte would make the XML unreadable. On reload the control
    // byte is gone and the Latin-1 byte comes back in UTF-8 form.
    std::string document = plistDocumentForDictionary(dictionary);
    EXPECT_EQ(
        dumpPlist(dictionaryWithContentsOfData(document.data(), static_cast<unsigned>(document.size()))),
        "{control:\"ab\",latin1:\"caf\xc3\xa9\"}");
}

// A .plist save writes the scrambled bytes of exactly the document plistDocumentForDictionary
// gives, and the reader unscrambles them back to an equal tree.
TEST(PlistSave, ANestedTreeSavesScrambledAndReloadsEqual) {
    TempDir dir;
    kvtest::PoolScope pool;
    Dictionary* tree = sampleTree();
    std::string path = dir.file("SavedSettings.plist");
    ASSERT_TRUE(saveDictionaryToPlistFile(tree, path.c_str()));

    std::string stored = kvtest::readBytes(path);
    std::string expected = plistDocumentForDictionary(tree);
    // rfind at position 0 tests a prefix: the document must start with the XML declaration and the
    // DOCTYPE.
    EXPECT_EQ(expected.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist", 0), 0u);
    // Scrambles the expected document in place, over the string's own buffer, giving the bytes
    // that should be on disk.
    scrambleDataBuffer(reinterpret_cast<unsigned char*>(&expected[0]),
                       static_cast<unsigned>(expected.size()));
    EXPECT_EQ(stored, expected); // on disk only in scrambled form

    bool wellFormed = false;
    auto* reloaded = dictionaryWithContentsOfFile(path.c_str(), &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(dumpPlist(reloaded), dumpPlist(tree));
    // The CR LF pair inside a string must survive the write, the scramble and the reload.
    EXPECT_NE(dumpPlist(reloaded).find("\"line\r\nbreak\""), std::string::npos);

    // A type that is not scrambled is written as plain text.
    ASSERT_TRUE(saveDictionaryToPlistFile(tree, dir.file("plain.xml").c_str()));
    EXPECT_EQ(kvtest::readBytes(dir.file("plain.xml")), plistDocumentForDictionary(tree));
}

TEST(PlistSave, FailuresReturnFalseAndKeepTheOldFile) {
    TempDir dir;
    kvtest::PoolScope pool;
    PlistWriterRestoreWriter restore;
    kvtest::LogCapture log;
    std::string path = dir.file("SavedSettings.plist");
    ASSERT_TRUE(saveDictionaryToPlistFile(sampleTree(), path.c_str()));
    const std::string before = kvtest::readBytes(path);

    // A null dictionary, a device that is always full, and a folder that does not exist must each
    // make the save return false.
    EXPECT_FALSE(saveDictionaryToPlistFile(nullptr, path.c_str()));
    EXPECT_FALSE(saveDictionaryToPlistFile(sampleTree(), "/dev/full"));
    EXPECT_FALSE(saveDictionaryToPlistFile(sampleTree(), dir.file("missing/folder/x.plist").c_str()));
    // From here on every write fails, so the changed tree cannot reach the file.
    setFileWriteFunction(failingWrite);
    auto* changed = sampleTree();
    changed->setIntForKey("count", 13);
    EXPECT_FALSE(saveDictionaryToPlistFile(changed, path.c_str()));
    // The file must still hold the bytes from the first save, even after the failed saves to the
    // same path.
    EXPECT_EQ(kvtest::readBytes(path), before);
    // The four failed saves above must log at least four lines.
    EXPECT_GE(log.lines.size(), 4u);
}
