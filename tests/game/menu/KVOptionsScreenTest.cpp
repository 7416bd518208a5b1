// The options screen: opening and tab switching, the sound sliders (values, knobs, what is applied,
// stored and saved, the test sound), the choice list (offsets, arrows, row selection, sliding past
// the rows), the language change through its pop-up, the help dialogues played over the screen and
// the pages the buttons open.
#include "MenuFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/platform/CCDesktop.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/sound/KVSoundEvent.h"
#include "game/sound/KVSoundManager.h"
#include "game/sound/KVSoundSystem.h"

using namespace kvengine;
using View = KVOptionsScreenView;

namespace {

// Every address handed to the page opener during a test, in order. It is cleared at set-up and
// before each press, so a comparison sees only the pages that one tap opened.
std::vector<std::string> g_pages;

// The address the browser is handed for a page of the resource folder.
std::string shippedPage(const char* page) {
    // The resource root and the page name are joined, then turned into an address by the same
    // localPageAddress call. An expectation built here therefore differs from a recorded address
    // only when the folder or the page name differs.
    return localPageAddress(resourceRootPath() + page);
}

// Installed as the page opener for every test of the fixture. It only appends the address and
// returns true, so no browser is started and the caller is told the page opened.
bool recordPage(const std::string& address) {
    g_pages.push_back(address);
    return true;
}

// A null string gives "". The wide form is preferred whenever makeWideString returns one, so
// localized entries are compared in the same encoding that optionsScreenShownText gives for the
// labels.
std::string optionsScreenTextOf(CCString* text) {
    if (text == nullptr) return "";
    if (const char16_t* wide = text->makeWideString()) return utf16ToUtf8(wide);
    return text->c_str();
}

// The node is taken to be a CCLabelTTF without a check; only row nodes of the list are passed
// here. As in optionsScreenTextOf, the wide text wins when the label has one.
std::string optionsScreenShownText(CCNode* node) {
    auto* label = static_cast<CCLabelTTF*>(node);
    if (const char16_t* wide = label->getWideString()) return utf16ToUtf8(wide);
    return label->getString();
}

// A row counts as selected only when its colour is exactly (255, 255, 0); any other tint, however
// near, reads as unselected.
bool isYellow(CCNode* row) {
    const ccColor3B c = static_cast<CCSprite*>(row)->getColor();
    return c.r == 255 && c.g == 255 && c.b == 0;
}

// Each test runs with pages recorded instead of opened and with log lines captured. Teardown puts
// both hooks and the language back, so one test's choices do not reach the next.
class OptionsTest : public menutest::MenuFixture {
protected:
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        g_pages.clear();
        // The opener in place before the test is kept so that tearDownWithGL can restore it
        // instead of leaving recordPage installed.
        m_previousOpener = setWebPageOpener(recordPage);
        setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void tearDownWithGL() override {
        // Cleared before anything else is torn down, because the sink's lambda captures this
        // fixture; no line logged during teardown can reach it.
        setDebugLogSink(nullptr);
        setWebPageOpener(m_previousOpener);
        // existingInstance is used so that teardown does not create a setup object in a test that
        // never made one.
        if (KVGameSetup* setup = KVGameSetup::existingInstance()) {
            setup->languageChoicePending = false;
            // The language is set back to 0 only when another one is in force, so a test that
            // never changed language triggers no language change here.
            if (setup->getLanguageIndex() != 0) setup->setLanguage(0);
        }
        MenuFixture::tearDownWithGL();
    }
    /// The options screen through the menu manager, after its first frame.
    View* openOptions() {
        // The screen appears only after a frame has run, so the search in runningView comes after
        // frame(). The result is null if no options view is then a child of the running scene.
        KVMenuManager::getInstance()->changeState(KVMenuManager::kOptionsState);
        frame();
        return runningView();
    }
    View* runningView() {
        // Only direct children of the running scene are searched, and the first
        // KVOptionsScreenView wins. A scene without children gives null.
        CCScene* scene = director->getRunningScene();
        if (scene == nullptr || scene->getChildren() == nullptr) return nullptr;
        for (unsigned i = 0; i < scene->getChildren()->count(); ++i) {
            auto* child = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(i));
            if (child->isKindOf("KVOptionsScreenView")) return static_cast<View*>(child);
        }
        return nullptr;
    }
    static CCNode* child(View* view, int tag) {
        // The list, the sliders and the tab's own buttons live in the tab layer, not in the view,
        // so tags are looked up there; with no tab layer the answer is null.
        CCNode* layer = view->getTabLayer();
        return layer != nullptr ? layer->getChildByTag(tag) : nullptr;
    }
    void tapNode(CCNode* node) {
        // An ASSERT inside a void helper ends only this helper, not the calling test, which goes
        // on after the failure is recorded.
        ASSERT_NE(node, nullptr);
        const CCPoint at = centreOf(node);
        tap(at.x, at.y);
    }
    /// The tab layer's first child of class `name` (the select and View buttons have no tag).
    static CCNode* firstOfKind(View* view, const char* name) {
        CCNode* layer = view->getTabLayer();
        if (layer == nullptr || layer->getChildren() == nullptr) return nullptr;
        // Children are scanned in the layer's own order, so when several nodes share the class the
        // earliest one in that order is returned.
        for (unsigned i = 0; i < layer->getChildren()->count(); ++i) {
            auto* node = static_cast<CCNode*>(layer->getChildren()->objectAtIndex(i));
            if (node->isKindOf(name)) return node;
        }
        return nullptr;
    }
    /// The list as shown: every row's text and colour against the entries, the frame on the
    /// selected row, the arrows by the offset.
    static void expectListShows(View* view, int offset, int selected) {
        // Each of the kRowCount rows (tag kFirstRowTag + i) must show entry offset + i, be yellow
        // only for the selected entry and rest at rowCentre(i); rows past the last entry must be
        // absent. Up is enabled and opaque only when offset > 0, and down only when offset +
        // kRowCount < count. For example, at offset 12 of 16 entries, where the tests expect the
        // last entry on the bottom row, down is disabled with opacity 0.
        ASSERT_NE(view->getListEntries(), nullptr);
        const int count = static_cast<int>(view->getListEntries()->count());
        EXPECT_EQ(view->getListOffset(), offset);
        EXPECT_EQ(view->getSelectedIndex(), selected);
        for (int i = 0; i < View::kRowCount; ++i) {
            CCNode* row = child(view, View::kFirstRowTag + i);
            if (offset + i >= count) {
                EXPECT_EQ(row, nullptr) << "row " << i;
                continue;
            }
            ASSERT_NE(row, nullptr) << "row " << i;
            EXPECT_EQ(optionsScreenShownText(row),
                      optionsScreenTextOf(view->getListEntries()->objectAtIndex(offset + i)))
                << "row " << i;
            EXPECT_EQ(isYellow(row), offset + i == selected) << "row " << i;
            // A row still sliding after a scroll is off its resting centre, so this also fails
            // when the caller has not let the animation finish.
            EXPECT_FLOAT_EQ(row->getPosition().y, View::rowCentre(i).y) << "row " << i;
        }
        // A fading row only exists during a scroll, so its absence confirms that the list has
        // settled.
        EXPECT_EQ(child(view, View::kFadingRowTag), nullptr);
        CCNode* frameSprite = child(view, View::kSelectionFrameTag);
        ASSERT_NE(frameSprite, nullptr);
        // The frame is placed by the selection's place in the window, selected − offset.
        EXPECT_FLOAT_EQ(frameSprite->getPosition().y, View::rowCentre(selected - offset).y);
        CCMenuItemSprite* up = view->arrowItem(View::kUpArrowTag);
        CCMenuItemSprite* down = view->arrowItem(View::kDownArrowTag);
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(up->isEnabled(), offset > 0);
        EXPECT_EQ(up->getOpacity(), offset > 0 ? 255 : 0);
        EXPECT_EQ(down->isEnabled(), offset + View::kRowCount < count);
        EXPECT_EQ(down->getOpacity(), offset + View::kRowCount < count ? 255 : 0);
    }
    /// The profile as the saved-settings file holds it.
    static KVPlayerParameters* reloadFromDisk() {
        // Both singletons are released, the profile before the user defaults, so the next
        // getInstance reads the values back through a new defaults object. The test then sees what
        // was written rather than what was held in memory. A pointer to the old profile must not
        // be used afterwards; callers reassign it from the return value.
        KVPlayerParameters::getInstance()->release();
        CCUserDefaults::getInstance()->release();
        return KVPlayerParameters::getInstance();
    }
    bool logged(const std::string& part) const {
        // Any line containing the text matches. Tests clear logLines first, so a line from earlier
        // in the test cannot satisfy the check.
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logLines;

private:
    CCWebPageOpener m_previousOpener = nullptr;
};

// A fresh list in the view's tab layer (the old one's nodes removed).
void rebuildList(View* view, const std::vector<std::string>& texts, int selected,
                 CCString* foreign = nullptr) {
    CCNode* layer = view->getTabLayer();
    // Every tag from kUpArrowTag through kSelectionFrameTag is cleared. The while loop removes
    // every child carrying a tag, not just the first, so no node of the old list can still be
    // found by child().
    for (int tag = View::kUpArrowTag; tag <= View::kSelectionFrameTag; ++tag)
        while (layer->getChildByTag(tag) != nullptr)
            layer->removeChildByTag(tag, true);
    auto* entries = new CCMutableArray<CCString*>();
    for (const std::string& text : texts)
        entries->addObject(kvdata::newString(text));
    // The selection is passed as the string object itself. A foreign string takes precedence, then
    // the entry at selected; a negative selected passes null, as the empty-list case does.
    view->buildChoiceList(foreign != nullptr ? foreign
                          : selected >= 0    ? entries->objectAtIndex(selected)
                                             : nullptr,
                          entries);
    // This drops the reference taken by new; the list is read back afterwards through
    // getListEntries.
    entries->release();
}

} // namespace

