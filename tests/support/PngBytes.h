#pragma once
// The pieces of a PNG file, for tests that write pictures byte by byte: honest ones of known
// pixels, and damaged or lying ones (a header that declares more than the data holds, data that
// breaks off) that no encoder would write.
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace kvtest {
namespace png {

using Bytes = std::vector<unsigned char>;

/// Appends `value` as 4 bytes, most significant first, as PNG and other big-endian formats store it.
void putBe32(Bytes& out, uint32_t value);

/// Appends a chunk: the body's length, the 4-letter type, the body, and the CRC of type and body.
void putChunk(Bytes& out, const char* type, const Bytes& body);

/// The 13-byte body of an IHDR chunk. `colorType` is 0 grey, 2 RGB, 3 palette, 4 grey+alpha or 6
/// RGBA; compression and filter method are 0, interlacing Adam7 when `interlaced`.
Bytes header(uint32_t width, uint32_t height, int bitDepth, int colorType, bool interlaced);

/// A chunk of a file, written as given: its length and CRC are made to match.
struct Chunk {
    const char* type;
    Bytes body;
};

/// A whole file: the signature, an IHDR chunk of `headerBody`, `chunks` in order, then IEND.
Bytes file(const Bytes& headerBody, const std::vector<Chunk>& chunks);

/// The bytes an encoder compresses for a picture that is not interlaced: each of the `height`
/// equal rows of `packedRows` behind a filter-type byte of 0 (no filter).
Bytes unfilteredRows(const Bytes& packedRows, uint32_t height);

/// One Adam7 pass: its first column and row, and the steps between its columns and its rows.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
/// The seven passes of an interlaced picture, in the order its data holds them.
extern const Pass kAdam7[7];

/// A zlib stream made a piece at a time, for data too large to hold at once or a stream that is
/// deliberately left open.
class Deflater {
public:
    /// `level` is zlib's compression level (Z_BEST_SPEED ... Z_BEST_COMPRESSION).
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Compresses `in` with zlib's `flush`: Z_NO_FLUSH to go on, Z_SYNC_FLUSH to write out all so
    /// far and leave the stream open, Z_FINISH to end it.
    void feed(const Bytes& in, int flush = Z_NO_FLUSH);
    /// The stream so far.
    const Bytes& bytes() const { return m_out; }

private:
    z_stream m_stream{};
    Bytes m_out;
};

/// A grey PNG of the given bit depth, interlaced or not, whose data really fills the picture: each
/// row (of each pass) is filter type 0 and bytes of stripes 8 rows high. With `transparent`, a
/// tRNS chunk makes grey 0 transparent, so the picture decodes to RGBA. Made a row at a time: a
/// picture of a gigabyte costs only its compressed file.
Bytes stripedGrey(uint32_t width, uint32_t height, int bitDepth, bool interlaced, bool transparent);

} // namespace png
} // namespace kvtest
