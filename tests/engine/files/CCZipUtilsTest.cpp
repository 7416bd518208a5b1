/*
 * Checks the decompression helpers on data built inside the test. sample makes repeatable bytes,
 * zlibCompress and gzipCompress pack them with zlib, and cczImage puts a CCZ header in front of a
 * zlib payload. The tests release buffers from the CCZ and gzip readers with free, and buffers
 * from inflateMemoryWithHint with delete[]. Failure cases first set out to a non-null marker, so
 * each test can check that the function clears it to null. They also capture stderr to check that
 * a message was written.
 */
#include <gtest/gtest.h>

#include "engine/files/CCFileUtils.h"
#include "engine/files/CCZipUtils.h"

#include "FilesTestSupport.h"

#include <cstdlib>
#include <string>
#include <zlib.h>

using namespace kvengine;
using kvtest::TempDir;

namespace {

// In each 64-byte block the first 40 bytes cycle through a to g and the last 24 come from a
// fixed-seed generator. The result packs well but not to nothing, and is the same on every run.
std::string sample(size_t n) {
    std::string s(n, '\0');
    unsigned x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((i % 64 < 40) ? 'a' + i % 7 : (x >> 16)); // partly compressible
    }
    return s;
}

// Packs the string in one call into a buffer of compressBound size, then trims it to the size
// compress reports back.
std::string zlibCompress(const std::string& plain) {
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    out.resize(size);
    return out;
}

// windowBits of 15 + 16 asks deflate for a gzip wrapper instead of a zlib one. The buffer gets 32
// bytes beyond deflateBound, one deflate call with Z_FINISH packs everything, and total_out gives
// the final size.
std::string gzipCompress(const std::string& plain) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, plain.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    s.avail_in = static_cast<uInt>(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The header built here has the signature, then type and version as big-endian 16-bit fields, four
// zero bytes, and the plain length as a big-endian 32-bit field: 16 bytes in all. A negative
// lengthField means the real length; any other value is written as given, so a header can state a
// wrong length.
std::string cczImage(const std::string& plain, unsigned type = 0, unsigned version = 2,
                     long lengthField = -1) {
    unsigned length =
        lengthField < 0 ? static_cast<unsigned>(plain.size()) : static_cast<unsigned>(lengthField);
    std::string header = "CCZ!";
    header += static_cast<char>(type >> 8);
    header += static_cast<char>(type);
    header += static_cast<char>(version >> 8);
    header += static_cast<char>(version);
    header += std::string(4, '\0');
    // Shifts of 24, 16, 8 and 0 write the most significant byte first: 70000 is 0x00011170, giving
    // the bytes 00 01 11 70.
    for (int shift = 24; shift >= 0; shift -= 8)
        header += static_cast<char>(length >> shift);
    return header + zlibCompress(plain);
}

// Takes the string by value and scrambles that copy in place, giving the bytes the file readers
// expect for scrambled types.
std::string zipUtilsScrambled(std::string text) {
    scrambleDataBuffer(reinterpret_cast<unsigned char*>(&text[0]), static_cast<unsigned>(text.size()));
    return text;
}

} // namespace

TEST(CCZ, ReadsAScrambledContainer) {
    TempDir dir;
    std::string plain = sample(70000);
    // The .pvr.ccz file is stored scrambled and must come back as the 70000 original bytes.
    kvtest::writeBytes(dir.file("sheet.pvr.ccz"), zipUtilsScrambled(cczImage(plain)));
    unsigned char* out = nullptr;
    int length = inflateCCZFile(dir.file("sheet.pvr.ccz").c_str(), &out);
    ASSERT_EQ(length, 70000);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), plain);
    free(out);
}

