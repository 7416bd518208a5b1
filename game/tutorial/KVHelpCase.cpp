/*
 * Base of the help cases: each case resets itself and passes its moment at every mission start,
 * and offers its help as a dialogue-manager lesson whose due test reads the shared flag of a
 * KVLessonMoment. Every test handed out during one moment reads the same flag, so pass() drops all
 * lessons of that moment together.
 */
#include "game/tutorial/KVHelpCase.h"

#include <utility>

#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameSetup.h"

using namespace kvengine;

std::function<bool()> KVLessonMoment::test() {
    // Two calls before a pass() return tests on one flag; after pass() the next call begins a
    // fresh flag, while the old tests keep returning false.
    if (m_passed == nullptr || *m_passed) m_passed = std::make_shared<bool>(false);
    // The flag, not this moment: the test may outlive the case that made it.
    std::shared_ptr<bool> passed = m_passed;
    return [passed]() { return !*passed; };
}

void KVLessonMoment::pass() {
    if (m_passed != nullptr) *m_passed = true;
    m_passed.reset();
}

KVHelpCase::KVHelpCase() {
    observe(SCREEN_INGAME_GAME, notification_selector(KVHelpCase::onGameStart));
}

void KVHelpCase::observe(CCString* name, SEL_Notification selector) {
    CCNotificationCenter::getInstance()->addObserver(this, selector, name);
}

void KVHelpCase::cleanupBeforeDelete() {
    // Observers are removed first, so no notification can reach the case while it is torn down.
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_moment.pass();
    KVObject::cleanupBeforeDelete();
}

void KVHelpCase::reset() {
    m_counter = 0;
    m_armed = false;
}

std::string KVHelpCase::getChatterName() const {
    return "Tutos_chatot";
}

void KVHelpCase::onGameStart(CCNotification*) {
    reset();
    m_moment.pass();
}

void KVHelpCase::onDamageModeOn(CCNotification*) {}
void KVHelpCase::onTurnEndOrAction(CCNotification*) {}
void KVHelpCase::onDamageModeOff(CCNotification*) {}

bool KVHelpCase::offerLesson(KVLessonMoment& moment, std::function<void()> shown) {
    if (!KVGameSetup::getInstance()->solo) return false;
    KVChatterLesson lesson;
    lesson.chatter = getChatterName();
    lesson.due = moment.test();
    lesson.shown = std::move(shown);
    KVChatterManager::getInstance()->offerLesson(std::move(lesson));
    return true;
}
