// What each kind of layer builds from its dictionary, and how it refuses data it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnvFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTexture2D.h"
#include "game/environment/KVAnimatedEnvSprite.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVEnvLayerAnimationSvg.h"
#include "game/environment/KVEnvLayerAnimationTmx.h"
#include "game/environment/KVEnvLayerCaustics.h"
#include "game/environment/KVEnvLayerParticles.h"
#include "game/environment/KVEnvLayerSpriteAnim.h"
#include "support/TestFiles.h"

using namespace kvengine;
using envtest::layerDict;

namespace {

// Wraps each point in a CCValue and adds it to an autoreleased SVGPointList in the given order.
// Each value is released once added, which balances its new, so the test code keeps no reference
// to it.
SVGPointList* pathOf(const std::vector<CCPoint>& points) {
    auto* list = new SVGPointList();
    list->autorelease();
    for (const CCPoint& point : points) {
        auto* value = new CCValue<CCPoint>(point);
        list->addObject(value);
        value->release();
    }
    return list;
}

// Returns the layer even when initWithDictionary fails, reporting the result through `ready`. The
// layer is autoreleased, so callers that ignore the return value leave its release to the
// fixture's pool.
template <typename Layer> Layer* makeLayer(kvdata::Dict* dictionary, bool* ready) {
    auto* layer = new Layer();
    layer->autorelease();
    *ready = layer->initWithDictionary(dictionary);
    return layer;
}

// Gives zero both for a null node and for a node whose children array was never made, so a layer
// that laid nothing can be counted without a check.
unsigned childCount(CCNode* node) {
    return node != nullptr && node->getChildren() != nullptr ? node->getChildren()->count() : 0;
}

// --- caustics, at one texel a point: the built frames are 254 points wide -------------------

class CausticsAtScaleOne : public envtest::EnvFixture {
protected:
    // Runs at one texel a point, so a caustic frame is 254 points wide before the layer's own
    // scale.
    CausticsAtScaleOne() : EnvFixture(1.0f) {}
};

TEST_F(CausticsAtScaleOne, TilesCoverTheLevelAtTheLayersScale) {
    const struct {
        const char* scale;
        float width, height;
        int columns, rows;
    } cases[] = {{"1", 1000, 600, 4, 3}, {"2", 1000, 600, 2, 2}, {"1", 254, 254, 1, 1}, {"1", 0, 0, 0, 0}};
    for (const auto& c : cases) {
        bool ready = false;
        auto* layer = makeLayer<KVEnvLayerCaustics>(layerDict({{"scale", c.scale}}), &ready);
        ASSERT_TRUE(ready);
        layer->tileArea(c.width, c.height);
        EXPECT_EQ(layer->getColumns(), c.columns) << c.scale << " " << c.width;
        EXPECT_EQ(layer->getRows(), c.rows) << c.scale << " " << c.width;
        EXPECT_EQ(static_cast<int>(childCount(layer->getNode())), c.columns * c.rows);
        EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
        EXPECT_EQ(layer->getNode()->getTag(), KVEnvLayerCaustics::kNodeTag);
    }
}

// The dictionary carries no "scale" key, which the test name treats as a scale of zero. Tiling
// then lays no sprite at all and logs a line with "no tile", instead of tiling with zero-sized
// tiles.
TEST_F(CausticsAtScaleOne, AScaleOfZeroLaysNoTileAndSaysSo) {
    kvtest::LogLines log;
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerCaustics>(layerDict({{"opacity", "1"}}), &ready);
    ASSERT_TRUE(ready);
    layer->tileArea(1000, 600);
    EXPECT_EQ(childCount(layer->getNode()), 0u);
    EXPECT_TRUE(log.contains("no tile"));
}

TEST_F(CausticsAtScaleOne, TheMenuOverlayCoversTheWindowAdditively) {
    KVEnvLayerCaustics* layer = KVEnvLayerCaustics::createMenuCausticsLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBlendingMode(), KVEnvLayer::kBlendAdditive);
    EXPECT_EQ(layer->getOpacity(), 25);
    // 960 x 600 in tiles of 508 points.
    EXPECT_EQ(layer->getColumns(), 2);
    EXPECT_EQ(layer->getRows(), 2);
}

