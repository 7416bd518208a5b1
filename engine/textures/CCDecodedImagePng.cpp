// The PNG decoder of CCDecodedImage: a whole picture, or a rectangle of one.
#include "engine/textures/CCDecodedImage.h"

#include "engine/base/CCLog.h"
#include "engine/textures/CCDecodedImageBuffers.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kvengine {

namespace {

uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Deflate gives at most 1032 bytes for each byte it reads (a match of 258 bytes coded in two bits),
// so the compressed data a file holds bounds the image data it can give.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Hands `take(bytes, size)` the data of each IDAT chunk of a PNG file, as far as the file goes, until
// it answers false: the chunks are walked by their declared lengths, and one that runs past the end
// gives what is there.
template <typename Take> void forEachPngImageChunk(const unsigned char* data, size_t length, Take take) {
    size_t offset = 8;
    while (length - offset >= 8) {
        const uint32_t size = readBigEndian32(data + offset);
        const unsigned char* type = data + offset + 4;
        const size_t left = length - offset - 8;
        if (std::memcmp(type, "IDAT", 4) == 0 &&
            !take(data + offset + 8, size_t(std::min<uint64_t>(size, left))))
            return;
        if (std::memcmp(type, "IEND", 4) == 0 || uint64_t(size) + 4 > left) break;
        offset += 12 + size_t(size);
    }
}

// The bytes of the IDAT chunks of a PNG file.
uint64_t pngCompressedLength(const unsigned char* data, size_t length) {
    uint64_t total = 0;
    forEachPngImageChunk(data, length, [&total](const unsigned char*, size_t size) {
        total += size;
        return true;
    });
    return total;
}

// The bytes of image data the IDAT chunks of a PNG file really inflate to, counted up to `wanted`
// and not kept: up to where the stream ends, breaks or the file ends.
uint64_t pngInflatedLength(const unsigned char* data, size_t length, uint64_t wanted) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        logDebugMessage("image: no memory to count the image data of a PNG");
        return 0;
    }
    unsigned char scratch[16384];
    uint64_t produced = 0;
    // Inflates one chunk's data; false once the count is done.
    const auto count = [&stream, &scratch, &produced, wanted](const unsigned char* chunk, size_t size) {
        stream.next_in = const_cast<unsigned char*>(chunk);
        stream.avail_in = uInt(size);
        while (produced < wanted) {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            const int status = inflate(&stream, Z_NO_FLUSH);
            produced += sizeof scratch - stream.avail_out;
            if (status != Z_OK && status != Z_BUF_ERROR) return false;      // the end, or damage
            if (stream.avail_in == 0 && stream.avail_out != 0) return true; // on in the next chunk
        }
        return false;
    };
    forEachPngImageChunk(data, length, count);
    inflateEnd(&stream);
    return produced;
}

// The bytes of filtered image data (each row's filter byte and packed pixels, pass by pass when
// interlaced) that the IDAT data of a picture of this header inflates to.
uint64_t pngImageDataLength(uint32_t width, uint32_t height, unsigned pixelBits, bool interlaced) {
    const auto rowBytes = [pixelBits](uint64_t columns) { return 1 + (columns * pixelBits + 7) / 8; };
    if (!interlaced) return uint64_t(height) * rowBytes(width);
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const uint64_t columns = PNG_PASS_COLS(uint64_t(width), pass);
        const uint64_t rows = PNG_PASS_ROWS(uint64_t(height), pass);
        if (columns != 0 && rows != 0) total += rows * rowBytes(columns);
    }
    return total;
}

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// libpng's own memory (its structures, row buffers, the inflater, the chunks it reads) for one
// decode is held within a budget. The ancillary chunks the game has no use for are skipped unread
// (decodePng), so what is left is bounded by the picture's rows, far below the budget for the
// largest picture accepted; a request beyond it can only come from a file that declares sizes it
// does not have, and is refused with a line.
constexpr size_t kPngLibraryBudget = size_t(16) << 20;

