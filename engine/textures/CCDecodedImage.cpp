#include "engine/textures/CCDecodedImage.h"

#include "engine/base/CCLog.h"
#include "engine/textures/CCDecodedImageBuffers.h"
#include "engine/textures/CCTextRenderer.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// jerror.h lists the warning codes; it needs jpeglib.h first.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace kvengine {

namespace detail {

bool pixelBufferSize(uint32_t width, uint32_t height, size_t bytesPerPixel, size_t* out) {
    const size_t max = std::numeric_limits<size_t>::max();
    if (width != 0 && height > max / width) return false;
    const size_t texels = size_t(width) * height;
    if (bytesPerPixel != 0 && texels > max / bytesPerPixel) return false;
    *out = texels * bytesPerPixel;
    return true;
}

bool withinPixelLimit(uint32_t width, uint32_t height, const char* kind) {
    const uint64_t count = uint64_t(width) * height;
    if (count <= CCDecodedImage::kMaxImagePixels) return true;
    logDebugMessage("image: a %s of %u x %u has %llu pixels, more than the %llu of the largest picture taken",
                    kind, unsigned(width), unsigned(height), static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(CCDecodedImage::kMaxImagePixels));
    return false;
}

bool growPixels(std::vector<unsigned char>* pixels, size_t size, size_t total) {
    try {
        if (size > pixels->capacity())
            pixels->reserve(std::min(total, std::max(size, 2 * pixels->capacity())));
        pixels->resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        logDebugMessage("image: no memory for %zu bytes of a picture of %zu", size, total);
        return false;
    }
}

bool reservePixels(std::vector<unsigned char>* pixels, size_t total, uint64_t bound) {
    const size_t first = bound < total ? size_t(bound) : total;
    try {
        pixels->reserve(first);
        return true;
    } catch (const std::bad_alloc&) {
        logDebugMessage("image: no memory for %zu bytes of a picture of %zu", first, total);
        return false;
    }
}

} // namespace detail

namespace {

// ---------------------------------------------------------------------------------------------
// JPEG

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    int warnings;
    // Set once the header is read: the picture comes in several scans (progressive, or one
    // component at a time), so the end of the data may fall between whole scans.
    bool multipleScans;
    // The data ended without its end marker.
    bool endMissing;
};

// The library's own error exit ends the process; this one jumps back to the decoder.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    logDebugMessage("image: JPEG decoding failed: %s", message);
    longjmp(manager->jump, 1);
}

// Warnings that mean the picture itself is damaged. libjpeg carries on after each of them and
// fills what it could not decode (a file cut short comes out as a whole picture with grey rows),
// so they end the decode like errors.
bool isDamageWarning(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA:
        return true;
    default:
        return false;
    }
}

// The other warnings (an unknown JFIF revision or Adobe transform, a bad ICC marker) leave the
// picture intact; a stream that keeps producing them (a classic way to make a small file decode
// for minutes) is still given up.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // A file that lacks only its end marker warns as one cut short, but in a single scan any
    // missing row also hits the end inside the coded data, which warns as damage on its own; in
    // several scans whole scans could be missing without a second word.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && !manager->multipleScans) {
        manager->endMissing = true;
        return;
    }
    if (isDamageWarning(cinfo->err->msg_code)) {
        char message[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, message);
        logDebugMessage("image: JPEG data damaged: %s", message);
        longjmp(manager->jump, 1);
    }
    if (++manager->warnings > 100) {
        logDebugMessage("image: JPEG stream gives too many warnings");
        longjmp(manager->jump, 1);
    }
}

// What a JPEG file can fill, from its length. Huffman coding spends at least a bit on every 8 x 8
// block of every component in the first scan that reaches the block, and a picture in one scan
// spends two (a DC code and an end-of-block code): a file of L bytes codes no more than 8 L blocks,
// or 4 L in one scan. A picture in several scans (progressive, or one component at a time) keeps
// every block's coefficients, 128 bytes each, until its last scan: at most 1024 L bytes; one in a
// single scan gives 64 pixels of 3 bytes a block: at most 768 L bytes of pixels. (Arithmetic coding
// can spend less on a block; a picture of that kind beyond these bounds is refused.)
constexpr uint64_t kJpegCoefficientBytesPerByte = 8 * sizeof(JBLOCK);
constexpr uint64_t kJpegPixelBytesPerByte = 4 * 64 * 3;
// The rest of libjpeg's memory, held within its limit with the coefficients: buffers of a few rows
// of the widest picture accepted.
constexpr uint64_t kJpegLibraryMemory = uint64_t(16) << 20;

// The bytes libjpeg keeps for the coefficients of a picture in several scans: each component's
// blocks, padded to whole units of its sampling factors.
uint64_t jpegCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    uint64_t total = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        const auto padded = [](uint64_t blocks, int factor) {
            return factor > 0 ? (blocks + unsigned(factor) - 1) / unsigned(factor) * unsigned(factor)
                              : blocks;
        };
        total += padded(component.width_in_blocks, component.h_samp_factor) *
                 padded(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return total;
}