// refreshQuads returns a revision that changes only when the batch's quads really change. Showing
// the same frame again and moving the batch leave it as it was, because the quads are kept in the
// batch's own space.
TEST_F(CausticsAtScaleOne, TheBatchTellsWhenItsQuadsChanged) {
    KVEnvLayerCaustics* layer = KVEnvLayerCaustics::createMenuCausticsLayer();
    ASSERT_NE(layer, nullptr);
    KVAlphaTestedBatchNode* batch = layer->getBatch();
    ASSERT_EQ(batch, layer->getNode());
    auto* tile = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    CCSpriteFrame* other = CCSpriteFrameCache::getInstance()->findSpriteFrameByName("caustic_05.png");
    ASSERT_NE(other, nullptr);
    const unsigned long first = batch->refreshQuads();
    EXPECT_EQ(batch->refreshQuads(), first) << "nothing changed";
    const struct {
        const char* what;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"another frame on a tile", [&] { tile->setDisplayFrame(other); }, true},
        {"the same frame again", [&] { tile->setDisplayFrame(other); }, false},
        {"a tile hidden", [&] { tile->setVisible(false); }, true},
        {"the batch moved (its quads are in its own space)", [&] { batch->setPosition(CCPoint(5, 5)); },
         false},
    };
    // Each case is compared with the revision left by the case before it, not with `first`. A
    // change that is undone later still counts as a change.
    unsigned long revision = first;
    for (const auto& c : cases) {
        c.change();
        const unsigned long now = batch->refreshQuads();
        EXPECT_EQ(now != revision, c.changed) << c.what;
        revision = now;
    }
}

// --- a frame animation over the window -------------------------------------------------------

class SpriteAnimAtScaleOne : public envtest::EnvFixture {
protected:
    SpriteAnimAtScaleOne() : EnvFixture(1.0f) {}
    // Writes a single 1024 x 512 frame and its plist into a temp folder, so the scale tests below
    // have a known picture height of 512.
    void setUpWithGL() override {
        EnvFixture::setUpWithGL();
        folder = kvtest::makeTempFolder("env-anim");
        // One 1024 x 512 frame "big_01.png" on its own texture.
        ASSERT_TRUE(kvtest::writeSolidPng(folder + "/big_ss.png", 1024, 512, 30, 90, 60));
        ASSERT_TRUE(kvtest::writeTextFile(
            folder + "/big_ss.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
            "<key>big_01.png</key><dict><key>frame</key><string>{{0,0},{1024,512}}</string>"
            "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
            "<key>sourceColorRect</key><string>{{0,0},{1024,512}}</string>"
            "<key>sourceSize</key><string>{1024,512}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>big_ss.png</string></dict></dict></plist>"));
    }
    // wideScreen is a static on CCDirector and one test sets it to 0. Restoring it here keeps that
    // setting from leaking into the tests that run after it.
    void tearDownWithGL() override {
        CCDirector::wideScreen = 1;
        EnvFixture::tearDownWithGL();
    }
    // An empty `delay` leaves the "anim_delay" key out entirely, which is how the no-delay case is
    // built. Any other text, "0" included, is set as given.
    kvdata::Dict* animation(const std::string& delay) {
        kvdata::Dict* dict = layerDict({{"name", "big_"},
                                        {"spritesheets_array", "[" + folder + "/big_ss]"},
                                        {"frame_index_start", "1"},
                                        {"frame_index_end", "1"},
                                        {"scale", "1.5"},
                                        {"opacity", "1"}});
        if (!delay.empty()) kvdata::setText(dict, "anim_delay", delay);
        return dict;
    }
    std::string folder;
};

