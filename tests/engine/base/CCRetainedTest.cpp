#include <gtest/gtest.h>

#include "engine/base/CCRetained.h"

#include "engine/base/CCAutoreleasePoolStack.h"

#include <utility>
#include <vector>

using namespace kvengine;

namespace {

// Counts its destruction, so a test sees a reference too many or too few.
class Counted : public CCObject {
public:
    explicit Counted(int* deaths = nullptr) : m_deaths(deaths) {}
    ~Counted() override {
        if (m_deaths) ++*m_deaths;
    }
    bool initWith(int newValue, bool accept) {
        value = newValue;
        return accept;
    }
    int value = 0;

private:
    int* m_deaths;
};

TEST(RetainedTest, HoldsOneReferenceAcrossAssignmentsAndReleasesItAtTheEnd) {
    int deaths = 0;
    auto* first = new Counted(&deaths);
    auto* second = new Counted(&deaths);
    {
        CCRetained<Counted> held;
        EXPECT_EQ(held.get(), nullptr);
        held = first;
        EXPECT_EQ(first->retainCount(), 2u);
        held = first; // the same object again: still one reference, never freed on the way
        EXPECT_EQ(first->retainCount(), 2u);
        held = second;
        EXPECT_EQ(first->retainCount(), 1u);
        EXPECT_EQ(second->retainCount(), 2u);
        EXPECT_EQ(held->retainCount(), 2u);
        Counted* plain = held; // reads as a pointer
        EXPECT_EQ(plain, second);
        held = nullptr;
        EXPECT_EQ(second->retainCount(), 1u);
        held = second;
    }
    EXPECT_EQ(second->retainCount(), 1u);
    EXPECT_EQ(deaths, 0);
    first->release();
    second->release();
    EXPECT_EQ(deaths, 2);
}

// A local hold keeps its object through a body that drops the last other reference, and frees it
// when the body is left, by a return or by the end of the scope.
TEST(RetainedTest, ALocalHoldKeepsItsObjectUntilTheScopeIsLeft) {
    int deaths = 0;
    auto dropAndMaybeReturn = [&deaths](Counted* object, bool early) {
        const CCRetained<Counted> hold(object);
        object->release(); // the caller's reference: only the hold is left
        EXPECT_EQ(deaths, 0);
        if (early) return object->value;
        object->value += 1;
        return object->value;
    };
    for (const bool early : {true, false}) {
        deaths = 0;
        dropAndMaybeReturn(new Counted(&deaths), early);
        EXPECT_EQ(deaths, 1) << (early ? "left by an early return" : "left at the end");
    }
    const CCRetained<Counted> none(nullptr);
    EXPECT_EQ(none.get(), nullptr);
}

TEST(RetainedTest, AdoptTakesOverTheCreatorsReference) {
    int deaths = 0;
    {
        CCRetained<Counted> held;
        held.adopt(new Counted(&deaths));
        EXPECT_EQ(held->retainCount(), 1u);
        held.adopt(new Counted(&deaths)); // the first one goes
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(RetainedTest, TakeHandsTheReferenceToTheCallerAndHoldsNothing) {
    int deaths = 0;
    Counted* taken = nullptr;
    {
        CCRetained<Counted> held;
        EXPECT_EQ(held.take(), nullptr);
        held.adopt(new Counted(&deaths));
        taken = held.take();
        EXPECT_EQ(held.get(), nullptr);
        EXPECT_EQ(taken->retainCount(), 1u);
    }
    EXPECT_EQ(deaths, 0); // the holder's end released nothing
    taken->release();
    EXPECT_EQ(deaths, 1);
}

// Moves hand the one reference over, so a vector of holders keeps each object exactly once
// through growth, erasure and reassignment.
TEST(RetainedTest, AMoveHandsTheReferenceOverAndAVectorOfHoldersKeepsEachObjectOnce) {
    int deaths = 0;
    std::vector<Counted*> objects;
    {
        std::vector<CCRetained<Counted>> held;
        for (int i = 0; i < 20; ++i) { // enough to make the vector move its holders
            objects.push_back(new Counted(&deaths));
            held.emplace_back(objects.back());
            objects.back()->release();
        }
        for (Counted* object : objects)
            EXPECT_EQ(object->retainCount(), 1u);
        held.erase(held.begin());
        EXPECT_EQ(deaths, 1);
        CCRetained<Counted> moved(std::move(held.back()));
        EXPECT_EQ(held.back().get(), nullptr);
        EXPECT_EQ(moved->retainCount(), 1u);
        held.front() = std::move(moved); // releases what the front held
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(moved.get(), nullptr);
        EXPECT_EQ(held.front().get(), objects.back());
    }
    EXPECT_EQ(deaths, 20);
}

// An object whose only owner is the held member, and whose release clears that member again
// (as a node whose last owner lets go while being replaced): no double release.
class ClearsHolder : public CCObject {
public:
    explicit ClearsHolder(CCRetained<CCObject>* holder) : m_holder(holder) {}
    ~ClearsHolder() override { m_holder->reset(); }

private:
    CCRetained<CCObject>* m_holder;
};

TEST(RetainedTest, ReplacingTheLastReferenceIsSafeWhenTheOldObjectTouchesTheHolder) {
    CCRetained<CCObject> holder;
    auto* old = new ClearsHolder(&holder);
    holder = old;
    old->release();
    auto* fresh = new CCObject();
    holder = fresh; // the old object dies here and resets the holder
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(fresh->retainCount(), 1u);
    fresh->release();
}

TEST(RetainedTest, CreateAutoreleasesWhatInitAcceptsAndDeletesWhatItRefuses) {
    CCAutoreleasePoolStack::getInstance().push();
    Counted* made = ccCreate<Counted>(&Counted::initWith, 7, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);
    EXPECT_EQ(made->retainCount(), 1u); // owned by the pool only
    made->retain();
    EXPECT_EQ(ccCreate<Counted>(&Counted::initWith, 8, false), nullptr);
    Counted* byLambda = ccCreate<Counted>([](Counted* c) { return c->initWith(9, true); });
    ASSERT_NE(byLambda, nullptr);
    EXPECT_EQ(byLambda->value, 9);
    CCAutoreleasePoolStack::getInstance().pop();
    EXPECT_EQ(made->retainCount(), 1u); // the pool let its reference go
    made->release();
}

} // namespace
