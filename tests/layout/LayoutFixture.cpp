/*
 * Shared test scaffolding for checking the layout of game screens across desktop sizes and
 * languages. Environment variables pick the desktop size, the languages, screenshots and node
 * dumps for a run. setUpWithGL builds a full-screen view and director for the chosen desktop, and
 * useLanguage switches the game's language. Each checkScreen call runs a LayoutCheck over a node
 * tree and gathers its fault lines, prefixed "<screen> at <size> in <code>", along with which
 * screen and language were checked. report then matches those lines against a list of known
 * faults, fails on any others and on known faults that no longer occur, and clears both lists.
 */
#include "LayoutFixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/AppDelegate.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenView.h"
#include "support/DesktopWindow.h"

// The menus' and the result screens' fixtures, compiled into this program too.
#include "../game/menu/MenuFixture.cpp"
#include "../game/results/ResultsFixture.cpp"

using namespace kvengine;

namespace layouttest {

// Each entry's first number is what useLanguage passes to KVGameSetup::setLanguage, and its code
// is what KELVOS_LAYOUT_LANGUAGES and the known faults name.
const Language kLanguages[5] = {{0, "en", "English"},
                                {1, "fr", "French"},
                                {2, "es", "Spanish"},
                                {3, "de", "German"},
                                {4, "it", "Italian"}};

namespace {

// The texts of a language and the English ones, read once per process from the content sources.
const TextTables* tablesOf(const Language& language) {
    // Cached per language code for the process; std::map nodes do not move, so the returned
    // pointer stays valid as more languages are added.
    static std::map<std::string, TextTables> read;
    auto found = read.find(language.code);
    if (found != read.end()) return &found->second;
    const std::string folder = std::string(KELVOS_TEST_DATA_DIR) + "/../../content/text/";
    // The entry is made before reading, so a file that fails to read is reported once and its
    // partly filled tables are reused afterwards.
    TextTables& tables = read[language.code];
    tables.language = language.code;
    EXPECT_TRUE(TextTables::read(folder + language.textFile + ".txt", tables.chosen)) << language.textFile;
    EXPECT_TRUE(TextTables::read(folder + "English.txt", tables.english));
    return &tables;
}

// A null or empty part matches any text, so a known fault that leaves what or label empty accepts
// any fault line.
bool layoutFixtureContains(const std::string& text, const char* part) {
    return part == nullptr || *part == '\0' || text.find(part) != std::string::npos;
}

// Whether a known fault's screen names `screen`: the same, or the family a numbered screen belongs
// to ("world map bubble" for "world map bubble 3"), never another number ("state 1", "state 13").
bool namesScreen(const std::string& screen, const char* known) {
    const std::string name = known;
    // The prefix test guarantees at least name.size()+1 characters, so the index is at most
    // size(), where operator[] yields '\0' and isdigit fails. For known "state 1", "state 13"
    // neither equals it nor starts with "state 1 ", so it is rejected.
    return screen == name || (screen.rfind(name + " ", 0) == 0 &&
                              std::isdigit(static_cast<unsigned char>(screen[name.size() + 1])) != 0);
}

// Whether the list of words `list` ("800x600 1280x1024") holds `word`.
bool namesWord(const char* list, const std::string& word) {
    std::istringstream words(list);
    std::string one;
    while (words >> one)
        if (one == word) return true;
    return false;
}

} // namespace

// With nothing set the desktop is 960x600. KELVOS_LAYOUT_SIZE takes precedence;
// KELVOS_LAYOUT_WIDTH is read only when it is unset and changes the width alone. Any value below
// 320 leaves the default.
Desktop desktopOfThisRun() {
    Desktop desktop{960, 600};
    if (const char* size = std::getenv("KELVOS_LAYOUT_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 320) desktop = Desktop{w, h};
    } else if (const char* given = std::getenv("KELVOS_LAYOUT_WIDTH")) {
        const int w = std::atoi(given);
        if (w >= 320) desktop.width = w;
    }
    return desktop;
}

// The list is split on commas and compared exactly, with no trimming, so "en, fr" does not select
// French. An unset or empty list selects every language.
bool LayoutFixture::checksLanguage(const char* code) {
    const char* list = std::getenv("KELVOS_LAYOUT_LANGUAGES");
    if (list == nullptr || *list == '\0') return true;
    std::stringstream codes(list);
    std::string one;
    while (std::getline(codes, one, ','))
        if (one == code) return true;
    return false;
}

// Keeps kLanguages' order, warns about list entries that name no language, and prints which
// languages this size leaves out.
std::vector<const Language*> LayoutFixture::languagesOfThisRun() {
    std::vector<const Language*> chosen;
    std::string left;
    for (const Language& one : kLanguages) {
        if (checksLanguage(one.code))
            chosen.push_back(&one);
        else
            left += std::string(left.empty() ? "" : ", ") + one.code;
    }
    const char* list = std::getenv("KELVOS_LAYOUT_LANGUAGES");
    if (list != nullptr && *list != '\0') {
        std::stringstream codes(list);
        std::string code;
        while (std::getline(codes, code, ','))
            EXPECT_TRUE(std::any_of(std::begin(kLanguages), std::end(kLanguages),
                                    [&code](const Language& one) { return code == one.code; }))
                << "KELVOS_LAYOUT_LANGUAGES=" << list << " names \"" << code
                << "\", which is no language of the game";
    }
    EXPECT_FALSE(chosen.empty()) << "KELVOS_LAYOUT_LANGUAGES=" << (list != nullptr ? list : "")
                                 << " leaves no language to check";
    if (!left.empty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::printf("layout check: %s.%s at %s leaves out %s (KELVOS_LAYOUT_LANGUAGES=%s)\n",
                    test != nullptr ? test->test_suite_name() : "?", test != nullptr ? test->name() : "?",
                    sizeName().c_str(), left.c_str(), list);
    }
    return chosen;
}

void LayoutFixture::setUpWithGL() {
    // The base setup may skip or fail; nothing after it would have a director to work with.
    ResultsFixture::setUpWithGL();
    if (IsSkipped() || HasFatalFailure()) return;
    desktop = desktopOfThisRun();
    // As the game starts: the desktop's shape chooses the design, the view goes full screen on it
    // and the director takes the view's frame, zoomed for two pixels a point.
    CCDirector::wideScreen =
        AppDelegate::isWideScreen(static_cast<float>(desktop.width), static_cast<float>(desktop.height)) ? 1
                                                                                                         : 0;
    auto* view = new CCEGLView(std::make_unique<kvtest::DesktopWindow>(desktop.width, desktop.height));
    view->setFullScreen(true);
    // On failure FAIL() returns from this method, so the view is deleted first and never reaches
    // the director.
    if (!view->create("layout", 600, CCDirector::wideScreen != 0 ? 960 : 800)) {
        delete view;
        FAIL() << "the view cannot be made on a " << sizeName() << " desktop";
    }
    director->setOpenGLView(view);
    director->updateOrientation();
    // The width in points depends on the desktop's shape, while the height must come out at 600
    // for every desktop.
    width = director->getWinSize().width;
    ASSERT_EQ(director->getWinSize().height, 600.0f) << "the design is 600 points high";
    shots = std::getenv("KELVOS_LAYOUT_SHOTS") != nullptr;
    // Only the node trees are looked at; pictures only when a person asked for them.
    director->setDrawsScene(shots);
}

std::string LayoutFixture::sizeName() const {
    return std::to_string(desktop.width) + "x" + std::to_string(desktop.height);
}

void LayoutFixture::useLanguage(const Language& chosen) {
    language = &chosen;
    KVGameSetup::getInstance()->setLanguage(chosen.index);
}

void LayoutFixture::settle(float seconds) {
    run(seconds);
}

// Gives the overlay tagged kOverlayTag when the running scene has one, otherwise the scene itself,
// and null with no running scene.
CCNode* LayoutFixture::front() const {
    CCScene* scene = director->getRunningScene();
    if (scene == nullptr) return nullptr;
    if (CCNode* overlay = scene->getChildByTag(KVMenuManager::kOverlayTag)) return overlay;
    return scene;
}

void LayoutFixture::checkScreen(CCNode* root, const std::string& screen, CCNode* below) {
    // This prefix is what report later splits apart, for example "world map at 960x600 in fr".
    const std::string where =
        screen + " at " + sizeName() + " in " + (language != nullptr ? language->code : "?");
    LayoutCheck check(director->getVisibleRect());
    // The moving light on the water, under every menu screen.
    check.ignoreTagged(KVScreenView::kCausticsTag);
    CCScene* scene = director->getRunningScene();
    // When the root is the overlay on the running scene and no screen below is given, the scene is
    // taken as the screen below it.
    if (below == nullptr && root != nullptr && scene != nullptr && root != scene &&
        root->getParent() == scene && root->getTag() == KVMenuManager::kOverlayTag)
        below = scene;
    check.setScreenBelow(below);
    if (language != nullptr) check.useTexts(tablesOf(*language));
    check.check(root, where);
    // A person looking into a fault: KELVOS_LAYOUT_DUMP=<part of a screen's name> prints every
    // node of the screens named so, with its rectangle.
    const char* dump = std::getenv("KELVOS_LAYOUT_DUMP");
    // Matched against the whole prefix, so "in fr" or "1280x1024" also select screens to dump.
    // Hidden nodes and everything under them are left out.
    if (dump != nullptr && *dump != '\0' && where.find(dump) != std::string::npos && root != nullptr) {
        std::printf("nodes of %s:\n", where.c_str());
        std::function<void(CCNode*)> walk = [&](CCNode* node) {
            if (!node->isVisible()) return;
            const Box box = worldBox(node);
            std::printf("  %s (%.1f, %.1f)-(%.1f, %.1f)\n", describe(node, root).c_str(), box.left,
                        box.bottom, box.right, box.top);
            CCArray* children = node->getChildren();
            for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
                walk(static_cast<CCNode*>(children->objectAtIndex(i)));
        };
        walk(root);
    }
    // Recorded even when the check finds nothing, so report can tell that a known fault's screen
    // was looked at and came out clean.
    checked.emplace_back(screen, language != nullptr ? language->code : "");
    faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    shot(screen);
}

void LayoutFixture::shot(const std::string& screen) {
    if (!shots) return;
    // The software pointer stands where the mouse is, and no mouse moves here: it would stand on
    // the window's top-left corner, cut by it, on every screen after one that chose a pointer. The
    // pointer is no part of a screen's layout: the picture leaves it out, and the screen keeps it.
    const CCDirector::Cursor pointer = director->getCurrentCursor();
    if (!director->isSystemCursorShown()) director->setCursorImage(CCDirector::kCursorNone);
    frame();
    // For example screen "world map" at 960x600 in French gives "layout_world_map_960x600_fr.png";
    // slashes are replaced too, so a screen name cannot open a folder.
    std::string name =
        "layout_" + screen + "_" + sizeName() + "_" + (language != nullptr ? language->code : "") + ".png";
    for (char& c : name)
        if (c == ' ' || c == '/') c = '_';
    screenshot(name);
    // The pointer chosen before the picture is restored, so later screens and later pictures
    // behave as if none had been taken.
    if (!director->isSystemCursorShown()) director->setCursorImage(pointer);
}

void LayoutFixture::report(const std::vector<KnownFault>& kKnown) {
    const std::string size = sizeName();
    // A known fault with an empty size or language applies to every size or language; its size may
    // list several sizes separated by spaces.
    auto applies = [&size](const KnownFault& known, const std::string& screen, const std::string& code) {
        return namesScreen(screen, known.screen) && (*known.size == '\0' || namesWord(known.size, size)) &&
               (*known.language == '\0' || code == known.language);
    };
    std::vector<bool> met(kKnown.size(), false);
    std::ostringstream unknown;
    std::ostringstream expected;
    int unknownCount = 0;
    for (const std::string& fault : faults) {
        bool isKnown = false;
        // One fault line may satisfy several known entries, and every one of them is marked as
        // met.
        for (size_t i = 0; i < kKnown.size(); ++i) {
            const KnownFault& known = kKnown[i];
            // The fault's line starts with "<screen> at <size> in <code>: ".
            const size_t colon = fault.find(": ");
            const std::string head = fault.substr(0, colon);
            // The code is the word after the last space of the head; the screen is the head up to
            // " at <size>". Every fault line of this run carries the same size.
            const std::string code = head.substr(head.rfind(' ') + 1);
            if (!applies(known, head.substr(0, head.find(" at " + size)), code)) continue;
            if (!layoutFixtureContains(fault, known.what) || !layoutFixtureContains(fault, known.label))
                continue;
            met[i] = true;
            isKnown = true;
        }
        if (isKnown) {
            expected << "  " << fault << "\n";
        } else {
            unknown << fault << "\n";
            ++unknownCount;
        }
    }
    if (!expected.str().empty())
        std::printf("known layout faults, still to be mended:\n%s", expected.str().c_str());
    EXPECT_EQ(unknownCount, 0) << unknownCount << " layout faults:\n" << unknown.str();
    // A known fault that matched nothing fails only when one of its screens was checked here in a
    // language it covers; otherwise it stays listed without error.
    for (size_t i = 0; i < kKnown.size(); ++i) {
        if (met[i]) continue;
        const KnownFault& known = kKnown[i];
        bool seen = false;
        for (const auto& [screen, code] : checked)
            seen = seen || applies(known, screen, code);
        EXPECT_FALSE(seen) << "the known fault {\"" << known.screen << "\", \"" << known.size << "\", \""
                           << known.language << "\", \"" << known.what << "\", \"" << known.label
                           << "\"} no longer occurs at " << size << ": take it out of kKnown";
    }
    // Cleared so the next report in the same test judges only the screens checked after this one.
    faults.clear();
    checked.clear();
}

// For the object's lifetime the menu sheet's frames replace the background sheet's; the destructor
// swaps them back.
NarrowLayoutSea::NarrowLayoutSea() {
    swap("background_ss.plist", "ipad_menu_88_ss.plist");
}

NarrowLayoutSea::~NarrowLayoutSea() {
    swap("ipad_menu_88_ss.plist", "background_ss.plist");
}

void NarrowLayoutSea::swap(const char* out, const char* in) {
    kvengine::CCResourceIndex* index = kvengine::CCResourceIndex::getInstance();
    kvengine::CCSpriteFrameCache* frames = kvengine::CCSpriteFrameCache::getInstance();
    // A sheet that is not in the resource index is neither removed nor added; only the missing
    // incoming sheet counts as a failure.
    if (index->containsFileName(out)) frames->removeSpriteFramesFromFile(index->pathForFileName(out).c_str());
    EXPECT_TRUE(index->containsFileName(in)) << in << " is built";
    if (index->containsFileName(in)) frames->addSpriteFramesWithFile(index->pathForFileName(in).c_str());
}

// With anchor 0.5, (x, y) is the centre of the w by h box. The item has no target and is
// autoreleased, so it needs an owner to outlive the current pool.
kvengine::CCMenuItem* touchTarget(float x, float y, float w, float h) {
    auto* item = new kvengine::CCMenuItem();
    (void)item->initWithTarget(nullptr, nullptr);
    item->autorelease();
    item->setContentSize(kvengine::CCSize(w, h));
    item->setAnchorPoint(kvengine::CCPoint(0.5f, 0.5f));
    item->setPosition(kvengine::CCPoint(x, y));
    return item;
}

// A null expected demands no faults at all; otherwise there must be at least one, and every fault
// must contain the expected text.
void expectFaultsNaming(const std::vector<std::string>& found, const char* expected) {
    if (expected == nullptr) {
        EXPECT_TRUE(found.empty()) << found.front();
        return;
    }
    EXPECT_FALSE(found.empty()) << "no fault named";
    for (const std::string& fault : found)
        EXPECT_NE(fault.find(expected), std::string::npos) << fault;
}

} // namespace layouttest
