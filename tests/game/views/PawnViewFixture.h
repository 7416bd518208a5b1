/*
 * Builds the shared world of the pawn-view tests. SetUp writes frame counts, computer stats and
 * English texts into the test data, registers texture-less sprite frames through FrameSet, creates
 * the physics world and pawn manager, and makes a TestLayer that answers the views' host
 * questions. Tests make pawns with enemy and views with viewOf, and the fixture keeps both in
 * lists it releases in TearDown. They drive time with step or seconds, which run physics, pawns,
 * views, puff views and actions in that order. PawnViewWithGLTest opens a drawing context before
 * all of this and closes it last.
 */
#pragma once

// Shared pieces of the pawn-view tests: texture-less frames named like the pawn and effect
// sheets, animation counts and texts written into the test resource tree, a layer stand-in with
// named sheets that makes the views of announced puffs, and a fixture with a real physics world.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCPlistReader.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/data/GameDataFixture.h"
#include "game/pawns/KVCrab.h"
#include "game/pawns/KVCrustacean.h"
#include "game/pawns/KVCrustaceanV.h"
#include "game/pawns/PawnTestSupport.h"
#include "game/views/KVPuff.h"
#include "game/views/KVPuffV.h"
#include "game/views/KVViewText.h"
#include "game/world/KVPhysWorld.h"
#include "support/GLTestContext.h"
#include "support/Required.h"

namespace viewtest {

// One game frame at 60 frames per second; step advances everything by this amount, and seconds
// turns a duration into a count of these frames.
constexpr float kFrame = 1.0f / 60.0f;

/// Frame counts of the test animation sets.
inline const char* animSettings() {
    // The crab and hermit counts for idle, throw and hit (6, 4, 4) match the numbered frames
    // addCrustaceanFrames registers for those sprites.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>crab</key><dict><key>idle</key><string>6</string><key>throw</key><string>4</string><key>hit</key><string>4</string>
<key>ko</key><string>6</string><key>victory</key><string>6</string><key>impulse</key><string>4</string>
<key>aoe</key><string>4</string></dict>
<key>hermit</key><dict><key>idle</key><string>6</string><key>throw</key><string>4</string><key>hit</key><string>4</string>
<key>ko</key><string>6</string><key>victory</key><string>6</string><key>impulse</key><string>4</string>
<key>aoe</key><string>4</string><key>attack_begin</key><string>3</string><key>attack_end</key><string>2</string></dict>
<key>crustacean</key><dict><key>idle</key><string>6</string><key>throw</key><string>4</string><key>hit</key><string>4</string>
<key>ko</key><string>6</string><key>impulse</key><string>4</string><key>aoe</key><string>4</string></dict>
<key>kelvo</key><dict><key>idle</key><string>6</string><key>stretch</key><string>8</string>
<key>stretch_idle</key><string>4</string><key>stretch_release</key><string>5</string><key>launched</key><string>4</string>
<key>hit</key><string>4</string><key>hit_healed</key><string>4</string><key>wait</key><string>8</string>
<key>victory</key><string>8</string><key>ko</key><string>6</string><key>fall</key><string>6</string>
<key>anchor</key><string>4</string><key>aoe_start</key><string>32</string><key>aoe_end</key><string>2</string>
<key>shoot_start</key><string>2</string><key>shoot_middle</key><string>2</string><key>shoot_end</key><string>2</string></dict>
</dict></plist>
)";
}

/// Computer stats: "crab" has every frame and an area attack; "hermit" shoots; "bare" (class
/// KVCrustacean) has only idle, throw and hit frames.
inline const char* aiStats() {
    // The ghost entry has no SP, move power or density and reuses the crab sheet name.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>crab</key><dict><key>HP</key><string>100</string><key>SP</key><string>100</string><key>Radius</key><string>16</string>
<key>Move Power</key><string>20</string><key>Weight Density</key><string>1</string><key>DMG Melee</key><string>10</string>
<key>hasAOEAttack</key><string>YES</string><key>sprite_name</key><string>crab</string>
<key>spritesheet_name</key><string>crab_ss</string><key>Voice</key><string>Crab</string></dict>
<key>hermit</key><dict><key>HP</key><string>100</string><key>SP</key><string>100</string><key>Radius</key><string>16</string>
<key>Move Power</key><string>20</string><key>Weight Density</key><string>1</string>
<key>hasDistanceAttack</key><string>YES</string><key>sprite_name</key><string>hermit</string>
<key>spritesheet_name</key><string>hermit_ss</string></dict>
<key>bare</key><dict><key>HP</key><string>100</string><key>SP</key><string>100</string><key>Radius</key><string>16</string>
<key>Move Power</key><string>20</string><key>Weight Density</key><string>1</string>
<key>sprite_name</key><string>bare</string><key>spritesheet_name</key><string>bare_ss</string></dict>
<key>ghost</key><dict><key>HP</key><string>100</string><key>Radius</key><string>16</string>
<key>sprite_name</key><string>ghost</string><key>spritesheet_name</key><string>crab_ss</string></dict>
</dict></plist>
)";
}

