#include "game/chatter/KVChatterManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterImageView.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterPageActions.h"
#include "game/chatter/KVChatterTextView.h"
#include "game/data/KVDataAccess.h"

using namespace kvengine;

namespace {

const char* const kPortraitSheets[] = {"characterchatter_TC4_ss", "characterchatter2_TC4_ss",
                                       "characterchatter_88_ss"};

CCScene* runningScene() {
    CCDirector* director = CCDirector::existingInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "Tutos_chatot" -> "Tutos_CHAT"; "" when the identifier names no chatter file.
std::string chatterFileName(const std::string& identifier) {
    if (identifier.size() < 7) return "";
    std::string name = identifier.substr(0, identifier.size() - 2);
    for (size_t i = name.size() - 5; i < name.size(); ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    return name.compare(name.size() - 5, 5, "_CHAT") == 0 ? name : "";
}

void loadSheet(const std::string& sheet) {
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string file = sheet + ".plist";
    if (!index->containsFileName(file)) {
        logDebugMessage("chatter: no sprite sheet %s", file.c_str());
        return;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(file).c_str());
}

// The dialogue scene shows the due step every frame, so a skip takes effect at the next frame on the
// front-end screens too (during missions the game model also calls the manager's update).
class KVChatterScene : public CCScene {
public:
    void update(float dt) override {
        (void)dt;
        // Ending the dialogue removes this scene: it stays alive until the end of the frame.
        retain();
        KVChatterManager::getInstance()->showCurrentStep();
        autorelease();
    }
    void onExit() override {
        CCScene::onExit();
        // Left with the screen under it (its update stops here): the manager is told.
        retain();
        if (KVChatterManager* manager = KVChatterManager::existingInstance())
            manager->onDialogueSceneLeft(this);
        autorelease();
    }
};

// A step flag: "YES" or a non-zero number is true; a missing flag is false.
bool flagAt(KVChatterManager::Dict* dict, const char* key) {
    CCString* text = kvdata::stringAt(dict, key);
    return text != nullptr && text->toBool();
}

// A step's "reset_background", read as the flag reads it. The data writes "YES" or "NO" (a
// boolean element reads as 1 or 0); anything else is a slip of whoever wrote the file (a
// number, a word, a dictionary) that would silently keep or drop the pictures, so it is named
// with the reading it gets. A missing key is reported where the step is accepted.
bool resetBackgroundOf(KVChatterManager::Dict* step, const std::string& where) {
    CCObject* value = step != nullptr ? step->objectForKey("reset_background") : nullptr;
    if (value == nullptr) return false;
    CCString* text = kvdata::asString(value);
    if (text == nullptr) {
        logDebugMessage(
            "chatter: %s has a \"reset_background\" that is no text (%s), not YES or NO; read as NO",
            where.c_str(), value->className());
        return false;
    }
    const bool reading = text->toBool();
    static const char* const kFlags[] = {"YES", "NO", "1", "0"};
    if (std::find(std::begin(kFlags), std::end(kFlags), text->text) == std::end(kFlags))
        logDebugMessage("chatter: %s has \"reset_background\" = \"%s\", not YES or NO; read as %s",
                        where.c_str(), text->c_str(), reading ? "YES" : "NO");
    return reading;
}

} // namespace

void KVChatterManager::purgeInstance() {
    // Without the file the end of a dialogue is not announced.
    if (KVChatterManager* manager = existingInstance()) manager->setDialogueFile(nullptr);
    KVSingletonObject::purgeInstance();
}

KVChatterManager::KVChatterManager() {
    CCNotificationCenter* center = CCNotificationCenter::getInstance();
    center->addObserver(this, notification_selector(KVChatterManager::onVerdict), EVENT_VICTORY_DANCE);
    center->addObserver(this, notification_selector(KVChatterManager::onVerdict), EVENT_LOOSE_DANCE);
}

void KVChatterManager::onVerdict(CCNotification* notification) {
    (void)notification;
    if (m_running && m_lightMode > 0) endChatter();
    dropLessonsAndHintPutBy("the mission's verdict came");
}

void KVChatterManager::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    endChatter();
    dropLessonsAndHintPutBy("the dialogues are shut down");
    setDialogueFile(nullptr);
    setCurrentDialogue(nullptr);
    setHostScene(nullptr);
    KVSingletonObject::cleanupBeforeDelete();
}

void KVChatterManager::setDialogueFile(Dict* file) {
    m_dialogueFile = file;
}

void KVChatterManager::setCurrentDialogue(Dict* dialogue) {
    m_currentDialogue = dialogue;
}

void KVChatterManager::loadChatter(const std::string& chatterName) {
    // Loading over a running dialogue would mix the two: the running one ends first.
    if (m_running) {
        logDebugMessage("chatter: \"%s\" loaded while \"%s\" runs; that one ends first", chatterName.c_str(),
                        m_loadedChatter.c_str());
        endChatter();
    }
    m_loadedChatter = chatterName;
    m_fromShop = false;
    m_lessonDone = nullptr;
    loadSheet("background_ss");
    for (const char* sheet : kPortraitSheets)
        loadSheet(sheet);

    setCurrentDialogue(m_dialogueFile != nullptr ? kvdata::dictAt(m_dialogueFile, chatterName) : nullptr);
    if (m_currentDialogue == nullptr) {
        m_stepCount = 0;
        const std::string fileName = chatterFileName(chatterName);
        if (fileName.empty()) {
            logDebugMessage("chatter: \"%s\" names no dialogue file", chatterName.c_str());
            return;
        }
        // An unreadable file loads nothing at all, not even the previous file.
        setDialogueFile(kvdata::loadDataTable(fileName));
        if (m_dialogueFile == nullptr) return;
        setCurrentDialogue(kvdata::dictAt(m_dialogueFile, chatterName));
        if (m_currentDialogue == nullptr) {
            logDebugMessage("chatter: %s.plist has no dialogue \"%s\"", fileName.c_str(),
                            chatterName.c_str());
            return;
        }
    }

    m_stepCount = 0;
    bool hasEffect = false;
    for (const std::string& key : kvdata::keysOf(m_currentDialogue)) {
        if (startsWith(key, "Dialog")) ++m_stepCount;
        if (startsWith(key, "Effect")) {
            ++m_stepCount;
            hasEffect = true;
        }
    }
    // A dialogue without the flag would show no box and never advance: it plays as a full one.
    if (!kvdata::hasKey(m_currentDialogue, "light_mode"))
        logDebugMessage("chatter: \"%s\" has no light_mode; shown in full", chatterName.c_str());
    m_lightMode = flagAt(m_currentDialogue, "light_mode") ? (hasEffect ? 2 : 1) : 0;
}

KVChatterManager::Dict* KVChatterManager::findStep(int step) {
    if (m_currentDialogue == nullptr) return nullptr;
    for (const std::string& key : kvdata::keysOf(m_currentDialogue)) {
        const char* type = nullptr;
        if (startsWith(key, "Dialog")) {
            type = "Dialog";
        } else if (m_lightMode == 0 && startsWith(key, "Effect")) {
            type = "Effect";
        } else {
            continue;
        }
        if (std::atoi(key.c_str() + std::strlen(type)) != step) continue;
        Dict* found = kvdata::dictAt(m_currentDialogue, key);
        if (found == nullptr) {
            logDebugMessage("chatter: step %s of \"%s\" is not a dictionary", key.c_str(),
                            m_loadedChatter.c_str());
            return nullptr;
        }
        kvdata::setText(found, "item_type", type);
        return found;
    }
    return nullptr;
}

void KVChatterManager::startChatter() {
    if (m_stepCount == 0) return;
    if (m_hostScene == nullptr) {
        logDebugMessage("chatter: \"%s\" has no host scene to be shown over", m_loadedChatter.c_str());
        return;
    }
    // A second dialogue scene over the first would leave the first one swallowing touches.
    if (m_running || m_dialogueScene != nullptr) endChatter();
    // Had it shown, the hint put by for a lesson would have ended as well.
    if (!m_startingLesson) endHintPutBy("another dialogue started");
    // The cooldown of an earlier end is over: it counts down only during missions, so one left by
    // a dialogue of the front end would otherwise stay on. While this one runs the mission refuses
    // gestures anyway, and its own end starts a new cooldown.
    m_inputCooldown = false;
    m_cooldownTime = 0.0f;
    beginShowing(true);
    m_step = 1;
    m_lessonShowing = m_startingLesson;
    // A lesson cut short takes up at its page, with the watch kept on while it waited.
    CCRetained<KVChatterPageActions> keptWatch;
    if (m_startingLesson) {
        m_step = m_lessonPage;
        keptWatch = std::move(m_lessonPageActions);
    }
    // Announced once running: those told ask whether it holds the play (a story) or not (a hint).
    const unsigned starting = m_dialoguesStarted;
    CCNotificationCenter::getInstance()->postNotification(EVENT_CHATTER_START);
    if (!m_running || m_dialoguesStarted != starting) {
        if (keptWatch != nullptr) CCNotificationCenter::getInstance()->removeObserver(keptWatch);
        return;
    }
    if (keptWatch != nullptr) {
        stopWatchingPageActions();
        m_pageActions = std::move(keptWatch);
    } else {
        watchPageActions();
    }
    addDialogueScene();
    showCurrentStep();
}

void KVChatterManager::addDialogueScene() {
    m_dialogueScene.adopt(new KVChatterScene());
    if (!m_dialogueScene->init())
        kvengine::logDebugMessage("dialogue: the dialogue scene could not be set up");
    m_dialogueScene->scheduleUpdate();
    m_hostScene->addChildAtZ(m_dialogueScene, kDialogueSceneZ);
}

void KVChatterManager::beginShowing(bool shows) {
    ++m_dialoguesStarted;
    m_running = shows;
    m_ready = shows;
    m_endRequested = false;
    m_aside = false;
    m_comingBack = false;
    m_asideHolds = 0;
    m_imageCount = 0;
}

void KVChatterManager::removeDialogueScene() {
    if (m_dialogueScene == nullptr) return;
    // The member is emptied first: the scene's removal may call back into this manager.
    const CCRetained<CCScene> scene(std::move(m_dialogueScene));
    scene->removeAllChildren(true);
    scene->removeFromParent(true);
}

void KVChatterManager::showCurrentStep() {
    if (!m_running) return;
    if (m_aside) {
        if (!m_comingBack) return;
        m_aside = false;
        m_comingBack = false;
        if (m_dialogueScene != nullptr) m_dialogueScene->setVisible(true);
        // The player may have done what the page asks while it was aside.
        if (!m_ready && !m_endRequested && m_step <= m_stepCount && isPageDone(findStep(m_step))) {
            logDebugMessage("chatter: step %d of \"%s\" is not shown again: its action is done", m_step,
                            m_loadedChatter.c_str());
            nextStep();
            return;
        }
    }
    if (m_step > m_stepCount || m_endRequested) {
        // Those told of the end may start another dialogue at once (a tutorial's next lesson):
        // only the one that was read is ended here.
        const unsigned shown = m_dialoguesStarted;
        m_endingReadThrough = true;
        if (!isMissionRunning() && s_frontEndExit != nullptr) s_frontEndExit();
        if (m_running && m_dialoguesStarted == shown) endChatter();
        m_endingReadThrough = false;
        return;
    }
    if (!m_ready) return;
    Dict* step = findStep(m_step);
    if (step == nullptr) {
        nextStep();
        return;
    }
    if (isPageDone(step)) {
        logDebugMessage("chatter: step %d of \"%s\" is not shown: its action is done", m_step,
                        m_loadedChatter.c_str());
        nextStep();
        return;
    }
    showStep(step);
}

void KVChatterManager::showStep(Dict* step) {
    const std::string type = kvdata::textAt(step, "item_type");
    if (type == "Effect") {
        auto* view = new KVChatterImageView(step);
        view->autorelease();
        m_dialogueScene->addChildAtZWithTag(view, kImageViewZ, m_imageCount);
        ++m_imageCount;
        m_ready = false;
        countLessonShown();
        return;
    }
    if (type != "Dialog") return;
    const std::string where = chatterFileName(m_loadedChatter) + ".plist, \"" + m_loadedChatter + "\" step " +
                              std::to_string(m_step);
    if (!KVChatterTextView::acceptsStep(step, where)) {
        nextStep();
        return;
    }
    if (resetBackgroundOf(step, where)) removeImageViews();
    KVLayer* box = nullptr;
    if (m_lightMode == 0) {
        box = new KVChatterTextView(step);
    } else {
        // A light box claims only the touches on itself: taking them before a pop-up's (-1000),
        // which would swallow the clicks on its arrow, hides nothing from the screen below.
        auto* light = new KVChatterLightTextView(step);
        light->setRaisedTouchPriority(true);
        box = light;
    }
    box->autorelease();
    m_dialogueScene->addChildAtZWithTag(box, kTextViewZ, kTextViewTag);
    m_ready = false;
    countLessonShown();
}

void KVChatterManager::countLessonShown() {
    if (!m_lessonShown) return;
    // Once: cleared before it runs, whatever it does.
    const std::function<void()> shown = std::move(m_lessonShown);
    m_lessonShown = nullptr;
    shown();
}

void KVChatterManager::removeImageViews() {
    for (int tag = 0; tag < m_imageCount; ++tag) {
        if (CCNode* view = m_dialogueScene->getChildByTag(tag)) {
            view->removeAllChildren(true);
            m_dialogueScene->removeChild(view, true);
        }
    }
    m_imageCount = 0;
}

void KVChatterManager::nextStep() {
    if (!m_running || m_dialogueScene == nullptr) return;
    if (CCNode* box = m_dialogueScene->getChildByTag(kTextViewTag)) {
        box->removeAllChildren(true);
        m_dialogueScene->removeChild(box, true);
    }
    ++m_step;
    m_ready = true;
    showCurrentStep();
}

void KVChatterManager::endChatter() {
    const bool wasShown = m_running || m_dialogueScene != nullptr;
    // Whatever cuts a lesson short, it is not lost: it waits to show again.
    if (wasShown && m_lessonShowing && !m_endingReadThrough) putCutLessonBack();
    m_step = 1;
    m_ready = false;
    m_running = false;
    m_endRequested = false;
    m_aside = false;
    m_comingBack = false;
    m_asideHolds = 0;
    m_lessonShowing = false;
    m_lessonShown = nullptr;
    m_lessonDue = nullptr;
    stopWatchingPageActions();
    if (!wasShown) return;
    m_readThrough = m_endingReadThrough;
    m_endingReadThrough = false;
    m_inputCooldown = true;
    m_cooldownTime = 0.0f;
    removeDialogueScene();
    m_imageCount = 0;
    if (m_dialogueFile == nullptr) return;
    auto* name = new CCString(m_loadedChatter);
    CCNotificationCenter::getInstance()->postNotification(EVENT_END_SPEECH, name);
    name->release();
}

bool KVChatterManager::stepAside() {
    if (!m_running || m_lightMode == 0 || m_dialogueScene == nullptr) return false;
    ++m_asideHolds;
    m_aside = true;
    m_comingBack = false;
    m_dialogueScene->setVisible(false);
    // The gesture is meant for the game: no cooldown refuses it.
    m_inputCooldown = false;
    m_cooldownTime = 0.0f;
    return true;
}

void KVChatterManager::comeBack() {
    if (!m_aside || m_asideHolds == 0) return;
    // Shown at the next update, once the touch that ended the gesture has reached the game.
    if (--m_asideHolds == 0) m_comingBack = true;
}

void KVChatterManager::watchPageActions() {
    stopWatchingPageActions();
    m_pageActions.adopt(new KVChatterPageActions(m_currentDialogue, m_loadedChatter));
}

void KVChatterManager::stopWatchingPageActions() {
    if (m_pageActions == nullptr) return;
    CCNotificationCenter::getInstance()->removeObserver(m_pageActions);
    m_pageActions.reset();
}

bool KVChatterManager::isPageDone(Dict* step) const {
    if (step == nullptr) return false;
    if (m_lessonDone && m_lessonDone()) return true;
    return m_pageActions != nullptr && m_pageActions->isDone(step);
}

void KVChatterManager::onDialogueSceneLeft(CCScene* scene) {
    if (!m_running || scene == nullptr || scene != m_dialogueScene) return;
    logDebugMessage("chatter: \"%s\" ends unread at step %d: the screen under it was left",
                    m_loadedChatter.c_str(), m_step);
    endChatter();
    dropLessonsAndHintPutBy("the screen under them was left");
}

void KVChatterManager::update(float dt) {
    if (m_inputCooldown) {
        m_cooldownTime += dt;
        if (m_cooldownTime > kInputCooldown) {
            m_inputCooldown = false;
            m_cooldownTime = 0.0f;
        }
    }
    showCurrentStep();
    serveLessons();
}

bool KVChatterManager::isRunningInGameplay() const {
    return m_running && !m_aside && isMissionRunning();
}

bool KVChatterManager::isMissionRunning() {
    CCScene* scene = runningScene();
    return scene != nullptr && scene->isKindOf("KVGameplayScene");
}

void KVChatterManager::unloadPortraitSheets() {
    CCResourceIndex* index = CCResourceIndex::getInstance();
    for (const char* sheet : kPortraitSheets) {
        const std::string plist = std::string(sheet) + ".plist";
        if (!index->containsFileName(plist)) continue;
        CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(index->pathForFileName(plist).c_str());
        const std::string texture = std::string(sheet) + ".pvr.ccz";
        if (index->containsFileName(texture))
            CCTextureCache::getInstance()->removeTextureForKey(index->pathForFileName(texture).c_str());
    }
}

void KVChatterManager::setHostSceneToRunningScene() {
    setHostScene(runningScene());
}

void KVChatterManager::setHostScene(CCNode* node) {
    if (node != m_hostScene) dropLessonsAndHintPutBy("the screen they were offered on is gone");
    m_hostScene = node;
}

void KVChatterManager::showDimmer() {
    CCScene* scene = runningScene();
    if (scene == nullptr) return;
    scene->removeChildByTag(kDimmerTag, true);
    if (CCLayerColor* dimmer = CCLayerColor::createCoveringWindow(ccColor4B{0, 0, 0, 150}))
        scene->addChildAtZWithTag(dimmer, kDimmerZOrder, kDimmerTag);
}

void KVChatterManager::hideDimmer() {
    if (CCScene* scene = runningScene()) scene->removeChildByTag(kDimmerTag, true);
}
