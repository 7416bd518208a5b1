#include "game/chatter/KVChatterLessonLine.h"

#include <cstddef>
#include <utility>

#include "engine/base/CCLog.h"

void KVChatterLessonLine::add(KVChatterLesson lesson) {
    for (KVChatterLesson& waiting : m_lessons) {
        if (waiting.chatter != lesson.chatter) continue;
        waiting = std::move(lesson);
        return;
    }
    m_lessons.push_back(std::move(lesson));
}

bool KVChatterLessonLine::dropPassed() {
    for (size_t i = 0; i < m_lessons.size();) {
        if (m_lessons[i].isDue()) {
            ++i;
            continue;
        }
        kvengine::logDebugMessage("chatter: the lesson \"%s\" is dropped unshown: its moment has passed",
                                  m_lessons[i].chatter.c_str());
        m_lessons.erase(m_lessons.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !m_lessons.empty();
}

KVChatterLesson KVChatterLessonLine::takeFirst() {
    if (m_lessons.empty()) return KVChatterLesson{};
    KVChatterLesson first = std::move(m_lessons.front());
    m_lessons.erase(m_lessons.begin());
    return first;
}

void KVChatterLessonLine::clear(const char* why) {
    for (const KVChatterLesson& lesson : m_lessons)
        kvengine::logDebugMessage("chatter: the lesson \"%s\" is dropped unshown: %s", lesson.chatter.c_str(),
                                  why);
    m_lessons.clear();
}

std::vector<std::string> KVChatterLessonLine::names() const {
    std::vector<std::string> names;
    for (const KVChatterLesson& lesson : m_lessons)
        if (lesson.isDue()) names.push_back(lesson.chatter);
    return names;
}