struct PngMemory {
    size_t inUse = 0;
};

// Each block starts with its size, so that its release can be counted.
constexpr size_t kPngBlockHeader = alignof(std::max_align_t);

png_voidp pngAllocate(png_structp png, png_alloc_size_t size) {
    auto* memory = static_cast<PngMemory*>(png_get_mem_ptr(png));
    if (size > kPngLibraryBudget - memory->inUse) {
        logDebugMessage("image: PNG decoding refused to take %zu bytes (%zu taken, %zu at most)",
                        size_t(size), memory->inUse, kPngLibraryBudget);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(kPngBlockHeader + size));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    memory->inUse += size;
    return block + kPngBlockHeader;
}

void pngRelease(png_structp png, png_voidp pointer) {
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - kPngBlockHeader;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    static_cast<PngMemory*>(png_get_mem_ptr(png))->inUse -= size;
    std::free(block);
}

// libpng's errors end in a long jump back into decodePng; the jump buffer lives in libpng's
// read struct (png_jmpbuf). The frames it skips hold only plain data.
void pngErrorHandler(png_structp png, png_const_charp message) {
    logDebugMessage("image: PNG decoding failed: %s", message);
    png_longjmp(png, 1);
}

void pngWarningHandler(png_structp, png_const_charp) {
    // Warnings (unknown chunks, odd colour profiles) do not stop the decode; they are not
    // worth a line each.
}

void pngReaderCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "pngReaderCallback failed");
        return;
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

struct PngResult {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    // Whole rows read for a rectangle: the rectangle's own while the passes of an interlaced
    // picture come, then one row for all the others.
    std::vector<unsigned char> readRows;
};

// A rectangle of a picture, in its pixels.
struct PngRegion {
    uint32_t left, top, width, height;
};

// Reads the rows of a picture `height` rows high down to the last of the region and keeps the
// region's part of them (decodePng, once the transforms are set): the memory taken is the region's
// and one row's, or for an interlaced picture, whose passes each come across every row, the
// region's rows whole. A libpng error leaves through the long jump; the buffers live in *result.
bool readPngRegion(png_structp png, png_uint_32 height, int passes, size_t rowBytes, size_t bpp,
                   const PngRegion& region, PngResult* result) {
    const size_t regionRow = size_t(region.width) * bpp;
    const size_t keptRows = passes == 1 ? 0 : region.height;
    size_t rowsSize = 0;
    size_t regionSize = 0;
    if (!detail::pixelBufferSize(uint32_t(keptRows + 1), 1, rowBytes, &rowsSize) ||
        !detail::pixelBufferSize(region.width, region.height, bpp, &regionSize) ||
        !detail::growPixels(&result->readRows, rowsSize, rowsSize) ||
        !detail::growPixels(&result->pixels, regionSize, regionSize))
        return false;
    unsigned char* const kept = result->readRows.data();
    unsigned char* const other = kept + keptRows * rowBytes;
    const png_uint_32 last = region.top + region.height;
    if (passes == 1) {
        for (png_uint_32 y = 0; y < last; ++y) {
            png_read_row(png, other, nullptr);
            if (y >= region.top)
                std::memcpy(result->pixels.data() + (y - region.top) * regionRow, other + region.left * bpp,
                            regionRow);
        }
        return true;
    }
    // Each pass writes its own pixels of a row into what the row holds from the passes before.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, y >= region.top && y < last ? kept + (y - region.top) * rowBytes : other,
                         nullptr);
    }
    for (png_uint_32 y = 0; y < region.height; ++y)
        std::memcpy(result->pixels.data() + y * regionRow, kept + y * rowBytes + region.left * bpp,
                    regionRow);
    return true;
}

