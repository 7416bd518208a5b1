/*
 * Drives the hit and puff effect views against a FakeHost that hands out one running sheet node
 * and records removal requests, with the sprite frame cache filled from a texture-less plist built
 * in memory. SetUp pushes an autorelease pool, loads those frames and creates the host and an
 * EffectViewTrace. TearDown undoes this and purges the shared action manager and frame cache, so
 * no test sees another's actions or frames. Each test creates a model, keeps and retains it, and
 * initialises its view against the host. It then advances time with run() or posts notifications
 * by hand. Results are read from the trace's recorded posts, the host's lists and the frame the
 * sprite shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCAnimate.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/files/CCPlistReader.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVCrab.h"
#include "game/pawns/KVPawn.h"
#include "game/views/KVHit.h"
#include "game/views/KVHitV.h"
#include "game/views/KVPuff.h"
#include "game/views/KVPuffV.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCSpriteFrameCache;

namespace {

// One frame at 60 per second; run() and the tests' direct update calls step by this much.
constexpr float kEffectViewFrame = 1.0f / 60.0f;

/// Texture-less frames named like the effect sheet's, each at its own place in the sheet so the
/// shown frame tells which one it is.
std::string effectSheet() {
    // Body of the frames dictionary, one entry appended per frame in order.
    std::string frames;
    // Left edge of the next frame. Every entry is 4 wide, so stepping by 4 keeps the rectangles
    // apart: combo_hit_01 sits at 0, hit_enemy_01 at 4, and the twenty-fifth and last frame,
    // puff_enemy_06, at 96.
    int x = 0;
    auto add = [&](const std::string& name) {
        frames += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                  ",0},{4,4}}</string></dict>";
        x += 4;
    };
    add("combo_hit_01.png");
    char name[64];
    for (const char* stem : {"hit_enemy", "hit_kelvo", "hit_heal"})
        for (int i = 1; i <= 4; ++i) {
            // "%.2d" pads the number to two digits, so stem hit_heal with i = 3 gives
            // "hit_heal_03.png"; the 64-byte buffer holds the longest name with room to spare.
            std::snprintf(name, sizeof name, "%s_%.2d.png", stem, i);
            add(name);
        }
    for (const char* stem : {"puff_kelvo", "puff_enemy"})
        for (int i = 1; i <= 6; ++i) {
            std::snprintf(name, sizeof name, "%s_%.2d.png", stem, i);
            add(name);
        }
    // The frames sit under "frames" beside a metadata dictionary declaring format 1, and SetUp
    // hands the whole dictionary to the frame cache.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";
}

/// The layer as the views see it: a running sheet node under the effect sheet's name, and a list
/// of the views that asked to leave.
class FakeHost : public kvengine::CCObject, public KVActorViewHost {
public:
    // The sheet is retained so it outlives any autorelease pool, and entered so it is running when
    // views add sprites to it; the destructor undoes both in reverse order.
    FakeHost() {
        sheet = kvengine::CCNode::create();
        sheet->retain();
        sheet->onEnter();
    }
    ~FakeHost() override {
        sheet->onExit();
        sheet->release();
    }
    // The host hands out itself as its object.
    kvengine::CCObject* viewHostObject() override { return this; }
    // Only records the view; nothing is detached here, so the tests check the view's own state
    // separately.
    void removeActorView(KVActorV* view) override { removed.push_back(view); }
    // Every name asked for is kept in asked; with withSheet cleared it returns null, which the
    // no-sheet test relies on to make the views give up.
    kvengine::CCNode* viewSheet(const std::string& name) override {
        asked.push_back(name);
        return withSheet ? sheet : nullptr;
    }

    kvengine::CCNode* sheet = nullptr;
    bool withSheet = true;
    std::vector<std::string> asked;
    std::vector<KVActorV*> removed;
};

/// Records the names of the posts it hears, with their objects.
class EffectViewTrace : public kvengine::CCObject {
public:
    // A null object filter means posts from any sender are recorded, in the order heard.
    EffectViewTrace() {
        for (kvengine::CCString* name : {EVENT_NEW_ACTOR, EVENT_MIDDLE_PUFF, EVENT_REMOVE_ACTOR})
            CCNotificationCenter::getInstance()->addObserver(
                this, notification_selector(EffectViewTrace::heard), name, nullptr);
    }
    // TearDown calls this before releasing the trace, so the center stops calling heard on it.
    void stop() { CCNotificationCenter::getInstance()->removeObserver(this, nullptr); }
    // posts and objects grow together, so one index pairs a name with its object.
    void heard(CCNotification* notification) {
        posts.push_back(notification->getName()->c_str());
        objects.push_back(notification->getObject());
    }
    // A post counts only if both the name and the exact object pointer match, so the same post
    // about another model is not counted.
    int count(const std::string& name, kvengine::CCObject* object) const {
        int n = 0;
        for (size_t i = 0; i < posts.size(); ++i)
            n += posts[i] == name && objects[i] == object ? 1 : 0;
        return n;
    }
    std::vector<std::string> posts;
    std::vector<kvengine::CCObject*> objects;
};

class KVEffectViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pushed first and popped last in TearDown, so objects autoreleased during the test are
        // freed when it ends.
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        const std::string sheet = effectSheet();
        auto* parsed =
            kvengine::dictionaryWithContentsOfData(sheet.data(), static_cast<unsigned>(sheet.size()));
        // A failed parse stops SetUp here, before the host and trace exist.
        ASSERT_NE(parsed, nullptr);
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(parsed, nullptr);
        host = new FakeHost();
        trace = new EffectViewTrace();
    }
    // Kept objects are released first, while the host and trace they may refer to still exist.
    // Then the trace stops listening, and the purges drop any actions and frames the test left
    // behind.
    void TearDown() override {
        for (kvengine::CCObject* object : owned)
            object->release();
        trace->stop();
        trace->release();
        host->release();
        kvengine::CCActionManager::purgeInstance();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        kvengine::CCAutoreleasePoolStack::getInstance().pop();
    }

    // Adds one release at TearDown. Objects from new already hold that reference; objects from
    // create are retained by the tests to match it.
    template <typename T> T* keep(T* object) {
        owned.push_back(object);
        return object;
    }
    // Positions are in the pawn's own units, and the views place sprites at 32 points per unit, so
    // (2, 3) shows at (64, 96).
    KVPawn* pawnAt(float x, float y, bool enemy, bool crab = false) {
        KVPawn* pawn = crab ? new KVCrab() : new KVPawn();
        pawn->setEnemy(enemy);
        pawn->positionX = x;
        pawn->positionY = y;
        return keep(pawn);
    }
    // EXPECT rather than ASSERT, so a failed init is reported while the view is still returned and
    // released at TearDown.
    KVHitV* hitView(KVHit* hit) {
        auto* view = keep(new KVHitV());
        EXPECT_TRUE(view->initWithActor(hit, host));
        return view;
    }
    KVPuffV* puffView(KVPuff* puff) {
        auto* view = keep(new KVPuffV());
        EXPECT_TRUE(view->initWithActor(puff, host));
        return view;
    }
    /// Steps the actions by whole frames for about `seconds`.
    static void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kEffectViewFrame)
            kvengine::CCActionManager::getInstance()->update(kEffectViewFrame);
    }
    // Tries the candidates in list order and returns the first one the sprite displays, or "?"
    // when none does.
    static std::string shownFrame(KVActorV* view) {
        auto* sprite = static_cast<kvengine::CCSprite*>(view->getSprite());
        for (const char* name : shownCandidates())
            if (sprite->isFrameDisplayed(CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name)))
                return name;
        return "?";
    }
    // Only the frames the tests assert on; any other displayed frame reads as "?".
    static std::vector<const char*> shownCandidates() {
        return {"combo_hit_01.png",  "hit_enemy_04.png",  "hit_kelvo_04.png",
                "hit_heal_04.png",   "puff_kelvo_01.png", "puff_kelvo_03.png",
                "puff_kelvo_06.png", "puff_enemy_03.png", "puff_enemy_06.png"};
    }

    FakeHost* host = nullptr;
    EffectViewTrace* trace = nullptr;
    std::vector<kvengine::CCObject*> owned;
};

TEST_F(KVEffectViewTest, AHitFlashesTheFramesOfItsKindAndSideThenLeaves) {
    // A hit on a non-enemy pawn ends on hit_enemy_04 and a hit on an enemy ends on hit_kelvo_04.
    // Healing ends on hit_heal_04 for either side and lasts 0.52 s instead of 0.28 s.
    struct Case {
        bool enemy;
        int kind;
        const char* lastFrame;
        float seconds; // length of the flash
    } cases[] = {
        {false, KVHit::Damage, "hit_enemy_04.png", 0.28f},
        {true, KVHit::Damage, "hit_kelvo_04.png", 0.28f},
        {false, KVHit::Healing, "hit_heal_04.png", 0.52f},
        {true, KVHit::Healing, "hit_heal_04.png", 0.52f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enemy ? "enemy" : "player") + " kind " + std::to_string(c.kind));
        KVPawn* pawn = pawnAt(2.0f, 3.0f, c.enemy);
        KVHit* hit = keep(KVHit::create(pawn, c.kind));
        // This retain matches the release that keep adds.
        hit->retain();
        KVHitV* view = hitView(hit);
        EXPECT_NEAR(view->getFlash()->getDuration(), c.seconds, 1e-4f);
        // The sprite goes straight onto the host's sheet at the pawn's place: (2, 3) times 32
        // gives (64, 96).
        EXPECT_EQ(view->getSprite()->getParent(), host->sheet);
        EXPECT_FLOAT_EQ(view->getSprite()->getPosition().x, 64.0f);
        EXPECT_FLOAT_EQ(view->getSprite()->getPosition().y, 96.0f);

        // 0.05 s before its end the flash must still be running. The next 0.1 s crosses the end,
        // which must post exactly one removal for the hit.
        run(c.seconds - 0.05f);
        EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", hit), 0) << "ended early";
        run(0.1f);
        EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", hit), 1);
        EXPECT_EQ(shownFrame(view), c.lastFrame);
        // At the end the sprite is off the sheet and the view is no longer attached.
        EXPECT_EQ(view->getSprite()->getParent(), nullptr);
        EXPECT_FALSE(view->isAttached());
    }
    // One removal request reaches the host per case, four in all.
    EXPECT_EQ(host->removed.size(), 4u);
}

TEST_F(KVEffectViewTest, TwoHitsOnOnePawnFlashIndependentlyAndFollowItUntilItIsRemoved) {
    KVPawn* pawn = pawnAt(1.0f, 1.0f, true);
    KVHit* first = keep(KVHit::create(pawn, KVHit::Damage));
    first->retain();
    KVHit* second = keep(KVHit::create(pawn, KVHit::Damage));
    second->retain();
    KVHitV* a = hitView(first);
    KVHitV* b = hitView(second);
    // Each view builds its own sprite, so the two flashes share no sprite state.
    EXPECT_NE(a->getSprite(), b->getSprite());

    // Moving the pawn from x 1 to x 2 and updating each view puts both sprites at 2 × 32 = 64.
    pawn->positionX = 2.0f;
    a->update(kEffectViewFrame);
    b->update(kEffectViewFrame);
    EXPECT_FLOAT_EQ(a->getSprite()->getPosition().x, 64.0f);
    EXPECT_FLOAT_EQ(b->getSprite()->getPosition().x, 64.0f);

    // The pawn leaves: both flashes stay where it was last seen, whatever its fields say later.
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, pawn);
    // The posted removal clears the hit's pawn, so the next update has nothing to follow and x
    // stays 64 while the pawn says 9.
    EXPECT_EQ(first->getPawn(), nullptr);
    pawn->positionX = 9.0f;
    a->update(kEffectViewFrame);
    EXPECT_FLOAT_EQ(a->getSprite()->getPosition().x, 64.0f);

    // 0.35 s outlasts the 0.28 s damage flash, so each hit posts its own removal exactly once.
    run(0.35f);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", first), 1);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", second), 1);
}

TEST_F(KVEffectViewTest, APuffIsSizedAndPlacedByItsPawn) {
    // Only the non-enemy pawn counts as a creature; its puff sits 25 points right of and 10 points
    // below the pawn's (64, 96). The crab's puff is scaled 2.0 and the other enemy's 1.3.
    struct Case {
        const char* what;
        bool enemy;
        bool crab;
        float scale;
        float x; // points, pawn at (2, 3) m
        float y;
        bool creature;
    } cases[] = {
        {"kelvo", false, false, 1.5f, 64.0f + 25.0f, 96.0f - 10.0f, true},
        {"crab", true, true, 2.0f, 64.0f, 96.0f, false},
        {"shrimp", true, false, 1.3f, 64.0f, 96.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVPawn* pawn = pawnAt(2.0f, 3.0f, c.enemy, c.crab);
        KVPuff* puff = keep(KVPuff::create(pawn));
        puff->retain();
        KVPuffV* view = puffView(puff);
        EXPECT_FLOAT_EQ(view->getSprite()->getScale(), c.scale);
        EXPECT_EQ(view->isCreature(), c.creature);
        EXPECT_EQ(view->getSprite()->getParent(), nullptr) << "hidden until the puff begins";
        // Only an EVENT_BEGIN_PUFF for the puff's own pawn puts the sprite on the sheet, at the
        // pawn's place.
        CCNotificationCenter::getInstance()->postNotification(EVENT_BEGIN_PUFF, pawn);
        EXPECT_EQ(view->getSprite()->getParent(), host->sheet);
        EXPECT_FLOAT_EQ(view->getSprite()->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(view->getSprite()->getPosition().y, c.y);
        // 0.7 s covers all six frames. The last frame shown depends on creature, and one removal
        // is posted for the puff.
        run(0.7f);
        EXPECT_EQ(shownFrame(view), c.creature ? "puff_kelvo_06.png" : "puff_enemy_06.png");
        EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", puff), 1);
    }
}

TEST_F(KVEffectViewTest, APuffWaitsForItsOwnPawnThenPostsTheMiddleAndTheEndInTime) {
    KVPawn* pawn = pawnAt(1.0f, 1.0f, true, true);
    KVPawn* other = pawnAt(4.0f, 1.0f, true, true);
    KVPuff* puff = keep(KVPuff::create(pawn));
    puff->retain();
    KVPuffV* view = puffView(puff);

    // A begin for another pawn must neither show this sprite nor, even a second later, post the
    // middle for this pawn.
    CCNotificationCenter::getInstance()->postNotification(EVENT_BEGIN_PUFF, other);
    EXPECT_EQ(view->getSprite()->getParent(), nullptr);
    run(1.0f);
    EXPECT_EQ(trace->count("EVENT_MIDDLE_PUFF", pawn), 0);

    CCNotificationCenter::getInstance()->postNotification(EVENT_BEGIN_PUFF, pawn);
    // 0.25 s after its own begin, the enemy frame 03 shows and no middle has been posted yet. By
    // 0.35 s the middle is posted once, but the puff has not ended.
    run(0.25f);
    EXPECT_EQ(trace->count("EVENT_MIDDLE_PUFF", pawn), 0);
    EXPECT_EQ(shownFrame(view), "puff_enemy_03.png");
    run(0.1f);
    EXPECT_EQ(trace->count("EVENT_MIDDLE_PUFF", pawn), 1);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", puff), 0);

    // The pawn is removed on the middle; the second half finishes where it was last seen.
    pawn->positionX = 3.0f;
    // Updated while the pawn is still present, the sprite follows it to 3 × 32 = 96. After the
    // removal, the move to 30 is not followed.
    view->update(kEffectViewFrame);
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, pawn);
    pawn->positionX = 30.0f;
    view->update(kEffectViewFrame);
    EXPECT_FLOAT_EQ(view->getSprite()->getPosition().x, 96.0f);
    // The second half then runs out and posts the puff's removal once, without a second middle;
    // the host was asked to remove only this view.
    run(0.35f);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", puff), 1);
    EXPECT_EQ(trace->count("EVENT_MIDDLE_PUFF", pawn), 1);
    EXPECT_EQ(host->removed, std::vector<KVActorV*>{view});
}

TEST_F(KVEffectViewTest, WithoutASheetTheEffectsEndAtOnceWithALogLine) {
    // With no sheet nothing can be shown. The hit posts its removal on its first update, and the
    // puff posts both its middle and its removal as soon as its begin arrives, so nothing waits on
    // an effect that cannot play.
    host->withSheet = false;
    std::vector<std::string> log;
    // The sink captures log by reference, so it is reset before the vector goes out of scope.
    kvengine::setDebugLogSink([&log](const std::string& line) { log.push_back(line); });
    KVPawn* pawn = pawnAt(1.0f, 1.0f, false);
    KVHit* hit = keep(KVHit::create(pawn, KVHit::Damage));
    hit->retain();
    KVHitV* hitV = hitView(hit);
    hitV->update(kEffectViewFrame);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", hit), 1);

    KVPuff* puff = keep(KVPuff::create(pawn));
    puff->retain();
    puffView(puff);
    CCNotificationCenter::getInstance()->postNotification(EVENT_BEGIN_PUFF, pawn);
    EXPECT_EQ(trace->count("EVENT_MIDDLE_PUFF", pawn), 1);
    EXPECT_EQ(trace->count("EVENT_REMOVE_ACTOR", puff), 1);
    kvengine::setDebugLogSink({});
    ASSERT_FALSE(log.empty());
    // The first logged line must contain the sheet name top_sfx_51_ss.
    EXPECT_NE(log.front().find("top_sfx_51_ss"), std::string::npos);
}

TEST_F(KVEffectViewTest, BadModelsAndPawnsAreRefused) {
    // Six refusals in all. Each create without a pawn returns null, and each view refuses a null
    // model or one of the wrong kind, since a pawn is neither a hit nor a puff. At least six log
    // lines are expected.
    std::vector<std::string> log;
    kvengine::setDebugLogSink([&log](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(KVHit::create(nullptr, KVHit::Damage), nullptr);
    EXPECT_EQ(KVPuff::create(nullptr), nullptr);
    KVPawn* pawn = pawnAt(1.0f, 1.0f, false);
    auto* hitV = keep(new KVHitV());
    auto* puffV = keep(new KVPuffV());
    EXPECT_FALSE(hitV->initWithActor(nullptr, host));
    EXPECT_FALSE(hitV->initWithActor(pawn, host));
    EXPECT_FALSE(puffV->initWithActor(pawn, host));
    EXPECT_FALSE(puffV->initWithActor(nullptr, host));
    kvengine::setDebugLogSink({});
    EXPECT_GE(log.size(), 6u);
}

} // namespace
