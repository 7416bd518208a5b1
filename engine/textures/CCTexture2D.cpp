/*
 * Turns raw texels, decoded pictures, text and PVR files into one GL texture held by name in
 * m_name. Pictures and text both end in initWithImage, which pads the picture to powers of two and
 * hands it to uploadTexels. uploadTexels allocates the whole texture, writes the picture into its
 * top-left corner and fills the margins with zeros from a static block. It then records the
 * covered fraction in m_maxS and m_maxT. Two process-wide settings, the default alpha pixel format
 * and the maximum-size override, apply to every later upload; each new upload first deletes the
 * texture the object held before.
 */
#include "engine/textures/CCTexture2D.h"

#include "engine/base/CCLog.h"
#include "engine/director/CCConfiguration.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTextRenderer.h"
#include "engine/textures/CCTexturePVR.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace kvengine {

namespace {

// Format for pictures with an alpha channel; initWithImage reads it at each call, so a change
// affects only textures made afterwards.
int g_defaultAlphaPixelFormat = kCCPixelFormatRGBA8888;
// 0 means no override: getMaxTextureSize then asks CCConfiguration.
int g_maxTextureSizeOverride = 0;

struct GLUpload {
    GLenum format;
    GLenum type;
};

// The GL format also serves as the internal format in glTexImage2D; an unknown engine format
// returns false, and uploadTexels refuses it.
bool uploadFormatOf(int format, GLUpload* out) {
    switch (format) {
    case kCCPixelFormatRGBA8888:
        *out = {GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case kCCPixelFormatRGB888:
        *out = {GL_RGB, GL_UNSIGNED_BYTE};
        return true;
    case kCCPixelFormatRGB565:
        *out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case kCCPixelFormatA8:
        *out = {GL_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case kCCPixelFormatI8:
        *out = {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case kCCPixelFormatAI88:
        *out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case kCCPixelFormatRGBA4444:
        *out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        return true;
    case kCCPixelFormatRGB5A1:
        *out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    default:
        return false;
    }
}

// Transparent black for the margins of a texture padded to powers of two, uploaded a band at a
// time from these zeros: no margin, however large, takes memory of its own.
const unsigned char kTexture2DZeros[64 * 1024] = {};

// Uploads transparent black into the texels x..x+width, y..y+height of the bound texture.
void uploadTexture2DZeros(const GLUpload& upload, size_t texelBytes, uint32_t x, uint32_t y, uint32_t width,
                          uint32_t height) {
    if (width == 0 || height == 0 || texelBytes == 0) return;
    // Band size: RGBA (4 bytes) 1000 texels wide gives columns = min(1000, 16384) = 1000 and rows
    // = 65536 / 4000 = 16, so each call writes 1000 x 16 zeros. This relies on the unpack
    // alignment of 1 that uploadTexels sets.
    const uint32_t columns = uint32_t(std::min<size_t>(width, sizeof kTexture2DZeros / texelBytes));
    const uint32_t rows = uint32_t(std::max<size_t>(1, sizeof kTexture2DZeros / (columns * texelBytes)));
    for (uint32_t top = 0; top < height; top += rows) {
        for (uint32_t left = 0; left < width; left += columns) {
            // The min calls trim the last band at the right and bottom edges of the area.
            glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x + left), GLint(y + top),
                            GLsizei(std::min(columns, width - left)), GLsizei(std::min(rows, height - top)),
                            upload.format, upload.type, kTexture2DZeros);
        }
    }
}

// A label's alignment as the renderer's code, always vertically centred.
int rendererAlignment(CCTextAlignment alignment) {
    // Vertical middle sits in the high nibble: 3 << 4 = 48, so kLeft becomes 1 | 48 = 49.
    constexpr int kMiddle = CCTextRenderer::kAlignMiddle << 4;
    switch (alignment) {
    case CCTextAlignment::kLeft:
        return CCTextRenderer::kAlignLeft | kMiddle;
    case CCTextAlignment::kRight:
        return CCTextRenderer::kAlignRight | kMiddle;
    case CCTextAlignment::kCenter:
        // Centre leaves the switch and takes the return below.
        break;
    }
    return CCTextRenderer::kAlignCenter | kMiddle;
}

} // namespace

CCTexture2D::~CCTexture2D() {
    deleteName();
}

// Zeroing the name makes a second call do nothing; the destructor, uploadTexels and
// initWithPVRFile all rely on this.
void CCTexture2D::deleteName() {
    if (m_name != 0) {
        GLuint name = m_name;
        glDeleteTextures(1, &name);
        m_name = 0;
    }
}

void CCTexture2D::setDefaultAlphaPixelFormat(int format) {
    g_defaultAlphaPixelFormat = format;
}
int CCTexture2D::defaultAlphaPixelFormat() {
    return g_defaultAlphaPixelFormat;
}

void CCTexture2D::setMaxTextureSizeOverride(int size) {
    // Negative sizes become 0, which turns the override off.
    g_maxTextureSizeOverride = size > 0 ? size : 0;
}

int CCTexture2D::getMaxTextureSize() {
    if (g_maxTextureSizeOverride > 0) return g_maxTextureSizeOverride;
    return CCConfiguration::getInstance()->getMaxTextureSize();
}

bool CCTexture2D::initWithData(const void* data, int format, uint32_t pixelsWide, uint32_t pixelsHigh,
                               const CCSize& contentSizeInPixels) {
    // Unpadded: the picture is exactly the texture's size.
    return uploadTexels(data, format, pixelsWide, pixelsHigh, pixelsWide, pixelsHigh, contentSizeInPixels);
}

bool CCTexture2D::uploadTexels(const void* data, int format, uint32_t pixelsWide, uint32_t pixelsHigh,
                               uint32_t pictureWide, uint32_t pictureHigh,
                               const CCSize& contentSizeInPixels) {
    GLUpload upload{};
    if (!uploadFormatOf(format, &upload)) {
        logDebugMessage("texture: unknown pixel format %d", format);
        return false;
    }
    // A maximum of 0 or less becomes 0, so every size is refused.
    const uint32_t maxSize = uint32_t(getMaxTextureSize() > 0 ? getMaxTextureSize() : 0);
    if (pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
        logDebugMessage("texture: %u x %u texels refused (maximum %u)", pixelsWide, pixelsHigh, maxSize);
        return false;
    }
    // A refusal above keeps the old texture; from here on, any failure leaves the object with no
    // texture at all.
    deleteName();
    // At most 16 pending errors are drained, so the check after the upload sees only errors from
    // this upload.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        // Errors left by earlier code must not be taken for ours.
    }
    // Tightly packed rows: RGB888 three texels wide is 9 bytes a row, not 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    setTexParameters(GL_LINEAR, GL_LINEAR);
    const bool padded = pictureWide != pixelsWide || pictureHigh != pixelsHigh;
    // When padded, storage is allocated without data and filled piece by piece below.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(upload.format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0,
                 upload.format, upload.type, padded ? nullptr : data);
    if (padded && data != nullptr) {
        // The picture in the top-left corner, the margins to its right and below it transparent.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(pictureWide), GLsizei(pictureHigh), upload.format,
                        upload.type, data);
        const size_t texelBytes = bytesPerTexel(format);
        // Picture 100 x 60 in 128 x 64: the right margin is 28 x 60 at (100, 0) and the bottom
        // band 128 x 4 at (0, 60). The texture must be at least as large as the picture.
        uploadTexture2DZeros(upload, texelBytes, pictureWide, 0, pixelsWide - pictureWide, pictureHigh);
        uploadTexture2DZeros(upload, texelBytes, 0, pictureHigh, pixelsWide, pixelsHigh - pictureHigh);
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logDebugMessage("texture: upload of %u x %u texels failed (GL error 0x%x)", pixelsWide, pixelsHigh,
                        unsigned(error));
        deleteName();
        return false;
    }
    m_contentSizeInPixels = contentSizeInPixels;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_pixelFormat = format;
    // Covered fraction for texture coordinates: 100 / 128 = 0.78125.
    m_maxS = contentSizeInPixels.width / float(pixelsWide);
    m_maxT = contentSizeInPixels.height / float(pixelsHigh);
    // Reset here; initWithImage sets both flags afterwards from the picture.
    m_premultipliedAlpha = false;
    m_markedOpaque = false;
    return true;
}

