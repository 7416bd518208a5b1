/*
 * Tests the texture cache from outside: each test writes picture files into the fixture's folder,
 * loads them with addImage or addPVRImage, and checks the textures returned, the cache's count and
 * the log. A path given relative to the fixture's folder and the same file's full path reach the
 * same cache entry. Besides loading, the tests cover removal, a static keeper that is asked before
 * a file is read and handed what was read, and the shared instance's lifetime. The test that sets
 * a keeper puts back the one it found.
 */
#include "engine/textures/CCTextureCache.h"

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCTexture2D.h"

#include "TextureCacheFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace kvengine;
using fixtures::Bytes;

namespace {

class CCTextureCacheTest : public fixtures::TextureCacheFolderTest {
protected:
    // Every byte is 0x80, so each of the w x h texels has the same colour and alpha.
    static Bytes png(uint32_t w, uint32_t h) {
        return fixtures::makeRgbaPng(w, h, Bytes(size_t(w) * h * 4, 0x80));
    }
    // An 8 x 8 picture of three channels, every byte 200.
    static Bytes jpeg() { return fixtures::makeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 200)); }
};

TEST_F(CCTextureCacheTest, ReturnsOneTexturePerFileAndLoadsItOnce) {
    const std::string full = write("hero.png", png(3, 5));
    CCTexture2D* first = cache->addImage((relativeDir + "/hero.png").c_str());
    ASSERT_NE(first, nullptr);
    // The texture is sized to the next power of two: 3 x 5 becomes 4 x 8, so the picture covers
    // 3/4 = 0.75 of it across and 5/8 = 0.625 down.
    EXPECT_EQ(first->getPixelsWide(), 4u);
    EXPECT_EQ(first->getPixelsHigh(), 8u);
    EXPECT_FLOAT_EQ(first->getContentSizeInPixels().width, 3);
    EXPECT_FLOAT_EQ(first->getContentSizeInPixels().height, 5);
    EXPECT_FLOAT_EQ(first->getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(first->getMaxT(), 0.625f);
    EXPECT_TRUE(first->hasPremultipliedAlpha());
    // The file is not read again: a damaged copy on disk does not matter to the cached texture.
    write("hero.png", Bytes(10, 0));
    EXPECT_EQ(cache->addImage(full.c_str()), first);
    EXPECT_EQ(cache->count(), 1u);
    // The cache holds the only lasting reference.
    drain();
    EXPECT_EQ(first->retainCount(), 1u);
}

TEST_F(CCTextureCacheTest, PicksTheDecoderByTheNameIgnoringCase) {
    const std::string files[] = {
        write("Tiles.JPEG", jpeg()),
        write("photo.jpg", jpeg()),
        write("x.PNG.jpg", jpeg()), // a JPEG by the plain substring test
        write("sheet.png", png(2, 2)),
        write("sheet.pvr.ccz", fixtures::makeCcz(fixtures::makePvr(4, 4, 0x12, 0xFF, Bytes(64, 7)))),
        write("sheet.pvr.gz", fixtures::makeGzip(fixtures::makePvr(2, 2, 0x13, 0, Bytes(8, 7)))),
        write("sheet.pvr", fixtures::makePvr(2, 2, 0x1B, 0xFF, Bytes(4, 7))),
    };
    // Matched to the files one for one: the three JPEGs decode to RGB888, the PNG to RGBA8888, and
    // the PVRs follow their types 0x12, 0x13 and 0x1B.
    const int formats[] = {kCCPixelFormatRGB888,   kCCPixelFormatRGB888,   kCCPixelFormatRGB888,
                           kCCPixelFormatRGBA8888, kCCPixelFormatRGBA8888, kCCPixelFormatRGB565,
                           kCCPixelFormatA8};
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i]);
        CCTexture2D* texture = cache->addImage(files[i].c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), formats[i]);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), i >= 3); // PNG and PVR are, JPEG is not
    }
    EXPECT_EQ(cache->count(), std::size(files));
    // Both calls on one path return the same cached texture, so a PVR is not cached twice under
    // one name.
    EXPECT_EQ(cache->addPVRImage(files[4].c_str()), cache->addImage(files[4].c_str()));
}

TEST_F(CCTextureCacheTest, BadFilesGiveNullAndLeaveTheCacheUnchanged) {
    fixtures::LogCapture log;
    // With the largest texture size set to 64, the 65-wide PNG is refused for its size; the other
    // files are missing, empty, undecodable or PVRTC.
    CCTexture2D::setMaxTextureSizeOverride(64);
    const std::string files[] = {
        dir + "/missing.png",
        write("empty.png", {}),
        write("garbage.png", Bytes(100, 'x')),
        write("garbage.jpg", Bytes(100, 'x')),
        write("too-wide.png", png(65, 1)),
        write("pvrtc.pvr", fixtures::makePvr(8, 8, 0x19, 0, Bytes(32, 0))),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(cache->addImage(file.c_str()), nullptr);
        // Each refused file writes at least one log line of its own.
        EXPECT_GE(log.takeCount(), 1u);
    }
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    EXPECT_EQ(cache->addPVRImage(nullptr), nullptr);
}