TEST(CCZ, RefusesBadHeadersAndLengthsThatDoNotMatch) {
    std::string plain = sample(5000);
    // Versions 0 and 2 are accepted and version 3 is refused, type 1 is refused, and the stated
    // length must match exactly, so one byte more or less fails. An empty payload with length 0
    // succeeds, returning 0 with a non-null buffer.
    struct Case {
        const char* what;
        std::string image;
        int expected;
    } cases[] = {
        {"version 2", cczImage(plain, 0, 2), 5000},
        {"version 0", cczImage(plain, 0, 0), 5000},
        {"type 1", cczImage(plain, 1, 2), -1},
        {"version 3", cczImage(plain, 0, 3), -1},
        {"ten bytes", cczImage(plain).substr(0, 10), -1},
        {"bad signature", "CCY!" + cczImage(plain).substr(4), -1},
        {"length too long", cczImage(plain, 0, 2, 5001), -1},
        {"length too short", cczImage(plain, 0, 2, 4999), -1},
        {"huge length", cczImage(plain, 0, 2, 0xFFFFFFF0L), -1},

        {"truncated payload", cczImage(plain).substr(0, 40), -1},
        {"empty payload", cczImage(""), 0},
    };
    for (const Case& c : cases) {
        // The marker is never dereferenced; a failure that left out untouched would show up as
        // non-null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        int length = inflateCCZBuffer(reinterpret_cast<const unsigned char*>(c.image.data()),
                                      static_cast<unsigned>(c.image.size()), &out);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(length, c.expected) << c.what;
        if (c.expected < 0) {
            EXPECT_EQ(out, nullptr) << c.what;
            EXPECT_NE(log, "") << c.what;
        } else {
            EXPECT_NE(out, nullptr) << c.what;
        }
        // Only successful cases own a buffer, so a failed case never passes the marker to free.
        free(c.expected < 0 ? nullptr : out);
    }
    unsigned char* out = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(inflateCCZFile("/no/such/file.ccz", &out), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, nullptr);
}

TEST(GZip, ReadsFilesOfEverySizeClass) {
    TempDir dir;
    // 524,288 bytes exactly fills the first read; the larger one needs two growths.
    for (size_t n : {size_t(0), size_t(1000), size_t(524288), size_t(2 * 1024 * 1024 + 3)}) {
        std::string plain = sample(n);
        std::string path = dir.file("t" + std::to_string(n) + ".pvr.gz");
        kvtest::writeBytes(path, gzipCompress(plain));
        unsigned char* out = nullptr;
        // Every size must come back whole, including 0, where the result is length 0 with a
        // non-null buffer.
        int length = inflateGZipFile(path.c_str(), &out);
        ASSERT_EQ(length, static_cast<int>(n));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), plain);
        free(out);
    }
}

TEST(CCZ, ALengthThePayloadCannotGiveIsRefusedBeforeAnythingIsAllocated) {
    // 256 MB stated in a 26-byte file, and 100 MB for a payload that deflate can expand to at most
    // about a thousand times its size.
    for (const std::string& image :
         {cczImage("ab", 0, 2, 256L * 1024 * 1024), cczImage(std::string(100000, 'z'), 0, 2, 100000000L)}) {
        // Both images must be refused before any allocation, with a message that the length cannot
        // come from the payload, and with out cleared.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(inflateCCZBuffer(reinterpret_cast<const unsigned char*>(image.data()),
                                   static_cast<unsigned>(image.size()), &out),
                  -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot come from"), std::string::npos);
        EXPECT_EQ(out, nullptr);
    }
}

TEST(CCZ, LargeContainersGrowTheirBufferToTheStatedLength) {
    // Highly compressible: the payload is far smaller than the first buffer guess.
    std::string plain(3 * 1024 * 1024 + 5, 'q');
    // One x at offset 1000 keeps the output from being a single repeated byte, so a misplaced
    // chunk would not compare equal.
    plain[1000] = 'x';
    const std::string image = cczImage(plain);
    unsigned char* out = nullptr;
    ASSERT_EQ(inflateCCZBuffer(reinterpret_cast<const unsigned char*>(image.data()),
                               static_cast<unsigned>(image.size()), &out),
              static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), plain.size()), plain);
    free(out);
}

