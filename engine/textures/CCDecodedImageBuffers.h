#pragma once

// The pixel buffers of the decoders (CCDecodedImage.cpp, CCDecodedImagePng.cpp): size arithmetic,
// the most pixels taken, and growth that never lets an allocation failure out. Internal to the
// decoders.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvengine {
namespace detail {

/// width x height x bytes per pixel into *out; false when it would not fit in size_t (it cannot
/// with the dimension limits, but the check costs nothing).
bool pixelBufferSize(uint32_t width, uint32_t height, size_t bytesPerPixel, size_t* out);

/// Whether a picture of this size is within CCDecodedImage::kMaxImagePixels; a line says why not,
/// naming the `kind` of picture ("PNG", "JPEG").
bool withinPixelLimit(uint32_t width, uint32_t height, const char* kind);

/// Makes room for `size` bytes of a picture of `total` bytes, whose rows arrive one at a time: the
/// buffer grows by doubling, never past the whole picture, so a file whose data ends early has
/// taken memory for the rows it had, not for the picture its header declares. False, with a line,
/// when the memory is not there: an allocation failure never leaves a decoder.
bool growPixels(std::vector<unsigned char>* pixels, size_t size, size_t total);

/// Starts the buffer of a picture of `total` bytes at what the file can fill (`bound`, from its
/// length), so that a whole picture of an ordinary file takes one allocation and a forged header
/// takes no more than its file could give. False, with a line, when the memory is not there.
bool reservePixels(std::vector<unsigned char>* pixels, size_t total, uint64_t bound);

} // namespace detail
} // namespace kvengine
