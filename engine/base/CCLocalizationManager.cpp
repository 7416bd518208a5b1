/*
 * Loads a UTF-16LE ".strings" file into a dictionary keyed by lower-cased keys. parseStringsFile
 * reads the bytes through the file layer and hands them to parseStringsData. That function calls
 * parseNextStringsEntry until it returns null, storing each text as it goes. UnitReader is a
 * bounded cursor that advances the caller's own position variable, so each entry resumes where the
 * previous one ended. Lookups lower-case the asked key as well, which makes matches
 * case-insensitive, and the free helpers go through the shared instance.
 */
#include "engine/base/CCLocalizationManager.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/files/CCFileUtils.h"

#include <cctype>

namespace kvengine {

namespace {

std::string lowerCased(std::string text) {
    // Each char passes through unsigned char, so a byte above 0x7F never reaches tolower as a
    // negative value.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A cursor over UTF-16LE units that never reads past the end of the data.
class UnitReader {
public:
    // m_position refers to the caller's variable; every unit read moves the caller's position too.
    UnitReader(const unsigned char* data, unsigned size, unsigned& position)
        : m_data(data), m_size(size), m_position(position) {}
    // The first test keeps the subtraction from wrapping. With size 5 and position 4 only one byte
    // remains, so a trailing odd byte is never read.
    bool atEnd() const { return m_position > m_size || m_size - m_position < 2; }
    bool next(char16_t& unit) {
        if (atEnd()) return false;
        // Low byte first: the bytes 0x41, 0x00 give the unit 0x0041.
        unit = static_cast<char16_t>(m_data[m_position] | (m_data[m_position + 1] << 8));
        m_position += 2;
        return true;
    }
    bool peek(char16_t& unit) const {
        if (atEnd()) return false;
        unit = static_cast<char16_t>(m_data[m_position] | (m_data[m_position + 1] << 8));
        return true;
    }
    // After a '/': skips a comment when one starts here. False when the data ends inside it.
    bool skipComment() {
        char16_t unit;
        // A slash at the very end counts as skipped, not as an unfinished comment.
        if (!peek(unit)) return true;
        if (unit == u'/') {
            next(unit);
            while (next(unit)) {
                // The line break that ends a line comment is consumed with it.
                if (unit == u'\n' || unit == u'\r') return true;
            }
            return false;
        }
        if (unit == u'*') {
            next(unit);
            char16_t previous = 0;
            while (next(unit)) {
                if (previous == u'*' && unit == u'/') return true;
                previous = unit;
            }
            return false;
        }
        return true; // a lone slash is skipped like any other character
    }

private:
    const unsigned char* m_data;
    unsigned m_size;
    unsigned& m_position;
};

} // namespace

CCLocalizationManager::CCLocalizationManager() {
    m_table.adopt(new CCMutableDictionary<std::string, CCString*>());
}

bool CCLocalizationManager::loadStringsFile(const std::string& path) {
    // The path is remembered even when it is empty or fails to load.
    m_path = path;
    if (path.empty()) {
        logDebugMessage("engine: no localisation file given");
        return false;
    }
    return parseStringsFile(path.c_str());
}

bool CCLocalizationManager::parseStringsFile(const char* path) {
    unsigned size = 0;
    char* data = readFileData(&size, path, "rb");
    if (!data) return false;
    const auto* bytes = reinterpret_cast<unsigned char*>(data);
    unsigned entries = 0;
    // Parsing comes before the checks below; they only log, and the result is the parser's.
    bool ok = parseStringsData(bytes, size, &entries);
    // Such a table still loads (the texts then show their keys), but not without a word: a
    // damaged or unscrambled file would otherwise only show as untranslated screens.
    if (size == 0) {
        logDebugMessage("engine: localisation table %s is empty", path);
    } else if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        logDebugMessage("engine: localisation table %s is not UTF-16 text with a byte-order mark (damaged?); "
                        "%u entries read",
                        path, entries);
    } else if (entries == 0) {
        logDebugMessage("engine: localisation table %s holds no entries", path);
    }
    if (size % 2 != 0) logDebugMessage("engine: localisation table %s ends in half a character", path);
    // The buffer from readFileData is released with delete[].
    delete[] data;
    return ok;
}

bool CCLocalizationManager::parseStringsData(const unsigned char* data, unsigned size, unsigned* entryCount) {
    // The count is cleared before the null check, so a caller sees 0 for missing data too.
    if (entryCount) *entryCount = 0;
    if (!data) return false;
    unsigned position = 0;
    std::string key;
    // parseNextStringsEntry returns null only when the data runs out, so the loop ends exactly at
    // the end of the data or at a truncated last entry.
    while (CCString* value = parseNextStringsEntry(data, size, position, key)) {
        // A key that differs only in case from an earlier one replaces that entry's text.
        m_table->setObject(value, lowerCased(key));
        if (entryCount) ++*entryCount;
    }
    return true;
}

CCString* CCLocalizationManager::parseNextStringsEntry(const unsigned char* data, unsigned size,
                                                       unsigned& position, std::string& key) {
    UnitReader reader(data, size, position);
    char16_t unit;
    key.clear();
    bool haveKey = false;
    // Outside quotes, every unit other than a slash or a quote is skipped, including the
    // byte-order mark, whitespace and the equals sign.
    while (!haveKey) {
        if (!reader.next(unit)) return nullptr;
        if (unit == u'/') {
            if (!reader.skipComment()) return nullptr;
        } else if (unit == u'"') {
            for (;;) {
                if (!reader.next(unit)) {
                    logDebugMessage("engine: localisation table ends inside a key");
                    return nullptr;
                }
                if (unit == u'"') break;
                // Only the low byte of each key unit is kept: a unit 0x0141 is stored as byte
                // 0x41.
                key += static_cast<char>(unit & 0xFF);
            }
            haveKey = true;
        }
    }
    // Anything between the key and the opening quote of the value is skipped, so the equals sign
    // is never checked.
    for (;;) {
        if (!reader.next(unit)) {
            logDebugMessage("engine: localisation key \"%s\" has no value", key.c_str());
            return nullptr;
        }
        if (unit == u'/') {
            if (!reader.skipComment()) return nullptr;
        } else if (unit == u'"') {
            break;
        }
    }
    std::u16string value;
    bool cut = false;
    for (;;) {
        if (!reader.next(unit)) {
            logDebugMessage("engine: localisation value of \"%s\" is not closed", key.c_str());
            return nullptr;
        }
        char16_t following;
        // A quote without a following semicolon stays in the value: the text a"b"; gives the value
        // a"b.
        if (unit == u'"' && reader.peek(following) && following == u';') {
            reader.next(following);
            break;
        }
        // Units past the limit are still read to find the closing quote but are dropped.
        if (value.size() < kMaxValueUnits)
            value += unit;
        else
            cut = true;
    }
    if (cut)
        logDebugMessage("engine: localisation value of \"%s\" cut to %u units", key.c_str(), kMaxValueUnits);
    auto* text = new CCString(value.c_str());
    text->autorelease();
    return text;
}

// The comment argument is unnamed and has no effect on the lookup.
CCString* CCLocalizationManager::stringForKey(const std::string& key, const char*) const {
    return m_table->objectForKey(lowerCased(key));
}

CCString* localizeString(CCString* text) {
    if (!text) return nullptr;
    CCString* found = CCLocalizationManager::getInstance()->stringForKey(text->text);
    // The table's text is preferred, and the input itself is the fallback when the table has no
    // entry.
    return found ? found : text;
}

CCString* getLocalizedString(const std::string& key) {
    // Unlike localizeString, this returns null when the key has no entry.
    return CCLocalizationManager::getInstance()->stringForKey(key);
}

} // namespace kvengine
