#include "TextureFixtures.h"

#include "engine/base/CCLog.h"

#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fixtures {

namespace {

void putBe32(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putLe32(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

void putChunk(Bytes& out, const char* type, const Bytes& body) {
    putBe32(out, uint32_t(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBe32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

} // namespace

Bytes zlibCompress(const Bytes& in) {
    uLongf size = compressBound(uLong(in.size()));
    Bytes out(size);
    compress2(out.data(), &size, in.data(), uLong(in.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

Bytes makePng(uint32_t width, uint32_t height, int colorType, int bitDepth, const Bytes& rows,
              const Bytes& palette, const Bytes& trns) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes out(kSignature, kSignature + 8);
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.push_back(uint8_t(bitDepth));
    ihdr.push_back(uint8_t(colorType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    putChunk(out, "IHDR", ihdr);
    if (!palette.empty()) putChunk(out, "PLTE", palette);
    if (!trns.empty()) putChunk(out, "tRNS", trns);
    // Every row gets filter type 0.
    const size_t rowBytes = height == 0 ? 0 : rows.size() / height;
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + long(y * rowBytes), rows.begin() + long((y + 1) * rowBytes));
    }
    putChunk(out, "IDAT", zlibCompress(raw));
    putChunk(out, "IEND", {});
    return out;
}

Bytes makePngOfChunks(uint32_t width, uint32_t height, int colorType, int bitDepth, bool interlaced,
                      const std::vector<Bytes>& imageData) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes out(kSignature, kSignature + 8);
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {uint8_t(bitDepth), uint8_t(colorType), 0, 0, uint8_t(interlaced ? 1 : 0)});
    putChunk(out, "IHDR", ihdr);
    for (const Bytes& chunk : imageData)
        putChunk(out, "IDAT", chunk);
    putChunk(out, "IEND", {});
    return out;
}

Bytes makeInterlacedRgbaPng(uint32_t width, uint32_t height, const Bytes& rgba) {
    // Adam7: first row, first column, row step and column step of each pass.
    const uint32_t passes[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                   {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    Bytes raw;
    for (const auto& pass : passes) {
        if (pass[0] >= height || pass[1] >= width) continue;
        for (uint32_t y = pass[0]; y < height; y += pass[2]) {
            raw.push_back(0);
            for (uint32_t x = pass[1]; x < width; x += pass[3]) {
                const auto pixel = rgba.begin() + long((size_t(y) * width + x) * 4);
                raw.insert(raw.end(), pixel, pixel + 4);
            }
        }
    }
    return makePngOfChunks(width, height, 6, 8, true, {zlibCompress(raw)});
}

Bytes makeStripedGreyPng(uint32_t width, uint32_t height, int bitDepth, bool interlaced, bool transparent) {
    // The Adam7 passes: the first column and row of each, and the steps between them.
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass kWhole[] = {{0, 0, 1, 1}};
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    Bytes compressed;
    Bytes row;
    unsigned char buffer[1 << 14];
    const auto feed = [&](const Bytes& in, int flush) {
        stream.next_in = const_cast<unsigned char*>(in.data());
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    uint32_t rowNumber = 0;
    for (const Pass& pass : interlaced ? std::vector<Pass>(std::begin(kAdam7), std::end(kAdam7))
                                       : std::vector<Pass>(std::begin(kWhole), std::end(kWhole))) {
        const uint32_t columns = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint32_t rows = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (columns == 0) continue;
        for (uint32_t y = 0; y < rows; ++y, ++rowNumber) {
            row.assign(1 + (size_t(columns) * unsigned(bitDepth) + 7) / 8, (rowNumber / 8) % 2 ? 0xFF : 0x00);
            row[0] = 0;
            feed(row, Z_NO_FLUSH);
        }
    }
    feed({}, Z_FINISH);
    deflateEnd(&stream);
    Bytes png = makePngOfChunks(width, height, 0, bitDepth, interlaced, {compressed});
    return transparent ? withChunkAfterHeader(png, "tRNS", {0, 0}) : png;
}

Bytes makeRgbaPng(uint32_t width, uint32_t height, const Bytes& rgba) {
    return makePng(width, height, 6, 8, rgba);
}

Bytes withChunkAfterHeader(const Bytes& png, const char* type, const Bytes& body) {
    // The signature, then IHDR: length, type, 13 bytes, CRC.
    const size_t headerEnd = 8 + 4 + 4 + 13 + 4;
    Bytes out(png.begin(), png.begin() + long(headerEnd));
    putChunk(out, type, body);
    out.insert(out.end(), png.begin() + long(headerEnd), png.end());
    return out;
}

Bytes makeJpeg(uint32_t width, uint32_t height, int components, const Bytes& samples, bool storeAsRgb,
               bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (storeAsRgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * size_t(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(samples.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes makePvr(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask, const Bytes& data,
              int64_t dataLength) {
    Bytes out;
    putLe32(out, 52);
    putLe32(out, height);
    putLe32(out, width);
    putLe32(out, 0);
    putLe32(out, pixelType);
    putLe32(out, uint32_t(dataLength < 0 ? int64_t(data.size()) : dataLength));
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, alphaMask);
    out.push_back('P');
    out.push_back('V');
    out.push_back('R');
    out.push_back('!');
    putLe32(out, 1);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes makeCcz(const Bytes& payload) {
    Bytes out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    putBe32(out, uint32_t(payload.size()));
    const Bytes packed = zlibCompress(payload);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes makeGzip(const Bytes& payload) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(payload.size())) + 32);
    stream.next_in = const_cast<Bytef*>(payload.data());
    stream.avail_in = uInt(payload.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

std::string makeTempDir(const char* tag) {
    std::string pattern = std::string("/tmp/kelvos-") + tag + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string("/tmp");
}

LogCapture::LogCapture() {
    kvengine::setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    kvengine::setDebugLogSink({});
}

size_t LogCapture::takeCount() {
    const size_t fresh = lines.size() - m_taken;
    m_taken = lines.size();
    return fresh;
}

} // namespace fixtures
