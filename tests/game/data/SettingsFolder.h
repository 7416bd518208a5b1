#pragma once

// What the game-data tests read of the settings folder: every file in it, the profile each holds,
// and a census taken before a start of the profiles and other files there, against which what is
// left afterwards is checked (none lost, none changed).

#include "GameDataFixture.h"

#include "engine/files/CCFileWriter.h"
#include "engine/files/CCPlistReader.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

/// `text` as the settings file stores it (scrambled).
inline std::string scrambled(std::string text) {
    kvengine::scrambleDataBuffer(reinterpret_cast<unsigned char*>(text.data()),
                                 static_cast<unsigned>(text.size()));
    return text;
}

/// Every regular file of the settings folder, path -> bytes.
inline std::map<std::string, std::string> settingsFolderFiles() {
    std::map<std::string, std::string> files;
    const fs::path folder = fs::path(savedSettingsPath()).parent_path();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files[entry.path().string()] = readText(entry.path().string());
    return files;
}

/// The pearls of the profile a settings file holds; -1 when it holds none.
inline int pearlsOfProfileIn(const std::string& path) {
    kvdata::Dict* profile =
        kvdata::dictAt(kvengine::dictionaryWithContentsOfFile(path.c_str()), "playerProfile");
    return profile != nullptr ? kvdata::intAt(profile, "pearl_amount", -1) : -1;
}

/// The log lines and what each file of the settings folder holds, for a failure's message.
inline std::string settingsTrail(const std::vector<std::string>& logLines) {
    std::string trail = "\nthe log:";
    for (const std::string& line : logLines)
        trail += "\n  " + line;
    trail += "\nthe pearls in each file:";
    for (const auto& [name, bytes] : settingsFolderFiles())
        trail +=
            "\n  " + name.substr(savedSettingsPath().size()) + ": " + std::to_string(pearlsOfProfileIn(name));
    return trail;
}

/// The settings as the game saves them with a profile of 4,242 pearls (the shared game objects are
/// released afterwards).
inline std::string playersSaveOf4242Pearls() {
    KVPlayerParameters::getInstance()->addPearls(4242);
    EXPECT_TRUE(KVPlayerParameters::getInstance()->saveProfile());
    resetSharedGameObjects();
    return readText(savedSettingsPath());
}

/// Settings that another program wrote, with no profile in them, as stored.
inline std::string settingsWithoutAProfile() {
    return scrambled("<plist><dict><key>otherSetting</key><string>another program's</string></dict></plist>");
}

/// Settings whose profile entry is a text, not a dictionary (a profile of 19 written by another
/// program), as stored.
inline std::string settingsWithATextForTheProfile() {
    std::string text = readText(fixturePath("profiles/version19.plist"));
    const std::string key = "<key>playerProfile</key>";
    text.replace(text.find(key), key.size(), key + "<string>250</string><key>unused</key>");
    return scrambled(text);
}

/// Empties the settings folder and puts `file` under the settings' name and `copy` under
/// ".last-good" (nothing where empty); with `taken`, every name things are kept aside under of
/// that kind (".bad", ".bad-2", ...) holds a file an earlier start kept there.
inline void layOutSettingsFolder(const std::string& file, const std::string& copy,
                                 const char* taken = nullptr) {
    const std::string path = savedSettingsPath();
    fs::remove_all(gameDataPaths().dataHome);
    fs::create_directories(fs::path(path).parent_path());
    if (!file.empty()) std::ofstream(path, std::ios::binary) << file;
    if (!copy.empty()) std::ofstream(path + ".last-good", std::ios::binary) << copy;
    for (int n = 1; taken != nullptr && n <= kvengine::kAsideNameCount; ++n) {
        const std::string name = path + taken + (n == 1 ? "" : "-" + std::to_string(n));
        std::ofstream(name, std::ios::binary)
            << scrambled("<plist><dict><key>keptEarlierAs</key><string>" + name + "</string></dict></plist>");
    }
}

/// The profiles and the other files of the settings folder, as a census finds them.
class SettingsCensus {
public:
    /// Takes the census of the folder now.
    SettingsCensus() {
        for (const auto& [name, bytes] : settingsFolderFiles()) {
            const int pearls = pearlsOfProfileIn(name);
            if (pearls >= 0)
                m_profiles.push_back({pearls});
            else
                m_others[name] = bytes;
        }
    }
    /// The profile of `from` pearls was loaded and saved on as `to`: that one stands for it now (a
    /// profile the census did not hold is added).
    void movedOn(int from, int to) { replace(from, {to}); }
    /// The same for a save that may have landed or not (a kill, a full disk): either stands for it.
    void mayHaveMovedOn(int from, int to) { replace(from, {from, to}); }

    /// Checks that every profile is the one loaded (`loaded` pearls) or in a file of the folder, and
    /// that every other file stands unchanged: under any name, or where a file kept aside earlier
    /// stood, under its own.
    void expectWithinReach(int loaded, const std::string& trail) const {
        const auto now = settingsFolderFiles();
        for (const std::vector<int>& either : m_profiles) {
            bool found = false;
            for (int pearls : either) {
                found = found || pearls == loaded;
                for (const auto& [name, bytes] : now)
                    found = found || pearlsOfProfileIn(name) == pearls;
            }
            EXPECT_TRUE(found) << "the profile of " << either.front() << " pearls is lost" << trail;
        }
        const std::string path = savedSettingsPath();
        for (const auto& [name, bytes] : m_others) {
            const bool keptEarlier = name != path && name != path + ".last-good";
            bool found = false;
            for (const auto& [nowName, nowBytes] : now)
                found = found || (nowBytes == bytes && (!keptEarlier || nowName == name));
            EXPECT_TRUE(found) << name << ", which holds no profile, is lost or changed" << trail;
        }
    }

private:
    void replace(int from, std::vector<int> by) {
        for (std::vector<int>& either : m_profiles) {
            if (either.back() != from) continue;
            either = std::move(by);
            return;
        }
        m_profiles.push_back(std::move(by));
    }

    std::vector<std::vector<int>> m_profiles; // each: the pearls that stand for one profile
    std::map<std::string, std::string> m_others;
};

} // namespace kvtest