TEST_F(OptionsTest, OpensOnTheHelpTabAndEachTabButtonShowsItsTab) {
    menutest::Recorder recorder;
    // The recorder counts the screen's announcement by name, and opening the screen once must
    // produce exactly one.
    recorder.observe(SCREEN_MENU_OPTION);
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(recorder.count("Menu - Option"), 1);
    EXPECT_EQ(KVMenuManager::getInstance()->getCurrentState(), KVMenuManager::kOptionsState);
    EXPECT_EQ(view->getMode(), View::kHelpMode);
    EXPECT_EQ(view->getDragState(), View::kIdle);
    // The help tab lists sixteen titles and starts with entry 1 selected, so it opens at offset 0
    // with the frame on the second row.
    EXPECT_EQ(view->getListEntries()->count(), 16u);
    EXPECT_EQ(optionsScreenTextOf(view->getListEntries()->objectAtIndex(1)),
              optionsScreenTextOf(getLocalizedString("Tutos_chatst")));
    expectListShows(view, 0, 1);
    // These frame-level nodes are children of the view itself, unlike the list and the sliders,
    // which sit inside the tab layer.
    for (int tag : {View::kBackgroundTag, View::kBackTag, View::kLowerPanelTag, View::kUpperPanelTag,
                    View::kHelpHighlightTag, View::kSoundHighlightTag, View::kLanguageHighlightTag})
        EXPECT_NE(view->getChildByTag(tag), nullptr) << "tag " << tag;

    // Each case taps a tab button and gives the mode and the tab layer's z order expected after
    // the tap: 3 for the sound layer, 4 for the others. Sound comes twice, so that leaving help
    // for sound is checked as well as the first switch.
    const struct {
        int button;
        int mode;
        int layerZ;
    } cases[] = {{View::kSoundTabTag, View::kSoundMode, 3},
                 {View::kLanguageTabTag, View::kLanguageMode, 4},
                 {View::kHelpTabTag, View::kHelpMode, 4},
                 {View::kSoundTabTag, View::kSoundMode, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        tapNode(view->tabItem(c.button));
        frame();
        EXPECT_EQ(view->getMode(), c.mode);
        ASSERT_NE(view->getTabLayer(), nullptr);
        EXPECT_EQ(view->getTabLayer()->getZOrder(), c.layerZ);
        EXPECT_EQ(view->getDragState(), View::kIdle) << "a touch on a button never reaches the view";
        for (int tab : {View::kSoundTabTag, View::kLanguageTabTag, View::kHelpTabTag}) {
            auto* item = static_cast<CCMenuItemSprite*>(view->tabItem(tab));
            ASSERT_NE(item, nullptr);
            // Only the shown tab's button is disabled and fully transparent; the other two buttons
            // are enabled and opaque.
            EXPECT_EQ(item->isEnabled(), tab != c.button) << tab;
            EXPECT_EQ(item->getOpacity(), tab != c.button ? 255 : 0) << tab;
        }
        // The shown tab's button is disabled: pressing it again builds nothing.
        CCNode* layer = view->getTabLayer();
        tapNode(view->tabItem(c.button));
        frame();
        // The same layer pointer shows that nothing was rebuilt, since building a tab replaces the
        // layer.
        EXPECT_EQ(view->getTabLayer(), layer);
    }
    // The help tab from its button selects the second entry again.
    tapNode(view->tabItem(View::kHelpTabTag));
    frame();
    expectListShows(view, 0, 1);
    // The view takes touches after the menus.
    bool found = false;
    // Every handler registered for the view is checked, so a second registration at another
    // priority would also fail; found shows that at least one exists.
    CCMutableArray<CCTouchHandler*>* handlers = CCTouchDispatcher::getInstance()->getTargetedHandlers();
    for (unsigned i = 0; i < handlers->count(); ++i) {
        if (handlers->objectAtIndex(i)->getDelegate() != static_cast<CCTouchDelegate*>(view)) continue;
        found = true;
        EXPECT_EQ(handlers->objectAtIndex(i)->getPriority(), View::kTouchPriority);
    }
    EXPECT_TRUE(found);

    tapNode(view->getChildByTag(View::kBackTag));
    frame();
    EXPECT_EQ(KVMenuManager::getInstance()->getCurrentState(), KVMenuManager::kMainMenuState);
}

TEST_F(OptionsTest, SlidersShowStoreApplyAndSaveTheirValues) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    view->showSoundTab();
    KVSoundManager* sound = KVSoundManager::getInstance();
    struct Slider {
        int track, knob;
    };
    const Slider effects{View::kEffectsTrackTag, View::kEffectsKnobTag};
    const Slider music{View::kMusicTrackTag, View::kMusicKnobTag};
    // The knob's x is turned back into a value through sliderValue. With a track centred at 240
    // and 280 wide, a knob at 310 reads 0.75.
    auto knobValue = [&](const Slider& s) {
        CCNode* track = child(view, s.track);
        CCNode* knob = child(view, s.knob);
        return View::sliderValue(knob->getPosition().x, track->getPosition().x,
                                 track->getContentSize().width);
    };
    // The inverse of knobValue: the point over value on the track line, raised by dyHeights times
    // the track's height. For example, 2.5 puts the finger two and a half heights above the
    // centre.
    auto pointAt = [&](const Slider& s, float value, float dyHeights = 0) {
        CCNode* track = child(view, s.track);
        const CCSize size = track->getContentSize();
        return CCPoint(View::knobX(value, track->getPosition().x, size.width),
                       track->getPosition().y + dyHeights * size.height);
    };
    ASSERT_NE(child(view, effects.track), nullptr);
    ASSERT_NE(child(view, music.track), nullptr);
    // A first visit: three quarters and the right end.
    EXPECT_NEAR(knobValue(effects), 0.75f, 1e-4f);
    EXPECT_NEAR(knobValue(music), 1.0f, 1e-4f);

    // lift is the value under the finger when it leaves, and stored is the value expected after
    // the lift, which is lift held to 0–1. grabbed says whether the press should start a drag at
    // all.
    struct Case {
        const char* name;
        bool isMusic;
        float press, pressDy; // value under the finger, track heights above the centre line
        std::vector<float> moves;
        float lift;
        bool grabbed;
        float stored;
    };
    // Values outside 0–1 in moves and lift put the finger beyond the track's ends. Of the two
    // presses above the track, only the one 2.5 heights up is near enough to grab; 3.5 heights is
    // not.
    const Case cases[] = {
        {"effects lifted where pressed", false, 0.25f, 0, {}, 0.25f, true, 0.25f},
        {"effects dragged past the left end", false, 0.5f, 0, {0.3f, -0.4f}, -0.6f, true, 0.0f},
        {"effects dragged past the right end", false, 0.1f, 0, {1.5f}, 1.8f, true, 1.0f},
        // Above the right end, where the shown tab's disabled button lets touches through.
        {"effects grabbed from above the track", false, 0.98f, 2.5f, {}, 0.98f, true, 0.98f},
        {"too far above the track", false, 0.98f, 3.5f, {}, 0.98f, false, 0.98f},
        {"music pressed, dragged, lifted", true, 0.4f, 0, {0.3f, 0.2f}, 0.2f, true, 0.2f},
        {"music past the left end", true, 0.5f, 0, {-2.0f}, -2.0f, true, 0.0f},
        {"music past the right end", true, 0.2f, 0, {}, 1.4f, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Slider& s = c.isMusic ? music : effects;
        // The profile is fetched again in each case, because reloadFromDisk in the previous case
        // replaced the instance.
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        const float savedBefore = c.isMusic ? profile->getMusicVolume() : profile->getSfxVolume();
        const float otherBefore = c.isMusic ? profile->getSfxVolume() : profile->getMusicVolume();
        // Events are stopped first, so any effect event seen after the lift can only come from
        // this case's lift.
        sound->stopAllEvents();
        const CCPoint pressAt = pointAt(s, c.press, c.pressDy);
        press(pressAt.x, pressAt.y);
        if (!c.grabbed) {
            EXPECT_EQ(view->getDragState(), View::kIdle);
            lift(pressAt.x, pressAt.y);
            // Only an effects case takes this branch, so comparing with the saved effects value
            // checks that the missed press changed nothing.
            EXPECT_FLOAT_EQ(profile->getSfxVolume(), savedBefore);
            continue;
        }
        EXPECT_EQ(view->getDragState(), c.isMusic ? View::kDraggingMusic : View::kDraggingEffects);
        // The knob slides to the finger over time; 0.15 s lets it arrive before its place is read.
        run(0.15f); // the knob's slide to the finger
        EXPECT_NEAR(knobValue(s), c.press, 1e-3f);
        if (c.isMusic) {
            // The music follows at once, unsaved.
            EXPECT_NEAR(sound->musicVolume, c.press * c.press, 1e-5f);
            EXPECT_NEAR(profile->getMusicVolume(), c.press, 1e-5f);
            EXPECT_NEAR(sound->getSoundSystem()->getCategoryVolume("music"), c.press * c.press, 1e-5f);
        } else {
            EXPECT_NEAR(profile->getSfxVolume(), savedBefore, 1e-5f) << "effects wait for the lift";
        }
        for (float value : c.moves) {
            const CCPoint at = pointAt(s, value);
            move(at.x, at.y);
            // Each move is held to the track: -0.4 gives 0 and 1.5 gives 1, and the music follows
            // with the square of the held value.
            const float pinned = std::fmin(1.0f, std::fmax(0.0f, value));
            EXPECT_NEAR(knobValue(s), pinned, 1e-3f);
            if (c.isMusic) {
                EXPECT_NEAR(sound->musicVolume, pinned * pinned, 1e-5f);
            }
        }
        if (c.isMusic) {
            // Nothing of the drag is on disk yet.
            profile = reloadFromDisk();
            EXPECT_NEAR(profile->getMusicVolume(), savedBefore, 1e-5f);
            profile->setMusicVolume(c.moves.empty() ? c.press : c.moves.back());
        }
        const CCPoint liftAt = pointAt(s, c.lift);
        // The final value comes from where the finger leaves, held to 0–1. A lift at 1.8 stores
        // 1.0 and applies 1.0. An effects lift at 0.25 applies 0.0625.
        lift(liftAt.x, liftAt.y);
        EXPECT_EQ(view->getDragState(), View::kIdle);
        EXPECT_NEAR(knobValue(s), c.stored, 1e-3f);
        const float applied = c.isMusic ? sound->musicVolume : sound->effectsVolume;
        EXPECT_NEAR(applied, c.stored * c.stored, 1e-5f);
        EXPECT_NEAR(sound->getSoundSystem()->getCategoryVolume(c.isMusic ? "music" : "SFX"),
                    c.stored * c.stored, 1e-5f);
        // Only an effects lift plays a test sound, the pawn hit effect; a music lift leaves no
        // effect event.
        KVSoundEvent* effect = sound->getEffectEvent();
        if (c.isMusic) {
            EXPECT_EQ(effect, nullptr) << "no test sound for the music";
        } else {
            EXPECT_TRUE(effect != nullptr && effect->getPath() == "kelvos/SFX/Pawn_hit_pawn");
        }
        // Saved: the profile on disk has the new value and the other slider's.
        profile = reloadFromDisk();
        // Reading through a fresh profile shows that the lift wrote the new value and left the
        // other slider's saved value unchanged.
        EXPECT_NEAR(c.isMusic ? profile->getMusicVolume() : profile->getSfxVolume(), c.stored, 1e-5f);
        EXPECT_NEAR(c.isMusic ? profile->getSfxVolume() : profile->getMusicVolume(), otherBefore, 1e-5f);
    }
    // A new tab shows the knobs where they were left.
    view->showSoundTab();
    EXPECT_NEAR(knobValue(effects), 0.98f, 1e-3f);
    EXPECT_NEAR(knobValue(music), 1.0f, 1e-3f);
    // Away from both tracks the touch is left to others.
    press(100, 100);
    EXPECT_EQ(view->getDragState(), View::kIdle);
    lift(100, 100);
}

TEST_F(OptionsTest, TheChoiceListPlacesItsWindowFrameAndArrowsByTheSelection) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back("entry " + std::to_string(i));
    // The expected offsets put the selection on the second row: offset = selected − 1, held
    // between 0 and count − kRowCount. Entry 10 of 16 gives 9. Entry 15 gives 14, held to 12.
    // Entry 0 gives -1, held to 0. Entry 4 of five gives 3, held to 1.
    const struct {
        const char* name;
        const std::vector<std::string>& texts;
        int selected;
        int offset;
    } cases[] = {
        {"five, the fifth selected", five, 4, 1},  {"five, the first selected", five, 0, 0},
        {"five, the second selected", five, 1, 0}, {"sixteen, the eleventh", sixteen, 10, 9},
        {"sixteen, the last", sixteen, 15, 12},    {"sixteen, the third", sixteen, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildList(view, c.texts, c.selected);
        expectListShows(view, c.offset, c.selected);
    }
    // Fewer entries than rows: as many rows, both arrows hidden.
    rebuildList(view, {"x", "y", "z"}, 2);
    // By the second-row rule, selection 2 would give offset 1, but with fewer entries than rows
    // the offset is held at 0.
    expectListShows(view, 0, 2);
    // A selection that is none of the entries selects the first one, with a log line.
    logLines.clear();
    // "b" is a new string, equal in text to the second entry but not one of the entries. The
    // expected selection of 0 shows that the list matches the selection by object, not by text.
    rebuildList(view, five, -1, kvdata::newString("b"));
    expectListShows(view, 0, 0);
    EXPECT_TRUE(logged("not in the list"));
    // No entries: no rows, no frame, nothing selected; a View press then plays nothing.
    rebuildList(view, {}, -1);
    EXPECT_EQ(view->getSelectedIndex(), -1);
    EXPECT_EQ(child(view, View::kFirstRowTag), nullptr);
    EXPECT_EQ(child(view, View::kSelectionFrameTag), nullptr);
    logLines.clear();
    // With nothing selected, the View action has no entry to play: it logs index -1 and the menu
    // state stays on the options screen.
    view->playSelectedHelpDialogue(nullptr);
    EXPECT_TRUE(logged("no help dialogue at entry -1"));
    EXPECT_EQ(KVMenuManager::getInstance()->getCurrentState(), KVMenuManager::kOptionsState);
}

TEST_F(OptionsTest, ArrowsScrollTheEntriesUnderTheFrameOneAtATime) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    menutest::Recorder recorder;
    recorder.observe(EVENT_BUTTON_VALIDATED_LIGHT);
    // Down to the end and one more press, then back to the top and one more; each press waits for
    // the rows to settle, except a quick pair that must still end in place.
    struct Step {
        int arrow;
        int presses;
        bool settle;
        int offset;
        int sounds;
    };
    // Each step gives the offset expected after its presses and the running total of light
    // validation sounds. A press at either end neither scrolls nor sounds: the fourth step stays
    // at 12 with 12 sounds, and the last stays at 0 with 24. Two-press steps do not settle between
    // presses, so a second press arriving mid-scroll must still land one entry further.
    const Step steps[] = {
        {View::kDownArrowTag, 1, true, 1, 1},   {View::kDownArrowTag, 2, false, 3, 3},
        {View::kDownArrowTag, 9, true, 12, 12}, {View::kDownArrowTag, 1, true, 12, 12},
        {View::kUpArrowTag, 2, false, 10, 14},  {View::kUpArrowTag, 10, true, 0, 24},
        {View::kUpArrowTag, 1, true, 0, 24},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.offset);
        for (int i = 0; i < step.presses; ++i) {
            // A hidden arrow is not pressed through its menu: its action is called as a slide would.
            if (step.arrow == View::kDownArrowTag)
                view->scrollListForward(nullptr);
            else
                view->scrollListBack(nullptr);
            // With settle false the presses come back to back, and only the run after the loop
            // lets the rows finish.
            if (step.settle) run(0.25f);
        }
        run(0.25f);
        // The selection moves with the window and stays on the second row, at offset + 1.
        expectListShows(view, step.offset, step.offset + 1);
        EXPECT_EQ(recorder.count("EVENT_BUTTON_VALIDATED_LIGHT"), step.sounds);
    }
    // Through the arrow's own menu.
    tapNode(view->arrowItem(View::kDownArrowTag));
    run(0.25f);
    // A tap on the shown down arrow goes through its menu and scrolls one entry, from offset 0 to
    // 1.
    expectListShows(view, 1, 2);
}

