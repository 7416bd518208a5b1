#include "engine/base/CCUserDefaults.h"

#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCFileWriter.h"
#include "engine/files/CCPlistReader.h"
#include "engine/files/CCPlistWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>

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

// Where a damaged file is kept, so that a later save does not destroy it: the first free one of this
// name, "<name>-2", "<name>-3" and so on (the file layer picks it, and never replaces what an earlier
// start kept there).
std::string asidePath(const std::string& path) {
    return path + ".bad";
}

// Whether a regular file stands at `path`, or at the end of a symbolic link there: something with
// bytes to keep. A folder, a FIFO or a link to nothing is never replaced by a save.
bool holdsAFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isSymbolicLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Each entry as a document of its own, taken now: what a file held, to be told later whether the
// settings still hold it (their values may change in place afterwards).
std::map<std::string, std::string> entryDocuments(CCMutableDictionary<std::string, CCObject*>* entries) {
    std::map<std::string, std::string> documents;
    for (const std::string& key : entries->allKeys()) {
        CCMutableDictionary<std::string, CCObject*> one;
        one.setObject(entries->objectForKey(key), key);
        documents[key] = plistDocumentForDictionary(&one);
    }
    return documents;
}

// Whether `settings` hold every one of `documents` as it was: a save of them keeps all of it.
bool holdsEvery(const std::map<std::string, std::string>& documents,
                CCMutableDictionary<std::string, CCObject*>* settings) {
    for (const auto& [key, document] : documents) {
        CCObject* value = settings->objectForKey(key);
        if (value == nullptr) return false;
        CCMutableDictionary<std::string, CCObject*> one;
        one.setObject(value, key);
        if (plistDocumentForDictionary(&one) != document) return false;
    }
    return true;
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
    m_fileAside = m_copyAside = asidePath(m_path);
    // Saves, and copies of a damaged file, cut short by a crash leave their temporary file beside
    // the settings; a folder that stood under the name may be left under the new file's temporary
    // name, and is kept aside as a finished recovery keeps it.
    removeStaleTemporaryFiles(m_path.c_str(), asidePath(m_path).c_str());
    for (const std::string& path : {lastGoodPath(m_path), asidePath(m_path)})
        removeStaleTemporaryFiles(path.c_str());

    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_path, ec))) {
        loadCopyOfMissingFile();
        return;
    }
    std::string problem, loaded;
    if (load(m_path, problem, &loaded)) {
        keepCopyUnlikeTheFile(loaded);
        return;
    }
    recover(problem);
}

std::string CCUserDefaults::lastGoodCopyPath() const {
    return lastGoodPath(m_path);
}

void CCUserDefaults::keepCopyUnlikeTheFile(const std::string& fileContent) {
    // A save removes the copy and writes it again, which would destroy a copy damaged on disk; it is
    // kept aside first, like a damaged file. The copy of the last save holds the same bytes as the
    // file, so only one that differs is parsed.
    const std::string copy = lastGoodPath(m_path);
    if (!holdsAFile(copy)) return;
    {
        CCFileBuffer same(copy.c_str(), "rb");
        if (same.data != nullptr && fileContent.size() == same.size &&
            std::memcmp(fileContent.data(), same.data, same.size) == 0)
            return;
    }
    std::string problem;
    CCMutableDictionary<std::string, CCObject*>* entries = nullptr;
    if (!load(copy, problem, nullptr, &entries)) {
        keepCopyAside();
        return;
    }
    // The same entries in other bytes (a file whose check comment was lost, an older writer's
    // layout) are the same save.
    if (plistDocumentForDictionary(entries) == plistDocumentForDictionary(this)) return;
    // A copy with other entries holds another save than the file: one the game made last, when an
    // older file was put back by hand or another program wrote one. The next save would replace it
    // with the file's entries, so it gets a second name first; it stays under its own (a caller
    // may take in what it holds, see otherSaveInCopy), and one that cannot be kept aside stays out
    // of the saves' way as a damaged copy does.
    m_otherSaveInCopy = entries;
    m_copyEntries = entryDocuments(entries);
    m_copyProblem = "holds another save than the file";
    keepCopyAside(false);
}

