#pragma once
// The game's screens on a full-screen window of the desktop size this run was given
// (KELVOS_LAYOUT_SIZE, "960x600" when unset; KELVOS_LAYOUT_WIDTH=W is "Wx600"), built one after the
// other in each language and checked with LayoutCheck. The desktop goes through the game's own
// path: its shape chooses the design (800 x 600 up to 3:2, 960 x 600 beyond), and the engine's
// view maps the design onto the whole desktop, as on a player's screen. CI runs the program once
// per desktop size.
#include <string>
#include <utility>
#include <vector>

#include "../game/results/ResultsFixture.h"
#include "LayoutCheck.h"

namespace kvengine {
class CCMenuItem;
class CCNode;
} // namespace kvengine

namespace layouttest {

/// The five languages in KVGameSetup's order, with the file of their texts in content/text.
struct Language {
    int index;
    const char* code;
    const char* textFile;
};
extern const Language kLanguages[5];

/// A fault the check finds in a screen that is being mended elsewhere: expected while it lasts,
/// reported, and named when it no longer occurs so that the table cannot go stale.
struct KnownFault {
    const char* screen;   ///< part of the screen's name ("pause screen")
    const char* size;     ///< the desktops, one or several ("800x600 1280x1024"), or "" for every one
    const char* language; ///< the language's code, or "" for every one
    const char* what;     ///< part of the fault ("[off-centre]", "runs past")
    const char* label;    ///< part of the fault naming the node or text
};
/// The table (LayoutKnownFaults.cpp).
extern const std::vector<KnownFault> kKnownFaults;

/// The desktop of this run, in pixels.
struct Desktop {
    int width;
    int height;
};
Desktop desktopOfThisRun();

/// While it lives, "KV_Fond.png" is the 800-wide layout's sea (sheet ipad_menu_88_ss), drawn at its
/// size in points, 840 wide, as the game loads it on that layout; the wide one after.
struct NarrowLayoutSea {
    NarrowLayoutSea();
    ~NarrowLayoutSea();
    NarrowLayoutSea(const NarrowLayoutSea&) = delete;
    NarrowLayoutSea& operator=(const NarrowLayoutSea&) = delete;

private:
    /// Drops the sheet `out` from the frame cache and loads `in`.
    static void swap(const char* out, const char* in);
};

class LayoutFixture : public resultstest::ResultsFixture {
protected:
    LayoutFixture() : ResultsFixture(desktopOfThisRun().width, desktopOfThisRun().height) {}
    void setUpWithGL() override;

    /// The desktop of this run, "800x600".
    std::string sizeName() const;
    /// Whether `code` is one of the languages this run checks (KELVOS_LAYOUT_LANGUAGES, a list
    /// such as "en,de"; all five when unset).
    static bool checksLanguage(const char* code);
    /// The languages this run checks, in the game's order. A test that leaves some out says so,
    /// once, on its output ("layout check: ... leaves out fr, es, it"); a list that names a code
    /// of no language, or none at all, fails the test.
    std::vector<const Language*> languagesOfThisRun();
    /// Loads the texts of `language`.
    void useLanguage(const Language& language);
    /// Runs the frames of `seconds` of game time (drawn only when screenshots are asked for).
    void settle(float seconds = 0.6f);
    /// The node in front: the overlay (pop-up) of the running scene, else the running scene.
    kvengine::CCNode* front() const;
    /// Checks `root` as the screen `screen` in the current language; the faults are collected. A
    /// pop-up is checked with the screen it is laid over: `below`, or, for the overlay of the
    /// running scene, that scene.
    void checkScreen(kvengine::CCNode* root, const std::string& screen, kvengine::CCNode* below = nullptr);
    /// Saves a picture of the screen when KELVOS_LAYOUT_SHOTS is set (the screen's name, the
    /// size and the language make the file name).
    void shot(const std::string& screen);
    /// Fails the test with every fault found that the table of known faults does not hold, one a
    /// line; prints the known ones met; fails for each known fault of a screen checked here (in
    /// this desktop and language) that did not occur.
    void report(const std::vector<KnownFault>& known = kKnownFaults);

    /// The design's width in points (800 or 960; always 600 high).
    float width = 960;
    Desktop desktop{960, 600};
    const Language* language = nullptr;
    bool shots = false;
    std::vector<std::string> faults;
    /// Every screen checked since the last report: (screen, language code).
    std::vector<std::pair<std::string, std::string>> checked;
};

/// For the check's own tests, on node trees made for a rule. A touch target of w x h points
/// centred on (x, y): a menu item with no action.
kvengine::CCMenuItem* touchTarget(float x, float y, float w, float h);
/// What a case of such a table found: nothing when `expected` is null, else at least one fault,
/// each naming `expected`.
void expectFaultsNaming(const std::vector<std::string>& found, const char* expected);

} // namespace layouttest