TEST_F(OptionsTest, PressingAndSlidingOverTheRowsSelectsAndScrolls) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    const float x = View::listZoneCentre().x;
    // The frame's size gives the probe points. Half its height below row 0's centre falls between
    // rows 0 and 1, and half its width plus 5 past the centre is just beside the list.
    const CCSize frameSize = child(view, View::kSelectionFrameTag)->getContentSize();
    // Presses: a row, between two rows (claimed, nothing selected), beside the list (not claimed).
    const struct {
        const char* name;
        CCPoint at;
        int dragState;
        int selected;
    } presses[] = {
        {"row 2", View::rowCentre(2), View::kTouchingList, 2},
        {"between rows 0 and 1", CCPoint(x, View::rowCentre(0).y - frameSize.height / 2), View::kTouchingList,
         2},
        {"row 0", CCPoint(x - 100, View::rowCentre(0).y + 5), View::kTouchingList, 0},
        {"beside the list", CCPoint(x + frameSize.width / 2 + 5, View::rowCentre(1).y), View::kIdle, 0},
        {"below the zone", CCPoint(x + 100, View::listZoneCentre().y - 76), View::kIdle, 0},
    };
    // A press inside the list zone is claimed even between rows, where the selection stays as it
    // was (2). A press outside is left to other handlers. In the wide layout the last probe is at
    // 274.5 − 76 = 198.5, which is 25 below row 3's centre.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        press(p.at.x, p.at.y);
        EXPECT_EQ(view->getDragState(), p.dragState);
        EXPECT_EQ(view->getSelectedIndex(), p.selected);
        lift(p.at.x, p.at.y);
        EXPECT_EQ(view->getDragState(), View::kIdle);
        run(0.15f);
        expectListShows(view, 0, p.selected);
    }
    // Sliding down the rows selects each; resting on the up arrow drags the list forward one entry
    // every ten moves, and on the down arrow back.
    press(x, View::rowCentre(0).y);
    // While the finger stays down, each row it slides onto becomes both the selection and the last
    // hovered row.
    for (int r = 1; r < View::kRowCount; ++r) {
        move(x, View::rowCentre(r).y);
        EXPECT_EQ(view->getSelectedIndex(), r);
        EXPECT_EQ(view->getLastHoveredRow(), r);
    }
    // Moves on an arrow are counted. The first move onto the up arrow scrolls at once (offset 1),
    // and after that every tenth move does: the 11th, 21st and 31st give offsets 2, 3 and 4. On
    // the down arrow, the 60th and 70th moves bring the offset to 0, and later scrolls find no
    // room.
    const struct {
        const char* name;
        float y;
        int moves;
        int offset;
    } slides[] = {
        {"onto the up arrow", View::upArrowPosition().y, 1, 1},
        {"resting there", View::upArrowPosition().y, 9, 1},
        {"the tenth move after", View::upArrowPosition().y, 1, 2},
        {"twenty more", View::upArrowPosition().y, 20, 4},
        // The count goes on from the up arrow's (31 moves): scrolls at the 40th and 50th.
        {"onto the down arrow", View::downArrowPosition().y, 25, 2},
        {"until the top", View::downArrowPosition().y, 40, 0},
    };
    for (const auto& s : slides) {
        SCOPED_TRACE(s.name);
        for (int i = 0; i < s.moves; ++i)
            move(x, s.y);
        run(0.25f);
        EXPECT_EQ(view->getListOffset(), s.offset);
        EXPECT_EQ(view->getSelectedIndex(), s.offset + 3) << "the frame stays on the bottom row";
    }
    // Back over the rows the count starts again.
    move(x, View::rowCentre(1).y);
    // Leaving the arrows for a row sets the repeat count back to 0 and selects that row; the
    // offset is 0 here, so row 1 is entry 1.
    EXPECT_EQ(view->getArrowRepeat(), 0);
    EXPECT_EQ(view->getSelectedIndex(), 1);
    lift(x, View::rowCentre(1).y);
    run(0.25f);
    expectListShows(view, 0, 1);
}