// On a narrow 800 x 600 window, the data's scale of 1.5 gives way to 600/512 = 1.171875. At that
// scale the 512-point picture spans the window's full height, and the node's scaleX follows the
// same value.
TEST_F(SpriteAnimAtScaleOne, OnTheNarrowWindowThePictureCoversIt) {
    CCDirector::wideScreen = 0;
    director->setWinSizeInPoints(CCSize(800, 600));
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerSpriteAnim>(animation("0.1"), &ready);
    ASSERT_TRUE(ready);
    EXPECT_FLOAT_EQ(layer->getScale(), 600.0f / 512.0f);
    EXPECT_FLOAT_EQ(layer->getNode()->getScaleX(), 600.0f / 512.0f);
    EXPECT_EQ(layer->getKind(), KVEnvLayer::kSpriteAnim);
}

// With wideScreen left at the fixture's setting, the node takes the data's 1.5. A delay of "0" is
// still accepted; only a missing delay is refused.
TEST_F(SpriteAnimAtScaleOne, OnTheWideWindowTheDataGivesTheScale) {
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerSpriteAnim>(animation("0"), &ready);
    ASSERT_TRUE(ready);
    EXPECT_FLOAT_EQ(layer->getNode()->getScaleX(), 1.5f);
}

// Two refusals, each with its own log line. In the first, no anim_delay key is given. In the
// second, the frame range 2 to 3 asks for big_02 and big_03, while only big_01 exists.
TEST_F(SpriteAnimAtScaleOne, WithoutADelayOrAFirstFrameThereIsNoLayer) {
    {
        kvtest::LogLines log;
        bool ready = true;
        makeLayer<KVEnvLayerSpriteAnim>(animation(""), &ready);
        EXPECT_FALSE(ready);
        EXPECT_TRUE(log.contains("anim_delay"));
    }
    {
        kvtest::LogLines log;
        kvdata::Dict* dict = animation("0.1");
        kvdata::setText(dict, "frame_index_start", "2");
        kvdata::setText(dict, "frame_index_end", "3");
        bool ready = true;
        makeLayer<KVEnvLayerSpriteAnim>(dict, &ready);
        EXPECT_FALSE(ready);
        EXPECT_TRUE(log.contains("first frame"));
    }
}

// The foot frame goes on under the animation and under each copy beside it, row under row, as far
// down as the window shows; without its frame the animation still shows, logged.
TEST_F(SpriteAnimAtScaleOne, TheFootGoesOnUnderEachCopyAsFarDownAsTheWindowShows) {
    // With a foot frame, four copies go beside the picture and two rows of feet go under each of
    // the five pictures. With a missing foot frame there are no rows, and the failure is logged.
    const struct {
        const char* foot;
        int copiesBeside, rowsBelow;
        bool logged;
    } cases[] = {{"big_01.png", 4, 2, false}, {"no_such_foot.png", 4, 0, true}};
    for (const auto& c : cases) {
        kvtest::LogLines log;
        kvdata::Dict* dict = animation("0.1");
        kvdata::setText(dict, "foot_frame", c.foot);
        bool ready = false;
        auto* layer = makeLayer<KVEnvLayerSpriteAnim>(dict, &ready);
        ASSERT_TRUE(ready) << c.foot;
        EXPECT_EQ(log.contains("foot frame"), c.logged) << c.foot;
        // Past the 1024 x 512 picture by 1100 points on each side and 600 below: two copies each
        // side, two rows of feet under each of the five.
        layer->continueBeyond(CCRect(-1100, -600, 1024 + 2200, 512 + 600));
        CCArray* children = layer->getNode()->getChildren();
        ASSERT_NE(children, nullptr);
        int beside = 0, below = 0;
        float lowest = 0.0f;
        for (unsigned i = 0; i < children->count(); ++i) {
            const CCPoint at = static_cast<CCNode*>(children->objectAtIndex(i))->getPosition();
            (at.y < 0.0f ? below : beside) += 1;
            lowest = std::min(lowest, at.y);
        }
        EXPECT_EQ(beside, c.copiesBeside) << c.foot;
        EXPECT_EQ(below, 5 * c.rowsBelow) << c.foot;
        // Rows step down by the picture's height, so two rows leave the lowest at -1024 and none
        // leave it at 0.
        EXPECT_FLOAT_EQ(lowest, -512.0f * static_cast<float>(c.rowsBelow)) << c.foot;
    }
}

