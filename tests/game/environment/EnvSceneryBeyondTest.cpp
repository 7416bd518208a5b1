// The scenery beyond a map's edges, on a small map with the levels' own tile set: an urchin wall at
// the left edge, a kelp wall at the right edge and kelp along the bottom. Each goes on as its
// living things (urchins, strands of kelp with uneven tips) out as far as the map is continued,
// never as a block of its own tile, and lands the same way on every load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EnvFixture.h"
#include "engine/base/CCArray.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVSceneryBeyond.h"
#include "game/environment/KVTileContinuation.h"

using namespace kvengine;

namespace {

constexpr int kSceneryColumns = 12, kSceneryRows = 10;
constexpr float kSceneryTile = 32.0f; // points
constexpr std::uint32_t kUrchinGid = 2, kKelpGid = 3, kRockGid = 1;

std::string sceneryBase64(const std::vector<std::uint8_t>& bytes) {
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

class EnvSceneryBeyond : public envtest::EnvFixture {
protected:
    void setUpWithGL() override {
        EnvFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        // The built levels' tile set, with the properties that name each tile's scenery.
        std::ifstream built(std::string(KELVOS_RESOURCES_DIR) + "/levels/M01a.tmx");
        std::stringstream text;
        text << built.rdbuf();
        const std::string level = text.str();
        const size_t from = level.find(" <tileset"), to = level.find("</tileset>");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        folder = std::filesystem::temp_directory_path() / ("kelvos-scenery-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(KELVOS_RESOURCES_DIR) + "/levels/level_tiles.png",
                                   folder / "level_tiles.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::uint8_t> gids;
        for (int row = 0; row < kSceneryRows; ++row) {
            for (int column = 0; column < kSceneryColumns; ++column) {
                std::uint32_t gid = 0;
                if (column == 0 && row >= 2 && row <= 6) gid = kUrchinGid;
                if (column == kSceneryColumns - 1 && row >= 1 && row <= 7) gid = kKelpGid;
                if (row == kSceneryRows - 1) gid = column >= 3 && column <= 7 ? kKelpGid : kRockGid;
                for (int shift = 0; shift < 32; shift += 8)
                    gids.push_back(static_cast<std::uint8_t>(gid >> shift));
            }
        }
        std::ofstream map(folder / "walls.tmx");
        map << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
               "width=\""
            << kSceneryColumns << "\" height=\"" << kSceneryRows << "\" tilewidth=\"64\" tileheight=\"64\">\n"
            << level.substr(from, to - from) << "</tileset>\n <layer name=\"reef\" width=\""
            << kSceneryColumns << "\" height=\"" << kSceneryRows << "\">\n  <data encoding=\"base64\">"
            << sceneryBase64(gids) << "</data>\n </layer>\n</map>\n";
    }
    void tearDownWithGL() override {
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
        EnvFixture::tearDownWithGL();
    }

    // The scenery's sprites of `map` showing one of the frames "<prefix>NN.png".
    std::vector<CCSprite*> sceneryShowing(CCTMXTiledMap* map, const std::string& prefix) {
        std::vector<CCSprite*> sprites;
        CCArray* children = map->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* batch = static_cast<CCNode*>(children->objectAtIndex(i));
            if (batch->getTag() != KVSceneryBeyond::kTag || batch->getChildren() == nullptr) continue;
            for (unsigned s = 0; s < batch->getChildren()->count(); ++s) {
                auto* sprite = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(s));
                for (int n = 1; n <= 9; ++n) {
                    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(
                        (prefix + (n < 10 ? "0" : "") + std::to_string(n) + ".png").c_str());
                    if (frame != nullptr && sprite->isFrameDisplayed(frame)) {
                        sprites.push_back(sprite);
                        break;
                    }
                }
            }
        }
        return sprites;
    }

    // The lowest and highest y (or x) its frame's rectangle reaches, in the map's points.
    static std::pair<float, float> reach(CCSprite* sprite, bool alongY) {
        const CCSize size = sprite->getContentSize();
        float low = 1e9f, high = -1e9f;
        for (float x : {0.0f, size.width})
            for (float y : {0.0f, size.height}) {
                const CCPoint at =
                    sprite->getParent()->convertToNodeSpace(sprite->convertToWorldSpace(CCPoint(x, y)));
                low = std::min(low, alongY ? at.y : at.x);
                high = std::max(high, alongY ? at.y : at.x);
            }
        return {low, high};
    }

    CCTMXTiledMap* load() {
        CCTMXTiledMap* map = CCTMXTiledMap::createWithFile((folder / "walls.tmx").string().c_str());
        EXPECT_NE(map, nullptr);
        return map;
    }

    std::filesystem::path folder;
};

constexpr int kReachColumns = 6, kReachRows = 4;

TEST_F(EnvSceneryBeyond, WallsGoOnAsUrchinsAndKelpNotAsBlocksOfTheirTiles) {
    CCTMXTiledMap* map = load();
    ASSERT_NE(map, nullptr);
    KVTileContinuation::continueMap(map, kReachColumns, kReachRows);
    // No strip beyond the map repeats a wall's tile; the rock along the bottom still goes on.
    bool rockGoesOn = false;
    CCArray* children = map->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* strip = dynamic_cast<CCTMXLayer*>(children->objectAtIndex(i));
        if (strip == nullptr || strip->getLayerName() != KVTileContinuation::kStripName) continue;
        const size_t cells = static_cast<size_t>(strip->getLayerSize().width * strip->getLayerSize().height);
        for (size_t c = 0; c < cells; ++c) {
            EXPECT_NE(strip->getGIDs()[c], kUrchinGid);
            EXPECT_NE(strip->getGIDs()[c], kKelpGid);
            rockGoesOn = rockGoesOn || strip->getGIDs()[c] == kRockGid;
        }
    }
    EXPECT_TRUE(rockGoesOn);