TEST_F(OptionsTest, TheLanguageTabAsksThroughThePopUpAndOkRebuildsTheScreenInTheNewLanguage) {
    const struct {
        const char* name;
        bool confirm;
        int language;
    } cases[] = {{"cancelled", false, 0}, {"confirmed", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVGameSetup* setup = KVGameSetup::getInstance();
        // The flag is cleared so each case starts with no language choice pending from the one
        // before.
        setup->languageChoicePending = false;
        View* view = openOptions();
        ASSERT_NE(view, nullptr);
        tapNode(view->tabItem(View::kLanguageTabTag));
        frame();
        ASSERT_EQ(view->getMode(), View::kLanguageMode);
        // The language tab lists five languages and selects the one in force, index 0 at the start
        // of each case.
        ASSERT_EQ(view->getListEntries()->count(), 5u);
        EXPECT_EQ(optionsScreenTextOf(view->getListEntries()->objectAtIndex(1)),
                  optionsScreenTextOf(getLocalizedString("Language_french")));
        expectListShows(view, 0, 0);
        tap(View::rowCentre(1).x, View::rowCentre(1).y);
        EXPECT_EQ(view->getSelectedIndex(), 1);
        // The select button has no tag, so it is found as the first KVButton of the tab layer.
        tapNode(firstOfKind(view, "KVButton"));
        frame();
        KVMenuManager* menu = KVMenuManager::getInstance();
        EXPECT_TRUE(setup->languageChoicePending);
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
        EXPECT_EQ(menu->popUpKind, static_cast<int>(KVPopUpKind::LanguageChange));
        // The pop-up carries the chosen entry's index as its text: "1" for the second entry.
        EXPECT_EQ(optionsScreenTextOf(menu->getPopUpText()), "1");
        // The pop-up is built in a scene held under tag 1 of the running scene. The last
        // KVPopUpItemScreenView among that scene's children is used.
        CCNode* popUpScene = director->getRunningScene()->getChildByTag(1);
        ASSERT_NE(popUpScene, nullptr);
        KVPopUpItemScreenView* popUp = nullptr;
        for (unsigned i = 0; popUpScene->getChildren() != nullptr && i < popUpScene->getChildren()->count();
             ++i) {
            auto* node = static_cast<CCNode*>(popUpScene->getChildren()->objectAtIndex(i));
            if (node->isKindOf("KVPopUpItemScreenView")) popUp = static_cast<KVPopUpItemScreenView*>(node);
        }
        ASSERT_NE(popUp, nullptr);
        if (c.confirm)
            popUp->onValidate(nullptr);
        else
            popUp->onCancel(nullptr);
        frame();
        // Only OK applies the choice; cancel leaves language 0 in force.
        EXPECT_EQ(setup->getLanguageIndex(), c.language);
        View* now = runningView();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now != view, c.confirm) << "OK builds a new screen, cancel keeps this one";
        EXPECT_EQ(now->getMode(), View::kLanguageMode);
        EXPECT_EQ(now->getSelectedIndex(), c.confirm ? 1 : 1);
        auto* back = static_cast<KVButton*>(now->getChildByTag(View::kBackTag));
        ASSERT_NE(back, nullptr);
        // The back button's label shows whether the screen was rebuilt in the chosen language:
        // language 1 gives "Retour", language 0 gives "Back".
        EXPECT_STREQ(back->getLabelString(), c.confirm ? "Retour" : "Back");
        // Every later visit opens on the language tab, with the language in force selected.
        tapNode(back);
        frame();
        View* again = openOptions();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getMode(), View::kLanguageMode);
        EXPECT_EQ(again->getSelectedIndex(), c.language);
        // Language 0 is set back at once; teardown also does this if a case stops early.
        if (c.confirm) setup->setLanguage(0);
    }
}