// --- the kinds over the built scenery --------------------------------------------------------

class EnvKinds : public envtest::EnvFixture {};

// The complete dictionary builds a layer. The first loop starts at index 1, so "name" is never the
// key left out. Each other key, when dropped, must fail the layer and appear in its log line.
TEST_F(EnvKinds, ParticlesNeedEveryRequiredKey) {
    const std::vector<std::pair<std::string, std::string>> complete = {{"name", "env_plankton.png"},
                                                                       {"total_particles", "10"},
                                                                       {"lifetime", "5"},
                                                                       {"lifetime_variance", "1"},
                                                                       {"size", "4"},
                                                                       {"size_variance", "1"},
                                                                       {"angle", "90"},
                                                                       {"speed", "10"},
                                                                       {"speed_variance", "1"}};
    bool ready = false;
    makeLayer<KVEnvLayerParticles>(layerDict(complete), &ready);
    EXPECT_TRUE(ready);
    for (size_t skip = 1; skip < complete.size(); ++skip) {
        std::vector<std::pair<std::string, std::string>> partial = complete;
        partial.erase(partial.begin() + static_cast<long>(skip));
        kvtest::LogLines log;
        makeLayer<KVEnvLayerParticles>(layerDict(partial), &ready);
        EXPECT_FALSE(ready) << complete[skip].first;
        EXPECT_TRUE(log.contains(complete[skip].first)) << complete[skip].first;
    }
    // Index 2 is "lifetime", so this checks that a lifetime of zero or below is refused even
    // though the key is present.
    for (const char* lifetime : {"0", "-2"}) {
        std::vector<std::pair<std::string, std::string>> broken = complete;
        broken[2].second = lifetime;
        makeLayer<KVEnvLayerParticles>(layerDict(broken), &ready);
        EXPECT_FALSE(ready) << lifetime;
    }
}

// The map is 60 x 38 tiles of 32 texels at two texels a point: 60·32/2 = 960 and 38·32/2 = 608. It
// yields nine object sprites, and each one runs a single action.
TEST_F(EnvKinds, TileMapObjectsBecomeAnimatedSprites) {
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerAnimationTmx>(
        layerDict({{"name", "env_fishschool.tmx"}, {"spritesheet_name", "env_fish_ss"}, {"scale", "1"}}),
        &ready);
    ASSERT_TRUE(ready);
    EXPECT_EQ(childCount(layer->getNode()), 9u);
    // The map is 60 x 38 tiles of 32 texels at two texels a point.
    EXPECT_FLOAT_EQ(layer->getNode()->getContentSize().width, 960.0f);
    EXPECT_FLOAT_EQ(layer->getNode()->getContentSize().height, 608.0f);
    auto* first = static_cast<CCSprite*>(layer->getNode()->getChildren()->objectAtIndex(0));
    EXPECT_EQ(first->numberOfRunningActions(), 1u);
}

// The three cases are a missing map file, a missing sheet, and no sheet key at all. `ready` starts
// out true, so a false can only come from init, and each failure's log names the layer class.
TEST_F(EnvKinds, AMissingMapOrSheetGivesNoLayer) {
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"name", "no_such_map.tmx"}, {"spritesheet_name", "env_fish_ss"}},
        {{"name", "env_fishschool.tmx"}, {"spritesheet_name", "no_such_ss"}},
        {{"name", "env_fishschool.tmx"}},
    };
    for (const auto& entries : cases) {
        kvtest::LogLines log;
        bool ready = true;
        makeLayer<KVEnvLayerAnimationTmx>(layerDict(entries), &ready);
        EXPECT_FALSE(ready);
        EXPECT_TRUE(log.contains("KVEnvLayerAnimationTmx"));
    }
}

