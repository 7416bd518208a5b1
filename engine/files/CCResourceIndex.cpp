/*
 * Builds a map from bare file names to the folders that hold them by walking a folder tree once,
 * then answers lookups from that map. scanFolder adds each folder's files in name order before
 * descending into its sub-folders, so the first folder recorded for a name is the first copy met
 * in that walk. A second map, from lower-cased name to the first spelling seen, lets lookups fall
 * back to a case-insensitive match. getInstance keeps one shared index and rebuilds it whenever
 * the resource root differs from the one it was built from.
 */
#include "engine/files/CCResourceIndex.h"

#include "engine/base/CCString.h"
#include "engine/files/CCFileUtils.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace kvengine {

namespace {

// Only ASCII A to Z are folded; other bytes, including UTF-8 sequences, pass unchanged, so names
// that differ only in non-ASCII case do not match.
std::string lowerCased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

CCResourceIndex* CCResourceIndex::getInstance() {
    // Made once and never deleted; a root change reassigns its contents, so the pointer stays the
    // same for the whole process.
    static CCResourceIndex* shared = new CCResourceIndex();
    // An index of an earlier root would answer with that root's files.
    if (shared->m_root != resourceRootPath()) *shared = CCResourceIndex();
    return shared;
}

// m_root is recorded so that getInstance can later compare it with the current resource root.
CCResourceIndex::CCResourceIndex() : m_root(resourceRootPath()) {
    scanFolder(m_root);
}

// m_root stays empty for an index of any other folder.
CCResourceIndex::CCResourceIndex(const std::string& rootFolder) {
    std::string folder = detail::normalizeSeparators(rootFolder.c_str());
    if (folder.empty() || folder.back() != '/') folder += '/';
    scanFolder(folder);
}

void CCResourceIndex::scanFolder(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::vector<std::string> names;
    std::error_code ec;
    // When the folder cannot be opened, ec is set and no names are gathered; a later read error
    // stops the loop and keeps the names already read.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is arbitrary on Linux; name order makes "which copy wins" stable.
    std::sort(names.begin(), names.end());

    std::vector<std::string> subFolders;
    for (const std::string& name : names) {
        // Names starting with '.' are skipped, whether they are files or folders.
        if (name.empty() || name[0] == '.') continue;
        std::string path = folder + name;
        // symlink_status looks at the link itself, so a link to a folder is not a directory here
        // and is never descended into.
        fs::file_status own = fs::symlink_status(path, ec);
        if (ec) continue;
        if (fs::is_directory(own)) {
            // Sub-folders are walked only after all of this folder's files are added, so a file
            // here wins over any copy deeper down.
            subFolders.push_back(path + "/");
            continue;
        }
        if (fs::is_symlink(own)) {
            fs::file_status target = fs::status(path, ec);
            // A link counts as a file only when its target exists and is not a folder; broken
            // links and links to folders are dropped.
            if (ec || !fs::exists(target) || fs::is_directory(target)) continue;
        }
        // operator[] creates the list on the first sighting; each later copy appends its folder,
        // so front() is always the first copy met.
        std::vector<std::string>& folders = m_folders[name];
        folders.push_back(folder);
        // emplace keeps an existing entry: for "Icon.png" and then "icon.PNG" in one folder, the
        // key "icon.png" stays mapped to "Icon.png".
        m_namesIgnoringCase.emplace(lowerCased(name), name);
    }
    for (const std::string& sub : subFolders)
        scanFolder(sub);
}

std::string CCResourceIndex::pathForFileName(const std::string& fileName) const {
    auto found = m_folders.find(fileName);
    // An exact match is tried first, so "Hero.png" is found even when "hero.png" also exists.
    if (found != m_folders.end()) return found->second.front() + fileName;
    auto other = m_namesIgnoringCase.find(lowerCased(fileName));
    // Both maps are filled together, so the stored spelling is always a key of m_folders; the path
    // uses that spelling, not the caller's.
    if (other != m_namesIgnoringCase.end()) return m_folders.at(other->second).front() + other->second;
    // An unknown name comes back as given rather than as an empty string.
    return fileName;
}

bool CCResourceIndex::containsFileName(const std::string& fileName) const {
    return m_folders.count(fileName) > 0 || m_namesIgnoringCase.count(lowerCased(fileName)) > 0;
}

CCString* CCResourceIndex::fullPathForFileName(std::string fileName) {
    // The caller must retain the string to keep it beyond the current autorelease pool.
    auto* result = new CCString(pathForFileName(fileName));
    result->autorelease();
    return result;
}

CCString* CCResourceIndex::fullPathForNameAndExtension(std::string name, std::string extension) {
    // For "hero" and "png" the lookup is for "hero.png"; an empty extension still adds the dot.
    return fullPathForFileName(name + "." + extension);
}

} // namespace kvengine
