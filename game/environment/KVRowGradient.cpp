/*
 * Turns a texture whose rows are each one colour into quads with vertex colours. initWithTexture
 * reads the filter and wrap settings and the texels from GL, and passes them to initWithTexels.
 * That function checks that every row is uniform and stores one float colour per row in m_rows.
 * bands maps a quad's v range to row coordinates and samples a colour at each row centre through
 * sample. It then greedily merges runs of knots whose straight line stays within kTolerance into
 * single bands. An empty m_rows makes bands refuse every quad.
 */
#include "game/environment/KVRowGradient.h"

#include <cmath>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCTexture2D.h"
#include "game/environment/KVQuadPoints.h"

using namespace kvengine;

namespace {
// How far (in steps of a channel) a band's straight line may pass from a row's colour. The rows
// are bytes, so a straight stretch of a gradient wanders half a step about its line: a band within
// one step of every row keeps such a stretch whole, and the pictures differ by a step, rarely two,
// which no eye tells apart.
constexpr float kTolerance = 1.0f;

// C++ % keeps the sign of the dividend, so negative rows need the correction: row -1 with 5 rows
// gives -1, then 4.
int wrapRow(long row, int rows) {
    const long wrapped = row % rows;
    return static_cast<int>(wrapped < 0 ? wrapped + rows : wrapped);
}

// The value is clamped before rounding, so 255.4 gives 255 and -3 gives 0.
uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, value))));
}
} // namespace

bool KVRowGradient::initWithTexels(const uint8_t* rgba, int width, int height, bool repeatsRows) {
    // Clearing first means every failing path leaves no rows behind.
    m_rows.clear();
    if (rgba == nullptr || width <= 0 || height <= 0) {
        logDebugMessage("row gradient: an empty picture (%d x %d)", width, height);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * rowBytes;
        for (int x = 1; x < width; ++x) {
            // Each texel is compared with the row's first texel, and a single mismatch rejects the
            // whole picture.
            if (std::memcmp(row, row + static_cast<size_t>(x) * 4, 4) != 0) {
                m_rows.clear();
                return false;
            }
        }
        m_rows.push_back(Colour{float(row[0]), float(row[1]), float(row[2]), float(row[3])});
    }
    m_repeats = repeatsRows;
    return true;
}

bool KVRowGradient::initWithTexture(CCTexture2D* texture) {
    m_rows.clear();
    if (texture == nullptr || texture->getName() == 0 || texture->getPixelsWide() == 0 ||
        texture->getPixelsHigh() == 0) {
        logDebugMessage("row gradient: no texture to read");
        return false;
    }
    // The parameter queries below read the bound texture, so the texture must be bound first.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    GLint minFilter = 0, magFilter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    // This returns false without a log line, and the rows are already cleared.
    if (minFilter != GL_LINEAR || magFilter != GL_LINEAR) return false;
    const int width = static_cast<int>(texture->getPixelsWide());
    const int height = static_cast<int>(texture->getPixelsHigh());
    const std::vector<uint8_t> texels = texture->readTexels();
    // Any wrap mode other than GL_REPEAT is treated as clamping.
    return initWithTexels(texels.data(), width, height, wrap == GL_REPEAT);
}

// This is linear between the rows at floor(r) and floor(r) + 1. r = 2.25 gives a quarter of the
// way from row 2 to row 3. When repeating with 4 rows, r = 3.5 mixes row 3 with row 0.
KVRowGradient::Colour KVRowGradient::sample(double r) const {
    const int rows = getRows();
    if (!m_repeats) {
        if (r <= 0.0) return m_rows.front();
        if (r >= rows - 1) return m_rows.back();
    }
    const double below = std::floor(r);
    const float f = static_cast<float>(r - below);
    const Colour& a = m_rows[static_cast<size_t>(wrapRow(static_cast<long>(below), rows))];
    const Colour& b = m_rows[static_cast<size_t>(wrapRow(static_cast<long>(below) + 1, rows))];
    Colour c;
    for (size_t i = 0; i < 4; ++i)
        c[i] = a[i] + f * (b[i] - a[i]);
    return c;
}