// Runs between png_create_read_struct and png_destroy_read_struct; a libpng error returns
// here through the long jump with false. Everything that survives the jump lives in *result.
// With a region, only that rectangle of the picture is decoded (readPngRegion).
bool decodePng(png_structp png, png_infop info, PngSource* source, uint32_t maxDimension,
               const PngRegion* region, PngResult* result) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, source, pngReaderCallback);
    // Refuse oversized pictures while the header is read, before any row is allocated.
    png_set_user_limits(png, maxDimension, maxDimension);
    // Every ancillary chunk but the transparency (texts, profiles, palettes suggested, Exif data)
    // is skipped unread: nothing here uses them, and libpng would allocate whatever size a text
    // chunk declares (a gigabyte for a file of 57 bytes) before finding the data missing.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, 4u << 20);
    png_read_info(png, info);
    if (!detail::withinPixelLimit(png_get_image_width(png, info), png_get_image_height(png, info), "PNG"))
        return false;

    // A header may declare any picture up to the limit; its rows cannot be more than the file's
    // compressed data inflates to, so a picture the data cannot hold is refused before its memory
    // is taken (a 69-byte file declaring 16384 x 16384 would take a gigabyte).
    const unsigned pixelBits = unsigned(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const uint64_t needed = pngImageDataLength(png_get_image_width(png, info),
                                               png_get_image_height(png, info), pixelBits, interlaced);
    const uint64_t compressed = pngCompressedLength(source->data, source->size);
    // (The file's length is far below 2^64 / 1032.)
    if (needed > compressed * kDeflateMaxRatio) {
        logDebugMessage("image: a PNG of %u x %u needs %llu bytes of image data; its %llu compressed bytes "
                        "give %llu at most",
                        unsigned(png_get_image_width(png, info)), unsigned(png_get_image_height(png, info)),
                        static_cast<unsigned long long>(needed), static_cast<unsigned long long>(compressed),
                        static_cast<unsigned long long>(compressed * kDeflateMaxRatio));
        return false;
    }

    // The transforms that make every picture 8-bit RGB or RGBA: 16-bit strip, unpacking of
    // low depths, palette and grey expansion with tRNS turned into alpha, grey to RGB.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const size_t bpp = alpha ? 4 : 3;
    const size_t rowBytes = png_get_rowbytes(png, info);
    size_t total = 0;
    if (width == 0 || height == 0 || bitDepth != 8 || rowBytes != size_t(width) * bpp ||
        !detail::pixelBufferSize(width, height, bpp, &total)) {
        png_error(png, "unexpected layout after the transforms");
    }
    if (region != nullptr) {
        if (region->width == 0 || region->height == 0 || region->left > width ||
            region->width > width - region->left || region->top > height ||
            region->height > height - region->top) {
            logDebugMessage("image: a %u x %u rectangle at %u, %u is not inside a PNG of %u x %u",
                            unsigned(region->width), unsigned(region->height), unsigned(region->left),
                            unsigned(region->top), unsigned(width), unsigned(height));
            return false;
        }
        // The rest of the file is not read.
        if (!readPngRegion(png, height, passes, rowBytes, bpp, *region, result)) return false;
        result->width = region->width;
        result->height = region->height;
        result->bitDepth = bitDepth;
        result->hasAlpha = alpha;
        return true;
    }
    if (!detail::reservePixels(&result->pixels, total, compressed * kDeflateMaxRatio)) return false;
    if (passes == 1) {
        // Row by row: the buffer holds the rows that arrived, so data that ends early costs no
        // more than it gave.
        for (png_uint_32 y = 0; y < height; ++y) {
            if (!detail::growPixels(&result->pixels, (size_t(y) + 1) * rowBytes, total)) return false;
            png_read_row(png, result->pixels.data() + y * rowBytes, nullptr);
        }
    } else {
        // The passes of an interlaced picture each write across every row, so its whole memory is
        // taken before the first row is read. The bound above counts packed bytes, and a pixel of
        // a bit becomes up to four bytes: a file of 2 kB claiming 4096 x 4096 would have 64 MB
        // zero-filled before its data is found missing. So the data is counted first, inflated
        // and not kept (an interlaced picture is inflated twice; the game's own are not
        // interlaced).
        const uint64_t inflated = pngInflatedLength(source->data, source->size, needed);
        if (inflated < needed) {
            logDebugMessage("image: an interlaced PNG of %u x %u needs %llu bytes of image data; its data "
                            "gives %llu",
                            unsigned(width), unsigned(height), static_cast<unsigned long long>(needed),
                            static_cast<unsigned long long>(inflated));
            return false;
        }
        if (!detail::growPixels(&result->pixels, total, total)) return false;
        try {
            result->rows.resize(height);
        } catch (const std::bad_alloc&) {
            logDebugMessage("image: no memory for the rows of a PNG of %u x %u", unsigned(width),
                            unsigned(height));
            return false;
        }
        for (png_uint_32 y = 0; y < height; ++y)
            result->rows[y] = result->pixels.data() + y * rowBytes;
        png_read_image(png, result->rows.data());
    }
    png_read_end(png, nullptr);

    result->width = width;
    result->height = height;
    result->bitDepth = bitDepth;
    result->hasAlpha = alpha;
    return true;
}

