/*
 * Reads the text form of a BMFont descriptor into a configuration: a glyph table indexed by code,
 * line height, padding, kerning pairs and the atlas image path. parseConfigFile loads the file and
 * hands its bytes to parseText. parseText splits them into lines for parseLine, which collects
 * counts and page names in a ParseState, and then either refuses the font or keeps it. Binary, XML
 * and JSON descriptors are recognised only so they can be refused. loadFontConfiguration keeps one
 * configuration per file name in a shared cache, which purgeFontConfigurations drops.
 */
#include "engine/labels/CCBMFontConfiguration.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCSharedRegistry.h"
#include "engine/files/CCFileUtils.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace kvengine {

namespace {

// Cache for loadFontConfiguration, keyed by the file name exactly as the caller passed it. It is
// created on the first load and reset to null by purgeFontConfigurations.
CCMutableDictionary<std::string, CCBMFontConfiguration*>* g_configurations = nullptr;

// The value text of `key` ("x=", ...) up to the next space; empty when the key is absent. A key
// only counts at the start of the line or after a space, so "x=" is not found inside "xoffset=".
std::string fieldText(const std::string& line, const char* key) {
    // Each hit preceded by something other than a space or tab is skipped, and the search goes on
    // from at + 1. For "char index=4 x=7" and the key "x=", the hit inside "index=" follows 'e'
    // and is skipped, and the next hit gives "x=7". The key is part of the returned text, which is
    // why the sscanf formats repeat it.
    size_t at = line.find(key);
    while (at != std::string::npos && at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
        at = line.find(key, at + 1);
    if (at == std::string::npos) return std::string();
    const size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// When the key is absent or sscanf matches nothing, *value keeps what it held before the call, so
// the caller's default stands (page 0, for instance).
template <typename T> void readField(const std::string& line, const char* key, const char* format, T* value) {
    const std::string text = fieldText(line, key);
    if (!text.empty()) std::sscanf(text.c_str(), format, value);
}

// True only when the line begins with the whole prefix; a line shorter than the prefix compares
// unequal.
bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The other formats a BMFont tool writes, recognised by their first bytes (after a UTF-8 byte
// order mark and blanks); null for text, which is all this reader understands.
const char* otherFontFormat(const char* data, size_t size) {
    size_t i = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) i = 3;
    if (size - i >= 4 && std::memcmp(data + i, "BMF", 3) == 0) return "binary";
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // Data that is empty or all blanks counts as text, so parseText goes on and refuses it for
    // having no info, common or char lines.
    if (i == size) return nullptr;
    if (data[i] == '<') return "XML";
    if (data[i] == '{' || data[i] == '[') return "JSON";
    return nullptr;
}

} // namespace

// Filled while the lines are read and checked by parseText only after the last one, so where page
// and char lines sit in the file does not change the checks.
struct CCBMFontConfiguration::ParseState {
    std::string fntPath;
    bool understood = false;          ///< an "info", "common" or "char" line was read
    unsigned glyphs = 0;              ///< glyph records stored
    unsigned beyond = 0;              ///< glyph records with an id too large to hold
    uint32_t firstBeyond = 0;         ///< the id of the first of them
    std::set<int> pagesUsed;          ///< pages of the stored glyphs
    std::map<int, std::string> pages; ///< page id -> atlas image path
};

// Returns an autoreleased configuration. If the file cannot be read or parsed, the configuration
// is released and null is returned.
CCBMFontConfiguration* CCBMFontConfiguration::createWithFNTFile(const char* fntFile) {
    auto* configuration = new CCBMFontConfiguration();
    if (!configuration->initWithFNTFile(fntFile)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

CCBMFontConfiguration::CCBMFontConfiguration() : m_glyphs(kMaxGlyphs) {}

bool CCBMFontConfiguration::initWithFNTFile(const char* fntFile) {
    return parseConfigFile(fntFile);
}

bool CCBMFontConfiguration::parseConfigFile(const char* fntFile) {
    // A null or empty name fails before any file access. The full path is passed on to parseText,
    // so page image names are resolved beside the descriptor.
    if (!fntFile || !*fntFile) {
        logDebugMessage("CCBMFontConfiguration: no font file named");
        return false;
    }
    const std::string path = fullPathForFile(fntFile);
    unsigned size = 0;
    std::unique_ptr<char[]> data(readFileData(&size, path.c_str(), "rb"));
    if (!data) {
        logDebugMessage("CCBMFontConfiguration: cannot read %s", fntFile);
        return false;
    }
    return parseText(data.get(), size, path.c_str());
}

void CCBMFontConfiguration::clear() {
    // Back to the empty state: kMaxGlyphs default glyphs keep every index below kMaxGlyphs valid
    // for glyph(), with no line height, padding, atlas or kerning.
    m_glyphs.assign(kMaxGlyphs, CCBMFontGlyph());
    m_lineHeight = 0;
    m_padding = CCBMFontPadding();
    m_atlasName.clear();
    m_kerning.clear();
}

bool CCBMFontConfiguration::parseText(const char* data, size_t size, const char* fntPath) {
    // Cleared first, so a configuration parsed again keeps nothing from its last file, even when
    // this parse fails.
    clear();
    const char* name = fntPath ? fntPath : "(memory)";
    if (data == nullptr) {
        logDebugMessage("CCBMFontConfiguration: no font data for %s", name);
        return false;
    }
    if (const char* format = otherFontFormat(data, size)) {
        logDebugMessage("CCBMFontConfiguration: %s is a BMFont %s file; only the text format is read", name,
                        format);
        return false;
    }
    ParseState state;
    if (fntPath) state.fntPath = fntPath;
    size_t start = 0;
    // Splits on '\n' only, and the last line needs no newline. For "a\nb" (size 3), the first pass
    // yields "a" and sets start to 2. The second pass finds no newline, yields "b" with end = 3,
    // and start = 4 ends the loop. A final newline makes start equal size, so no empty line is
    // parsed.
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
        parseLine(std::string(data + start, end - start), state);
        start = end + 1;
    }

    const char* refusal = nullptr;
    std::string beyondText;
    if (state.beyond > 0) {
        beyondText = std::to_string(state.beyond) + " glyph(s) with ids above " +
                     std::to_string(kMaxGlyphs - 1) + " (the first " + std::to_string(state.firstBeyond) +
                     "), which a font cannot hold";
    }
    // The checks run in order and the first that applies wins. When only out-of-range glyphs were
    // read, refusal points into beyondText, which lives past its last use in the log line below.
    if (!state.understood)
        refusal = "has no info, common or char lines";
    else if (state.glyphs == 0 && state.beyond > 0)
        refusal = (beyondText = "has only " + beyondText).c_str();
    else if (state.glyphs == 0)
        refusal = "has no glyphs";
    else if (state.pagesUsed.size() > 1)
        refusal = "has glyphs on several pages; a label draws from one atlas image";
    // Reached with exactly one page in pagesUsed, since glyphs > 0 and several pages were refused.
    // A file with no page lines at all is kept with an empty atlas name.
    if (refusal == nullptr && !state.pages.empty()) {
        // The atlas image is the page the glyphs are on, whatever else the file lists.
        auto page = state.pages.find(*state.pagesUsed.begin());
        if (page == state.pages.end())
            refusal = "has no page line for the page its glyphs are on";
        else
            m_atlasName = page->second;
    }
    if (refusal != nullptr) {
        logDebugMessage("CCBMFontConfiguration: %s %s; not used", name, refusal);
        // A refused font is cleared again, so no half-read glyphs, padding or kerning remain.
        clear();
        return false;
    }
    // Those characters will be missing from the labels: worth a line.
    if (state.beyond > 0)
        logDebugMessage("CCBMFontConfiguration: %s has %s; skipped", name, beyondText.c_str());
    return true;
}

void CCBMFontConfiguration::parseLine(const std::string& line, ParseState& state) {
    if (startsWith(line, "info face")) {
        state.understood = true;
        int top = 0, right = 0, bottom = 0, left = 0;
        const std::string text = fieldText(line, "padding=");
        if (!text.empty()) std::sscanf(text.c_str(), "padding=%d,%d,%d,%d", &top, &right, &bottom, &left);
        // The file lists padding as top, right, bottom, left, while CCBMFontPadding takes left
        // first, so "padding=1,2,3,4" stores {4, 1, 2, 3}. Missing padding stores zeros.
        m_padding = CCBMFontPadding{left, top, right, bottom};
    } else if (startsWith(line, "common lineHeight")) {
        state.understood = true;
        readField(line, "lineHeight=", "lineHeight=%u", &m_lineHeight);
    } else if (startsWith(line, "page id")) {
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        // The file name is the text between the first two double quotes, and without both the line
        // is ignored. A page line without id= is stored as page 0, and a later line with the same
        // id replaces the earlier one.
        if (close == std::string::npos) {
            logDebugMessage("CCBMFontConfiguration: page line without a quoted file name");
            return;
        }
        int id = 0;
        readField(line, "id=", "id=%d", &id);
        const std::string name = line.substr(open + 1, close - open - 1);
        state.pages[id] = state.fntPath.empty()
                              ? name
                              : std::string(fullPathRelativeToFile(state.fntPath.c_str(), name.c_str()));
    } else if (startsWith(line, "chars c")) {
        // The "chars count" line also begins with "char"; this branch, tested first, keeps it from
        // being read as a glyph. Its count is not used.
        return;
    } else if (startsWith(line, "char")) {
        CCBMFontGlyph g;
        readField(line, "id=", "id=%u", &g.id);
        readField(line, "x=", "x=%f", &g.x);
        readField(line, "y=", "y=%f", &g.y);
        readField(line, "width=", "width=%f", &g.width);
        readField(line, "height=", "height=%f", &g.height);
        readField(line, "xoffset=", "xoffset=%d", &g.xOffset);
        readField(line, "yoffset=", "yoffset=%d", &g.yOffset);
        readField(line, "xadvance=", "xadvance=%d", &g.xAdvance);
        int page = 0;
        readField(line, "page=", "page=%d", &page);
        state.understood = true;
        // Ids from 0 to kMaxGlyphs - 1 index the table directly. A repeated id overwrites the
        // earlier glyph but is counted again in glyphs. Larger ids are only counted, and the first
        // one is kept for the log line.
        if (g.id < kMaxGlyphs) {
            m_glyphs[g.id] = g;
            ++state.glyphs;
            state.pagesUsed.insert(page);
        } else if (state.beyond++ == 0) {
            state.firstBeyond = g.id;
        }
    } else if (startsWith(line, "kernings count")) {
        return;
    } else if (startsWith(line, "kerning first")) {
        int first = 0, second = 0, amount = 0;
        readField(line, "first=", "first=%d", &first);
        readField(line, "second=", "second=%d", &second);
        readField(line, "amount=", "amount=%d", &amount);
        // Both ids are cut to their low 16 bits and packed into one key, with first in the high
        // half: first=65 and second=86 give 0x00410056. A repeated pair keeps the last amount.
        m_kerning[(static_cast<uint32_t>(first) & 0xFFFFu) << 16 |
                  (static_cast<uint32_t>(second) & 0xFFFFu)] = amount;
    }
}

const CCBMFontGlyph& CCBMFontConfiguration::glyph(uint32_t code) const {
    static const CCBMFontGlyph none;
    // A code beyond the table gets a shared default-constructed glyph instead of reading past the
    // vector.
    return code < kMaxGlyphs ? m_glyphs[code] : none;
}

int CCBMFontConfiguration::kerningAmount(uint32_t first, uint32_t second) const {
    if (m_kerning.empty()) return 0;
    // The pair is packed exactly as parseLine packs it, so the lookup finds what the file listed.
    // An empty table answers 0 without a lookup.
    auto it = m_kerning.find((first & 0xFFFFu) << 16 | (second & 0xFFFFu));
    return it == m_kerning.end() ? 0 : it->second;
}

CCBMFontConfiguration* loadFontConfiguration(const char* fntFile) {
    if (!fntFile) {
        logDebugMessage("loadFontConfiguration: no font file named");
        return nullptr;
    }
    // The first call creates the cache and registers purgeFontConfigurations with the shared
    // registry for director purges. A file already loaded comes from the cache without being read
    // again. A failed load is not cached, so the next call reads the file again.
    if (!g_configurations) {
        g_configurations = new CCMutableDictionary<std::string, CCBMFontConfiguration*>();
        CCSharedRegistry::add(&purgeFontConfigurations, kReleasedWithDirectorPurge);
    }
    if (CCBMFontConfiguration* known = g_configurations->objectForKey(fntFile)) return known;
    auto* configuration = new CCBMFontConfiguration();
    if (!configuration->initWithFNTFile(fntFile)) {
        configuration->release();
        return nullptr;
    }
    g_configurations->setObject(configuration, fntFile);
    // The reference from new is dropped once the configuration is stored. The pointer returned is
    // the cache's entry and is not autoreleased for the caller.
    configuration->release();
    return configuration;
}

void purgeFontConfigurations() {
    // The global is cleared and the purge unregistered before the release, so the next load starts
    // a new cache and registers the purge again.
    auto* configurations = g_configurations;
    g_configurations = nullptr;
    CCSharedRegistry::remove(&purgeFontConfigurations);
    if (configurations) configurations->release();
}

} // namespace kvengine