// The drawing has three paths. The third gives no speed and falls back to 50. The first path
// starts at (200, 500) in a drawing 1216 pixels high at two pixels a point. That gives x = 200/2 =
// 100, and y = (1216 − 500)/2 = 358, with y flipped to point upward.
TEST_F(EnvKinds, EverySvgPathWithParamsSwimsAndMovesOnUpdate) {
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerAnimationSvg>(
        layerDict({{"name", "env_fishpath.svg"}, {"spritesheet_name", "env_fish_ss"}, {"scale", "1"}}),
        &ready);
    ASSERT_TRUE(ready);
    ASSERT_EQ(layer->getAnimatedSprites()->count(), 3u);
    EXPECT_EQ(childCount(layer->getNode()), 3u);
    KVAnimatedEnvSprite* fish = layer->getAnimatedSprites()->objectAtIndex(0);
    EXPECT_FLOAT_EQ(fish->getSpeed(), 70.0f);
    EXPECT_FLOAT_EQ(layer->getAnimatedSprites()->objectAtIndex(2)->getSpeed(), 50.0f); // none given
    // The drawing's first point (200, 500) of 1216 pixels at two pixels a point.
    EXPECT_FLOAT_EQ(fish->getSprite()->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(fish->getSprite()->getPosition().y, 358.0f);
    // Half a second at 70 points a second: at most 35 points, less when a path point stops it.
    layer->update(0.5f);
    const CCPoint moved = fish->getSprite()->getPosition();
    const float travelled = std::hypot(moved.x - 100.0f, moved.y - 358.0f);
    EXPECT_GT(travelled, 1.0f);
    EXPECT_LE(travelled, 35.001f);
}

// A missing drawing still yields a ready layer, just with no sprites. Paths can then be added one
// at a time, and each bad case below must add nothing and log its reason.
TEST_F(EnvKinds, PathsThatCannotSwimAreSkippedAndLogged) {
    bool ready = false;
    auto* layer = makeLayer<KVEnvLayerAnimationSvg>(
        layerDict({{"name", "no_such_drawing.svg"}, {"spritesheet_name", "env_fish_ss"}}), &ready);
    ASSERT_TRUE(ready); // a layer without sprites
    const struct {
        const char* what;
        std::vector<CCPoint> points;
        const char* gameData;
        const char* logged;
    } cases[] = {
        {"one point", {{0, 0}}, "objectParams=sprite_name:fishB", "two distinct points"},
        {"two equal points", {{5, 5}, {5, 5}}, "objectParams=sprite_name:fishB", "two distinct points"},
        {"no objectParams", {{0, 0}, {10, 0}}, "speed=3", "objectParams"},
        {"no sprite_name", {{0, 0}, {10, 0}}, "objectParams=frame_count:4", "objectParams"},
        {"a frame that is missing", {{0, 0}, {10, 0}}, "objectParams=sprite_name:nobody", "objectParams"},
    };
    for (const auto& c : cases) {
        kvtest::LogLines log;
        layer->addAnimationPath(kvdata::newString(c.gameData), pathOf(c.points));
        EXPECT_EQ(layer->getAnimatedSprites()->count(), 0u) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
    }
    // The object parameters are found among other comma-separated pairs and split on ';'. The
    // repeated first point is dropped, leaving two distinct points.
    layer->addAnimationPath(kvdata::newString("x=1,objectParams=sprite_name:fishB;frame_count:4;speed:20"),
                            pathOf({{0, 0}, {0, 0}, {10, 0}}));
    ASSERT_EQ(layer->getAnimatedSprites()->count(), 1u);
    EXPECT_EQ(layer->getAnimatedSprites()->objectAtIndex(0)->pointCount(), 2u);
}

// This plain TEST has no fixture, so it pushes its own autorelease pool for the dictionary that
// parseObjectParams returns. gameDataValue gives empty text both for a key without '=' and for
// empty data. In parseObjectParams, the entry without ':' and the empty entry after the last ';'
// are both skipped, which leaves two entries.
TEST(EnvGameData, PairsAndObjectParamsSplit) {
    kvengine::CCAutoreleasePoolStack::getInstance().push();
    EXPECT_EQ(KVEnvLayerAnimationSvg::gameDataValue("a=1,objectParams=x:2;y:3,b=4", "objectParams"),
              "x:2;y:3");
    EXPECT_EQ(KVEnvLayerAnimationSvg::gameDataValue("a=1,b", "b"), "");
    EXPECT_EQ(KVEnvLayerAnimationSvg::gameDataValue("", "a"), "");
    kvdata::Dict* params = KVEnvLayerAnimationSvg::parseObjectParams("sprite_name:fish;broken;speed:40;");
    EXPECT_EQ(kvdata::textAt(params, "sprite_name"), "fish");
    EXPECT_EQ(kvdata::textAt(params, "speed"), "40");
    EXPECT_EQ(kvdata::countOf(params), 2u);
    kvengine::CCAutoreleasePoolStack::getInstance().pop();
}

// --- a sprite on a path ----------------------------------------------------------------------

class AnimatedEnvSprite : public envtest::EnvFixture {
protected:
    // Loads the fish sheet's frames, so the "fishB" sprite_name used by swimmer resolves.
    void setUpWithGL() override {
        EnvFixture::setUpWithGL();
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            (std::string(KELVOS_RESOURCES_DIR) + "/sheets/env_fish_ss.plist").c_str());
    }
    // An empty `speed` leaves the key out, so the sprite takes its default speed.
    KVAnimatedEnvSprite* swimmer(const std::vector<CCPoint>& points, const char* speed) {
        KVAnimatedEnvSprite* sprite = KVAnimatedEnvSprite::createWithPath(pathOf(points));
        EXPECT_NE(sprite, nullptr);
        kvdata::Dict* params = layerDict({{"sprite_name", "fishB"}, {"frame_count", "4"}});
        if (*speed != '\0') kvdata::setText(params, "speed", speed);
        EXPECT_TRUE(sprite->initWithParams(params));
        return sprite;
    }
};