TEST_F(OptionsTest, ViewPlaysTheHelpDialogueOverTheScreenAndItsEndBringsTheTabBack) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    KVMenuManager* menu = KVMenuManager::getInstance();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    // The fifth title: its dialogue over the screen, which keeps only its background.
    view->showHelpTab(4);
    expectListShows(view, 3, 4);
    // The first KVButton is the tab's View button; it plays the dialogue of the selected title.
    tapNode(firstOfKind(view, "KVButton"));
    frame();
    EXPECT_TRUE(chatter->isChatterRunning());
    EXPECT_EQ(chatter->getLoadedChatterName(), "Tutos_chatda");
    EXPECT_EQ(chatter->getHostScene(), view);
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kDialogueState);
    EXPECT_NE(view->getChildByTag(View::kBackgroundTag), nullptr);
    // Everything from the back button through the tab layer is removed while the dialogue plays.
    // This loop relies on those tags forming one consecutive range.
    for (int tag = View::kBackTag; tag <= View::kTabLayerTag; ++tag)
        EXPECT_EQ(view->getChildByTag(tag), nullptr) << "tag " << tag;
    // The speaker's portrait frames are loaded for the dialogue and are checked again after it
    // ends.
    EXPECT_TRUE(frames->hasSpriteFrame("VahineTalk01.png"));

    // View while another dialogue runs ends that one first.
    menutest::Recorder ends;
    ends.observe(EVENT_END_SPEECH);
    // Starting a dialogue while another runs first ends the running one, which posts exactly one
    // end-of-speech notification before the new one loads.
    ASSERT_TRUE(view->playHelpDialogue("Tutos_chathe"));
    EXPECT_EQ(ends.count("EVENT_END_SPEECH"), 1);
    EXPECT_TRUE(chatter->isChatterRunning());
    EXPECT_EQ(chatter->getLoadedChatterName(), "Tutos_chathe");

    // The end: the frame and the help tab again, with the same entry; the portraits dropped.
    chatter->requestEnd();
    // 0.2 s of frames lets the end be processed and the tab be rebuilt.
    run(0.2f);
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kOptionsState);
    EXPECT_EQ(chatter->getHostScene(), nullptr);
    EXPECT_EQ(view->getMode(), View::kHelpMode);
    for (int tag : {View::kBackTag, View::kLowerPanelTag, View::kUpperPanelTag, View::kHelpTabTag,
                    View::kSoundTabTag, View::kLanguageTabTag, View::kTabLayerTag})
        EXPECT_NE(view->getChildByTag(tag), nullptr) << "tag " << tag;
    // The rebuilt help tab keeps the entry selected before the dialogue, so the window is again at
    // offset 3.
    expectListShows(view, 3, 4);
    EXPECT_FALSE(frames->hasSpriteFrame("steev_chatterLight.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("VahineTalk01.png"));
    EXPECT_EQ(view->getPlayingDialogue(), "");
    // Later ends of other dialogues leave the screen alone.
    CCNode* layer = view->getTabLayer();
    CCNotificationCenter::getInstance()->postNotification(EVENT_END_SPEECH);
    EXPECT_EQ(view->getTabLayer(), layer);

    // A dialogue that names no talking portrait still brings the tab back (logged).
    logLines.clear();
    // The tab still comes back after this dialogue ends, even though there is no portrait name to
    // drop; the gap is only logged.
    ASSERT_TRUE(view->playHelpDialogue("Tutos_chatot"));
    chatter->requestEnd();
    run(0.2f);
    EXPECT_TRUE(logged("names no talking portrait"));
    expectListShows(view, 3, 4);

    // A dialogue that does not start leaves the tab as it is.
    logLines.clear();
    layer = view->getTabLayer();
    // A false return reports that the dialogue did not start. Nothing is removed, so the same
    // layer and back button remain.
    EXPECT_FALSE(view->playHelpDialogue("Tutos_chatzz"));
    EXPECT_TRUE(logged("did not start"));
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kOptionsState);
    EXPECT_EQ(view->getTabLayer(), layer);
    EXPECT_NE(view->getChildByTag(View::kBackTag), nullptr);
    expectListShows(view, 3, 4);
}

