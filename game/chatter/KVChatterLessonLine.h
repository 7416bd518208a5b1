#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCRetained.h"

class KVChatterPageActions;

/// A lesson: a help dialogue that the tutorial offers at a moment of the play (a kelvo's targets
/// light up, the player missed three times...). See KVChatterManager::offerLesson.
struct KVChatterLesson {
    /// The dialogue.
    std::string chatter;
    /// Whether the moment it speaks of lasts; false once it has passed. Null: it lasts as long as
    /// the mission.
    std::function<bool()> due;
    /// Called once, as its first page shows: what counts it as shown. Never called for a lesson
    /// that does not show.
    std::function<void()> shown;

    bool isDue() const { return !due || due(); }
};

/// A lesson in line. One that was showing when another dialogue cut it short ("cut") takes up
/// again at the page it was on, and its pages' watch (what the player does that a page asks for)
/// is kept on while it waits; its "shown" is what is left of its count: nothing once its first
/// page has shown.
struct KVChatterWaitingLesson {
    KVChatterLesson lesson;
    bool cut = false;
    int page = 1;
    kvengine::CCRetained<KVChatterPageActions> pageActions;
};

/// The lessons offered while they could not show, in the order they came, a lesson cut short in
/// front. A lesson offered again while it waits (the same dialogue) keeps its place and takes the
/// newer moment; it takes the newer count too unless it was cut short: that one was shown already
/// and keeps its own (a showing is counted once). A lesson dropped stops its pages' watch.
class KVChatterLessonLine {
public:
    KVChatterLessonLine() = default;
    KVChatterLessonLine(const KVChatterLessonLine&) = delete;
    KVChatterLessonLine& operator=(const KVChatterLessonLine&) = delete;
    ~KVChatterLessonLine();

    void add(KVChatterLesson lesson);
    /// Puts a lesson cut short at the front of the line (an earlier entry of its dialogue goes).
    void putFront(KVChatterWaitingLesson cut);
    /// Drops the lessons whose moment has passed, each with a log line; true when one is left.
    bool dropPassed();
    /// The first lesson, taken off the line; one with no dialogue when the line is empty.
    KVChatterWaitingLesson takeFirst();
    /// Drops every lesson, each with a log line saying `why`.
    void clear(const char* why);

    bool isEmpty() const { return m_lessons.empty(); }
    /// The dialogues waiting whose moment lasts, first first.
    std::vector<std::string> names() const;

private:
    /// Logs why `lesson` is dropped and stops its watch.
    static void dropWaiting(KVChatterWaitingLesson& lesson, const char* why);

    std::vector<KVChatterWaitingLesson> m_lessons;
};
