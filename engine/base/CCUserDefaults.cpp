#include "engine/base/CCUserDefaults.h"

#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCFileWriter.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCPlistWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kvengine {

namespace {

// The XDG data folder: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share;
// "" when neither is known.
std::string dataFolder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share";
    return "";
}

// Every save ends with a comment holding a checksum of the document before it, so that a file
// damaged on disk (a flipped bit can turn a key into another valid key) is noticed rather than
// loaded. Saves made before the check was added have no such comment and load as they are.
const char kCheckStart[] = "<!-- check fnv1a64 ";
const char kCheckEnd[] = " -->\n";

uint64_t checksum(const char* data, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string checkComment(const std::string& document) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(checksum(document.data(), document.size())));
    return std::string(kCheckStart) + digits + kCheckEnd;
}

enum class Check { Absent, Good, Bad };

Check verify(const char* data, size_t size) {
    const size_t commentSize = std::strlen(kCheckStart) + 16 + std::strlen(kCheckEnd);
    if (size < commentSize) return Check::Absent;
    const char* comment = data + size - commentSize;
    if (std::memcmp(comment, kCheckStart, std::strlen(kCheckStart)) != 0 ||
        std::memcmp(data + size - std::strlen(kCheckEnd), kCheckEnd, std::strlen(kCheckEnd)) != 0) {
        return Check::Absent;
    }
    return checkComment(std::string(data, size - commentSize)) == std::string(comment, commentSize)
               ? Check::Good
               : Check::Bad;
}

// The copy of the last save, read when the file itself turns out damaged.
std::string lastGoodPath(const std::string& path) {
    return path + ".last-good";
}

} // namespace

CCUserDefaults::CCUserDefaults() {
    std::string folder = dataFolder();
    if (!folder.empty()) {
        folder += "/Kelvos/";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) logDebugMessage("engine: cannot create %s: %s", folder.c_str(), ec.message().c_str());
    } else {
        logDebugMessage("engine: no data folder known; settings are kept in the current directory");
    }
    m_path = folder + "SavedSettings.plist";
    // Saves cut short by a crash leave their temporary file beside the settings.
    removeStaleTemporaryFiles(m_path.c_str());
    removeStaleTemporaryFiles(lastGoodPath(m_path).c_str());

    std::error_code ec;
    const std::string copy = lastGoodPath(m_path);
    const bool copyExists = std::filesystem::exists(std::filesystem::symlink_status(copy, ec));
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_path, ec))) {
        // First run, or a player who deleted the save (and its copy) to start again: start empty.
        if (!copyExists) return;
        // The copy outlived its file: a start killed, or a disk full, after the file had been
        // moved aside and before the next save. Starting empty would lose the profile for good at
        // the next save, which overwrites the copy.
        logDebugMessage("engine: saved settings %s are missing but their last good copy %s is there",
                        m_path.c_str(), copy.c_str());
        recoverFromCopy(copy);
        return;
    }
    std::string problem;
    if (load(m_path, problem)) return;
    // Starting empty means the next save overwrites the file: keep the damaged one aside.
    std::string aside = m_path + ".bad";
    if (rename(m_path.c_str(), aside.c_str()) == 0) {
        logDebugMessage("engine: saved settings %s %s; moved to %s", m_path.c_str(), problem.c_str(),
                        aside.c_str());
    } else {
        logDebugMessage("engine: saved settings %s %s, nor could they be moved aside: %s", m_path.c_str(),
                        problem.c_str(), strerror(errno));
    }
    if (copyExists) recoverFromCopy(copy);
}

void CCUserDefaults::recoverFromCopy(const std::string& copy) {
    std::string problem;
    std::string bytes;
    if (!load(copy, problem, &bytes)) {
        logDebugMessage("engine: the last good copy %s %s; the settings start empty", copy.c_str(),
                        problem.c_str());
        return;
    }
    logDebugMessage("engine: loaded the last good copy of the saved settings, %s", copy.c_str());
    // The file itself comes back at once, the copy's very content, rather than with the game's next
    // save: until then a start would find no file. When it cannot be written (a full disk), the
    // copy is still there, and the next start loads it again.
    if (isScrambledDataPath(m_path.c_str()))
        scrambleDataBuffer(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<unsigned>(bytes.size()));
    if (!writeFileAtomically(m_path.c_str(), bytes.data(), bytes.size()))
        logDebugMessage(
            "engine: the saved settings %s could not be restored from their copy; the copy is kept",
            m_path.c_str());
}

bool CCUserDefaults::load(const std::string& path, std::string& problem, std::string* bytes) {
    CCFileBuffer file(path.c_str(), "rb");
    if (file.data == nullptr) {
        problem = "could not be read";
        return false;
    }
    if (verify(file.data, file.size) == Check::Bad) {
        problem = "fail their check (damaged on disk)";
        return false;
    }
    bool wellFormed = false;
    CCMutableDictionary<std::string, CCObject*>* loaded =
        dictionaryWithContentsOfData(file.data, file.size, &wellFormed);
    if (loaded == nullptr || !wellFormed) {
        problem = "could not be read";
        return false;
    }
    for (const std::string& key : loaded->allKeys())
        setObject(loaded->objectForKey(key), key);
    if (bytes != nullptr) bytes->assign(file.data, file.size);
    return true;
}

CCUserDefaults::~CCUserDefaults() = default;

bool CCUserDefaults::save() {
    std::string text = plistDocumentForDictionary(this);
    text += checkComment(text);
    // Scrambled in memory, so the plain text never reaches the disk.
    if (isScrambledDataPath(m_path.c_str())) {
        scrambleDataBuffer(reinterpret_cast<unsigned char*>(&text[0]), static_cast<unsigned>(text.size()));
    }
    if (!writeFileAtomically(m_path.c_str(), text.data(), text.size())) return false;
    // The same bytes again: a damaged file can then be replaced by this save rather than lost.
    const std::string copy = lastGoodPath(m_path);
    if (!writeFileAtomically(copy.c_str(), text.data(), text.size()))
        logDebugMessage("engine: the copy %s of the saved settings was not written; the save itself was",
                        copy.c_str());
    return true;
}

} // namespace kvengine
