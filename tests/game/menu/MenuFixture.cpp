/*
 * Supports the menu tests with shared set-up, frame stepping, touches and lookups. A global
 * environment, made before the first test, gives the run its own data folder, an English locale
 * and the resource folder as the working folder. MenuFixture::setUpWithGL empties the saved
 * profile, sizes the director, connects the game services, runs a plain coloured scene and draws
 * one frame. tearDownWithGL undoes that in order: the touch, the shared game objects, the
 * director, then the autorelease pool. Each frame moves the fixture's own clock forward before the
 * main loop, and every touch helper reuses one touch. WideMenuFixture adds the wide-screen flag,
 * log capture and an equipment-screen opener.
 */
#include "MenuFixture.h"

#include "support/Screenshot.h"
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCFileUtils.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCGL.h"
#include "game/app/KVGameServices.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/screens/KVEquipScreenView.h"
#include "game/shop/KVKelvosOFXDelegate.h"
#include "game/sound/KVSoundManager.h"

namespace menutest {

using namespace kvengine;

namespace {

// Before the first test: the built resource folder is the resource root, the profile goes to a
// folder of this run, and the texts are English.
class MenuEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX of this buffer in place; if it fails, a fixed folder is used
        // instead, so home is never empty.
        char pattern[] = "/tmp/kelvos-menu-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        home = made != nullptr ? made : "/tmp/kelvos-menu-test";
        // Pointing XDG_DATA_HOME here is what puts every save of the run under home, where set-up
        // clears home/Kelvos.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("LANG", "en_GB.UTF-8", 1);
        // These take precedence over LANG in locale lookup, so they are cleared to let en_GB
        // decide.
        unsetenv("LC_ALL");
        unsetenv("LANGUAGE");
        unsetenv("LC_MESSAGES");
        setResourceRootPath(KELVOS_RESOURCES_DIR);
        if (chdir(KELVOS_RESOURCES_DIR) != 0) {
            // The tests then fail on the missing sheets and texts by name.
        }
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing at the end of the run.
        std::filesystem::remove_all(home, ignored);
    }
    std::string home;
};
// Registered during static initialisation, so it runs before any test; the pointer is kept so
// fixtures can reach home.
MenuEnvironment* const g_environment =
    static_cast<MenuEnvironment*>(::testing::AddGlobalTestEnvironment(new MenuEnvironment));

// A null pointer is skipped, so an object the test never made is left alone.
template <typename T> void releaseIfMade(T* shared) {
    if (shared != nullptr) shared->release();
}

// Called from tearDownWithGL before the director is destroyed and the autorelease pool is popped.
void releaseSharedGameObjects() {
    releaseIfMade(KVMenuManager::existingInstance());
    releaseIfMade(KVPlayerParameters::existingInstance());
    releaseIfMade(KVSoundManager::existingInstance());
    releaseIfMade(KVKelvosOFXDelegate::existingInstance());
    releaseIfMade(KVGameParameters::existingInstance());
    releaseIfMade(KVGameSetup::existingInstance());
    releaseIfMade(KVChatterManager::existingInstance());
    releaseIfMade(CCUserDefaults::existingInstance());
    releaseIfMade(CCLocalizationManager::existingInstance());
}

} // namespace

Recorder::~Recorder() {
    // Unregistering here keeps the notification centre from calling a destroyed Recorder.
    CCNotificationCenter::getInstance()->removeObserver(this);
}

void Recorder::observe(CCString* name) {
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(Recorder::onNotification),
                                                     name);
}

void Recorder::onNotification(CCNotification* notification) {
    // A notification with no name is still recorded, as an empty string, so it counts towards
    // count("").
    names.push_back(notification->getName() != nullptr ? notification->getName()->c_str() : "");
}

// Counts exact matches only: after "a", "b", "a", count("a") is 2 and count("ab") is 0.
int Recorder::count(const std::string& name) const {
    int found = 0;
    for (const std::string& seen : names)
        if (seen == name) ++found;
    return found;
}

