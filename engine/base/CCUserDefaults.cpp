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
#include <sys/stat.h>
#include <unistd.h>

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
    // First run, or a player who deleted the save to start again: start empty.
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_path, ec))) return;
    std::string problem;
    if (load(m_path, problem)) return;
    // The damaged file is kept aside (the next save would overwrite it) and the copy of the last
    // save takes its place. The file's name is never left empty on the way: a start killed there,
    // or a disk too full to write the copy back, would find no file, begin a fresh profile, and its
    // first save would overwrite the copy.
    const std::string aside = m_path + ".bad";
    const std::string copy = lastGoodPath(m_path);
    const bool copyExists = std::filesystem::exists(std::filesystem::symlink_status(copy, ec));
    std::string copyProblem;
    std::string recovered;
    const bool copyLoaded = copyExists && load(copy, copyProblem, &recovered);
    if (copyLoaded && keepAsideUnderSecondName(aside)) {
        logDebugMessage("engine: saved settings %s %s; moved to %s", m_path.c_str(), problem.c_str(),
                        aside.c_str());
        logDebugMessage("engine: loaded the last good copy of the saved settings, %s", copy.c_str());
        // Until this lands the damaged file stays under its name, and the next start recovers again.
        restoreFile(recovered);
        return;
    }
    if (rename(m_path.c_str(), aside.c_str()) == 0) {
        logDebugMessage("engine: saved settings %s %s; moved to %s", m_path.c_str(), problem.c_str(),
                        aside.c_str());
    } else {
        logDebugMessage("engine: saved settings %s %s, nor could they be moved aside: %s", m_path.c_str(),
                        problem.c_str(), strerror(errno));
    }
    if (!copyExists) return;
    if (copyLoaded) {
        logDebugMessage("engine: loaded the last good copy of the saved settings, %s", copy.c_str());
        restoreFile(recovered);
    } else {
        logDebugMessage("engine: the last good copy %s %s too; the settings start empty", copy.c_str(),
                        copyProblem.c_str());
    }
}

bool CCUserDefaults::keepAsideUnderSecondName(const std::string& aside) const {
    // Only a regular file: anything else (a folder, a FIFO) must leave the name free for the saves.
    struct stat info;
    if (lstat(m_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // An older damaged file goes, as a rename over it would make it go.
    if (unlink(aside.c_str()) != 0 && errno != ENOENT) return false;
    // A second name for the same file; file systems without hard links fall back to the rename.
    return link(m_path.c_str(), aside.c_str()) == 0;
}

void CCUserDefaults::restoreFile(std::string content) {
    if (isScrambledDataPath(m_path.c_str()))
        scrambleDataBuffer(reinterpret_cast<unsigned char*>(&content[0]),
                           static_cast<unsigned>(content.size()));
    if (!writeFileAtomically(m_path.c_str(), content.data(), content.size()))
        logDebugMessage("engine: the saved settings %s could not be restored from their last good copy",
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
