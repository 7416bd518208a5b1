// The layer stack of a level: file order to depth, skipped entries, the fallback file, and what
// the camera does with the layers (parallax, zoom, per-frame update).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnvFixture.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/effects/CCParticleExamples.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/environment/KVEnvLayer.h"
#include "game/environment/KVEnvLayerManager.h"
#include "game/environment/KVEnvLayerParticles.h"
#include "support/TestFiles.h"

using namespace kvengine;
using envtest::backdrop;
using envtest::layerDict;
using envtest::rootDict;

namespace {

// Test fixture over the manager singleton. Its helpers read whatever layers the last load left in
// the manager, so each helper call must come after a load in the same test.
class EnvLayerManager : public envtest::EnvFixture {
protected:
    KVEnvLayerManager* manager() { return KVEnvLayerManager::getInstance(); }

    // Lists each loaded layer's kind in the manager's order. A null layer array, as after
    // shutdown, gives an empty list rather than a dereference.
    std::vector<int> kinds() {
        std::vector<int> found;
        CCMutableArray<KVEnvLayer*>* layers = manager()->getLayers();
        for (unsigned i = 0; layers != nullptr && i < layers->count(); ++i)
            found.push_back(layers->objectAtIndex(i)->getKind());
        return found;
    }

    /// The z orders the layers take in a parent, in file order.
    std::vector<int> zOrders() {
        // A new parent for each call means the z orders read back come only from this
        // addLayersToNode. The children are removed at the end, so the layer nodes have no parent
        // again before the next case adds them.
        CCNode* parent = CCNode::create();
        manager()->addLayersToNode(parent);
        std::vector<int> found;
        CCMutableArray<KVEnvLayer*>* layers = manager()->getLayers();
        for (unsigned i = 0; layers != nullptr && i < layers->count(); ++i) {
            CCNode* node = layers->objectAtIndex(i)->getNode();
            // Every layer node, the gameplay node included, must be attached to this parent and
            // not left elsewhere.
            EXPECT_EQ(node->getParent(), parent);
            found.push_back(node->getZOrder());
        }
        parent->removeAllChildren(true);
        return found;
    }

    // Index into the current layers without a bounds check; the tests assert the layer count
    // before calling it.
    KVEnvLayer* layer(unsigned index) { return manager()->getLayers()->objectAtIndex(index); }
};

// The smallest entry that stands for the gameplay layer: it has both required keys, "disable" off
// and type "main".
kvdata::Dict* mainEntry() {
    return layerDict({{"disable", "0"}, {"type", "main"}});
}

TEST_F(EnvLayerManager, EntriesStackInKeyOrderAroundTheGameplayLayer) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, kvdata::Dict*>> entries;
        std::vector<int> kinds;
        std::vector<int> zOrders;
        const char* logged; // a line the load must log, or ""
    };
    // Entries that are each broken in one way: disabled, of an unknown type, or missing one of the
    // two required keys.
    kvdata::Dict* disabled = backdrop();
    kvdata::setText(disabled, "disable", "1");
    kvdata::Dict* unknown = backdrop();
    kvdata::setText(unknown, "type", "hologram");
    kvdata::Dict* noDisable = layerDict({{"type", "sprite"}, {"name", "env_deepwater.png"}});
    kvdata::Dict* noType = layerDict({{"disable", "0"}, {"name", "env_deepwater.png"}});
    const int sprite = KVEnvLayer::kSprite, main = KVEnvLayer::kMain;
    // Traced first case: the entries are inserted as c, a, b, but sorting the keys gives a
    // (sprite) at z 100, b (main) at 99 and c (sprite) at 98. Depth counts down from 100 by one
    // for each kept layer. So in the second case the skipped b takes no number, and c gets 99. In
    // the byte-wise case, "B" (0x42) sorts before "a" (0x61), so the backdrop comes first.
    const Case cases[] = {
        {"front, main, back",
         {{"c", backdrop()}, {"a", backdrop()}, {"b", mainEntry()}},
         {sprite, main, sprite},
         {100, 99, 98},
         ""},
        {"a disabled entry leaves no gap",
         {{"a", backdrop()}, {"b", disabled}, {"c", mainEntry()}, {"d", backdrop()}},
         {sprite, main, sprite},
         {100, 99, 98},
         ""},
        {"an unknown type is skipped", {{"a", unknown}, {"b", mainEntry()}}, {main}, {100}, "hologram"},
        {"keys compare byte-wise", {{"B", backdrop()}, {"a", mainEntry()}}, {sprite, main}, {100, 99}, ""},
        {"entries without \"disable\" or \"type\" are skipped",
         {{"a", noDisable}, {"b", mainEntry()}, {"c", noType}},
         {main},
         {100},
         "needs \"disable\" and \"type\""},
    };
    for (const Case& c : cases) {
        kvtest::LogLines log;
        // gameplay is passed both as the gameplay layer and as the level node.
        manager()->loadLayersFromDictionary(rootDict(c.entries), gameplay, gameplay);
        EXPECT_EQ(kinds(), c.kinds) << c.what;
        EXPECT_EQ(zOrders(), c.zOrders) << c.what;
        // An empty expectation means this case checks no log line.
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        }
    }
}

