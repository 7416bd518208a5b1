/*
 * Keeps lessons waiting to show in a vector, with a lesson that was cut short at the front. `add`
 * merges lessons by dialogue name, `putFront` puts a cut lesson back in front, `dropPassed`
 * removes those whose `due()` is false, and `takeFirst` pops the front entry. An entry that leaves
 * any other way has its page watch removed from the notification centre. `takeFirst` hands the
 * entry over with its watch still running.
 */
#include "game/chatter/KVChatterLessonLine.h"

#include <cstddef>
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/chatter/KVChatterPageActions.h"

// The destructor stops each watch still waiting, without the log line that `clear` writes.
KVChatterLessonLine::~KVChatterLessonLine() {
    for (KVChatterWaitingLesson& lesson : m_lessons)
        if (lesson.pageActions != nullptr)
            kvengine::CCNotificationCenter::getInstance()->removeObserver(lesson.pageActions);
}

void KVChatterLessonLine::add(KVChatterLesson lesson) {
    for (KVChatterWaitingLesson& waiting : m_lessons) {
        // Lessons match by dialogue name, and only the first match is merged.
        if (waiting.lesson.chatter != lesson.chatter) continue;
        waiting.lesson.due = std::move(lesson.due);
        // A cut lesson keeps its own "shown", which is already spent, since a showing is counted
        // once.
        if (!waiting.cut) waiting.lesson.shown = std::move(lesson.shown);
        return;
    }
    KVChatterWaitingLesson waiting;
    waiting.lesson = std::move(lesson);
    m_lessons.push_back(std::move(waiting));
}

void KVChatterLessonLine::putFront(KVChatterWaitingLesson cut) {
    for (size_t i = 0; i < m_lessons.size(); ++i) {
        if (m_lessons[i].lesson.chatter != cut.lesson.chatter) continue;
        // Offered again while it showed: the newer moment is the one that lasts.
        if (m_lessons[i].lesson.due) cut.lesson.due = std::move(m_lessons[i].lesson.due);
        if (m_lessons[i].pageActions != nullptr)
            kvengine::CCNotificationCenter::getInstance()->removeObserver(m_lessons[i].pageActions);
        // Only the earlier entry's watch is stopped. The cut entry's own watch stays on.
        m_lessons.erase(m_lessons.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    m_lessons.insert(m_lessons.begin(), std::move(cut));
}

void KVChatterLessonLine::dropWaiting(KVChatterWaitingLesson& lesson, const char* why) {
    kvengine::logDebugMessage("chatter: the lesson \"%s\" is dropped %s: %s", lesson.lesson.chatter.c_str(),
                              lesson.cut ? "unfinished" : "unshown", why);
    if (lesson.pageActions != nullptr)
        kvengine::CCNotificationCenter::getInstance()->removeObserver(lesson.pageActions);
    lesson.pageActions.reset();
}

bool KVChatterLessonLine::dropPassed() {
    // The index advances only past kept entries, because erasing one shifts the next into slot i.
    for (size_t i = 0; i < m_lessons.size();) {
        if (m_lessons[i].lesson.isDue()) {
            ++i;
            continue;
        }
        dropWaiting(m_lessons[i], "its moment has passed");
        m_lessons.erase(m_lessons.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !m_lessons.empty();
}

KVChatterWaitingLesson KVChatterLessonLine::takeFirst() {
    // An empty line gives a default entry: empty dialogue, page 1, not cut, no watch.
    if (m_lessons.empty()) return KVChatterWaitingLesson{};
    KVChatterWaitingLesson first = std::move(m_lessons.front());
    m_lessons.erase(m_lessons.begin());
    return first;
}

void KVChatterLessonLine::clear(const char* why) {
    for (KVChatterWaitingLesson& lesson : m_lessons)
        dropWaiting(lesson, why);
    m_lessons.clear();
}

std::vector<std::string> KVChatterLessonLine::names() const {
    std::vector<std::string> names;
    for (const KVChatterWaitingLesson& lesson : m_lessons)
        if (lesson.lesson.isDue()) names.push_back(lesson.lesson.chatter);
    return names;
}
