#pragma once
// The game's screens in a window of the width this run was given (KELVOS_LAYOUT_WIDTH, 960 when
// unset; always 600 points high), built one after the other in each language and checked with
// LayoutCheck. CI runs the program once per window size.
#include <string>
#include <vector>

#include "../game/results/ResultsFixture.h"
#include "LayoutCheck.h"

namespace kvengine {
class CCNode;
}

namespace layouttest {

/// The five languages in KVGameSetup's order.
struct Language {
    int index;
    const char* code;
};
extern const Language kLanguages[5];

class LayoutFixture : public resultstest::ResultsFixture {
protected:
    void setUpWithGL() override;

    /// The window of this run, "800x600".
    std::string sizeName() const;
    /// Loads the texts of `language`.
    void useLanguage(const Language& language);
    /// Runs the frames of `seconds` of game time (drawn only when screenshots are asked for).
    void settle(float seconds = 0.6f);
    /// The node in front: the overlay (pop-up) of the running scene, else the running scene.
    kvengine::CCNode* front() const;
    /// Checks `root` as the screen `screen` in the current language; the faults are collected.
    void checkScreen(kvengine::CCNode* root, const std::string& screen);
    /// Saves a picture of the screen when KELVOS_LAYOUT_SHOTS is set (the screen's name, the
    /// size and the language make the file name).
    void shot(const std::string& screen);
    /// Fails the test with every fault found, one a line.
    void report();

    float width = 960;
    const Language* language = nullptr;
    bool shots = false;
    std::vector<std::string> faults;
};

} // namespace layouttest