/// English texts of the views, as the content tables hold them.
inline std::u16string englishTexts() {
    // Starts with the UTF-16 byte order mark; SetUp writes these code units out as raw bytes, two
    // per character.
    return u"\xFEFF\"On touched pawn\" = \"%d/%d HP\";\n\"Injured pawn\" = \"-%d\";\n"
           u"\"Healed pawn\" = \"+%d (%d/%d)\";\n";
}

/// Texture-less frames, each at its own place so the shown frame tells which one it is; 8 x 6
/// unless a size is given.
class FrameSet {
public:
    // Each frame sits at x = m_x on row 0, and m_x then grows by its width, so frames never
    // overlap: a default frame followed by a 24 x 20 one gives {{0,0},{8,6}} and then
    // {{8,0},{24,20}}.
    void add(const std::string& name, int wide = 8, int high = 6) {
        const std::string size = "{" + std::to_string(wide) + "," + std::to_string(high) + "}";
        m_frames += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(m_x) + ",0}," +
                    size + "}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>" +
                    size + "</string></dict>";
        m_x += wide;
    }
    // Numbers are zero-padded to two digits, so ("crab_idle", 1, 6) adds crab_idle_01.png through
    // crab_idle_06.png; when first is above last nothing is added.
    void addNumbered(const std::string& stem, int first, int last) {
        char name[96];
        for (int i = first; i <= last; ++i) {
            std::snprintf(name, sizeof name, "%s_%.2d.png", stem.c_str(), i);
            add(name);
        }
    }
    // Wraps the collected entries in a format-1 frames plist, parses it in memory and adds every
    // frame to the shared frame cache with no texture; it returns false only when parsing fails,
    // and SetUp turns that into a failed assertion.
    [[nodiscard]] bool load() const {
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>" +
            m_frames +
            "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
            "</dict></plist>\n";
        auto* parsed =
            kvengine::dictionaryWithContentsOfData(text.data(), static_cast<unsigned>(text.size()));
        if (parsed == nullptr) return false;
        kvengine::CCSpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(parsed, nullptr);
        return true;
    }

private:
    // The accumulated key and dict entries, one per frame.
    std::string m_frames;
    // Next free x offset along the single row.
    int m_x = 0;
};

// Frames any pawn-view test may show: markers, gauges, panels, figure splashes, spawn and puff
// animations.
inline void addSharedFrames(FrameSet& frames) {
    for (const char* name : {"PlayingChar_CircleGrey.png", "PlayingChar_Circle.png", "PlayingChar_Bubble.png",
                             "target_enemy.png", "HP_GaugeSmall_GreenFill.png", "HP_GaugeSmall_RedFill.png",
                             "HP_GaugeSmall_Stroke.png", "Kv_EncartHP_bleu.png", "combo_hit_01.png",
                             "spikyshell.png", "NinjaLog.png"})
        frames.add(name);
    // The figures' splashes and panel at the sizes of the game's drawings: the stacking of the
    // figures rests on them.
    frames.add("KV_DommageBulleBlanche1.png", 24, 20);
    frames.add("KV_DommageBulleBlanche2.png", 24, 20);
    frames.add("Kv_EncartHP_Vert.png", 40, 14);
    frames.addNumbered("spawn_pawn", 1, 13);
    frames.addNumbered("puff_enemy", 1, 6);
    frames.addNumbered("puff_kelvo", 1, 6);
    frames.addNumbered("puff_dirt", 1, 6);
}

// Always registers idle 1-6, throw 1-4 and hit 1-4; only a full set also gets ko, victory, impulse
// and attack frames 1 to attack, so bare ends up with just the three basic sets.
inline void addCrustaceanFrames(FrameSet& frames, const std::string& sprite, bool full, int attack) {
    frames.addNumbered(sprite + "_idle", 1, 6);
    frames.addNumbered(sprite + "_throw", 1, 4);
    frames.addNumbered(sprite + "_hit", 1, 4);
    if (!full) return;
    frames.addNumbered(sprite + "_ko", 1, 6);
    frames.addNumbered(sprite + "_victory", 1, 6);
    frames.addNumbered(sprite + "_impulse", 1, 4);
    frames.addNumbered(sprite + "_attack", 1, attack);
}

