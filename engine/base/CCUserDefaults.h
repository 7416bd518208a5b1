#pragma once

// The program's one persistent store: a dictionary kept in the saved-settings file
// "Kelvos/SavedSettings.plist" under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), stored as a scrambled property list. Loaded once, written on save() only.

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCSingleton.h"

#include <map>
#include <optional>
#include <string>

namespace kvengine {

/// Entries are read and written through the dictionary interface. Values are CCString texts,
/// nested dictionaries and arrays, as the property-list reader makes them.
///
/// The shared instance (getInstance) is built, and its file loaded, on first use, and released at
/// the application's shutdown. Releasing it frees it without saving; the next getInstance builds a
/// new one from the file.
class CCUserDefaults : public CCSingleton<CCUserDefaults, CCMutableDictionary<std::string, CCObject*>> {
public:
    /// Finds the saved-settings file, creates its folder when needed and loads the file. Every save
    /// carries a checksum (older files without one load as they are). A file that cannot be parsed
    /// or fails its check is logged and kept aside (so that no save destroys it) under the first free
    /// one of "SavedSettings.plist.bad", ".bad-2", ".bad-3", ... (what an earlier start kept under
    /// one of them is never removed nor overwritten; the log names the one taken), and the copy of
    /// the last save ("SavedSettings.plist.last-good") is loaded instead and written back as the
    /// file at once; without a good copy the defaults start empty. The file's name never stands
    /// empty on the way: the damaged file gets its second name (a hard link, else a copy) while it
    /// keeps its own, until the copy replaces it in one rename. A start killed there, or a write of
    /// the copy that fails (a full disk), leaves the damaged file in place and the next start
    /// recovers again. A damaged file that cannot be kept aside at all (no inode left, every name
    /// taken, a read-only folder) stays where it is, and nothing replaces it until a save finds it
    /// can be kept: the saves go to the copy, which the next start loads in its place. A save
    /// behind a symbolic link is kept and restored in the file the link leads to, and the link stays.
    /// Something that is no file (a folder, a FIFO) is moved aside; where the file system cannot do
    /// that without leaving the name empty on the way, it stays and the next start recovers again.
    /// A copy that does not load is kept aside the same way, whether the file loads, is damaged too or
    /// is missing (it is moved off its name where it can be); one that cannot be kept aside is neither
    /// replaced nor removed by a save. So is a copy that loads but holds another save than the file
    /// that loaded (a file put back by hand or written by another program): the next save would replace
    /// it with the file's entries, so it gets a second aside name first, stays under its own, and its
    /// entries are at hand (otherSaveInCopy). A missing file beside a good copy is no fresh start: the
    /// copy may hold saves the file never got (made while such an entry stood there), so it loads, with
    /// a log line, and the next save writes it first and the file after; only without a copy, or with
    /// one that does not load, do the settings start empty. Temporary files of saves that a crash cut
    /// short are removed first, beside the file a symbolic link leads to as well, and a folder left
    /// under a temporary name of the file (a recovery stopped between its two steps) is kept aside
    /// under the first free aside name.
    CCUserDefaults();
    ~CCUserDefaults() override;

    /// Writes the whole dictionary to the file, then the same to the last good copy. The old file
    /// is replaced only once the new one is completely on disk; false (with a log line) on any
    /// failure, the old file then unchanged. The copy never holds an older save than the file: it
    /// is removed right before the new save takes the file's place, so that a copy that cannot be
    /// written after it (a nearly full disk, a kill) is missing rather than older. (A copy the
    /// system lets neither be removed nor replaced stays older; that is logged.) While the file is
    /// still a damaged one that a recovery could not replace, the copy takes the save first and
    /// the file follows, so that the only whole profile on disk is never removed; the same while
    /// the file is missing and the copy loaded in its place. No save destroys a damaged file or
    /// copy that could not be kept aside, a copy holding another save that could not, nor a file
    /// held against the saves (holdAgainstSaves): it is tried again first, and where it still
    /// cannot be kept, the save goes to the other name alone (true: the next start finds it there),
    /// or, where both are such, it is refused (false, with a log line). A save that fails for want of
    /// room leaves every name as it stood: a copy that loads never leaves its name, and a file that
    /// must stay leaves its (so that a start finding none loads the copy) only for a save the copy
    /// then takes, and comes back when the copy cannot.
    [[nodiscard]] bool save();

    /// The full path of the saved-settings file.
    const std::string& path() const { return m_path; }

    /// The full path of the copy of the last save, path() + ".last-good".
    std::string lastGoodCopyPath() const;