void MenuFixture::setUpWithGL() {
    // Installed first, so everything made during set-up reads the clock that frame() advances.
    CCClock::setShared(&m_clock);
    // The pool pushed here is popped last in tearDownWithGL, draining what the test autoreleased.
    CCAutoreleasePoolStack::getInstance().push();
    if (!std::filesystem::exists(std::string(KELVOS_RESOURCES_DIR) + "/sheets/menu_TC2_ss.plist"))
        KVTEST_REQUIRED_MISSING("no built resource folder at " << KELVOS_RESOURCES_DIR);
    // Every test starts as a new player, as it does alone in its own process: a profile saved by
    // an earlier test of this run (creatures a shop test locked, a team it left) must not be met.
    // The folder stays: the game makes it once per process.
    std::error_code ignored;
    // If the folder does not exist yet, the error_code form yields no entries instead of throwing.
    for (const auto& saved : std::filesystem::directory_iterator(g_environment->home + "/Kelvos", ignored))
        std::filesystem::remove_all(saved.path(), ignored);
    director = CCDirector::getInstance();
    director->setWinSizeInPoints(CCSize(kWidth, kHeight));
    // Two pixels a point, as the game draws; the window shows the points one to one, as the
    // game's view does with its frame zoom.
    director->enableDoubleContentScale();
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    // Premultiplied-alpha blending: the source colour is taken whole and the destination is scaled
    // by one minus the source alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    kvConnectGameServices();
    // English texts and the menu sheets, as after the splash screen.
    KVGameSetup::getInstance();
    KVMenuManager::getInstance();
    base = CCScene::create();
    base->addChild(CCLayerColor::createCoveringWindow(ccColor4B{40, 120, 90, 255}));
    // The frame below makes this the running scene before any test changes state.
    director->runWithScene(base);
    frame();
    // One touch in one set, reused by every touch helper and released in tearDownWithGL.
    m_touch = new CCTouch();
    m_touches = new CCSet();
    m_touches->addObject(m_touch);
}

void MenuFixture::tearDownWithGL() {
    // The null checks cover a set-up that returned before the touch was made.
    if (m_touches != nullptr) m_touches->release();
    if (m_touch != nullptr) m_touch->release();
    m_touches = nullptr;
    m_touch = nullptr;
    // Resumed so a test that suspended the recognisers does not leave them off for the next one.
    CCTouchDispatcher::getInstance()->setRecognizersSuspended(false);
    releaseSharedGameObjects();
    CCDirector::destroyInstance();
    CCAutoreleasePoolStack::getInstance().pop();
    CCTouchDispatcher::purgeSharedDispatcher();
    CCClock::setShared(nullptr);
}

void MenuFixture::frame() {
    // 16667 microseconds is one sixtieth of a second.
    m_clock.advanceMicroseconds(16667);
    director->mainLoop();
}

void MenuFixture::run(float seconds) {
    int count = 0;
    // Counts steps of 1/60 added in floating point, so run(0.5) asks for about 30 frames.
    for (float elapsed = 0; elapsed < seconds; elapsed += 1.0f / 60)
        ++count;
    frames(count);
}

void MenuFixture::frames(int count) {
    // Every frame but the last is undrawn: frames(3) runs two undrawn and one drawn, and a count
    // of zero or less runs none.
    for (int i = 1; i < count; ++i)
        frameUndrawn();
    if (count > 0) frame();
}

float MenuFixture::runUntil(const std::function<bool()>& done, float seconds) {
    int count = 0;
    // done is checked before each frame, so if it is already true no frame runs and 0 is returned;
    // if it is true after 30 frames, 0.5 is returned.
    for (; count < seconds * 60 && !done(); ++count)
        frameUndrawn();
    return count / 60.0f;
}

void MenuFixture::frameUndrawn() {
    const bool draws = director->drawsScene();
    director->setDrawsScene(false);
    frame();
    // The previous flag is restored, so a scene that was not drawing stays that way.
    director->setDrawsScene(draws);
}

CCSet* MenuFixture::at(float x, float y) {
    // Touch locations run from the top left of the picture.
    m_touch->setTouchInfo(0, x, static_cast<float>(kHeight) - y);
    return m_touches;
}

void MenuFixture::press(float x, float y) {
    CCTouchDispatcher::getInstance()->touchesBegan(at(x, y), nullptr);
}

void MenuFixture::lift(float x, float y) {
    CCTouchDispatcher::getInstance()->touchesEnded(at(x, y), nullptr);
}

void MenuFixture::move(float x, float y) {
    CCTouchDispatcher::getInstance()->touchesMoved(at(x, y), nullptr);
}

void MenuFixture::tap(float x, float y) {
    press(x, y);
    // Press and lift reach the dispatcher with no frame between them.
    lift(x, y);
}

