// The test programs' texture keeper (tests/support): what one case read from the kept folder is
// lent to the next case's fresh cache while the file is unchanged, and read again once it changes.
#include "support/TextureKeeper.h"

#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureCache.h"

#include "TextureFixtures.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace kvengine;
using fixtures::Bytes;

namespace {

class TextureKeeperTest : public kvtest::GLFixture {
protected:
    TextureKeeperTest() : GLFixture(16, 16) {}
    void setUpWithGL() override {
        char pattern[] = "/tmp/kelvos-texture-keeper-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::create_directories(dir + "/kept");
        keeper = new kvtest::TextureKeeper(dir + "/kept/");
        before = CCTextureCache::keeper();
        CCTextureCache::setKeeper(keeper);
    }
    void tearDownWithGL() override {
        CCTextureCache::setKeeper(before);
        CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA8888);
        // The keeper's textures go with it; the context is still current.
        delete keeper;
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::string write(const std::string& name, uint32_t side) {
        const std::string path = dir + "/" + name;
        // Written as the game's files are, scrambled (the file layer unscrambles ".png" files).
        Bytes bytes = fixtures::makeRgbaPng(side, side, Bytes(size_t(side) * side * 4, 0x80));
        scrambleDataBuffer(bytes.data(), unsigned(bytes.size()));
        EXPECT_TRUE(fixtures::writeFile(path, bytes));
        return path;
    }
    // What a case's fresh cache gives for the file.
    static CCTexture2D* read(const std::string& path) {
        auto* cache = new CCTextureCache();
        CCTexture2D* texture = cache->addImage(path.c_str());
        if (texture != nullptr) texture->retain();
        cache->release();
        if (texture != nullptr) texture->autorelease();
        return texture;
    }

    std::string dir;
    kvtest::TextureKeeper* keeper = nullptr;
    CCTextureKeeper* before = nullptr;
};

TEST_F(TextureKeeperTest, AnUnchangedFileOfTheFolderIsReadOnce) {
    const std::string kept = write("kept/sheet.png", 4);
    const std::string outside = write("own.png", 4);
    CCTexture2D* first = read(kept);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(read(kept), first);
    EXPECT_EQ(keeper->count(), 1u);
    // A file tests write for themselves is read by each cache.
    CCTexture2D* own = read(outside);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(read(outside), own);
    EXPECT_EQ(keeper->count(), 1u);
}

TEST_F(TextureKeeperTest, AChangedOrMissingFileOrOtherSettingsAreReadAgain) {
    const std::string path = write("kept/sheet.png", 4);
    CCTexture2D* first = read(path);
    ASSERT_NE(first, nullptr);

    // Rewritten: the new picture, not the kept one.
    write("kept/sheet.png", 8);
    CCTexture2D* second = read(path);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPixelsWide(), 8u);
    EXPECT_EQ(read(path), second);

    // Read under another default pixel format: a texture of that format.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA4444);
    CCTexture2D* other = read(path);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPixelFormat(), kCCPixelFormatRGBA4444);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA8888);
    EXPECT_EQ(read(path), second);

    // Gone: nothing is lent, and the read fails as it would without a keeper.
    std::filesystem::remove(path);
    EXPECT_EQ(read(path), nullptr);
}

} // namespace