struct JpegResult {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<unsigned char> pixels;
};

bool decodeJpeg(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, const unsigned char* data,
                size_t length, uint32_t maxDimension, JpegResult* result) {
    if (setjmp(errors->jump)) return false;

    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        logDebugMessage("image: JPEG stream holds no image");
        return false;
    }
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
        cinfo->out_color_space = JCS_RGB;
        break;
    case JCS_RGB:
        logDebugMessage("image: RGB-coded JPEG refused");
        return false;
    default:
        // CMYK and YCCK would need a colour conversion we do not have; taking their four
        // components for three would scramble the picture.
        logDebugMessage("image: JPEG colour space %d refused", int(cinfo->jpeg_color_space));
        return false;
    }
    errors->multipleScans = jpeg_has_multiple_scans(cinfo) != 0;
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > maxDimension ||
        cinfo->image_height > maxDimension) {
        logDebugMessage("image: JPEG of %u x %u refused (limit %u)", unsigned(cinfo->image_width),
                        unsigned(cinfo->image_height), unsigned(maxDimension));
        return false;
    }
    if (!detail::withinPixelLimit(cinfo->image_width, cinfo->image_height, "JPEG")) return false;

    // A picture the file cannot fill is refused before any memory is taken for it: libjpeg takes
    // the coefficients of a whole picture in several scans as it starts (a 151-byte progressive
    // file declaring 16384 x 16384 would take a gigabyte and a half), and the pixels would be
    // the picture's whole size.
    const uint64_t pixelBytes = uint64_t(cinfo->image_width) * cinfo->image_height * 3;
    const uint64_t needed = errors->multipleScans ? jpegCoefficientBytes(*cinfo) : pixelBytes;
    const uint64_t bound =
        uint64_t(length) * (errors->multipleScans ? kJpegCoefficientBytesPerByte : kJpegPixelBytesPerByte);
    if (needed > bound) {
        logDebugMessage("image: a JPEG of %u x %u needs %llu bytes of %s; its %zu bytes fill %llu at most",
                        unsigned(cinfo->image_width), unsigned(cinfo->image_height),
                        static_cast<unsigned long long>(needed),
                        errors->multipleScans ? "coefficients" : "pixels", length,
                        static_cast<unsigned long long>(bound));
        return false;
    }
    // libjpeg's own limit holds what this count leaves out.
    if (errors->multipleScans)
        cinfo->mem->max_memory_to_use =
            long(std::min<uint64_t>(bound + kJpegLibraryMemory, uint64_t(std::numeric_limits<long>::max())));

    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3) {
        logDebugMessage("image: JPEG decodes to %d components", cinfo->output_components);
        return false;
    }
    const uint32_t width = cinfo->output_width;
    const uint32_t height = cinfo->output_height;
    const size_t rowBytes = size_t(width) * 3;
    size_t total = 0;
    if (!detail::pixelBufferSize(width, height, 3, &total)) return false;
    // The rows are kept as they arrive: a file whose data ends early has cost the rows it gave.
    if (!detail::reservePixels(&result->pixels, total, total)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        const size_t y = cinfo->output_scanline;
        if (!detail::growPixels(&result->pixels, (y + 1) * rowBytes, total)) return false;
        JSAMPROW row = result->pixels.data() + y * rowBytes;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            logDebugMessage("image: JPEG stream ended early");
            return false;
        }
    }
    jpeg_finish_decompress(cinfo);
    if (errors->endMissing) logDebugMessage("image: JPEG lacks its end marker; every row was read");
    result->width = width;
    result->height = height;
    return true;
}

} // namespace

void CCDecodedImage::clear() {
    width = 0;
    height = 0;
    bitsPerComponent = 0;
    pixels = std::vector<unsigned char>();
    hasAlpha = false;
    premultipliedAlpha = false;
}

bool CCDecodedImage::initWithImageData(const void* data, size_t length, int format, uint32_t maxDimension) {
    if (data == nullptr || length < 1) {
        logDebugMessage("image: no data to decode");
        return false;
    }
    switch (format) {
    case kFormatJpeg:
        return initWithJpegData(data, length, maxDimension);
    case kFormatPng:
        return initWithPngData(data, length, maxDimension);
    default:
        logDebugMessage("image: unknown image format %d", format);
        return false;
    }
}

