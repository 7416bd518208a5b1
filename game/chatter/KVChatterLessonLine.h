#pragma once

#include <functional>
#include <string>
#include <vector>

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

/// The lessons offered while they could not show, in the order they came. A lesson offered again
/// while it waits (the same dialogue) keeps its place and takes the newer moment and count.
class KVChatterLessonLine {
public:
    void add(KVChatterLesson lesson);
    /// Drops the lessons whose moment has passed, each with a log line; true when one is left.
    bool dropPassed();
    /// The first lesson, taken off the line; one with no dialogue when the line is empty.
    KVChatterLesson takeFirst();
    /// Drops every lesson, each with a log line saying `why`.
    void clear(const char* why);

    bool isEmpty() const { return m_lessons.empty(); }
    /// The dialogues waiting whose moment lasts, first first.
    std::vector<std::string> names() const;

private:
    std::vector<KVChatterLesson> m_lessons;
};
