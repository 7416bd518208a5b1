// Feeds arbitrary bytes to the PNG decoder: it must fail cleanly or produce a consistent picture,
// and a rectangle decoded alone must be that part of the whole picture.
#include "engine/textures/CCDecodedImage.h"

#include "engine/base/CCLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Rejections are logged one line each; the fuzzer only cares about crashes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kvengine::setDebugLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvengine::CCDecodedImage image;
    // At the limit the game decodes with (its window icon, its cursors): what bounds a run's memory
    // is what the file can fill, and run-fuzzers.sh ends any run that asks for much more.
    const uint32_t limit = kvengine::CCDecodedImage::kMaxImageDimension;
    const bool whole = image.initWithPngData(data, size);
    if (whole) {
        const size_t bpp = image.hasAlpha ? 4 : 3;
        if (image.pixels.size() != size_t(image.width) * image.height * bpp) std::abort();
        if (image.width == 0 || image.height == 0 || image.width > limit || image.height > limit)
            std::abort();
    }
    // The middle of the picture alone, as the window's icon is cut from the splash picture.
    uint32_t width = 0, height = 0;
    if (!kvengine::CCDecodedImage::readPngSize(data, size, &width, &height) || width < 2 || height < 2 ||
        width > limit || height > limit) {
        return 0;
    }
    const uint32_t left = width / 4, top = height / 4, partWidth = width / 2, partHeight = height / 2;
    kvengine::CCDecodedImage part;
    if (!part.initWithPngRegion(data, size, left, top, partWidth, partHeight)) return 0;
    const size_t bpp = part.hasAlpha ? 4 : 3;
    if (part.width != partWidth || part.height != partHeight ||
        part.pixels.size() != size_t(partWidth) * partHeight * bpp)
        std::abort();
    if (!whole) return 0;
    if (part.hasAlpha != image.hasAlpha) std::abort();
    for (uint32_t y = 0; y < partHeight; ++y) {
        const unsigned char* expected = image.pixels.data() + (size_t(top + y) * width + left) * bpp;
        if (std::memcmp(part.pixels.data() + size_t(y) * partWidth * bpp, expected, partWidth * bpp) != 0)
            std::abort();
    }
    return 0;
}