/// The gameplay layer as the views see it: a running node with named sheets (each a running
/// child node); it keeps the views of the puffs that announce themselves and lists the views
/// that asked to leave.
class TestLayer : public kvengine::CCNode, public KVActorViewHost {
public:
    CC_DECLARE_CLASS_NAME(TestLayer, kvengine::CCNode)

    static TestLayer* make() {
        // Each named sheet is an empty child stored by name so viewSheet can hand it out; onEnter
        // is called by hand because the layer is never added to a running scene.
        auto* layer = new TestLayer();
        for (const char* name : {"low_sfx_88_ss", "top_sfx_51_ss", "low_sfx_51_ss", "crab_ss", "hermit_ss",
                                 "bare_ss", "steev_ss", "straw_hat_ss"}) {
            kvengine::CCNode* sheet = kvengine::CCNode::create();
            layer->addChild(sheet);
            layer->sheets[name] = sheet;
        }
        layer->onEnter();
        // From here on every new-actor announcement reaches onNewActor; close removes this
        // observer before the layer is released.
        kvengine::CCNotificationCenter::getInstance()->addObserver(
            layer, notification_selector(TestLayer::onNewActor), EVENT_NEW_ACTOR);
        return layer;
    }
    // Undoes make: it stops observing first so no puff arrives during cleanup, releases the puff
    // views and puffs it retained, then leaves the running state.
    void close() {
        kvengine::CCNotificationCenter::getInstance()->removeObserver(this);
        for (KVActorV* view : puffViews)
            view->release();
        for (KVActor* puff : puffs)
            puff->release();
        puffViews.clear();
        puffs.clear();
        onExit();
    }

    kvengine::CCObject* viewHostObject() override { return this; }
    // Only records the view and does not release it; ownership stays with the fixture's views list
    // or with puffViews.
    void removeActorView(KVActorV* view) override { removed.push_back(view); }
    kvengine::CCNode* viewSheet(const std::string& name) override {
        auto found = sheets.find(name);
        // An unknown sheet name gives null.
        return found != sheets.end() ? found->second : nullptr;
    }
    // Both host answers are plain flags that a test sets directly.
    bool showsPawnSpawnEffect() override { return spawnEffect; }
    bool isCameraZoomedOutManually() override { return zoomedOut; }

    // Ignores announcements whose object is not a KVPuff; for a puff it retains the model and
    // binds a new KVPuffV to this layer, and close releases both.
    void onNewActor(kvengine::CCNotification* notification) {
        auto* puff = dynamic_cast<KVPuff*>(notification->getObject());
        if (puff == nullptr) return;
        puff->retain();
        puffs.push_back(puff);
        auto* view = new KVPuffV();
        EXPECT_TRUE(view->initWithActor(puff, this));
        puffViews.push_back(view);
    }
    // Puff views are not in the fixture's views list, so step calls this to advance them each
    // frame.
    void updatePuffs(float dt) {
        for (KVActorV* view : puffViews)
            view->update(dt);
    }

    // Sheet nodes by name, owned as children of the layer.
    std::map<std::string, kvengine::CCNode*> sheets;
    // Views handed to removeActorView, in order; they are not retained here.
    std::vector<KVActorV*> removed;
    std::vector<KVActor*> puffs;
    std::vector<KVActorV*> puffViews;
    bool spawnEffect = false;
    bool zoomedOut = false;
};