    /// The entries of the last good copy where it held another save than the file that loaded at
    /// this start (see the constructor), as they loaded from the copy; null otherwise. A value
    /// taken from them is shared, not copied.
    CCMutableDictionary<std::string, CCObject*>* otherSaveInCopy() const { return m_otherSaveInCopy; }

    /// Holds `file`, path() or lastGoodCopyPath(), against the saves: a caller found something in
    /// it that must not be lost and could not keep it aside (every aside name taken, a read-only
    /// folder). No save replaces or removes it until it is kept under the first free one of
    /// `aside`, "<aside>-2", ..., which each save tries first; until then the saves go to the
    /// other name alone, or, where that must stay too, they are refused, as for a damaged file that
    /// could not be kept aside. Any other path is logged and changes nothing.
    void holdAgainstSaves(const std::string& file, const std::string& aside);

    /// Takes the entry `key` of the copy's other save (otherSaveInCopy) in place of the file's, and
    /// returns it; null, with nothing changed, where the copy holds no such entry. The copy is then
    /// where what the settings hold came from, so until a save lands under both names the saves
    /// write the copy first and the file after: at every instant one of them holds the entry, and a
    /// save that fails leaves it there. A copy that could not be kept aside stays out of the saves'
    /// way only while it holds something the settings do not: one whose every entry they now hold
    /// (the game's own last save) is replaced by the saves as usual.
    CCObject* takeInFromCopy(const std::string& key);

    /// True when something stood under path() at this start but did not load (damaged, unreadable,
    /// no regular file): it has been kept aside as "<path>.bad" (or the next free name) where that
    /// could be done, and the last good copy (or nothing) loaded instead. What stands under path()
    /// now is then no file to keep aside again.
    bool foundDamagedFile() const { return m_foundDamagedFile; }

private:
    /// Adds the entries of the file at `path`; false, with `problem` set, when it cannot be read,
    /// parsed or fails its check (nothing added then). On success `bytes`, when given, receives the
    /// file's content as read (unscrambled).
    /// With `entries` given, the entries go there (autoreleased) instead, and nothing is added.
    bool load(const std::string& path, std::string& problem, std::string* bytes = nullptr,
              CCMutableDictionary<std::string, CCObject*>** entries = nullptr);
    /// Keeps the damaged file (`problem` says how) aside and loads the last good copy instead,
    /// writing it back as the file; see the constructor.
    void recover(const std::string& problem);
    /// `content` (a loaded file's, unscrambled) as the file stores it.
    std::string storedBytes(std::string content) const;
    /// Writes `content` (a loaded file's, unscrambled) over the file; logged when it cannot.
    void restoreFile(std::string content);
    /// Nothing stands under the file's name: loads the copy where one loads; see the constructor.
    void loadCopyOfMissingFile();
    /// The file loaded (`fileContent`, unscrambled): keeps the copy aside when it does not load or
    /// holds another save.
    void keepCopyUnlikeTheFile(const std::string& fileContent);
    /// Keeps the copy, which does not load, holds another save or is held (m_copyProblem says
    /// which), aside under the first free one of m_copyAside, moved off its name where it can be
    /// unless `offItsName` is false; true once it is kept (or holds no file). Else m_copyStays is
    /// set.
    bool keepCopyAside(bool offItsName = true);
    /// Tries again to keep the file aside that must stay (m_fileStays) under a further name; true
    /// once it is kept.
    bool keepStayingFile();

    std::string m_path;
    /// The copy loaded, and the file's name holds no whole profile: a recovery could not replace the
    /// damaged file or the entry there (a full disk, no inode left, a folder that cannot be moved
    /// aside), or the file is missing. The copy is the only whole profile on disk until a save lands.
    bool m_copyIsTheOnlyWholeSave = false;
    bool m_foundDamagedFile = false;
    /// The file's name holds a file kept nowhere else that must not be lost (damaged, or held by a
    /// caller), and it could not be kept aside: no save replaces it until it is kept under the
    /// first free one of m_fileAside.
    bool m_fileStays = false;
    std::string m_fileAside;
    /// The same for a copy that does not load, holds another save or is held by a caller: no save
    /// replaces or removes it until it is kept. m_copyProblem says which, for the log.
    bool m_copyStays = false;
    std::string m_copyAside;
    const char* m_copyProblem = "does not load";
    /// Each entry of the copy as a document of its own: of the other save it held at this start, or
    /// of what it held when a caller held it; none for a copy that does not load (which may leave
    /// its name, as no start reads it).
    std::optional<std::map<std::string, std::string>> m_copyEntries;
    CCRetained<CCMutableDictionary<std::string, CCObject*>> m_otherSaveInCopy;
};

} // namespace kvengine
