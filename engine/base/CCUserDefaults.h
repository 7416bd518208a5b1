#pragma once

// The program's one persistent store: a dictionary kept in the saved-settings file
// "Kelvos/SavedSettings.plist" under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), stored as a scrambled property list. Loaded once, written on save() only.

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCSingleton.h"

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
    /// or fails its check is moved aside to "SavedSettings.plist.bad" (so that the next save does
    /// not destroy it), logged, and the copy of the last save ("SavedSettings.plist.last-good")
    /// is loaded instead and written back as the file at once; without a good copy the defaults
    /// start empty. A regular file is kept aside under a second name while the copy replaces it,
    /// so that the file's name never stands empty: a start killed there, or a write of the copy
    /// that fails (a full disk), leaves the damaged file in place and the next start recovers
    /// again. Temporary files of saves that a crash cut short are removed first.
    CCUserDefaults();
    ~CCUserDefaults() override;

    /// Writes the whole dictionary to the file, then the same to the last good copy. The old file
    /// is replaced only once the new one is completely on disk; false (with a log line) on any
    /// failure, the old file then unchanged.
    [[nodiscard]] bool save();

    /// The full path of the saved-settings file.
    const std::string& path() const { return m_path; }

private:
    /// Adds the entries of the file at `path`; false, with `problem` set, when it cannot be read,
    /// parsed or fails its check (nothing added then). On success `bytes`, when given, receives the
    /// file's content as read (unscrambled).
    bool load(const std::string& path, std::string& problem, std::string* bytes = nullptr);
    /// Gives the damaged file at the settings' path the second name `aside` (an older file there
    /// goes); false, with nothing changed but that older file, for anything but a regular file or
    /// where the file system cannot.
    bool keepAsideUnderSecondName(const std::string& aside) const;
    /// Writes `content` (a loaded file's, unscrambled) over the file; logged when it cannot.
    void restoreFile(std::string content);

    std::string m_path;
};

} // namespace kvengine