TEST_F(CCTextureCacheTest, RemovesByKeyByObjectOrAll) {
    const std::string a = write("a.png", png(1, 1));
    const std::string b = write("b.png", png(1, 1));
    CCTexture2D* textureA = cache->addImage(a.c_str());
    CCTexture2D* textureB = cache->addImage((relativeDir + "/b.png").c_str());
    ASSERT_NE(textureA, nullptr);
    ASSERT_NE(textureB, nullptr);
    // This extra reference keeps A alive once the cache lets it go.
    textureA->retain(); // a sprite still showing it
    drain();

    cache->removeTextureForKey((relativeDir + "/a.png").c_str());
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(textureA->retainCount(), 1u); // alive through the sprite
    // With the entry gone, the same path reads the file again and yields a new texture.
    CCTexture2D* reloaded = cache->addImage(a.c_str());
    EXPECT_NE(reloaded, textureA);

    cache->removeTexture(textureB);
    EXPECT_EQ(cache->count(), 1u);
    cache->removeTexture(nullptr);
    cache->removeTextureForKey(nullptr);
    cache->removeTexture(textureA); // not cached any more: nothing happens
    EXPECT_EQ(cache->count(), 1u);

    cache->removeAllTextures();
    EXPECT_EQ(cache->count(), 0u);
    // Clearing the cache drops only its own references, so A, still retained, keeps its GL name
    // until released.
    EXPECT_NE(textureA->getName(), 0u);
    textureA->release();
}

// Lends what it was given to lend and records what it is handed.
class LendingKeeper : public CCTextureKeeper {
public:
    // Records every path it is asked about; null tells the cache to read the file itself.
    CCTexture2D* find(const std::string& fullPath) override {
        asked.push_back(fullPath);
        auto found = lends.find(fullPath);
        return found != lends.end() ? found->second : nullptr;
    }
    void keep(const std::string& fullPath, CCTexture2D* texture) override {
        handed.emplace_back(fullPath, texture);
    }
    // Filled by the test before loading, keyed by full path.
    std::map<std::string, CCTexture2D*> lends;
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, CCTexture2D*>> handed;
};

TEST_F(CCTextureCacheTest, AKeeperIsAskedBeforeAFileIsReadAndHandedWhatWasRead) {
    LendingKeeper keeper;
    // The keeper is static, shared by every cache, so the one in place is saved and restored at
    // the end.
    CCTextureKeeper* const before = CCTextureCache::keeper();
    CCTextureCache::setKeeper(&keeper);
    const std::string pngPath = write("read.png", png(2, 2));
    const std::string pvrPath = write("read.pvr", fixtures::makePvr(2, 2, 0x1B, 0xFF, Bytes(4, 7)));
    // Lent for a file that is not even there: the cache never reads it.
    CCTexture2D* lent = makeTexture(4, 4, 4, 4);
    keeper.lends[dir + "/lent.png"] = lent;
    keeper.lends[dir + "/lent.pvr.ccz"] = lent;

    // Loaded by a relative path, yet the keeper is asked and handed the full one.
    CCTexture2D* readPng = cache->addImage((relativeDir + "/read.png").c_str());
    CCTexture2D* readPvr = cache->addImage(pvrPath.c_str());
    ASSERT_NE(readPng, nullptr);
    ASSERT_NE(readPvr, nullptr);
    EXPECT_EQ(cache->addImage((relativeDir + "/lent.png").c_str()), lent);
    EXPECT_EQ(cache->addPVRImage((dir + "/lent.pvr.ccz").c_str()), lent);
    // Once cached, a texture is the cache's own answer: the keeper is not asked again.
    EXPECT_EQ(cache->addImage(pngPath.c_str()), readPng);
    EXPECT_EQ(cache->addImage((dir + "/lent.png").c_str()), lent);

    // Each first load asks once, in order; the repeated loads above ask nothing.
    const std::vector<std::string> asked = {pngPath, pvrPath, dir + "/lent.png", dir + "/lent.pvr.ccz"};
    EXPECT_EQ(keeper.asked, asked);
    ASSERT_EQ(keeper.handed.size(), 2u); // by full path, the lent ones not
    EXPECT_EQ(keeper.handed[0], std::make_pair(pngPath, readPng));
    EXPECT_EQ(keeper.handed[1], std::make_pair(pvrPath, readPvr));
    // Two textures read and two lent: lent textures are cached as well.
    EXPECT_EQ(cache->count(), 4u);
    // A file that cannot be read is handed to nobody.
    EXPECT_EQ(cache->addImage((dir + "/missing.png").c_str()), nullptr);
    EXPECT_EQ(keeper.handed.size(), 2u);
    CCTextureCache::setKeeper(before);
}

TEST(CCTextureCacheShared, IsMadeOnFirstUseAndPurged) {
    CCTextureCache* shared = CCTextureCache::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(CCTextureCache::getInstance(), shared);
    EXPECT_STREQ(shared->className(), "CCTextureCache");
    CCTextureCache::purgeSharedTextureCache();
    CCTextureCache::purgeSharedTextureCache(); // a second purge is harmless
    // After a purge, getInstance makes a new cache; the last purge leaves none for later tests.
    EXPECT_NE(CCTextureCache::getInstance(), nullptr);
    CCTextureCache::purgeSharedTextureCache();
}

} // namespace