TEST_F(EnvLayerManager, TheMainEntryIsTheGameplayLayerWhateverTheFileSays) {
    // A main entry's scale and parallax_factor keys are ignored. The layer is the passed gameplay
    // node, fixed, with scale and parallax factor both 1.
    kvdata::Dict* main =
        layerDict({{"disable", "0"}, {"type", "main"}, {"scale", "7"}, {"parallax_factor", "3"}});
    manager()->loadLayersFromDictionary(rootDict({{"m", main}}), gameplay, gameplay);
    ASSERT_EQ(kinds(), std::vector<int>{KVEnvLayer::kMain});
    EXPECT_EQ(layer(0)->getNode(), gameplay);
    EXPECT_TRUE(layer(0)->isFixed());
    EXPECT_FLOAT_EQ(layer(0)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(layer(0)->getParallaxFactor(), 1.0f);
    EXPECT_STREQ(layer(0)->getName()->c_str(), "main layer");
    // The gameplay layer keeps its size and sits at the origin: its centre is the window's.
    EXPECT_FLOAT_EQ(gameplay->getContentSize().width, kWidth);
    EXPECT_FLOAT_EQ(gameplay->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(gameplay->getPosition().y, 0.0f);
}

TEST_F(EnvLayerManager, ALevelWithoutItsOwnFileUsesTheDefaultOne) {
    // The mission name picks the layer file. A mission with no file of its own falls back to the
    // default file, which gives main plus one sprite. M01a has its own file with eight entries
    // that are kept.
    KVGameSetup::getInstance()->setMissionName(kvdata::newString("NoSuchMission"));
    manager()->loadLayers(gameplay);
    EXPECT_EQ(kinds(), (std::vector<int>{KVEnvLayer::kMain, KVEnvLayer::kSprite}));

    KVGameSetup::getInstance()->setMissionName(kvdata::newString("M01a"));
    manager()->loadLayers(gameplay);
    EXPECT_EQ(kinds().size(), 8u);
}

TEST_F(EnvLayerManager, WithNeitherFileTheLevelGetsTheGameplayLayerAlone) {
    kvtest::LogLines log;
    // Both the level file and the fallback file are missing. The log must name the fallback, the
    // second argument.
    manager()->loadLayersNamed("Nowhere_ENV", "AlsoNowhere_ENV", gameplay, gameplay);
    EXPECT_EQ(kinds(), std::vector<int>{KVEnvLayer::kMain});
    EXPECT_TRUE(log.contains("AlsoNowhere_ENV"));
}

TEST_F(EnvLayerManager, BlendingModesMapToBlendFunctions) {
    struct Case {
        const char* mode;
        int code;
        ccBlendFunc blend;
    };
    // The sprite's own function for its picture, as a plain sprite of it gets.
    const ccBlendFunc normal =
        CCSprite::createWithFile(
            (std::string(KELVOS_RESOURCES_DIR) + "/environment/env_deepwater.png").c_str())
            ->getBlendFunc();
    // "screen" is not a recognised mode. Like a missing key, it gives normal blending with the
    // sprite's own blend function.
    const Case cases[] = {{"additive", KVEnvLayer::kBlendAdditive, {GL_ONE, GL_ONE}},
                          {"multiply", KVEnvLayer::kBlendMultiply, {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}},
                          {"screen", KVEnvLayer::kBlendNormal, normal},
                          {"", KVEnvLayer::kBlendNormal, normal}};
    for (const Case& c : cases) {
        kvdata::Dict* entry = backdrop();
        // Half opacity keeps the picture blended, so the sprite's own function shows.
        kvdata::setText(entry, "opacity", "0.5");
        // The empty mode stands for an entry with no blending_mode key at all.
        if (*c.mode != '\0') kvdata::setText(entry, "blending_mode", c.mode);
        manager()->loadLayersFromDictionary(rootDict({{"a", entry}}), gameplay, gameplay);
        ASSERT_EQ(kinds().size(), 1u) << c.mode;
        EXPECT_EQ(layer(0)->getBlendingMode(), c.code) << c.mode;
        const ccBlendFunc blend = dynamic_cast<CCSprite*>(layer(0)->getNode())->getBlendFunc();
        EXPECT_EQ(blend.src, c.blend.src) << c.mode;
        EXPECT_EQ(blend.dst, c.blend.dst) << c.mode;
        // Opacity 0.5 becomes 127 on the 0 to 255 scale. 0.5 x 255 = 127.5, so the fraction is
        // dropped rather than rounded up to 128.
        EXPECT_EQ(layer(0)->getOpacity(), 127) << c.mode;
    }
}

TEST_F(EnvLayerManager, ScrollingMovesEachLayerByItsShareAndLeavesTheGameAlone) {
    // The backdrop argument is the share of each scroll that the layer moves, as the shares array
    // below checks. The main entry ignores any share.
    manager()->loadLayersFromDictionary(
        rootDict({{"a", backdrop("0.5")}, {"b", mainEntry()}, {"c", backdrop("0")}, {"d", backdrop("1.5")}}),
        gameplay, gameplay);
    ASSERT_EQ(kinds().size(), 4u);
    std::vector<CCPoint> before;
    for (unsigned i = 0; i < 4; ++i)
        before.push_back(layer(i)->getNode()->getPosition());
    manager()->scrollLayers(CCPoint(40, -20));
    const float shares[] = {0.5f, 0.0f, 0.0f, 1.5f}; // the main layer is fixed
    for (unsigned i = 0; i < 4; ++i) {
        const CCPoint after = layer(i)->getNode()->getPosition();
        // For example, layer d with share 1.5 moves 60 right and 30 down for a scroll of (40,
        // -20). Layer c with share 0 does not move.
        EXPECT_FLOAT_EQ(after.x - before[i].x, 40 * shares[i]) << i;
        EXPECT_FLOAT_EQ(after.y - before[i].y, -20 * shares[i]) << i;
    }
}

TEST_F(EnvLayerManager, ZoomingScalesAboutTheWindowCentreByTheLayersShare) {
    // The second backdrop argument is the zoom factor. Here it is 1; the middle layer's 0 is
    // expected to leave its scale alone.
    kvdata::Dict* zoomed = backdrop("1", "1");
    kvdata::setText(zoomed, "scale", "2");
    manager()->loadLayersFromDictionary(
        rootDict({{"a", zoomed}, {"b", backdrop("1", "0")}, {"c", mainEntry()}}), gameplay, gameplay);
    ASSERT_EQ(kinds().size(), 3u);
    CCNode* node = layer(0)->getNode();
    const float scaleX = node->getScaleX();
    const CCPoint centre(kWidth / 2.0f, kHeight / 2.0f);
    // Record which point of the layer sits under the window centre, so the test can check that
    // zooming keeps that point there.
    const CCPoint underCentre = node->convertToNodeSpace(centre);
    const float keptScale = layer(1)->getNode()->getScaleX();

    manager()->zoomLayers(0.25f);
    // zoom factor 1 x layer scale 2 x step 0.25
    EXPECT_FLOAT_EQ(node->getScaleX(), scaleX + 0.5f);
    const CCPoint back = node->convertToWorldSpace(underCentre);
    EXPECT_NEAR(back.x, centre.x, 0.01f);
    EXPECT_NEAR(back.y, centre.y, 0.01f);
    // The recentred position after the zoom is also stored as the layer's home position.
    EXPECT_FLOAT_EQ(layer(0)->getHomePosition().x, node->getPosition().x);
    EXPECT_FLOAT_EQ(layer(0)->getHomePosition().y, node->getPosition().y);
    // Zoom factor 0 keeps the scale; the gameplay layer is not the manager's to zoom.
    EXPECT_FLOAT_EQ(layer(1)->getNode()->getScaleX(), keptScale);
    EXPECT_FLOAT_EQ(gameplay->getScaleX(), 1.0f);
}

TEST_F(EnvLayerManager, ParticlesGrowFivePointsPerUnitOfZoom) {
    kvdata::Dict* plankton = layerDict({{"disable", "0"},
                                        {"type", "particles"},
                                        {"name", "env_plankton.png"},
                                        {"total_particles", "20"},
                                        {"lifetime", "4"},
                                        {"lifetime_variance", "1"},
                                        {"size", "6"},
                                        {"size_variance", "2"},
                                        {"angle", "90"},
                                        {"speed", "10"},
                                        {"speed_variance", "2"},
                                        {"zoom_factor", "0"}});
    manager()->loadLayersFromDictionary(rootDict({{"a", plankton}}), gameplay, gameplay);
    ASSERT_EQ(kinds(), std::vector<int>{KVEnvLayer::kParticles});
    auto* particles = static_cast<KVEnvLayerParticles*>(layer(0));
    EXPECT_FLOAT_EQ(particles->getParticleSystem()->getEmissionRate(), 5.0f); // 20 over 4 s
    // The stored name carries a folder prefix in front of the file name given in the entry.
    EXPECT_STREQ(particles->getName()->c_str(), "Environment/hawaii/env_plankton.png");
    manager()->zoomLayers(1.0f);
    // Start size 6 plus 5 x 1.0 = 11. The later step of -0.4 takes off 2, giving 9. Steps add to
    // the current size even though the entry's zoom_factor is 0.
    EXPECT_FLOAT_EQ(particles->getParticleSystem()->getStartSize(), 11.0f);
    manager()->zoomLayers(-0.4f);
    EXPECT_FLOAT_EQ(particles->getParticleSystem()->getStartSize(), 9.0f);
}

TEST_F(EnvLayerManager, LayersAreCentredOnTheWindowAndOnlyTheGameKeepsItsSize) {
    kvdata::Dict* reef = layerDict({{"disable", "0"},
                                    {"type", "tmx"},
                                    {"name", "env_reef.tmx"},
                                    {"scale", "1"},
                                    {"opacity", "1"},
                                    {"parallax_factor", "0.6"},
                                    {"zoom_factor", "0.6"}});
    CCNode* level = CCNode::create();
    level->setContentSize(CCSize(1600, 900));
    manager()->loadLayersFromDictionary(rootDict({{"a", reef}, {"b", mainEntry()}}), gameplay, level);
    ASSERT_EQ(kinds(), (std::vector<int>{KVEnvLayer::kTmx, KVEnvLayer::kMain}));
    // The reef map is 960 x 608 points: its centre lands on the window's centre.
    EXPECT_FLOAT_EQ(layer(0)->getHomePosition().x, 0.0f);
    // Centring the 960 x 608 map gives home (0, -4) = ((kWidth - 960) / 2, (kHeight - 608) / 2),
    // which holds for a 960 x 600 window.
    EXPECT_FLOAT_EQ(layer(0)->getHomePosition().y, -4.0f);
    // The tmx node's own content size stays 0 even though the map is 960 points wide.
    EXPECT_FLOAT_EQ(layer(0)->getNode()->getContentSize().width, 0.0f);
    // The gameplay layer takes the level's size, centred too.
    EXPECT_FLOAT_EQ(gameplay->getContentSize().width, 1600.0f);
    // A 1600 x 900 level in that window gives a home of (-320, -150).
    EXPECT_FLOAT_EQ(layer(1)->getHomePosition().x, (kWidth - 1600) / 2.0f);
    EXPECT_FLOAT_EQ(layer(1)->getHomePosition().y, (kHeight - 900) / 2.0f);
}

TEST_F(EnvLayerManager, GameShutdownReleasesTheLayers) {
    manager()->loadLayersFromDictionary(rootDict({{"a", backdrop()}}), gameplay, gameplay);
    ASSERT_NE(manager()->getLayers(), nullptr);
    // The shutdown notification alone drops the layer array. The scroll, zoom and update calls
    // after it must cope with a null array.
    CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN, nullptr, nullptr);
    EXPECT_EQ(manager()->getLayers(), nullptr);
    manager()->scrollLayers(CCPoint(1, 1)); // nothing left to move
    manager()->zoomLayers(1);
    manager()->updateLayers(0.1f);
}

TEST_F(EnvLayerManager, CentringPutsANodesPointOnTheWindowCentre) {
    const struct { float scale, x, y; } cases[] = {{1, 0, 0}, {1, 100, 50}, {2, 100, 50}, {0.5f, -30, 400}};
    for (const auto& c : cases) {
        CCNode* node = CCNode::create();
        node->setAnchorPoint(CCPoint(0, 0));
        node->setScale(c.scale);
        // With anchor (0, 0) and no parent, world = position + scale x point. So the position must
        // be the window centre minus scale x point. For example, scale 2 at (100, 50) puts the
        // node at the centre minus (200, 100).
        centreNodePointOnScreen(node, c.x, c.y);
        const CCPoint world = node->convertToWorldSpace(CCPoint(c.x, c.y));
        EXPECT_NEAR(world.x, kWidth / 2.0f, 0.01f) << c.scale << " " << c.x;
        EXPECT_NEAR(world.y, kHeight / 2.0f, 0.01f) << c.scale << " " << c.y;
    }
}

} // namespace

