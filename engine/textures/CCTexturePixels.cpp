/*
 * Sizes textures and turns decoded pictures into the texel layout of a texture pixel format.
 * nextPowerOfTwo and bytesPerTexel give the padded sides and the bytes of one texel.
 * convertImageToTexels checks the picture against the padded size and pads it with zero bytes
 * through texturePixelsPadded. It then keeps the bytes as they are, drops the alpha bytes, or
 * packs each texel into 16 bits with the pack helpers. The padded buffer is always built first, so
 * the 16-bit loop walks every texel of the padded size, padding included.
 */
#include "engine/textures/CCTexturePixels.h"

#include "engine/textures/CCDecodedImage.h"

#include <cstring>

namespace kvengine {

// Values above 2^31 are capped because no larger power of two fits in 32 bits, and the doubling
// loop would overflow. Example: 100 gives 128, and 128 stays 128.
uint32_t nextPowerOfTwo(uint32_t value) {
    if (value == 0 || value > 0x80000000u) return 0;
    uint32_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

// Callers treat 0 as a format with no known texel size.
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

namespace {

// Copies the picture into a zeroed potWidth x potHeight buffer of its own pixel size.
std::vector<unsigned char> texturePixelsPadded(const CCDecodedImage& image, size_t bpp, uint32_t potWidth,
                                               uint32_t potHeight) {
    // Each source row goes to the start of a wider destination row, and bytes to its right and
    // rows past image.height stay zero. Example: a 3 x 2 RGB picture in a 4 x 4 buffer copies 9
    // bytes into each of the first two 12-byte rows.
    const size_t srcRow = size_t(image.width) * bpp;
    const size_t dstRow = size_t(potWidth) * bpp;
    // When the picture already has the padded size, its pixels are returned as they are, with no
    // zero-filled buffer.
    if (image.width == potWidth && image.height == potHeight) return image.pixels;
    std::vector<unsigned char> out(dstRow * potHeight, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        std::memcpy(out.data() + y * dstRow, image.pixels.data() + y * srcRow, srcRow);
    }
    return out;
}

} // namespace

bool convertImageToTexels(const CCDecodedImage& image, int format, uint32_t potWidth, uint32_t potHeight,
                          std::vector<unsigned char>* out) {
    out->clear();
    // This is the decoded picture's pixel size, 4 bytes with alpha and 3 without. The size check
    // below rejects buffers of any other length.
    const size_t bpp = image.hasAlpha ? 4 : 3;
    if (image.width == 0 || image.height == 0 || image.width > potWidth || image.height > potHeight ||
        image.pixels.size() != size_t(image.width) * image.height * bpp) {
        return false;
    }
    const bool fromAlpha = image.hasAlpha;
    switch (format) {
    case kCCPixelFormatRGBA8888:
    case kCCPixelFormatA8:
        // Both formats take the 4-byte pixels unchanged, so a picture without alpha cannot supply
        // them.
        if (!fromAlpha) return false;
        *out = texturePixelsPadded(image, 4, potWidth, potHeight);
        return true;
    case kCCPixelFormatRGB888:
        if (fromAlpha) {
            // An opaque format for a picture with alpha: the alpha bytes are dropped.
            const std::vector<unsigned char> staging = texturePixelsPadded(image, 4, potWidth, potHeight);
            // Example: a padded 4-byte buffer of 64 bytes (16 texels) becomes 48 bytes, keeping r,
            // g and b of each texel.
            out->resize(staging.size() / 4 * 3);
            for (size_t i = 0, j = 0; i < staging.size(); i += 4, j += 3)
                std::memcpy(out->data() + j, &staging[i], 3);
            return true;
        }
        *out = texturePixelsPadded(image, 3, potWidth, potHeight);
        return true;
    case kCCPixelFormatRGB565:
    case kCCPixelFormatRGBA4444:
    case kCCPixelFormatRGB5A1:
        break;
    default:
        return false;
    }
    // Without alpha, only RGB565 is accepted among the 16-bit formats, because RGBA4444 and RGB5A1
    // read the alpha byte.
    if (!fromAlpha && format != kCCPixelFormatRGB565) return false;
    const std::vector<unsigned char> staging = texturePixelsPadded(image, bpp, potWidth, potHeight);
    const size_t texels = size_t(potWidth) * potHeight;
    out->resize(texels * 2);
    const unsigned char* src = staging.data();
    for (size_t i = 0; i < texels; ++i, src += bpp) {
        const uint8_t a = fromAlpha ? src[3] : 0xFF;
        uint16_t v = 0;
        // Example: (255, 128, 0) packs to 0xF800 | 0x0400 | 0 = 0xFC00 as RGB565.
        if (format == kCCPixelFormatRGB565)
            v = packRGB565(src[0], src[1], src[2]);
        else if (format == kCCPixelFormatRGBA4444)
            v = packRGBA4444(src[0], src[1], src[2], a);
        else
            v = packRGB5A1(src[0], src[1], src[2], a);
        // Native byte order: GL reads the packed types as unsigned shorts.
        std::memcpy(out->data() + i * 2, &v, 2);
    }
    return true;
}

} // namespace kvengine