TEST_F(OptionsTest, TheCommunityAndSoundtrackButtonsOpenTheirPagesAndLeaveTheScreen) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    // The social menu has no tag (-1) and is told apart from other menus by having a child under
    // tag 1. If several matched, the last one found would be used.
    CCNode* social = nullptr;
    CCNode* layer = view->getTabLayer();
    for (unsigned i = 0; i < layer->getChildren()->count(); ++i) {
        auto* node = static_cast<CCNode*>(layer->getChildren()->objectAtIndex(i));
        if (node->isKindOf("CCMenu") && node->getChildByTag(1) != nullptr && node->getTag() == -1)
            social = node;
    }
    ASSERT_NE(social, nullptr);
    // Items 0 and 1 of the social menu each open one page, and the write-to-us item opens none.
    // None of the three changes the tab layer or the menu state.
    const struct {
        CCNode* item;
        const char* page; // null: none
    } presses[] = {{social->getChildByTag(0), View::kFacebookPage},
                   {social->getChildByTag(1), View::kTwitterPage},
                   {child(view, View::kWriteToUsTag)->getChildByTag(0), nullptr}};
    for (const auto& p : presses) {
        g_pages.clear();
        tapNode(p.item);
        frame();
        EXPECT_EQ(g_pages, p.page != nullptr ? std::vector<std::string>{shippedPage(p.page)}
                                             : std::vector<std::string>{});
        EXPECT_EQ(view->getTabLayer(), layer);
        EXPECT_EQ(KVMenuManager::getInstance()->getCurrentState(), KVMenuManager::kOptionsState);
    }
    // Every page is a file the game ships: a player never meets a browser's error.
    for (const char* page : {View::kFacebookPage, View::kTwitterPage, View::kSoundtrackPage}) {
        // Each page is looked up on disk under the resource root and must contain a <title> tag;
        // an unreadable file gives empty text and fails this check.
        const std::string path = resourceRootPath() + page;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        std::ifstream file(path);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<title>"), std::string::npos) << path;
    }

    view->showSoundTab();
    auto* label = static_cast<CCSprite*>(child(view, View::kSoundtrackLabelTag));
    ASSERT_NE(label, nullptr);
    // A green channel of 255 marks the label before a press; after the press it is orange (255,
    // 162, 0).
    EXPECT_EQ(label->getColor().g, 255);
    g_pages.clear();
    CCNode* soundtrack = child(view, View::kSoundtrackButtonTag);
    ASSERT_NE(soundtrack, nullptr);
    // The soundtrack button node holds the pressable item as its first child, so the tap goes to
    // that child's centre.
    tapNode(static_cast<CCNode*>(soundtrack->getChildren()->objectAtIndex(0)));
    frame();
    EXPECT_EQ(g_pages, std::vector<std::string>{shippedPage(View::kSoundtrackPage)});
    const ccColor3B orange = label->getColor();
    EXPECT_EQ(orange.r, 255);
    EXPECT_EQ(orange.g, 162);
    EXPECT_EQ(orange.b, 0);
    EXPECT_EQ(view->getMode(), View::kSoundMode);
    // A new tab: white again.
    view->showSoundTab();
    // Rebuilding the sound tab makes a new label, so the colour is back to a green channel of 255.
    EXPECT_EQ(static_cast<CCSprite*>(child(view, View::kSoundtrackLabelTag))->getColor().g, 255);
}