// Pictures drawn with an alpha channel are often opaque all over (backgrounds, the splash):
// those can be drawn without blending, which costs a read of every covered pixel.
static bool alphaIsOpaqueEverywhere(const CCDecodedImage& image) {
    const size_t count = size_t(image.width) * image.height;
    // A buffer shorter than four bytes per pixel counts as not opaque.
    if (image.pixels.size() < count * 4) return false;
    const unsigned char* alpha = image.pixels.data() + 3;
    unsigned char all = 255;
    for (size_t i = 0; i < count; ++i)
        all &= alpha[i * 4];
    return all == 255;
}

// The picture is moved from; everything needed later is read from it before convertImageToTexels.
bool CCTexture2D::initWithImage(CCDecodedImage&& image) {
    if (image.width == 0 || image.height == 0) {
        logDebugMessage("texture: no picture to make a texture of");
        return false;
    }
    const uint32_t maxSize = uint32_t(getMaxTextureSize() > 0 ? getMaxTextureSize() : 0);
    const uint32_t potHigh = nextPowerOfTwo(image.height);
    const uint32_t potWide = nextPowerOfTwo(image.width);
    // A power of two of 0 is refused along with one above the maximum.
    if (potHigh == 0 || potHigh > maxSize || potWide == 0 || potWide > maxSize) {
        logDebugMessage("texture: a %u x %u picture is larger than the maximum texture size %u", image.width,
                        image.height, maxSize);
        return false;
    }
    // A 1025 x 1025 picture needs 2048 x 2048 = 4194304 texels, and that count is checked against
    // the limit.
    if (uint64_t(potWide) * potHigh > CCDecodedImage::kMaxImagePixels) {
        logDebugMessage("texture: a %u x %u picture needs %u x %u texels, more than the %llu of the largest "
                        "texture taken",
                        image.width, image.height, potWide, potHigh,
                        static_cast<unsigned long long>(CCDecodedImage::kMaxImagePixels));
        return false;
    }
    // Alpha takes the default alpha format; no alpha with under 8 bits a component takes RGB565;
    // anything else takes RGB888.
    int format = kCCPixelFormatRGB888;
    if (image.hasAlpha)
        format = g_defaultAlphaPixelFormat;
    else if (image.bitsPerComponent < 8)
        format = kCCPixelFormatRGB565;

    // Read before the move below, which leaves the picture's fields unusable.
    const uint32_t width = image.width;
    const uint32_t height = image.height;
    const bool premultiplied = image.premultipliedAlpha;
    const bool opaque = image.hasAlpha && alphaIsOpaqueEverywhere(image);
    std::vector<unsigned char> texels;
    if (!convertImageToTexels(std::move(image), format, &texels)) {
        logDebugMessage("texture: a picture cannot be converted to pixel format %d", format);
        return false;
    }
    // A8 pictures keep their four bytes per texel and are recorded as such.
    if (format == kCCPixelFormatA8) format = kCCPixelFormatRGBA8888;
    if (!uploadTexels(texels.data(), format, potWide, potHigh, width, height,
                      CCSize(float(width), float(height)))) {
        return false;
    }
    // Set after uploadTexels, which resets both flags.
    m_premultipliedAlpha = premultiplied;
    m_markedOpaque = opaque;
    return true;
}