    // The urchins: left of the map, over the wall's rows (2 to 6, counted from the top), out to
    // where the map is continued.
    const std::vector<CCSprite*> urchins = sceneryShowing(map, "beyond_urchin_");
    ASSERT_GE(urchins.size(), 10u);
    const float wallLow = (kSceneryRows - 7) * kSceneryTile, wallHigh = (kSceneryRows - 2) * kSceneryTile;
    float farthest = 0.0f;
    for (CCSprite* urchin : urchins) {
        EXPECT_LT(urchin->getPosition().x, 0.0f);
        EXPECT_GT(urchin->getPosition().y, wallLow);
        EXPECT_LT(urchin->getPosition().y, wallHigh);
        farthest = std::min(farthest, reach(urchin, false).first);
    }
    EXPECT_LE(farthest, -kReachColumns * kSceneryTile);

    // The kelp: right of the map over rows 1 to 7, and below it under columns 3 to 7. Beside the
    // map the strands stand out past the wall's top and bottom by amounts of their own: their
    // tips make no straight line.
    const std::vector<CCSprite*> kelp = sceneryShowing(map, "beyond_kelp_");
    ASSERT_GE(kelp.size(), 10u);
    float lowestTip = 1e9f, highestTip = -1e9f, rightmost = 0.0f;
    int beside = 0, below = 0;
    for (CCSprite* strand : kelp) {
        const CCPoint at = strand->getPosition();
        if (at.x > kSceneryColumns * kSceneryTile) {
            ++beside;
            const auto [foot, tip] = reach(strand, true);
            EXPECT_LT(foot, (kSceneryRows - 8) * kSceneryTile);
            lowestTip = std::min(lowestTip, tip);
            highestTip = std::max(highestTip, tip);
            rightmost = std::max(rightmost, reach(strand, false).second);
        } else {
            ++below;
            EXPECT_LT(at.y, 0.0f);
            EXPECT_GT(at.x, 3 * kSceneryTile - kSceneryTile);
            EXPECT_LT(at.x, 8 * kSceneryTile + kSceneryTile);
        }
    }
    EXPECT_GT(beside, 5);
    EXPECT_GT(below, 5);
    EXPECT_GT(lowestTip, (kSceneryRows - 1) * kSceneryTile); // past the wall's top
    EXPECT_GT(highestTip - lowestTip, kSceneryTile * 0.5f);  // and unevenly
    EXPECT_GE(rightmost, (kSceneryColumns + kReachColumns) * kSceneryTile);
}

TEST_F(EnvSceneryBeyond, TheSceneryLandsTheSameWayOnEveryLoadAndIsLaidOnce) {
    auto places = [this](CCTMXTiledMap* map) {
        std::vector<float> numbers;
        for (const char* prefix : {"beyond_urchin_", "beyond_kelp_"})
            for (CCSprite* sprite : sceneryShowing(map, prefix))
                for (float n : {sprite->getPosition().x, sprite->getPosition().y, sprite->getScaleX(),
                                sprite->getScaleY(), sprite->getRotation()})
                    numbers.push_back(n);
        return numbers;
    };
    CCTMXTiledMap* first = load();
    CCTMXTiledMap* second = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    KVTileContinuation::continueMap(first, kReachColumns, kReachRows);
    srand(12345); // the scenery does not draw on the random numbers
    KVTileContinuation::continueMap(second, kReachColumns, kReachRows);
    const std::vector<float> laid = places(first);
    EXPECT_FALSE(laid.empty());
    EXPECT_EQ(laid, places(second));
    // Continuing again replaces what was laid.
    KVTileContinuation::continueMap(first, kReachColumns, kReachRows);
    EXPECT_EQ(places(first), laid);
}

} // namespace
