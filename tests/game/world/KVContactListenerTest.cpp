#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVPhysWorld.h"

using worldtest::PostRecorder;

namespace {

// A pawn with a side and a death flag, whose body is made by the pawn code itself: the solid
// circle and the small fall probe inside it.
class SidedPawn : public KVPawn {
public:
    SidedPawn(bool enemy, bool deathAnnounced) {
        m_enemy = enemy;
        m_deathAnnounced = deathAnnounced;
    }
    bool placeBody(float x) {
        setRadius(16.0f); // half a metre
        positionX = x;
        positionY = 0.0f;
        return createBody();
    }
};

TEST(KVContactListenerTest, APlayerPawnBlinksOnceWhenItPartsFromAnEnemyPawn) {
    struct Case {
        bool enemyA, enemyB, deathAnnounced;
        float apart;      // metres between the centres: 0.9 the bodies touch, 0.2 the probes too
        int blinkingPawn; // 0 none, 1 the first, 2 the second
    };
    const Case cases[] = {
        {false, true, false, 0.9f, 1},  {true, false, false, 0.9f, 2}, {false, true, false, 0.2f, 1},
        {false, false, false, 0.9f, 0}, {true, true, false, 0.9f, 0},  {false, true, true, 0.9f, 0},
    };
    kvengine::CCAutoreleasePoolStack::getInstance().push();
    KVPhysWorld* physics = KVPhysWorld::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enemies " << c.enemyA << c.enemyB << " dead "
                                          << c.deathAnnounced << " apart " << c.apart);
        physics->createWorld();
        b2World* world = physics->getWorld();
        auto* first = new SidedPawn(c.enemyA, !c.enemyA && c.deathAnnounced);
        auto* second = new SidedPawn(c.enemyB, !c.enemyB && c.deathAnnounced);
        ASSERT_TRUE(first->init());
        ASSERT_TRUE(second->init());
        ASSERT_TRUE(first->placeBody(0.0f));
        ASSERT_TRUE(second->placeBody(c.apart));
        auto* blinks = new PostRecorder(EVENT_KELVO_BLINKS);
        // Touching from the first step on: meeting is no parting.
        physics->update(1.0f / 60.0f);
        ASSERT_TRUE(first->getBody()->GetContactList() != nullptr) << "the pawns never touched";
        physics->update(1.0f / 60.0f);
        EXPECT_TRUE(blinks->objects.empty());

        // Pulled apart: the contacts end inside the next step and the post follows it.
        first->getBody()->SetTransform(b2Vec2(-5.0f, 0.0f), 0.0f);
        second->getBody()->SetTransform(b2Vec2(5.0f, 0.0f), 0.0f);
        physics->update(1.0f / 60.0f);
        physics->update(1.0f / 60.0f);
        if (c.blinkingPawn == 0) {
            EXPECT_TRUE(blinks->objects.empty());
        } else {
            ASSERT_EQ(blinks->objects.size(), 1u);
            EXPECT_EQ(blinks->objects[0], c.blinkingPawn == 1 ? first : second);
        }
        blinks->release();
        // Releasing the pawns destroys their bodies, and nothing hears of those ends.
        first->release();
        second->release();
        EXPECT_EQ(world->GetBodyCount(), 0);
    }
    physics->release();
    kvengine::CCAutoreleasePoolStack::getInstance().pop();
}

} // namespace
