#include "game/app/KVWindowIcon.h"

#include <cstdint>

#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/platform/CCDesktop.h"
#include "engine/textures/CCDecodedImage.h"

namespace {
// The square of the splash picture that holds the orange kelvo, in pixels: at 366, 291 of the
// 960 x 600 picture, counted here from the picture's middle.
constexpr int64_t kIconLeftOfMiddle = 960 / 2 - 366;
constexpr int64_t kIconAboveMiddle = 600 / 2 - 291;
constexpr int kIconSide = 128;
} // namespace

bool kvWindowIconPixels(const std::string& path, std::vector<unsigned char>* rgba) {
    rgba->clear();
    kvengine::CCFileBuffer file(path.c_str(), "rb");
    uint32_t width = 0;
    uint32_t height = 0;
    if (file.data == nullptr ||
        !kvengine::CCDecodedImage::readPngSize(file.data, file.size, &width, &height)) {
        kvengine::logDebugMessage("app: no window icon: \"%s\" cannot be read", path.c_str());
        return false;
    }
    const int64_t left = int64_t(width / 2) - kIconLeftOfMiddle;
    const int64_t top = int64_t(height / 2) - kIconAboveMiddle;
    if (left < 0 || top < 0 || left + kIconSide > int64_t(width) || top + kIconSide > int64_t(height)) {
        kvengine::logDebugMessage("app: no window icon: the splash picture is %ux%u", width, height);
        return false;
    }
    // The square alone: the splash screen decodes the whole picture for itself, and a picture of
    // the most pixels taken would cost 64 MB here for 64 kB of icon.
    kvengine::CCDecodedImage image;
    if (!image.initWithPngRegion(file.data, file.size, uint32_t(left), uint32_t(top), kIconSide, kIconSide)) {
        kvengine::logDebugMessage("app: no window icon: its square of \"%s\" cannot be decoded",
                                  path.c_str());
        return false;
    }
    const size_t bpp = image.bytesPerPixel();
    rgba->resize(static_cast<size_t>(kIconSide) * kIconSide * 4);
    for (size_t i = 0; i < static_cast<size_t>(kIconSide) * kIconSide; ++i) {
        const unsigned char* in = &image.pixels[i * bpp];
        unsigned char* out = &(*rgba)[i * 4];
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = bpp == 4 ? in[3] : 255;
    }
    return true;
}

bool kvWindowIconFromSplash() {
    const std::string path = kvengine::CCResourceIndex::getInstance()->pathForFileName("splash.png");
    std::vector<unsigned char> rgba;
    if (!kvWindowIconPixels(path, &rgba)) return false;
    return kvengine::setCurrentWindowIcon(rgba.data(), kIconSide, kIconSide);
}