bool KVRowGradient::bands(const ccV3F_C4B_T2F_Quad& quad, std::vector<ccV3F_C4B_T2F_Quad>& out) const {
    if (m_rows.empty() || !kvquad::isParallelogram(quad) || !kvquad::sameColours(quad)) return false;
    const float vBottom = quad.bl.texCoords.v, vTop = quad.tl.texCoords.v;
    // v must be the same along the bottom edge, or the rows run across the quad.
    if (quad.br.texCoords.v != vBottom || vTop == vBottom) return false;
    // Row coordinates: row k's centre is at r = k, the texture's edge v = 0 at r = -0.5.
    const int rows = getRows();
    // With 4 rows, v from 0 to 1 gives r0 = -0.5 and r1 = 3.5.
    const double r0 = double(vBottom) * rows - 0.5, r1 = double(vTop) * rows - 0.5;
    if (std::fabs(r1 - r0) > kMostKnots) return false;
    // The knots: the quad's edges, and each row centre between them where the colour can bend.
    std::vector<double> knots{r0};
    const double step = r1 > r0 ? 1.0 : -1.0;
    // This starts at the first row centre strictly past r0 in the direction of r1 and stops before
    // reaching r1. For -0.5 to 3.5 the knots are -0.5, 0, 1, 2, 3 and 3.5. Without repeating,
    // centres outside the rows are skipped because the colour is flat there.
    for (double k = r1 > r0 ? std::floor(r0) + 1 : std::ceil(r0) - 1; (k - r1) * step < 0; k += step) {
        if (!m_repeats && (k < 0 || k > rows - 1)) continue;
        knots.push_back(k);
    }
    knots.push_back(r1);
    // The colours the vertices carry: sampled, modulated by the quad's colour, in bytes.
    const ccColor4B& tint = quad.bl.colors;
    const float tints[4] = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
    std::vector<Colour> exact(knots.size());
    std::vector<ccColor4B> bytes(knots.size());
    for (size_t i = 0; i < knots.size(); ++i) {
        const Colour c = sample(knots[i]);
        for (size_t ch = 0; ch < 4; ++ch)
            exact[i][ch] = c[ch] * tints[ch];
        bytes[i] =
            ccColor4B{toByte(exact[i][0]), toByte(exact[i][1]), toByte(exact[i][2]), toByte(exact[i][3])};
    }
    // This checks whether the straight line between the byte colours at `from` and `to` stays
    // within kTolerance of the exact colour at every knot in between.
    const auto fits = [&](size_t from, size_t to) {
        const float low[4] = {float(bytes[from].r), float(bytes[from].g), float(bytes[from].b),
                              float(bytes[from].a)};
        const float high[4] = {float(bytes[to].r), float(bytes[to].g), float(bytes[to].b),
                               float(bytes[to].a)};
        for (size_t k = from + 1; k < to; ++k) {
            const float f = static_cast<float>((knots[k] - knots[from]) / (knots[to] - knots[from]));
            for (size_t ch = 0; ch < 4; ++ch)
                if (std::fabs(low[ch] + f * (high[ch] - low[ch]) - exact[k][ch]) > kTolerance) return false;
        }
        return true;
    };
    // The ends are exactly 0 and 1, so the outer bands reproduce the quad's own corners through
    // pointAt.
    const auto tAt = [&](size_t i) {
        if (i == 0) return 0.0f;
        if (i == knots.size() - 1) return 1.0f;
        return static_cast<float>((knots[i] - r0) / (r1 - r0));
    };
    size_t from = 0;
    // Each band is grown while the next knot still fits. The next band starts at this band's top
    // knot, so neighbouring bands share their corners exactly.
    while (from + 1 < knots.size()) {
        size_t to = from + 1;
        while (to + 1 < knots.size() && fits(from, to + 1))
            ++to;
        const float tLow = tAt(from), tHigh = tAt(to);
        ccV3F_C4B_T2F_Quad band;
        band.bl = kvquad::pointAt(quad, 0.0f, tLow);
        band.br = kvquad::pointAt(quad, 1.0f, tLow);
        band.tl = kvquad::pointAt(quad, 0.0f, tHigh);
        band.tr = kvquad::pointAt(quad, 1.0f, tHigh);
        // The corners carry the rounded bytes that fits measured against, not the exact colours.
        band.bl.colors = band.br.colors = bytes[from];
        band.tl.colors = band.tr.colors = bytes[to];
        out.push_back(band);
        from = to;
    }
    return true;
}
