// The dialogue manager's lessons: the helps the tutorial offers at moments of the play, shown at
// once, in place of a hint (put by, and shown again after), or after the story or lesson that shows;
// one cut short by another dialogue waits in front of the others to show again at its page.
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterPageActions.h"

using namespace kvengine;

bool KVChatterManager::offerLesson(KVChatterLesson lesson) {
    if (lesson.chatter.empty() || !lesson.isDue()) return false;
    const std::string name = lesson.chatter;
    if (isLessonShown() && m_loadedChatter == name) return false;
    m_lessons.add(std::move(lesson));
    serveLessons();
    return isLessonShown() && m_loadedChatter == name;
}

std::string KVChatterManager::getHintPutBy() const {
    return m_putBy != nullptr ? m_putBy->name : std::string();
}

void KVChatterManager::serveLessons() {
    // A lesson's start is announced: whoever hears it may offer another, which waits its turn.
    if (m_servingLessons) return;
    m_servingLessons = true;
    // A lesson speaks of the moment it came at (the targets lit, a kelvo's turn): left unread once
    // that has passed, it goes, counted as it was shown, and the next lesson or the hint put by for
    // it show. Else a lesson nobody reads would hold every later one back until they were dropped.
    if (m_running && m_lessonShowing && m_lessonDue && !m_lessonDue()) {
        logDebugMessage("chatter: the lesson \"%s\" goes unread at step %d: its moment has passed",
                        m_loadedChatter.c_str(), m_step);
        endChatter();
    }
    const bool due = m_lessons.dropPassed();
    if (m_running) {
        // A story holds the play, a lesson shown is read first, a hint put aside shows again first
        // (under the pause screen, or under the finger of a gesture).
        if (due && m_lightMode > 0 && !m_lessonShowing && !m_aside && m_dialogueScene != nullptr) {
            putHintBy();
            showLesson(m_lessons.takeFirst());
        }
    } else if (due) {
        if (m_hostScene != nullptr) showLesson(m_lessons.takeFirst());
    } else {
        bringHintBack();
    }
    m_servingLessons = false;
}

void KVChatterManager::showLesson(KVChatterWaitingLesson waiting) {
    const std::string name = waiting.lesson.chatter;
    loadChatter(name);
    m_lessonShown = std::move(waiting.lesson.shown);
    m_lessonDue = std::move(waiting.lesson.due);
    m_lessonPage = waiting.page;
    m_lessonPageActions = std::move(waiting.pageActions);
    if (waiting.cut)
        logDebugMessage("chatter: the lesson \"%s\" shows again at step %d", name.c_str(), m_lessonPage);
    const unsigned before = m_dialoguesStarted;
    m_startingLesson = true;
    startChatter();
    m_startingLesson = false;
    m_lessonPage = 1;
    // A watch the start did not take (the lesson did not start) stops.
    if (m_lessonPageActions != nullptr) {
        CCNotificationCenter::getInstance()->removeObserver(m_lessonPageActions);
        m_lessonPageActions.reset();
    }
    if (isLessonShown() && m_loadedChatter == name) return;
    m_lessonShown = nullptr;
    m_lessonDue = nullptr;
    // Its pages left were done while it waited: it ended as read.
    if (m_dialoguesStarted != before && m_readThrough) return;
    // Not shown, not counted: a hint put by for it shows again at the next frame.
    logDebugMessage("chatter: the lesson \"%s\" could not be shown", name.c_str());
}

void KVChatterManager::putCutLessonBack() {
    KVChatterWaitingLesson cut;
    cut.cut = true;
    cut.lesson.chatter = m_loadedChatter;
    cut.lesson.due = std::move(m_lessonDue);
    // Counted already once its first page showed; else it still counts when it does.
    cut.lesson.shown = std::move(m_lessonShown);
    cut.page = m_step;
    // Its watch goes on: what the player does while it waits still counts for its pages.
    cut.pageActions = std::move(m_pageActions);
    m_lessonDue = nullptr;
    m_lessonShown = nullptr;
    logDebugMessage("chatter: the lesson \"%s\" is cut short at step %d; it waits to show again from there",
                    cut.lesson.chatter.c_str(), cut.page);
    m_lessons.putFront(std::move(cut));
}

void KVChatterManager::putHintBy() {
    auto hint = std::make_unique<HintPutBy>();
    hint->name = m_loadedChatter;
    hint->dialogue = m_currentDialogue.get();
    hint->step = m_step;
    hint->stepCount = m_stepCount;
    hint->lightMode = m_lightMode;
    // Its watch goes on: what the player does while the lesson shows still counts for its pages.
    hint->pageActions = std::move(m_pageActions);
    hint->lessonDone = std::move(m_lessonDone);
    m_lessonDone = nullptr;
    logDebugMessage("chatter: \"%s\" is put by at step %d for a lesson", hint->name.c_str(), hint->step);
    // Not an end: nothing is announced, and those who wait for the hint's end wait on.
    beginShowing(false);
    removeDialogueScene();
    m_putBy = std::move(hint);
}

void KVChatterManager::bringHintBack() {
    if (m_putBy == nullptr || m_hostScene == nullptr) return;
    const std::unique_ptr<HintPutBy> hint = std::move(m_putBy);
    stopWatchingPageActions();
    m_loadedChatter = hint->name;
    setCurrentDialogue(hint->dialogue);
    m_stepCount = hint->stepCount;
    m_lightMode = hint->lightMode;
    m_pageActions = std::move(hint->pageActions);
    m_lessonDone = std::move(hint->lessonDone);
    m_fromShop = false;
    beginShowing(true);
    m_step = hint->step;
    m_lessonShowing = false;
    m_lessonShown = nullptr;
    m_lessonDue = nullptr;
    logDebugMessage("chatter: \"%s\" shows again at step %d after the lesson", m_loadedChatter.c_str(),
                    m_step);
    addDialogueScene();
    // Its page, unless the player did what it asks meanwhile: then the pages after it, or its end.
    showCurrentStep();
}

void KVChatterManager::endHintPutBy(const char* why) {
    if (m_putBy == nullptr) return;
    const std::unique_ptr<HintPutBy> hint = std::move(m_putBy);
    if (hint->pageActions != nullptr) CCNotificationCenter::getInstance()->removeObserver(hint->pageActions);
    logDebugMessage("chatter: \"%s\", put by at step %d for a lesson, ends unread: %s", hint->name.c_str(),
                    hint->step, why);
    m_readThrough = false;
    if (m_dialogueFile == nullptr) return;
    CCRetained<CCString> name;
    name.adopt(new CCString(hint->name));
    CCNotificationCenter::getInstance()->postNotification(EVENT_END_SPEECH, name);
}

void KVChatterManager::dropLessonsAndHintPutBy(const char* why) {
    m_lessons.clear(why);
    endHintPutBy(why);
}
