/*
 * Builds PNG files in memory. putBe32 and putChunk frame each chunk body with its length and CRC,
 * header makes the IHDR body, and file wraps the signature, IHDR, the given chunks and IEND around
 * them. Deflater keeps one z_stream open across feed calls and collects the output, which is a
 * complete zlib stream only after a feed with Z_FINISH. stripedGrey produces its rows pass by
 * pass, streams them through a Deflater, and hands the result to file as one IDAT chunk.
 */
#include "PngBytes.h"

#include <iterator>

namespace kvtest {
namespace png {

void putBe32(Bytes& out, uint32_t value) {
    // Shifts 24, 16, 8 and 0 give the bytes most significant first: 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& body) {
    putBe32(out, static_cast<uint32_t>(body.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the type and the body but not the length, so it starts at typeAt; seeding
    // with 0 starts a fresh CRC for each chunk.
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBe32(out, static_cast<uint32_t>(crc));
}

Bytes header(uint32_t width, uint32_t height, int bitDepth, int colorType, bool interlaced) {
    Bytes body;
    putBe32(body, width);
    putBe32(body, height);
    body.push_back(static_cast<unsigned char>(bitDepth));
    body.push_back(static_cast<unsigned char>(colorType));
    body.insert(body.end(), {0, 0, static_cast<unsigned char>(interlaced ? 1 : 0)}); // deflate, filter set 0
    return body;
}

Bytes file(const Bytes& headerBody, const std::vector<Chunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", headerBody);
    for (const Chunk& chunk : chunks)
        putChunk(out, chunk.type, chunk.body);
    putChunk(out, "IEND", {});
    return out;
}

Bytes unfilteredRows(const Bytes& packedRows, uint32_t height) {
    // Integer division drops any bytes past height whole rows, and a height of 0 yields no rows:
    // 12 bytes over 3 rows give 4-byte rows and 15 output bytes.
    const size_t rowBytes = height == 0 ? 0 : packedRows.size() / height;
    Bytes raw;
    raw.reserve(packedRows.size() + height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = packedRows.begin() + static_cast<long>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<long>(rowBytes));
    }
    return raw;
}

const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

Deflater::Deflater(int level) {
    deflateInit(&m_stream, level);
}

Deflater::~Deflater() {
    deflateEnd(&m_stream);
}

void Deflater::feed(const Bytes& in, int flush) {
    // The 16 KiB buffer only collects output; it is appended to m_out after each deflate call.
    unsigned char buffer[1 << 14];
    m_stream.next_in = const_cast<unsigned char*>(in.data());
    m_stream.avail_in = static_cast<uInt>(in.size());
    // A full buffer may mean more is waiting: go on until deflate leaves room.
    do {
        m_stream.next_out = buffer;
        m_stream.avail_out = sizeof buffer;
        deflate(&m_stream, flush);
        m_out.insert(m_out.end(), buffer, buffer + (sizeof buffer - m_stream.avail_out));
    } while (m_stream.avail_out == 0);
}

Bytes stripedGrey(uint32_t width, uint32_t height, int bitDepth, bool interlaced, bool transparent) {
    static const Pass kWhole[] = {{0, 0, 1, 1}};
    Deflater deflater(Z_BEST_COMPRESSION);
    Bytes row;
    uint32_t rowNumber = 0;
    for (const Pass& pass : interlaced ? std::vector<Pass>(std::begin(kAdam7), std::end(kAdam7))
                                       : std::vector<Pass>(std::begin(kWhole), std::end(kWhole))) {
        // This is the ceiling of (width - x0) / dx: width 5 with pass {4,0,8,8} gives (1+7)/8 = 1
        // column, and width 4 gives 0.
        const uint32_t columns = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint32_t rows = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        // A pass with no columns has no rows in the data either, not even their filter bytes.
        if (columns == 0) continue;
        for (uint32_t y = 0; y < rows; ++y, ++rowNumber) {
            // The row is 1 + ceil(columns * bitDepth / 8) bytes. rowNumber counts rows across all
            // passes in data order, so the stripes follow that order: data rows 0–7 are 0x00 and
            // rows 8–15 are 0xFF.
            row.assign(1 + (size_t(columns) * unsigned(bitDepth) + 7) / 8, (rowNumber / 8) % 2 ? 0xFF : 0x00);
            // The first byte is the filter type, 0 (none), and it overwrites the stripe fill.
            row[0] = 0;
            deflater.feed(row);
        }
    }
    // Z_FINISH ends the zlib stream so that the IDAT body is complete.
    deflater.feed({}, Z_FINISH);
    std::vector<Chunk> chunks;
    // tRNS of a grey picture: the one grey value (16 bits) that is transparent.
    if (transparent) chunks.push_back({"tRNS", {0, 0}});
    chunks.push_back({"IDAT", deflater.bytes()});
    return file(header(width, height, bitDepth, 0, interlaced), chunks);
}

} // namespace png
} // namespace kvtest