// A whole PNG decode, or one of a region (decodePng), with the colours premultiplied.
bool decodePngData(const void* data, size_t length, uint32_t maxDimension, const PngRegion* region,
                   PngResult* result) {
    if (data == nullptr || length < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) {
        logDebugMessage("image: data is not a PNG");
        return false;
    }
    PngMemory memory;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngErrorHandler,
                                               pngWarningHandler, &memory, pngAllocate, pngRelease);
    if (png == nullptr) {
        logDebugMessage("image: libpng could not be set up");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        logDebugMessage("image: libpng could not be set up");
        return false;
    }
    PngSource source{static_cast<const unsigned char*>(data), length, 0};
    const bool ok = decodePng(png, info, &source, maxDimension, region, result);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;

    if (result->hasAlpha) {
        // Premultiply: c' = c x (a + 1) >> 8, exact for a = 0 and a = 255.
        unsigned char* p = result->pixels.data();
        const size_t count = result->pixels.size() / 4;
        for (size_t i = 0; i < count; ++i, p += 4) {
            const unsigned a = p[3] + 1u;
            p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
            p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
            p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
        }
    }
    return true;
}

void takePng(PngResult* result, CCDecodedImage* image) {
    image->width = result->width;
    image->height = result->height;
    image->bitsPerComponent = result->bitDepth;
    image->pixels = std::move(result->pixels);
    image->hasAlpha = result->hasAlpha;
    image->premultipliedAlpha = true;
}

} // namespace

bool CCDecodedImage::initWithPngData(const void* data, size_t length, uint32_t maxDimension) {
    clear();
    PngResult result;
    if (!decodePngData(data, length, maxDimension, nullptr, &result)) return false;
    takePng(&result, this);
    return true;
}

bool CCDecodedImage::initWithPngRegion(const void* data, size_t length, uint32_t left, uint32_t top,
                                       uint32_t regionWidth, uint32_t regionHeight, uint32_t maxDimension) {
    clear();
    PngResult result;
    const PngRegion region{left, top, regionWidth, regionHeight};
    if (!decodePngData(data, length, maxDimension, &region, &result)) return false;
    takePng(&result, this);
    return true;
}

bool CCDecodedImage::readPngSize(const void* data, size_t length, uint32_t* width, uint32_t* height) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The signature, then the header chunk: its length, its type, the width and the height.
    if (bytes == nullptr || length < 24 || png_sig_cmp(bytes, 0, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        logDebugMessage("image: data is not a PNG");
        return false;
    }
    *width = readBigEndian32(bytes + 16);
    *height = readBigEndian32(bytes + 20);
    return true;
}

} // namespace kvengine