TEST_F(OptionsTest, WithoutItsSheetEachTabIsBuiltWithWhatThereIsAndTouchesAreSafe) {
    View* view = openOptions();
    ASSERT_NE(view, nullptr);
    CCResourceIndex* index = CCResourceIndex::getInstance();
    // With the sheet's frames removed, every later lookup of its pictures fails, and each tab is
    // built from what remains.
    CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        index->pathForFileName("option_88_ss.plist").c_str());
    const struct {
        int tab;
        int mode;
    } tabs[] = {{View::kSoundTabTag, View::kSoundMode},
                {View::kLanguageTabTag, View::kLanguageMode},
                {View::kHelpTabTag, View::kHelpMode}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.mode);
        logLines.clear();
        tapNode(view->tabItem(t.tab));
        frame();
        EXPECT_EQ(view->getMode(), t.mode);
        // logLines is cleared for each tab, so every tab build must log its own missing frame
        // names.
        EXPECT_TRUE(logged("no frame named")) << "the missing pictures are named";
        // The sliders and the list without their pictures: nothing is grabbed, nothing breaks.
        for (const CCPoint& at : {View::rowCentre(1), View::listZoneCentre(), CCPoint(529.5f, 347)}) {
            press(at.x, at.y);
            move(at.x, at.y + 20);
            lift(at.x, at.y + 20);
        }
        view->scrollListForward(nullptr);
        view->scrollListBack(nullptr);
        view->selectListRow(2);
        run(0.3f);
        EXPECT_EQ(view->getDragState(), View::kIdle);
    }
    // The rows are still there to choose from (they need no picture), without the frame.
    EXPECT_NE(child(view, View::kFirstRowTag), nullptr);
    EXPECT_EQ(child(view, View::kSelectionFrameTag), nullptr);
}