bool CCUserDefaults::keepCopyAside(bool offItsName) {
    const std::string copy = lastGoodPath(m_path);
    if (!holdsAFile(copy)) return true;
    // Moved off its name where it can be (no room needed, and the next start does not find it again);
    // through a link, the file the link leads to gets a further name instead.
    std::string keptAs;
    const bool moved =
        offItsName && !isSymbolicLink(copy) && moveEntryAside(copy.c_str(), m_copyAside.c_str(), &keptAs);
    if (moved || keepFileAside(copy.c_str(), m_copyAside.c_str(), &keptAs)) {
        logDebugMessage("engine: the last good copy %s of the saved settings %s; %s %s", copy.c_str(),
                        m_copyProblem, moved ? "moved to" : "kept as", keptAs.c_str());
        m_copyStays = false;
        return true;
    }
    if (!m_copyStays)
        logDebugMessage("engine: the last good copy %s of the saved settings %s and cannot be kept aside; it "
                        "stays under its name, and no save replaces or removes it until it can be",
                        copy.c_str(), m_copyProblem);
    m_copyStays = true;
    return false;
}

void CCUserDefaults::loadCopyOfMissingFile() {
    // Without a copy this is a first run, or a player who removed the save and its copy to start
    // again: the settings start empty. A copy without its file may hold saves the file never got:
    // while a folder or a FIFO stood under the name on a disk that could not move it aside, every
    // save landed in the copy alone, and then the player removed that entry. Starting empty would
    // let the first save replace the copy, so the copy loads, and the next save writes it first and
    // the file after.
    const std::string copy = lastGoodPath(m_path);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) return;
    std::string problem;
    if (!load(copy, problem)) {
        logDebugMessage("engine: the saved settings %s are missing, and their last good copy %s %s; the "
                        "settings start empty",
                        m_path.c_str(), copy.c_str(), problem.c_str());
        keepCopyAside();
        return;
    }
    logDebugMessage("engine: the saved settings %s are missing; loaded their last good copy, %s",
                    m_path.c_str(), copy.c_str());
    m_copyIsTheOnlyWholeSave = true;
}

void CCUserDefaults::recover(const std::string& problem) {
    m_foundDamagedFile = true;
    const std::string aside = asidePath(m_path);
    const std::string copy = lastGoodPath(m_path);
    std::error_code ec;
    const bool copyExists = std::filesystem::exists(std::filesystem::symlink_status(copy, ec));
    std::string copyProblem;
    std::string recovered;
    const bool copyLoaded = copyExists && load(copy, copyProblem, &recovered);
    // A save in a file of its own, or in the file a symbolic link leads to; anything else (a folder,
    // a FIFO, a link to a device or to nothing) holds no profile and only has to make room.
    const bool isFile = holdsAFile(m_path);
    std::string keptAs;

    if (copyLoaded) {
        logDebugMessage("engine: loaded the last good copy of the saved settings, %s", copy.c_str());
        if (!isFile) {
            const std::string bytes = storedBytes(std::move(recovered));
            if (replaceEntryKeepingAside(m_path.c_str(), bytes.data(), bytes.size(), aside.c_str(),
                                         &keptAs)) {
                logDebugMessage("engine: saved settings %s %s; moved to %s", m_path.c_str(), problem.c_str(),
                                keptAs.c_str());
            } else {
                logDebugMessage(
                    "engine: saved settings %s %s and stay in place; the next start recovers again",
                    m_path.c_str(), problem.c_str());
                m_copyIsTheOnlyWholeSave = true;
            }
            return;
        }
        // The damaged file keeps its name until the copy's bytes replace it in one rename, so that
        // the name never stands empty: a start killed on the way, or a disk too full to write the
        // copy back, leaves the damaged file there and the next start recovers again. Through a
        // symbolic link the file it leads to is kept and restored, and the link stays.
        if (!keepFileAside(m_path.c_str(), aside.c_str(), &keptAs)) {
            // Nothing may replace it then: the saves go to the copy, which the next start loads in
            // its place, until a save finds it can be kept aside after all.
            logDebugMessage(
                "engine: saved settings %s %s and cannot be kept aside; they stay under their name, "
                "and the saves go to their copy until they can be kept",
                m_path.c_str(), problem.c_str());
            m_fileStays = true;
            m_copyIsTheOnlyWholeSave = true;
            return;
        }
        logDebugMessage("engine: saved settings %s %s; kept as %s", m_path.c_str(), problem.c_str(),
                        keptAs.c_str());
        restoreFile(recovered);
        return;
    }
    // Nothing to load instead: the defaults start empty, and the damaged file is kept aside where
    // the next save cannot overwrite it.
    const bool isLinkToFile = isFile && isSymbolicLink(m_path);
    if (isFile && keepFileAside(m_path.c_str(), aside.c_str(), &keptAs)) {
        logDebugMessage("engine: saved settings %s %s; kept as %s", m_path.c_str(), problem.c_str(),
                        keptAs.c_str());
    } else if (isLinkToFile) {
        // Renaming the link away would leave the next save a file of its own in the link's place,
        // and the file the player keeps it in would no longer be saved to. The file stays, and the
        // saves go to the copy until it can be kept aside.
        logDebugMessage(
            "engine: saved settings %s %s and cannot be kept aside; the link stays, and so does the "
            "file it leads to: the saves go to their copy until it can be kept",
            m_path.c_str(), problem.c_str());
        m_fileStays = true;
    } else if (moveEntryAside(m_path.c_str(), aside.c_str(), &keptAs)) {
        logDebugMessage("engine: saved settings %s %s; moved to %s", m_path.c_str(), problem.c_str(),
                        keptAs.c_str());
    } else {
        logDebugMessage(
            "engine: saved settings %s %s, nor could they be moved aside; they stay under their name%s",
            m_path.c_str(), problem.c_str(),
            isFile ? ", and the saves go to their copy until they can be kept" : "");
        m_fileStays = isFile;
    }
    if (copyExists) {
        logDebugMessage("engine: the last good copy %s %s too; the settings start empty", copy.c_str(),
                        copyProblem.c_str());
        keepCopyAside();
    }
}