// Owns the physics world, the layer, the pawns and the views of one test, and releases them in
// TearDown.
class PawnViewTest : public kvtest::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The data files are replaced before any pawn reads them, so stats and animation counts
        // come from the strings above.
        kvtest::replaceDataFile("animSettings.plist", animSettings());
        kvtest::replaceDataFile("kelvoStatsAI.plist", aiStats());
        const std::u16string english = englishTexts();
        kvtest::writeScrambled(
            kvtest::gameDataPaths().resources + "/English.lproj/localizable.strings",
            std::string(reinterpret_cast<const char*>(english.data()), english.size() * 2));
        // Crab gets four attack frames, hermit five and bare only the basic sets; addExtraFrames
        // lets a subclass add its own before the single load.
        FrameSet frames;
        addSharedFrames(frames);
        addCrustaceanFrames(frames, "crab", true, 4);
        addCrustaceanFrames(frames, "hermit", true, 5);
        addCrustaceanFrames(frames, "bare", false, 0);
        addExtraFrames(frames);
        ASSERT_TRUE(frames.load());
        physics = KVPhysWorld::getInstance();
        physics->createWorld();
        physics->setFixedTimeStep(true);
        // Creates the pawn manager singleton now; TearDown releases it only if it still exists.
        KVPawnManager::getInstance();
        layer = TestLayer::make();
    }
    void TearDown() override {
        // Traces go first, and the shutdown event is posted while pawns, views and layer still
        // exist. The layer then stops observing and drops its puffs, fixture views and pawns are
        // released, and only after that is the physics world destroyed. The action and frame
        // caches are purged last.
        TearDownTraces();
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
        layer->close();
        for (KVPawnV* view : views)
            view->release();
        views.clear();
        for (KVPawn* pawn : pawns)
            pawn->release();
        pawns.clear();
        layer->release();
        physics->destroyWorld();
        physics->release();
        if (KVPawnManager* manager = KVPawnManager::existingInstance()) manager->release();
        kvengine::CCActionManager::purgeInstance();
        kvengine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        GameDataTest::TearDown();
    }
    /// More frames for a test file's own sprite sets.
    virtual void addExtraFrames(FrameSet& frames) { (void)frames; }

    /// A computer pawn of class P with the test stats entry `entry`, at (x, y) metres.
    template <class P> P* enemy(const char* entry, float x = 3.0f, float y = 3.0f) {
        // The entry name is passed as a CCString and released right after initAt; a failed init is
        // reported, but the pawn is still kept and returned.
        auto* pawn = new P();
        auto* name = new kvengine::CCString(entry);
        EXPECT_TRUE(pawn->initAt(x, y, nullptr, name));
        name->release();
        pawns.push_back(pawn);
        return pawn;
    }
    /// The view of class V bound to `pawn` on the test layer.
    template <class V> V* viewOf(KVPawn* pawn) {
        // A failed init is reported, but the view is still kept for update and release.
        auto* view = new V();
        EXPECT_TRUE(view->initWithActor(pawn, layer));
        views.push_back(view);
        return view;
    }
    /// One frame as the game runs it: physics, pawns, then views and actions.
    void step(int frames = 1) {
        // Removed pawns and detached views are skipped; the current trace's frame count goes up
        // once per frame.
        for (int i = 0; i < frames; ++i) {
            physics->update(kFrame);
            for (KVPawn* pawn : pawns)
                if (!pawn->isRemoved()) pawn->update(kFrame);
            for (KVPawnV* view : views)
                if (view->isAttached()) view->update(kFrame);
            layer->updatePuffs(kFrame);
            kvengine::CCActionManager::getInstance()->update(kFrame);
            if (trace != nullptr) ++trace->frame;
        }
    }
    // Rounds to the nearest frame: 0.5 s gives 30 frames, and 0.01 s gives 0.6 + 0.5, truncated to
    // 1 frame.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    static void post(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
        kvengine::CCNotificationCenter::getInstance()->postNotification(name, object);
    }
    // False for a node that is not a sprite; otherwise asks whether the sprite displays the cached
    // frame of that name.
    static bool shows(kvengine::CCNode* node, const char* frame) {
        auto* sprite = dynamic_cast<kvengine::CCSprite*>(node);
        return sprite != nullptr &&
               sprite->isFrameDisplayed(
                   kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frame));
    }
    // The newest trace becomes the one step counts frames on; every trace is kept so
    // TearDownTraces can release it.
    pawntest::Trace* makeTrace(std::initializer_list<kvengine::CCString*> names) {
        trace = new pawntest::Trace(names);
        traces.push_back(trace);
        return trace;
    }
    // Clears trace as well, so a later step never counts frames on a released trace.
    void TearDownTraces() {
        for (pawntest::Trace* each : traces)
            each->release();
        traces.clear();
        trace = nullptr;
    }

    KVPhysWorld* physics = nullptr;
    TestLayer* layer = nullptr;
    std::vector<KVPawn*> pawns;
    std::vector<KVPawnV*> views;
    pawntest::Trace* trace = nullptr;
    std::vector<pawntest::Trace*> traces;
};

/// The pawn-view fixture with an OpenGL context open, for tests that need what only drawing
/// gives: a label's size comes from its rendered texture.
class PawnViewWithGLTest : public PawnViewTest {
protected:
    void SetUp() override {
        // The base SetUp runs only after a 64 x 64 context has been asked for.
        if (!gl.open(64, 64)) KVTEST_REQUIRED_MISSING("no OpenGL context");
        PawnViewTest::SetUp();
    }
    void TearDown() override {
        // If the context never opened, nothing is torn down; otherwise the base teardown runs
        // first, then the label, texture and director state tied to drawing is dropped, and the
        // context is closed.
        if (!gl.isOpen()) return;
        PawnViewTest::TearDown();
        kvengine::CCLabelBMFont::purgeCachedData();
        kvengine::CCTextureCache::purgeSharedTextureCache();
        kvengine::CCDirector::destroyInstance();
        gl.close();
    }

    kvtest::GLTestContext gl;
};

} // namespace viewtest