bool CCDecodedImage::initWithJpegData(const void* data, size_t length, uint32_t maxDimension) {
    clear();
    if (data == nullptr || length < 1) {
        logDebugMessage("image: no JPEG data");
        return false;
    }
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegEmitMessage;
    errors.warnings = 0;
    errors.multipleScans = false;
    errors.endMissing = false;
    if (setjmp(errors.jump)) {
        // Only jpeg_create_decompress can jump here.
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    JpegResult result;
    const bool ok =
        decodeJpeg(&cinfo, &errors, static_cast<const unsigned char*>(data), length, maxDimension, &result);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return false;

    width = result.width;
    height = result.height;
    bitsPerComponent = 8;
    pixels = std::move(result.pixels);
    hasAlpha = false;
    premultipliedAlpha = false;
    return true;
}

bool CCDecodedImage::initWithString(const char* text, int boxWidth, int boxHeight, int alignment,
                                    const char* fontName, int fontSize) {
    clear();
    if (text == nullptr) {
        logDebugMessage("text: no text to render");
        return false;
    }
    try {
        return renderText(convertUtf8ToWide(text), boxWidth, boxHeight, alignment, fontName, fontSize);
    } catch (const std::bad_alloc&) {
        return noMemoryForText();
    }
}

bool CCDecodedImage::initWithWideString(const char16_t* text, int boxWidth, int boxHeight, int alignment,
                                        const char* fontName, int fontSize) {
    clear();
    if (text == nullptr) {
        logDebugMessage("text: no text to render");
        return false;
    }
    try {
        return renderText(std::u16string(text), boxWidth, boxHeight, alignment, fontName, fontSize);
    } catch (const std::bad_alloc&) {
        return noMemoryForText();
    }
}

bool CCDecodedImage::noMemoryForText() {
    clear();
    logDebugMessage("text: no memory for the picture of a text");
    return false;
}

bool CCDecodedImage::renderText(const std::u16string& text, int boxWidth, int boxHeight, int alignment,
                                const char* fontName, int fontSize) {
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    if (!renderer->setFont(fontName, fontSize)) {
        logDebugMessage("Can't found font(%s), use system default", fontName != nullptr ? fontName : "");
    }
    int w = boxWidth;
    int h = boxHeight;
    if (renderer->drawWideText(alignment, &w, &h, text.c_str()) == 0) {
        // An empty label (a score not yet set, a blank caption) is no fault: no line for it.
        if (!text.empty())
            logDebugMessage("text: nothing could be drawn for a text of %zu units", text.size());
        return false;
    }
    const std::vector<unsigned char>& coverage = renderer->bitmap();
    const uint32_t bw = uint32_t(renderer->bitmapWidth());
    const uint32_t bh = uint32_t(renderer->bitmapHeight());
    size_t total = 0;
    if (!detail::pixelBufferSize(bw, bh, 4, &total) || coverage.size() != size_t(bw) * bh) return false;

    // White text on a black, fully transparent surface: every touched pixel becomes opaque with
    // its coverage as grey, then the filter softens the binary alpha edge.
    pixels.assign(total, 0);
    for (size_t i = 0; i < coverage.size(); ++i) {
        const unsigned char c = coverage[i];
        if (c == 0) continue;
        unsigned char* p = pixels.data() + i * 4;
        p[0] = p[1] = p[2] = c;
        p[3] = 0xFF;
    }
    width = bw;
    height = bh;
    hasAlpha = true;
    premultipliedAlpha = false;
    bitsPerComponent = 8;
    smoothAlphaChannel(height, pixels.data(), width);
    return true;
}

void smoothAlphaChannel(uint32_t height, unsigned char* pixels, uint32_t width) {
    if (pixels == nullptr || height < 3 || width < 3) return;
    const size_t stride = size_t(width) * 4;
    // Filtered alphas of the interior are collected first so that each one is computed from
    // unfiltered neighbours only.
    std::vector<unsigned char> filtered(size_t(width - 2) * (height - 2));
    for (uint32_t y = 1; y + 1 < height; ++y) {
        const unsigned char* row = pixels + y * stride;
        // Rows of their own: an index of the row minus the stride would wrap around as unsigned.
        const unsigned char* rowAbove = row - stride;
        const unsigned char* rowBelow = row + stride;
        for (uint32_t x = 1; x + 1 < width; ++x) {
            const unsigned self = row[x * 4 + 3];
            const unsigned left = row[(x - 1) * 4 + 3];
            const unsigned right = row[(x + 1) * 4 + 3];
            const unsigned above = rowAbove[x * 4 + 3];
            const unsigned below = rowBelow[x * 4 + 3];
            filtered[size_t(y - 1) * (width - 2) + (x - 1)] =
                static_cast<unsigned char>((2 * (self + left + above) + right + below) / 8);
        }
    }
    for (uint32_t y = 1; y + 1 < height; ++y) {
        unsigned char* row = pixels + y * stride;
        for (uint32_t x = 1; x + 1 < width; ++x)
            row[x * 4 + 3] = filtered[size_t(y - 1) * (width - 2) + (x - 1)];
    }
}

} // namespace kvengine