bool CCTexture2D::isOpaque() const {
    // Formats without alpha are opaque; the others count as opaque only when the picture was found
    // opaque all over.
    switch (m_pixelFormat) {
    case kCCPixelFormatRGB888:
    case kCCPixelFormatRGB565:
    case kCCPixelFormatI8:
        return true;
    default:
        return m_markedOpaque;
    }
}

// A text box the texture could never hold is refused before anything is drawn into it.
static bool textBoxFits(const CCSize& dimensions) {
    const float maxSize = float(CCTexture2D::getMaxTextureSize());
    // A box of 0 or less passes: the renderer then sizes the box to the text.
    if (dimensions.width > maxSize || dimensions.height > maxSize) {
        logDebugMessage("texture: a %.0f x %.0f text box is larger than the maximum texture size",
                        dimensions.width, dimensions.height);
        return false;
    }
    return true;
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const CCSize& dimensions, CCTextAlignment alignment) {
    if (!textBoxFits(dimensions)) return false;
    CCDecodedImage image;
    // Sizes are truncated, so a 100.7-pixel box is drawn 100 pixels wide.
    if (!image.initWithString(text, int(dimensions.width), int(dimensions.height),
                              rendererAlignment(alignment), fontName, int(fontSize))) {
        return false;
    }
    return initWithImage(std::move(image));
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize) {
    // A zero box takes its size from the measured text.
    return initWithString(text, fontName, fontSize, CCSizeZero, CCTextAlignment::kCenter);
}