// At 50 points a second along 100 points, the fish is at 50 after 1 s, 75 after 0.5 s more, and
// 99.5 after 0.49 s more. The next 0.01 s reaches the last point, which puts it back at 0 heading
// for point 1. Time past the end is not carried over, so one more second gives 50 again.
TEST_F(AnimatedEnvSprite, ReachesTheLastPointThenStartsOver) {
    KVAnimatedEnvSprite* fish = swimmer({{0, 0}, {100, 0}}, "50");
    const struct {
        float dt;
        float x;
        int next;
    } steps[] = {{1.0f, 50, 1}, {0.5f, 75, 1}, {0.49f, 99.5f, 1}, {0.01f, 0, 1}, {1.0f, 50, 1}};
    for (const auto& s : steps) {
        fish->update(s.dt);
        EXPECT_NEAR(fish->getSprite()->getPosition().x, s.x, 1e-3f) << s.dt;
        EXPECT_EQ(fish->getNextPoint(), s.next);
    }
    // At 60 frames a second the loop takes 2 s: the jump back comes on frame 120 (+- rounding).
    KVAnimatedEnvSprite* timed = swimmer({{0, 0}, {100, 0}}, "");
    // Frames are counted until x first drops below the farthest x reached so far, which marks the
    // jump back to the start. At the default 50 points a second, 100 points take 2 s, which is 120
    // frames.
    int frames = 0;
    float furthest = 0;
    while (frames < 200) {
        timed->update(1.0f / 60);
        ++frames;
        const float x = timed->getSprite()->getPosition().x;
        if (x < furthest) break;
        furthest = x;
    }
    EXPECT_NEAR(frames, 120, 1);
}