void CCUserDefaults::holdAgainstSaves(const std::string& file, const std::string& aside) {
    if (file == m_path) {
        m_fileStays = true;
        m_fileAside = aside;
    } else if (file == lastGoodPath(m_path)) {
        m_copyStays = true;
        m_copyAside = aside;
        m_copyProblem = "is held against the saves";
        // What it holds as it is now, where it loads: a start reads it, so it keeps its name.
        std::string problem;
        CCMutableDictionary<std::string, CCObject*>* entries = nullptr;
        if (load(file, problem, nullptr, &entries))
            m_copyEntries = entryDocuments(entries);
        else
            m_copyEntries.reset();
    } else {
        logDebugMessage("engine: %s is neither the saved settings %s nor their copy; not held", file.c_str(),
                        m_path.c_str());
    }
}

CCObject* CCUserDefaults::takeInFromCopy(const std::string& key) {
    CCObject* entry = m_otherSaveInCopy != nullptr ? m_otherSaveInCopy->objectForKey(key) : nullptr;
    if (entry == nullptr) return nullptr;
    setObject(entry, key);
    // The copy is now where what the settings hold came from, and the file does not hold it: the
    // copy must take each save before the file is touched, until both hold one.
    m_copyIsTheOnlyWholeSave = true;
    // A copy that stays only for the save it holds need not once the settings hold all of it: its
    // save goes on in theirs (the game's own last save is no record the saves would lose).
    if (m_copyStays && m_copyEntries && holdsEvery(*m_copyEntries, this)) {
        logDebugMessage("engine: the last good copy %s of the saved settings holds nothing they do not; the "
                        "saves may replace it",
                        lastGoodPath(m_path).c_str());
        m_copyStays = false;
    }
    return entry;
}

bool CCUserDefaults::keepStayingFile() {
    // Kept under a further name only here: moving it off its name waits until the save is on disk
    // (see save).
    std::string keptAs;
    if (!keepFileAside(m_path.c_str(), m_fileAside.c_str(), &keptAs)) return false;
    logDebugMessage("engine: the saved settings %s, which no save could replace, are kept as %s",
                    m_path.c_str(), keptAs.c_str());
    m_fileStays = false;
    return true;
}

std::string CCUserDefaults::storedBytes(std::string content) const {
    if (isScrambledDataPath(m_path.c_str()))
        scrambleDataBuffer(reinterpret_cast<unsigned char*>(&content[0]),
                           static_cast<unsigned>(content.size()));
    return content;
}

void CCUserDefaults::restoreFile(std::string content) {
    content = storedBytes(std::move(content));
    if (!writeFileAtomically(m_path.c_str(), content.data(), content.size())) {
        logDebugMessage("engine: the saved settings %s could not be restored from their last good copy; the "
                        "damaged file stays under their name, and the next start recovers again",
                        m_path.c_str());
        m_copyIsTheOnlyWholeSave = true;
    }
}