TEST_F(EnvLayerManager, TheBackdropCoversTheWindowOnlyWhileItOverwritesEveryPixel) {
    struct Case {
        const char* name;
        kvdata::Dict* back;
        CCPoint scroll;                 // how far the camera moves the layers
        void (*change)(CCSprite* back); // what else happens to the picture (null: nothing)
        bool covers;
    };
    kvdata::Dict* faded = backdrop("0");
    kvdata::setText(faded, "opacity", "0.5");
    kvdata::Dict* added = backdrop("0");
    kvdata::setText(added, "blending_mode", "additive");
    // The expected result is true only for an unblended, fully opaque, upright, visible picture
    // that still spans the whole window. Any nonzero scroll share moves the picture once the
    // camera scrolls.
    const Case cases[] = {
        {"open water fixed to the window", backdrop("0"), CCPoint(40, -20), nullptr, true},
        {"a picture the camera moved", backdrop("0.5"), CCPoint(40, -20), nullptr, false},
        {"a picture the camera has not moved yet", backdrop("0.5"), CCPoint(0, 0), nullptr, true},
        {"a faded picture, blended", faded, CCPoint(0, 0), nullptr, false},
        {"an added picture", added, CCPoint(0, 0), nullptr, false},
        {"hidden", backdrop("0"), CCPoint(0, 0), [](CCSprite* back) { back->setVisible(false); }, false},
        {"turned", backdrop("0"), CCPoint(0, 0), [](CCSprite* back) { back->setRotation(10); }, false},
        {"shrunk", backdrop("0"), CCPoint(0, 0),
         [](CCSprite* back) { back->setScaleX(back->getScaleX() * 0.9f); }, false},
        {"grown past the window", backdrop("0"), CCPoint(0, 0),
         [](CCSprite* back) {
             // Scaled up by 1.2 and moved to (-20, -10), the picture still spans the window, so it
             // covers.
             back->setScale(back->getScaleX() * 1.2f);
             back->setPosition(CCPoint(-20, -10));
         },
         true},
    };
    for (const Case& c : cases) {
        // With main under key a, the backdrop under key b is the back layer with the lowest z,
        // index 1.
        manager()->loadLayersFromDictionary(rootDict({{"a", mainEntry()}, {"b", c.back}}), gameplay,
                                            gameplay);
        CCScene* scene = CCScene::create();
        manager()->addLayersToNode(scene);
        manager()->scrollLayers(c.scroll);
        auto* back = dynamic_cast<CCSprite*>(layer(1)->getNode());
        ASSERT_NE(back, nullptr) << c.name;
        // A case's change is applied after the scroll and before the check, so it acts on the
        // picture as it will be drawn.
        if (c.change != nullptr) c.change(back);
        EXPECT_EQ(manager()->backdropCoversWindow(scene), c.covers) << c.name;
        // Only for the scene it is drawn in.
        EXPECT_FALSE(manager()->backdropCoversWindow(CCScene::create())) << c.name;
        scene->removeAllChildren(true);
    }
    // A back layer that is the game itself covers nothing.
    manager()->loadLayersFromDictionary(rootDict({{"a", backdrop("0")}, {"b", mainEntry()}}), gameplay,
                                        gameplay);
    CCScene* scene = CCScene::create();
    manager()->addLayersToNode(scene);
    // Here the back layer, under key b, is the gameplay node itself.
    EXPECT_FALSE(manager()->backdropCoversWindow(scene));
    scene->removeAllChildren(true);
}
