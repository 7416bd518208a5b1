/*
 * Test helpers that make temporary folders, give the test program its own XDG data folder, write
 * text and PNG files in the form the engine's file layer reads, and capture engine log lines.
 * Every file writer goes through writeDataFile, which scrambles files whose names are of a
 * scrambled type. writeSolidPng fills a pixel buffer for writeRgbaPng, which deflates unfiltered
 * rows with zlib and wraps them in PNG chunks. programDataHome makes its folder once;
 * restoreProgramDataHome reuses that cached path.
 */
#include "TestFiles.h"

#include "PngBytes.h"
#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvtest {

namespace {

// Data files of the scrambled types are stored scrambled, as the game ships them.
bool writeDataFile(const std::string& path, std::vector<uint8_t> bytes) {
    // An empty buffer is written as is, with no scramble call.
    if (kvengine::isScrambledDataPath(path.c_str()) && !bytes.empty())
        kvengine::scrambleDataBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write is the result: false if opening or writing failed.
    return static_cast<bool>(out);
}

} // namespace

std::string makeTempFolder(const char* tag) {
    // mkdtemp replaces the six X's in place, so this string serves as its writable buffer.
    std::string pattern = std::string("/tmp/kelvos-") + (tag ? tag : "test") + "-XXXXXX";
    const char* made = mkdtemp(&pattern[0]);
    // Empty on failure: the callers remove the folder when done, and must never be handed /tmp.
    return made ? std::string(made) : std::string();
}

const std::string& programDataHome() {
    // Runs only on the first call; later calls return the same path, or the same empty string
    // after a failure.
    static const std::string home = [] {
        const std::string folder = makeTempFolder("data");
        if (folder.empty()) return std::string();
        const std::string xdg = folder + "/xdg";
        std::error_code error;
        std::filesystem::create_directories(xdg, error);
        if (error) return std::string();
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        return xdg;
    }();
    return home;
}

void restoreProgramDataHome() {
    setenv("XDG_DATA_HOME", programDataHome().c_str(), 1);
}

bool writeTextFile(const std::string& path, const std::string& text) {
    return writeDataFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool writeRgbaPng(const std::string& path, uint32_t width, uint32_t height,
                  const std::vector<uint8_t>& rgba) {
    // For example, 2 x 3 pixels need exactly 24 bytes; any other length returns false and writes
    // nothing.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    const std::vector<uint8_t> raw = png::unfilteredRows(rgba, height);
    // compressBound gives the worst-case size; compress then sets packedSize to the real length,
    // which the resize trims to.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    // Bit depth 8 and colour type 6 (RGBA), with the whole stream in one IDAT chunk.
    return writeDataFile(path, png::file(png::header(width, height, 8, 6, false), {{"IDAT", packed}}));
}

bool writeSolidPng(const std::string& path, uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (uint32_t i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return writeRgbaPng(path, width, height, rgba);
}

LogLines::LogLines() {
    // The sink captures this; the destructor clears it so the engine never calls into a destroyed
    // LogLines.
    kvengine::setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogLines::~LogLines() {
    kvengine::setDebugLogSink({});
}

bool LogLines::contains(const std::string& text) const {
    // Substring match, so an empty text matches as soon as any line exists.
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace kvtest