TEST(OptionsGeometry, ListPlacesFollowTheWindow) {
    // The global is saved so the layout can be restored. The checks use EXPECT, so the restore at
    // the end runs even when one of them fails.
    const int wide = CCDirector::wideScreen;
    // Rows are 30 apart (313.5 down to 223.5 over three steps), and the arrows sit 10 to the right
    // of the rows. The narrow window moves every x 80 to the left and keeps every y.
    const struct {
        int wide;
        CCPoint row0, row3, up, down, zone;
    } cases[] = {
        {1, {476, 313.5f}, {476, 223.5f}, {486, 359}, {486, 185}, {480, 274.5f}},
        // The narrow window keeps the wide layout, centred.
        {0, {396, 313.5f}, {396, 223.5f}, {406, 359}, {406, 185}, {400, 274.5f}},
    };
    for (const auto& c : cases) {
        CCDirector::wideScreen = c.wide;
        for (const auto& [got, want] :
             {std::pair{View::rowCentre(0), c.row0}, std::pair{View::rowCentre(3), c.row3},
              std::pair{View::upArrowPosition(), c.up}, std::pair{View::downArrowPosition(), c.down},
              std::pair{View::listZoneCentre(), c.zone}}) {
            EXPECT_FLOAT_EQ(got.x, want.x) << c.wide;
            EXPECT_FLOAT_EQ(got.y, want.y) << c.wide;
        }
    }
    CCDirector::wideScreen = wide;
    // Slider values and knob places are each other's inverse; the ends are the track's ends.
    EXPECT_FLOAT_EQ(View::sliderValue(100, 240, 280), 0.0f);
    EXPECT_FLOAT_EQ(View::sliderValue(380, 240, 280), 1.0f);
    EXPECT_FLOAT_EQ(View::knobX(0.75f, 240, 280), 310.0f);
    EXPECT_FLOAT_EQ(View::sliderValue(View::knobX(0.3f, 240, 280), 240, 280), 0.3f);
    // A track of zero width reads 0 for the knob place tested.
    EXPECT_FLOAT_EQ(View::sliderValue(5, 240, 0), 0.0f) << "a track without width";
}
