// What a fragment costs under each GL state the engine draws with, on the GL at hand (with a
// software GL: its rasterizer threads' CPU). Each iteration draws, in a 1920 x 1080 window, one
// frame of the reference (a clear and an opaque textured quad over the window, as the bare
// program of bench_frame draws) and one frame of the case, so that both meet the same machine
// state; the case's frame adds the same quad again under its state, the cost of that quad is
// the difference.
// Counters, medians over the iterations:
//   ref_us      CPU of the whole process for the reference frame
//   case_us     the same for the case's frame
//   quad_vs_ref the case's extra quad over the reference frame (1: a window of fragments under
//               that state costs a reference frame)
// Cases: opaque (blend off, depth off), replace (blending on with the pair (GL_ONE, GL_ZERO),
// which gives the same picture as blending off), blended (the premultiplied pair), depth (the depth test
// on, as the director leaves it, GL_LEQUAL), blended_depth, alpha_test (blended, depth, alpha
// test), big_texture (blended and depth, a 2048 x 2048 texture drawn at 960 x 540: sampled at
// half its size without mipmaps), small_texture (the same quad from a 1024 x 1024 texture),
// gradient (no texture: colours interpolated between the top and bottom corners, as a level's
// backdrop is drawn), and row_clears (the same window of rows filled by scissored clears, four
// rows a clear).
// Pin it as bench_frame: LP_NUM_THREADS=2 taskset -c 2,3 bench_fill
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/support/BenchGL.h"
#include "engine/platform/CCGL.h"
#include "engine/platform/CCGLWindow.h"

using namespace kvengine;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum Case {
    kOpaque,
    kReplace,
    kBlended,
    kDepth,
    kBlendedDepth,
    kAlphaTest,
    kBigTexture,
    kSmallTexture,
    kGradient,
    kRowClears
};

std::unique_ptr<CCGLWindow> g_window;
GLuint g_textures[3] = {0, 0, 0}; // 256, 2048 and 1024 texels a side

int64_t processMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

GLuint makeTexture(int side) {
    std::vector<unsigned char> texels(size_t(side) * size_t(side) * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        const size_t texel = i / 4;
        texels[i] = static_cast<unsigned char>(texel % size_t(side));
        texels[i + 1] = static_cast<unsigned char>(texel / size_t(side));
        texels[i + 2] = 128;
        texels[i + 3] = static_cast<unsigned char>(texel % 7 == 0 ? 40 : 255);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

bool openWindow() {
    if (g_window) return true;
    g_window = createPlatformWindow();
    if (!g_window->create("fill", false, kWidth, kHeight)) {
        g_window.reset();
        return false;
    }
    kvbench::useWindowProjection(kWidth, kHeight);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.2f);
    g_textures[0] = makeTexture(256);
    g_textures[1] = makeTexture(2048);
    g_textures[2] = makeTexture(1024);
    return true;
}

void quad(GLuint texture, float width, float height) {
    const float corners[] = {0, 0, width, 0, 0, height, width, height};
    static const float texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// One frame: the reference quad, then (unless `reference`) the case's quad; CPU of the process.
double frame(Case kind, bool reference) {
    const int64_t start = processMicroseconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    quad(g_textures[0], kWidth, kHeight);
    if (!reference) {
        const bool blend = kind != kOpaque && kind != kDepth && kind != kGradient && kind != kRowClears;
        const bool depth = kind != kOpaque && kind != kBlended && kind != kReplace && kind != kGradient &&
                           kind != kRowClears;
        if (blend) glEnable(GL_BLEND);
        if (kind == kReplace) glBlendFunc(GL_ONE, GL_ZERO);
        if (depth) glEnable(GL_DEPTH_TEST);
        if (kind == kAlphaTest) glEnable(GL_ALPHA_TEST);
        if (kind == kGradient) {
            const float corners[] = {0, 0, kWidth, 0, 0, kHeight, kWidth, kHeight};
            static const unsigned char colours[] = {3,  15,  41,  255, 3,  15,  41,  255,
                                                    41, 140, 184, 255, 41, 140, 184, 255};
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, corners);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnable(GL_TEXTURE_2D);
        } else if (kind == kRowClears) {
            glEnable(GL_SCISSOR_TEST);
            for (int y = 0; y < kHeight; y += 4) {
                const float f = float(y) / kHeight;
                glScissor(0, y, kWidth, 4);
                glClearColor(0.01f + 0.15f * f, 0.06f + 0.49f * f, 0.16f + 0.56f * f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
        } else if (kind == kBigTexture || kind == kSmallTexture) {
            // Four quarter-window quads: a window of fragments, as the other cases.
            for (int i = 0; i < 4; ++i) {
                glPushMatrix();
                glTranslatef(float(i % 2) * kWidth / 2, float(i / 2) * kHeight / 2, 0);
                quad(g_textures[kind == kBigTexture ? 1 : 2], kWidth / 2.0f, kHeight / 2.0f);
                glPopMatrix();
            }
        } else {
            quad(g_textures[0], kWidth, kHeight);
        }
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    g_window->swapBuffers();
    glFinish();
    return double(processMicroseconds() - start);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Fill(benchmark::State& state, Case kind) {
    if (!openWindow()) return state.SkipWithError("no GL window");
    std::vector<double> reference, measured;
    for (int i = 0; i < 5; ++i) {
        frame(kind, true); // warms the shaders of both states
        frame(kind, false);
    }
    for (auto _ : state) {
        reference.push_back(frame(kind, true));
        measured.push_back(frame(kind, false));
    }
    const double referenceUs = median(reference);
    const double caseUs = median(measured);
    state.counters["ref_us"] = referenceUs;
    state.counters["case_us"] = caseUs;
    state.counters["quad_vs_ref"] = referenceUs > 0 ? (caseUs - referenceUs) / referenceUs : 0;
}

} // namespace

BENCHMARK_CAPTURE(Fill, opaque, kOpaque)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, replace, kReplace)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, blended, kBlended)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, depth, kDepth)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, blended_depth, kBlendedDepth)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, alpha_test, kAlphaTest)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, big_texture, kBigTexture)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, small_texture, kSmallTexture)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, gradient, kGradient)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, row_clears, kRowClears)->Iterations(60)->Unit(benchmark::kMillisecond);
