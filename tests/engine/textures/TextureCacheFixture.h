#pragma once
// A texture cache of its own over a folder of its own below the resource root, so that the files a
// test writes can be named relative to it, as the game names its pictures.
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureCache.h"

#include "TextureFixtures.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fixtures {

class TextureCacheFolderTest : public kvtest::GLFixture {
protected:
    TextureCacheFolderTest() : GLFixture(16, 16) {}
    void setUpWithGL() override {
        std::string pattern = kvengine::resourceRootPath() + "kelvos-texture-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        relativeDir = dir.substr(kvengine::resourceRootPath().size());
        cache = new kvengine::CCTextureCache();
    }
    void tearDownWithGL() override {
        if (cache != nullptr) cache->release();
        drain();
        kvengine::CCTexture2D::setMaxTextureSizeOverride(0);
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    static void drain() { kvengine::CCAutoreleasePoolStack::getInstance().pop(); }

    // Writes a file; names whose type the file layer unscrambles are stored scrambled, as the file
    // layer reads them.
    std::string write(const std::string& name, Bytes bytes) {
        const std::string path = dir + "/" + name;
        if (kvengine::isScrambledDataPath(path.c_str()))
            kvengine::scrambleDataBuffer(bytes.data(), unsigned(bytes.size()));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    std::string dir, relativeDir;
    kvengine::CCTextureCache* cache = nullptr;
};

} // namespace fixtures
