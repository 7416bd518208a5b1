/*
 * Points the working directory at the built resource folder before any test runs, then offers
 * helpers that the content tests use to read that folder. Files are found by name through the
 * resource index, and a plist is handed back only when it parsed whole. The typed accessors return
 * null, an empty string or an empty list when a value is absent or has the wrong type, so callers
 * can chain them without checking each step. Other helpers decode the UTF-16 strings tables, load
 * one text table per language folder, list the dialogue files, and bracket a test in an
 * autorelease pool.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCResourceIndex.h"

namespace kvcontenttest {

namespace {
// The resource root is fixed on first use: make it the built resource folder before any
// test runs, as the program's start-up does for its own folder.
struct ResourceRootSetter {
    // A namespace-scope object is constructed during static initialisation, so this chdir happens
    // before main and before any test fixture asks for a resource.
    ResourceRootSetter() {
        if (chdir(KELVOS_RESOURCES_DIR) != 0) {
            // The checks then fail one by one with the missing files named.
        }
    }
} g_rootSetter;
} // namespace

// The push here and the pop in the destructor bracket one pool around the test body. A test
// declares it first so that everything it autoreleases is released when the test returns.
PoolScope::PoolScope() {
    kvengine::CCAutoreleasePoolStack::getInstance().push();
}
PoolScope::~PoolScope() {
    kvengine::CCAutoreleasePoolStack::getInstance().pop();
}

// A name missing from the index gives an empty path rather than a guess, and loadPlist and the map
// readers treat that as absent.
std::string resourcePath(const std::string& fileName) {
    kvengine::CCResourceIndex* index = kvengine::CCResourceIndex::getInstance();
    return index->containsFileName(fileName) ? index->pathForFileName(fileName) : std::string();
}

Dict* loadPlist(const std::string& fileName) {
    const std::string path = resourcePath(fileName);
    if (path.empty()) return nullptr;
    bool wellFormed = false;
    Dict* dict = kvengine::dictionaryWithContentsOfFile(path.c_str(), &wellFormed);
    // A file that parsed only partly counts as missing, the same as one not found.
    return wellFormed ? dict : nullptr;
}

// A null dict is accepted, so lookups such as dictAt(dictAt(root, a), b) can be chained and yield
// null at the first gap.
Dict* dictAt(Dict* dict, const std::string& key) {
    kvengine::CCObject* value = dict ? dict->objectForKey(key) : nullptr;
    return value && value->isKindOf("CCMutableDictionary") ? static_cast<Dict*>(value) : nullptr;
}

Array* arrayAt(Dict* dict, const std::string& key) {
    kvengine::CCObject* value = dict ? dict->objectForKey(key) : nullptr;
    return value && value->isKindOf("CCMutableArray") ? static_cast<Array*>(value) : nullptr;
}

std::string textAt(Dict* dict, const std::string& key) {
    kvengine::CCObject* value = dict ? dict->objectForKey(key) : nullptr;
    // Anything other than a string reads as "", so std::atoi on a missing number gives 0.
    return value && value->isKindOf("CCString") ? static_cast<kvengine::CCString*>(value)->c_str() : "";
}

std::vector<std::string> keysOf(Dict* dict) {
    return dict ? dict->allKeys() : std::vector<std::string>();
}

std::vector<std::string> textsOf(Array* array) {
    std::vector<std::string> out;
    for (unsigned i = 0; array && i < array->count(); ++i) {
        kvengine::CCObject* value = array->objectAtIndex(i);
        // A non-string element becomes "" instead of being dropped, which keeps positional
        // parameters at their indexes.
        out.push_back(value && value->isKindOf("CCString") ? static_cast<kvengine::CCString*>(value)->c_str()
                                                           : "");
    }
    return out;
}

// Bytes are paired low byte first into UTF-16 code units, and a trailing odd byte is ignored. The
// first unit must be the byte order mark 0xFEFF, or the table is refused.
bool loadStringsTable(const std::string& path, std::vector<std::pair<std::string, std::u16string>>& entries) {
    kvengine::CCFileBuffer file(path.c_str(), "rb");
    if (!file.data || file.size < 2) return false;
    std::u16string text;
    for (unsigned i = 0; i + 1 < file.size; i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(file.data[i]) |
                                             (static_cast<unsigned char>(file.data[i + 1]) << 8)));
    }
    if (text.empty() || text[0] != 0xFEFF) return false;
    // "key" = "value"; with the value ending at a quote directly followed by ';'.
    size_t pos = 1;
    // Example: "Title" = "Go \"on\""; gives key "title" and value Go \"on\", escapes kept as
    // written. An inner quote that is not followed by ';' does not end the value.
    for (;;) {
        const size_t keyStart = text.find(u'"', pos);
        if (keyStart == std::u16string::npos) break;
        const size_t keyEnd = text.find(u'"', keyStart + 1);
        const size_t valueStart = keyEnd == std::u16string::npos ? keyEnd : text.find(u'"', keyEnd + 1);
        const size_t valueEnd =
            valueStart == std::u16string::npos ? valueStart : text.find(u"\";", valueStart + 1);
        if (valueEnd == std::u16string::npos) break;
        std::string key;
        for (size_t i = keyStart + 1; i < keyEnd; ++i)
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i] & 0xFF))));
        entries.emplace_back(key, text.substr(valueStart + 1, valueEnd - valueStart - 1));
        // Parsing resumes just past the closing quote and semicolon, and stops at the first entry
        // that lacks a full key and value.
        pos = valueEnd + 2;
    }
    return true;
}

kvengine::CCLocalizationManager* loadTextTable(const char* folder) {
    auto* table = new kvengine::CCLocalizationManager();
    // The path is relative, so it resolves against the resource folder chosen at start-up. The
    // table is returned even if loading failed, and the caller releases it.
    EXPECT_TRUE(table->loadStringsFile(std::string(folder) + ".lproj/localizable.strings")) << folder;
    return table;
}

std::vector<kvengine::CCLocalizationManager*> loadTextTables() {
    std::vector<kvengine::CCLocalizationManager*> tables;
    for (const char* folder : kTextFolders)
        tables.push_back(loadTextTable(folder));
    return tables;
}

std::vector<std::string> dialogueFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(KELVOS_RESOURCES_DIR) / "data" / "chatter", error)) {
        const std::string name = entry.path().filename().string();
        // 11 is the length of "_CHAT.plist". The full file name is kept here, whereas the rule
        // files are listed by their stem.
        if (name.size() > 11 && name.compare(name.size() - 11, 11, "_CHAT.plist") == 0) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace kvcontenttest