// Rotation is measured clockwise from +y: up is 0, right is 90, down is 180, left is −90 and
// up-right is 45. Each fish moves 10 points before its rotation is read.
TEST_F(AnimatedEnvSprite, FacesItsWayOfTravel) {
    const struct {
        CCPoint to;
        float rotation;
    } cases[] = {{{0, 100}, 0}, {{100, 0}, 90}, {{0, -100}, 180}, {{-100, 0}, -90}, {{100, 100}, 45}};
    for (const auto& c : cases) {
        KVAnimatedEnvSprite* fish = swimmer({{0, 0}, c.to}, "10");
        fish->update(1.0f);
        EXPECT_NEAR(fish->getSprite()->getRotation(), c.rotation, 1e-3f) << c.to.x << "," << c.to.y;
    }
}

// The test takes the second value after seeding 5, then seeds again and makes a swimmer. If making
// the swimmer takes exactly one value, the next draw equals that second value; taking two or none
// would fail the check.
TEST_F(AnimatedEnvSprite, ItsFrameDelayIsDrawnFromTheSharedSeedableSource) {
    // Making a swimmer takes exactly one value of the shared source, so a seeded run repeats.
    kvengine::CCRandom::seed(5);
    kvengine::CCRandom::next();
    const int second = kvengine::CCRandom::next();
    kvengine::CCRandom::seed(5);
    swimmer({{0, 0}, {10, 0}}, "10");
    EXPECT_EQ(kvengine::CCRandom::next(), second);
}

// At 10 points a second, each second reaches the next corner of the square. Reaching the last
// point, (0, 10), jumps the fish back to (0, 0), so the third stop reads (0, 0). A zero or
// negative step then leaves it at (10, 0).
TEST_F(AnimatedEnvSprite, WalksEveryPointOfALongerPath) {
    KVAnimatedEnvSprite* fish = swimmer({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "10");
    const CCPoint expected[] = {{10, 0}, {10, 10}, {0, 0}, {10, 0}};
    for (const CCPoint& point : expected) {
        fish->update(1.0f);
        EXPECT_NEAR(fish->getSprite()->getPosition().x, point.x, 1e-4f);
        EXPECT_NEAR(fish->getSprite()->getPosition().y, point.y, 1e-4f);
    }
    fish->update(0.0f); // no time, no move
    fish->update(-1.0f);
    EXPECT_NEAR(fish->getSprite()->getPosition().x, 10.0f, 1e-4f);
}

} // namespace

// --- faint texels are not drawn ---------------------------------------------------------------

class AlphaTestedNodes : public kvtest::GLFixture {
protected:
    AlphaTestedNodes() : GLFixture(32, 32) {}
};

// Texels of alpha 0, 5 and 12 are dropped, while 40 and 255 are drawn, so the floor lies between
// 12 and 40. With ONE, ONE blending, any texel drawn over the cleared window lights pixel (8, 8)
// inside the 16 x 16 sprite.
TEST_F(AlphaTestedNodes, OnlyTexelsAboveTheFloorReachTheWindow) {
    const struct {
        uint8_t alpha;
        bool drawn;
    } cases[] = {{0, false}, {5, false}, {12, false}, {40, true}, {255, true}};
    for (const auto& c : cases) {
        clear();
        useFrameDrawingState();
        CCTexture2D* texture = makeTexture(16, 16, 16, 16, ccColor4B{255, 255, 255, c.alpha});
        auto* sprite = new KVAlphaTestedSprite();
        ASSERT_TRUE(sprite->initWithTexture(texture));
        sprite->setAnchorPoint(CCPoint(0, 0));
        sprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE}); // any texel drawn lights the pixel
        sprite->visit();
        // Balances the new, so each case frees its sprite before the next one clears the window.
        sprite->release();
        EXPECT_EQ(gl.pixel(8, 8).r > 0, c.drawn) << int(c.alpha);
    }
    // The test is switched off again after the node: plain sprites draw every texel.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}