bool CCUserDefaults::load(const std::string& path, std::string& problem, std::string* bytes,
                          CCMutableDictionary<std::string, CCObject*>** entries) {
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
    if (entries != nullptr)
        *entries = loaded;
    else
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
    text = storedBytes(std::move(text));
    // The copy is loaded when the file turns out damaged, so it must never hold an older save than
    // the file: a copy that failed to follow its save would bring back an older profile. It goes
    // once the new save is whole on disk, right before the save takes the file's place, and is
    // written again after.
    const std::string copy = lastGoodPath(m_path);
    // A file or copy that must stay (damaged, holding another save, or held by a caller) and could
    // not be kept aside at the start may be now (a name freed, room made). One that still cannot is
    // neither replaced nor removed: the save goes to the other name, and where both must stay there
    // is no save.
    if (m_fileStays) keepStayingFile();
    // A copy that loads is read by a start: it never leaves its name (a save that failed after
    // would leave the next start neither it nor the save). A damaged one may.
    if (m_copyStays) keepCopyAside(!m_copyEntries);
    if (m_fileStays && m_copyStays) {
        logDebugMessage(
            "engine: the saved settings %s are not saved: they and their copy must stay and cannot be "
            "kept aside, and a save would destroy one of them",
            m_path.c_str());
        return false;
    }
    if (m_fileStays) {
        // The copy is then the only whole save: the next start loads it in a damaged file's place,
        // and a caller that held the file finds it there. A file of its own leaves its name (no
        // room needed), so that a start finding none loads the copy, whatever the file held; it
        // comes back when the copy cannot take the save, so that a failed save moves nothing.
        std::string movedTo;
        const bool moved =
            !isSymbolicLink(m_path) && moveEntryAside(m_path.c_str(), m_fileAside.c_str(), &movedTo);
        if (!writeFileAtomically(copy.c_str(), text.data(), text.size())) {
            if (moved && !moveEntryBack(movedTo.c_str(), m_path.c_str()))
                logDebugMessage("engine: the saved settings %s stay kept as %s; a start loads their copy",
                                m_path.c_str(), movedTo.c_str());
            logDebugMessage("engine: the saved settings %s are not saved: they must stay and cannot be kept "
                            "aside, and their copy could not take the save",
                            m_path.c_str());
            return false;
        }
        if (moved) {
            logDebugMessage("engine: the saved settings %s, which no save could replace, are kept as %s",
                            m_path.c_str(), movedTo.c_str());
            m_fileStays = false;
        }
        // Until the file is whole again, later saves write the copy first.
        m_copyIsTheOnlyWholeSave = true;
        return true;
    }
    if (m_copyStays) {
        // A damaged copy fails its check, so it is never loaded in place of this save; one holding
        // another save is kept aside by the next start that can.
        return writeFileAtomically(m_path.c_str(), text.data(), text.size());
    }
    if (m_copyIsTheOnlyWholeSave) {
        // The file's name holds no whole profile (a damaged file or an entry a recovery could not
        // replace, or nothing), and the copy is the only one on disk: it must not go before the file
        // is whole again. The copy takes the new save first, so that a stop before the file follows
        // leaves the next start to load the new save, and a copy that cannot be written leaves both
        // as they were.
        if (!writeFileAtomically(copy.c_str(), text.data(), text.size())) {
            logDebugMessage(
                "engine: the saved settings %s are not saved: their copy %s holds the only whole profile "
                "on disk and could not take the save first",
                m_path.c_str(), copy.c_str());
            return false;
        }
        if (!writeFileAtomically(m_path.c_str(), text.data(), text.size())) return false;
        m_copyIsTheOnlyWholeSave = false;
        return true;
    }
    bool copyRemoved = true;
    if (!writeFileAtomically(m_path.c_str(), text.data(), text.size(),
                             [&copy, &copyRemoved] { copyRemoved = removeFile(copy.c_str()); }))
        return false;
    // The same bytes again: a damaged file can then be replaced by this save rather than lost.
    if (!writeFileAtomically(copy.c_str(), text.data(), text.size())) {
        if (copyRemoved)
            logDebugMessage("engine: the copy %s of the saved settings was not written; the save itself was, "
                            "and has no copy until a later save writes one",
                            copy.c_str());
        else
            logDebugMessage(
                "engine: the copy %s of the saved settings was neither written nor removed; it holds an "
                "older save, which a damaged file would bring back",
                copy.c_str());
    }
    return true;
}

} // namespace kvengine
