#pragma once

// The saved-settings tests' fixture: a data folder of their own in $XDG_DATA_HOME (and $HOME),
// restored afterwards, an autorelease pool, and the engine's log lines collected.

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/files/CCFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

/// The whole content of a file as it is on disk ("" when it cannot be read).
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A text value of the settings, "<missing>" when there is none.
inline std::string userDefaultsText(kvengine::CCObject* object) {
    auto* string = dynamic_cast<kvengine::CCString*>(object);
    return string ? string->text : "<missing>";
}

class UserDefaultsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = getenv(name);
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        // In memory where the system offers a folder for it: every recovery from the copy writes the
        // file back and waits for the disk, which a test that damages each byte in turn does hundreds
        // of times (seconds on a disk, nothing in memory). The files behave the same either way.
        std::error_code ec;
        const fs::path folder = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                    ? fs::path("/dev/shm")
                                    : fs::temp_directory_path();
        std::string pattern = (folder / "kvdefaults-XXXXXX").string();
        root = mkdtemp(&pattern[0]);
        setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        kvengine::setDebugLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        kvengine::setDebugLogSink(nullptr);
        kvengine::setFileWriteFunction(nullptr);
        kvengine::CCAutoreleasePoolStack::getInstance().pop();
        for (const Saved& s : saved) {
            if (s.present)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    struct Saved {
        const char* name;
        std::string value;
        bool present;
    };
    std::vector<Saved> saved;
    std::string root;
    std::vector<std::string> log;
};