TEST(GZip, TruncatedMissingOrNonGzipFilesFail) {
    TempDir dir;
    std::string whole = gzipCompress(sample(100000));
    // Half a stream: the input runs out before the end of the data.
    kvtest::writeBytes(dir.file("cut.gz"), whole.substr(0, whole.size() / 2));
    std::string corrupt = whole;
    corrupt[corrupt.size() - 3] ^= 0x55; // damages the length/checksum trailer
    kvtest::writeBytes(dir.file("corrupt.gz"), corrupt);
    // zlib's transparent mode would hand these back as they are, as if unpacked.
    kvtest::writeBytes(dir.file("plain.pvr.gz"), "PVR!" + sample(3000));
    kvtest::writeBytes(dir.file("empty.pvr.gz"), "");
    // All five must fail with a message and a null out, including the empty file and the one that
    // is not gzip at all.
    for (std::string path : {dir.file("cut.gz"), dir.file("corrupt.gz"), dir.file("missing.gz"),
                             dir.file("plain.pvr.gz"), dir.file("empty.pvr.gz")}) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(inflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << path;
        EXPECT_EQ(out, nullptr) << path;
    }
}

// Hints from 0 to far above the result size must all give exactly the 300000 bytes, for zlib and
// gzip input alike, so the hint never caps or pads the result.
TEST(InflateMemory, AnyHintGivesTheWholeResultForZlibAndGzip) {
    std::string plain = sample(300000);
    for (const std::string& packed : {zlibCompress(plain), gzipCompress(plain)}) {
        for (unsigned hint : {0u, 1u, 4096u, 300000u, 5000000u}) {
            unsigned char* out = nullptr;
            int length = inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(packed.data()),
                                               static_cast<unsigned>(packed.size()), &out, hint);
            ASSERT_EQ(length, 300000) << "hint " << hint;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), plain) << "hint " << hint;
            delete[] out;
        }
    }
}

TEST(InflateMemory, EveryMemberOfAGzipStreamIsRead) {
    // The second member is sample(7000) from offset 100 on, 6900 bytes, and the third is a single
    // byte.
    const std::string first = sample(5000), second = sample(7000).substr(100), third = "z";
    const std::string packed = gzipCompress(first) + gzipCompress(second) + gzipCompress(third);
    for (unsigned hint : {0u, 5000u, 100000u}) {
        unsigned char* out = nullptr;
        int length = inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(packed.data()),
                                           static_cast<unsigned>(packed.size()), &out, hint);
        // 5000 + 6900 + 1 = 11901 bytes: every member must be inflated, not just the first.
        ASSERT_EQ(length, static_cast<int>(first.size() + second.size() + third.size())) << hint;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), first + second + third);
        delete[] out;
    }
    // A cut second member is a cut stream.
    const std::string cut = gzipCompress(first) + gzipCompress(second).substr(0, 40);
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    testing::internal::CaptureStderr();
    // On failure this function returns 0, not the -1 of the file readers, and still clears out.
    EXPECT_EQ(inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(cut.data()),
                                    static_cast<unsigned>(cut.size()), &out, 0),
              0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out, nullptr);
}

TEST(InflateMemory, CutOrCorruptStreamsFailWithoutLooping) {
    std::string packed = zlibCompress(sample(50000));
    std::string corrupt = packed;
    // Byte 2 is the first deflate byte after the two-byte zlib header; 0xFF sets its block-type
    // bits to the reserved value, so the stream is corrupt.
    corrupt[2] = static_cast<char>(0xFF);
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"truncated", packed.substr(0, packed.size() / 2)},
        {"one byte short", packed.substr(0, packed.size() - 1)},
        {"corrupt", corrupt},
        {"empty", ""},
        {"not compressed", "plain text, not a stream"},
    };
    // Each input must return 0 in finite time, write a message and leave out null; the
    // one-byte-short case loses part of the Adler-32 trailer.
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(c.data.data()),
                                        static_cast<unsigned>(c.data.size()), &out, 16),
                  0)
            << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}
