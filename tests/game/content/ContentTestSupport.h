#pragma once
// Shared helpers of the content checks: the built resource folder becomes the resource
// root of the test process, and property lists are read through the engine's readers.
#include <string>
#include <vector>

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCString.h"

namespace kvengine {
class CCLocalizationManager;
}

namespace kvcontenttest {

using Dict = kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>;
using Array = kvengine::CCMutableArray<kvengine::CCObject*>;

/// Pushes an autorelease pool for the scope.
class PoolScope {
public:
    PoolScope();
    ~PoolScope();
};

/// Full path of a bare resource name through the resource index ("" when not indexed).
std::string resourcePath(const std::string& fileName);
/// The property list of a bare resource name, read and unscrambled by the engine; null
/// when missing or not well-formed. Autoreleased.
Dict* loadPlist(const std::string& fileName);
Dict* dictAt(Dict* dict, const std::string& key);
Array* arrayAt(Dict* dict, const std::string& key);
/// The text under key, or "" when there is none (or it is not a string).
std::string textAt(Dict* dict, const std::string& key);
std::vector<std::string> keysOf(Dict* dict);
std::vector<std::string> textsOf(Array* array);

/// The entries of a built ".strings" table (keys lower-cased), read through the engine's
/// file layer; false when the file is missing or has no byte-order mark.
[[nodiscard]] bool loadStringsTable(const std::string& path,
                                    std::vector<std::pair<std::string, std::u16string>>& entries);

/// The folders of the five text tables, English first.
inline constexpr const char* kTextFolders[] = {"English", "fr", "es", "de", "it"};
/// The text table of one of kTextFolders, released by the caller; a table that does not load
/// fails the test.
kvengine::CCLocalizationManager* loadTextTable(const char* folder);
/// The five text tables in kTextFolders' order (released by the caller).
std::vector<kvengine::CCLocalizationManager*> loadTextTables();

/// The dialogue files the content ships (the "_CHAT.plist" files of data/chatter), sorted.
std::vector<std::string> dialogueFiles();

/// `text` with its ASCII letters in lower case.
std::string lowerCase(std::string text);

} // namespace kvcontenttest