CCPoint MenuFixture::centreOf(CCNode* node) {
    // A button's item is centred on the button's own origin.
    if (node->isKindOf("KVButton")) return node->convertToWorldSpace(CCPointZero);
    // For any other node, the middle of its content, e.g. (50, 20) for a 100 by 40 node, is
    // converted to window space.
    const CCSize size = node->getContentSize();
    return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

CCNode* MenuFixture::runningChild(const char* className) const {
    CCScene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    CCArray* children = scene != nullptr ? scene->getChildren() : nullptr;
    if (children == nullptr) return nullptr;
    // Only the running scene's direct children are searched, and the first match wins.
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->isKindOf(className)) return child;
    }
    return nullptr;
}

void MenuFixture::screenshot(const std::string& name) const {
    const std::string path = std::string(KELVOS_SCREENSHOT_DIR) + "/" + name;
    // EXPECT rather than ASSERT, so a failed write reports the path and the test goes on.
    EXPECT_TRUE(kvtest::writeScreenshot(gl, path)) << path;
}

void expectTheMenusCounterLook(CCNode* counter) {
    ASSERT_NE(counter, nullptr);
    // The reference is a freshly made large counter; font, size, colour and scale must all match
    // it.
    KVPearlCountItem* menus = KVPearlCountItem::createLarge();
    auto* expected = dynamic_cast<CCLabelTTF*>(menus->getChildByTag(KVPearlCountItem::kLabelTag));
    auto* label = dynamic_cast<CCLabelTTF*>(counter->getChildByTag(KVPearlCountItem::kLabelTag));
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), expected->getFontName());
    EXPECT_FLOAT_EQ(label->getFontSize(), expected->getFontSize());
    EXPECT_EQ(label->getColor(), expected->getColor());
    EXPECT_FLOAT_EQ(counter->getScale(), menus->getScale());
}

CCRect windowBox(CCNode* node) {
    const CCSize size = node->getContentSize();
    const CCPoint a = node->convertToWorldSpace(CCPointZero);
    const CCPoint b = node->convertToWorldSpace(CCPoint(size.width, size.height));
    // min and abs keep the box's width and height positive when the node is flipped.
    return CCRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void WideMenuFixture::setUpWithGL() {
    // The old value is saved before base set-up and restored only after base teardown; the flag is
    // set to 1 only if set-up succeeded.
    m_wide = CCDirector::wideScreen;
    MenuFixture::setUpWithGL();
    if (IsSkipped() || HasFatalFailure()) return;
    CCDirector::wideScreen = 1;
}

void WideMenuFixture::tearDownWithGL() {
    // The sink is cleared only if this fixture set it.
    if (m_capturing) setDebugLogSink(nullptr);
    m_capturing = false;
    // The language is reset before the shared objects are released.
    if (resetLanguageAtEnd) KVGameSetup::getInstance()->setLanguage(0);
    MenuFixture::tearDownWithGL();
    CCDirector::wideScreen = m_wide;
    const char* home = std::getenv("XDG_DATA_HOME");
    std::error_code ignored;
    // The save and its last good copy, which would load in the save's place.
    if (removeSavedSettingsAtEnd && home != nullptr)
        for (const char* name : {"SavedSettings.plist", "SavedSettings.plist.last-good"})
            std::filesystem::remove(std::string(home) + "/Kelvos/" + name, ignored);
}

void WideMenuFixture::captureLog() {
    // The lambda captures this, which is why teardown clears the sink before the fixture goes
    // away.
    setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
    m_capturing = true;
}

KVEquipScreenView* WideMenuFixture::openEquipment(const char* creature) {
    auto* name = new CCString(creature);
    KVMenuManager::getInstance()->setSelectedKelvoName(name);
    // The fixture's own reference is dropped right after the hand-over to the menu manager.
    name->release();
    KVMenuManager::getInstance()->changeState(KVMenuManager::kEquipmentState);
    frame();
    CCScene* scene = director->getRunningScene();
    // dynamic_cast returns null if the tagged child is missing or of another type.
    return scene != nullptr ? dynamic_cast<KVEquipScreenView*>(scene->getChildByTag(9)) : nullptr;
}

bool WideMenuFixture::logged(const std::string& part) const {
    for (const std::string& line : logLines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

} // namespace menutest
