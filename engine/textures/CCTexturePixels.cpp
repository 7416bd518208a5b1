#include "engine/textures/CCTexturePixels.h"

#include "engine/textures/CCDecodedImage.h"

#include <cstring>
#include <utility>

namespace kvengine {

uint32_t nextPowerOfTwo(uint32_t value) {
    if (value == 0 || value > 0x80000000u) return 0;
    uint32_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

size_t bytesPerTexel(int format) {
    switch (format) {
    case kCCPixelFormatRGBA8888:
        return 4;
    case kCCPixelFormatRGB888:
        return 3;
    case kCCPixelFormatRGB565:
    case kCCPixelFormatAI88:
    case kCCPixelFormatRGBA4444:
    case kCCPixelFormatRGB5A1:
        return 2;
    case kCCPixelFormatA8:
    case kCCPixelFormatI8:
        return 1;
    default:
        return 0;
    }
}

bool convertImageToTexels(CCDecodedImage&& image, int format, std::vector<unsigned char>* out) {
    out->clear();
    const size_t bpp = image.hasAlpha ? 4 : 3;
    const size_t count = size_t(image.width) * image.height;
    if (count == 0 || image.pixels.size() != count * bpp) return false;
    const bool fromAlpha = image.hasAlpha;
    size_t outBytes = 0;
    switch (format) {
    case kCCPixelFormatRGBA8888:
    case kCCPixelFormatA8:
        if (!fromAlpha) return false;
        outBytes = 4;
        break;
    case kCCPixelFormatRGB888:
        outBytes = 3;
        break;
    case kCCPixelFormatRGB565:
        outBytes = 2;
        break;
    case kCCPixelFormatRGBA4444:
    case kCCPixelFormatRGB5A1:
        if (!fromAlpha) return false;
        outBytes = 2;
        break;
    default:
        return false;
    }
    *out = std::move(image.pixels);
    image.clear();
    unsigned char* texels = out->data();
    // Texel i is written at i x outBytes, never past where texel i starts as a pixel (i x bpp): each
    // is read before it, or a later one, is overwritten.
    if (outBytes == 3 && bpp == 4) {
        // An opaque format for a picture with alpha: the alpha bytes are dropped.
        for (size_t i = 0; i < count; ++i)
            std::memmove(texels + i * 3, texels + i * 4, 3);
    } else if (outBytes == 2) {
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* src = texels + i * bpp;
            const uint8_t a = fromAlpha ? src[3] : 0xFF;
            uint16_t v = 0;
            if (format == kCCPixelFormatRGB565)
                v = packRGB565(src[0], src[1], src[2]);
            else if (format == kCCPixelFormatRGBA4444)
                v = packRGBA4444(src[0], src[1], src[2], a);
            else
                v = packRGB5A1(src[0], src[1], src[2], a);
            // Native byte order: GL reads the packed types as unsigned shorts.
            std::memcpy(texels + i * 2, &v, 2);
        }
    }
    // Shrinking keeps the buffer where it is.
    out->resize(count * outBytes);
    return true;
}

} // namespace kvengine