bool CCTexture2D::initWithWideString(const char16_t* text, const char* fontName, float fontSize,
                                     const CCSize& dimensions, CCTextAlignment alignment) {
    if (!textBoxFits(dimensions)) return false;
    CCDecodedImage image;
    if (!image.initWithWideString(text, int(dimensions.width), int(dimensions.height),
                                  rendererAlignment(alignment), fontName, int(fontSize))) {
        return false;
    }
    return initWithImage(std::move(image));
}

bool CCTexture2D::initWithWideString(const char16_t* text, const char* fontName, float fontSize) {
    return initWithWideString(text, fontName, fontSize, CCSizeZero, CCTextAlignment::kCenter);
}

bool CCTexture2D::initWithPVRFile(const char* fullPath) {
    // The loader is released on both the failure and the success path.
    CCTexturePVR* loader = new CCTexturePVR();
    if (!loader->initWithContentsOfFile(fullPath)) {
        loader->release();
        return false;
    }
    deleteName();
    // The GL texture changes hands: the loader must not delete it when it goes.
    loader->setRetainName(true);
    m_name = loader->getName();
    m_pixelsWide = loader->getWidth();
    m_pixelsHigh = loader->getHeight();
    m_contentSizeInPixels = CCSize(float(m_pixelsWide), float(m_pixelsHigh));
    m_pixelFormat = loader->getFormat();
    // A PVR texture is used whole, with no padding to leave out.
    m_maxS = 1;
    m_maxT = 1;
    m_premultipliedAlpha = m_pvrPremultiplied;
    m_markedOpaque = false;
    // Also binds the new name, since setTexParameters binds m_name.
    setTexParameters(GL_LINEAR, GL_LINEAR);
    loader->release();
    return true;
}

CCSize CCTexture2D::getContentSize() const {
    const float scale = CCDirector::sharedContentScaleFactor();
    // A scale of 2 turns 256 pixels into 128 points; a scale of 0 or less leaves the pixel size as
    // it is.
    if (scale <= 0) return m_contentSizeInPixels;
    return CCSize(m_contentSizeInPixels.width / scale, m_contentSizeInPixels.height / scale);
}

void CCTexture2D::setTexParameters(int minFilter, int magFilter) {
    // Leaves this texture bound after the call.
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLfloat(minFilter));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLfloat(magFilter));
}

std::vector<uint8_t> CCTexture2D::readTexels(bool alphaOnly) const {
    std::vector<uint8_t> texels;
    if (m_name == 0 || m_pixelsWide == 0 || m_pixelsHigh == 0) return texels;
    try {
        // Covers the whole texture, padding included; on failure to allocate, an empty vector is
        // returned.
        texels.resize(size_t(m_pixelsWide) * size_t(m_pixelsHigh) * (alphaOnly ? 1 : 4));
    } catch (const std::bad_alloc&) {
        logDebugMessage("texture: no memory to read %u x %u texels", m_pixelsWide, m_pixelsHigh);
        return texels;
    }
    glBindTexture(GL_TEXTURE_2D, m_name);
    GLint packAlignment = 4;
    // The pack alignment is saved and restored so other readers keep theirs; 1 makes the rows as
    // tight as the vector's size assumes.
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, alphaOnly ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return texels;
}

void CCTexture2D::setAntiAliasTexParameters() {
    setTexParameters(GL_LINEAR, GL_LINEAR);
}
void CCTexture2D::setAliasTexParameters() {
    // Nearest texel when shrinking, linear when enlarging.
    setTexParameters(GL_NEAREST, GL_LINEAR);
}

} // namespace kvengine
