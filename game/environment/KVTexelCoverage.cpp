#include "game/environment/KVTexelCoverage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/CCLog.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTexture2D.h"
#include "game/environment/KVQuadPoints.h"

using namespace kvengine;

using kvquad::isParallelogram;
using kvquad::pointAt;
using kvquad::sameColours;

bool KVTexelCoverage::initWithTexture(CCTexture2D* texture, float droppedAlpha) {
    if (texture == nullptr || texture->getName() == 0 || texture->getPixelsWide() == 0 ||
        texture->getPixelsHigh() == 0) {
        logDebugMessage("texel coverage: no texture to read");
        return false;
    }
    const int width = static_cast<int>(texture->getPixelsWide());
    const int height = static_cast<int>(texture->getPixelsHigh());
    // The texture's own size is held to the largest picture; the alpha read back must be too.
    const std::vector<uint8_t> alpha = uint64_t(width) * uint64_t(height) <= CCDecodedImage::kMaxImagePixels
                                           ? texture->readTexels(true)
                                           : std::vector<uint8_t>();
    if (!initWithAlpha(alpha.empty() ? nullptr : alpha.data(), width, height, droppedAlpha)) {
        logDebugMessage("texel coverage: texture %u (%d x %d) cannot be read", texture->getName(), width,
                        height);
        return false;
    }
    m_textureName = texture->getName();
    return true;
}

namespace {
// Rectangles whose pieces are kept (a sheet's frames); past it they are dropped and cut afresh.
constexpr size_t kKeptCuts = 64;

// What one band of samples needs: left .. right, and how far a part may reach before it meets
// the part of the neighbouring span (half way across the gap) or the rectangle's side.
struct Span {
    float left, right, lowBound, highBound;
};

bool overlap(const Span& a, const Span& b) {
    return a.right > b.left && b.right > a.left;
}

int texelCoverageWrapped(int i, int size) {
    const int r = i % size;
    return r < 0 ? r + size : r;
}
} // namespace

bool KVTexelCoverage::initWithAlpha(const uint8_t* alpha, int width, int height, float droppedAlpha) {
    m_textureName = 0;
    m_droppedAlpha = -1.0f;
    m_width = m_height = 0;
    m_lit.clear();
    m_cuts.clear();
    if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) > CCDecodedImage::kMaxImagePixels) {
        logDebugMessage("texel coverage: a picture of %d x %d has more texels than the %llu of the largest "
                        "picture taken",
                        width, height, static_cast<unsigned long long>(CCDecodedImage::kMaxImagePixels));
        return false;
    }
    if (alpha == nullptr || width <= 0 || height <= 0) {
        logDebugMessage("texel coverage: an empty picture (%d x %d)", width, height);
        return false;
    }
    try {
        m_lit.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        logDebugMessage(
            "texel coverage: no memory for the %d x %d texels of a picture; its quads are drawn whole", width,
            height);
        m_lit = std::vector<uint8_t>();
        return false;
    }
    m_width = width;
    m_height = height;
    // GL keeps the alpha test's reference as a float in 0..1: a byte passes when byte / 255 is above it.
    const float floor = droppedAlpha * 255.0f;
    for (size_t i = 0; i < m_lit.size(); ++i)
        m_lit[i] = static_cast<float>(alpha[i]) > floor ? 1 : 0;
    m_droppedAlpha = droppedAlpha;
    return true;
}

namespace {
// A coverage shared by the nodes drawing one texture at one floor: the texture, and its GL name
// when the coverage was read (a texture under another name is read again).
struct SharedCoverage {
    const CCTexture2D* texture;
    uint32_t name;
    float droppedAlpha;
    std::weak_ptr<const KVTexelCoverage> coverage;
};
std::vector<SharedCoverage>& sharedCoverages() {
    static std::vector<SharedCoverage> coverages;
    return coverages;
}
} // namespace

std::shared_ptr<const KVTexelCoverage> KVTexelCoverage::sharedFor(CCTexture2D* texture, float droppedAlpha) {
    if (texture == nullptr) return nullptr;
    std::vector<SharedCoverage>& coverages = sharedCoverages();
    // A coverage no node holds any more has let its texture go: another may now have its address.
    coverages.erase(std::remove_if(coverages.begin(), coverages.end(),
                                   [](const SharedCoverage& entry) { return entry.coverage.expired(); }),
                    coverages.end());
    for (const SharedCoverage& entry : coverages)
        if (entry.texture == texture && entry.name == texture->getName() &&
            entry.droppedAlpha == droppedAlpha)
            return entry.coverage.lock();
    auto* coverage = new KVTexelCoverage();
    // Logged there; an empty coverage draws its quads whole. It still says what it was read for,
    // so that its holders do not ask again every frame.
    if (!coverage->initWithTexture(texture, droppedAlpha)) {
        coverage->m_textureName = texture->getName();
        coverage->m_droppedAlpha = droppedAlpha;
    }
    texture->retain();
    std::shared_ptr<const KVTexelCoverage> shared(coverage, [texture](const KVTexelCoverage* gone) {
        delete gone;
        texture->release();
    });
    coverages.push_back(SharedCoverage{texture, texture->getName(), droppedAlpha, shared});
    return shared;
}

bool KVTexelCoverage::isLit(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    return m_lit[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] != 0;
}

const std::vector<KVTexelCoverage::Piece>& KVTexelCoverage::piecesFor(float uMin, float vMin, float uMax,
                                                                      float vMax) const {
    for (const Cut& cut : m_cuts)
        if (cut.uMin == uMin && cut.vMin == vMin && cut.uMax == uMax && cut.vMax == vMax) return cut.pieces;
    if (m_cuts.size() >= kKeptCuts) m_cuts.clear();
    m_cuts.push_back(Cut{uMin, vMin, uMax, vMax, {}});
    cutPieces(uMin, vMin, uMax, vMax, m_cuts.back().pieces);
    return m_cuts.back().pieces;
}

void KVTexelCoverage::cutPieces(float uMin, float vMin, float uMax, float vMax,
                                std::vector<Piece>& pieces) const {
    // Band j holds the samples with v in j - 0.5 .. j + 0.5: they read texel rows j - 1 and j. A lit
    // texel x of either row reaches the samples with u in x - 0.5 .. x + 1.5.
    const int firstBand = static_cast<int>(std::floor(vMin + 0.5f));
    const int lastBand = static_cast<int>(std::floor(vMax + 0.5f));
    const int firstColumn = static_cast<int>(std::floor(uMin - 1.5f));
    const int lastColumn = static_cast<int>(std::ceil(uMax + 0.5f));
    const size_t bands = static_cast<size_t>(lastBand - firstBand + 1);
    std::vector<std::vector<Span>> spans(bands);
    std::vector<float> low(bands), high(bands);
    const auto lit = [&](int x, int row) {
        return m_lit[static_cast<size_t>(row) * static_cast<size_t>(m_width) +
                     static_cast<size_t>(texelCoverageWrapped(x, m_width))] != 0;
    };
    for (size_t b = 0; b < bands; ++b) {
        const int band = firstBand + static_cast<int>(b);
        low[b] = std::max(vMin, static_cast<float>(band) - 0.5f);
        high[b] = std::min(vMax, static_cast<float>(band) + 0.5f);
        if (!(high[b] > low[b])) continue;
        const int above = texelCoverageWrapped(band - 1, m_height),
                  below = texelCoverageWrapped(band, m_height);
        std::vector<Span>& row = spans[b];
        for (int x = firstColumn; x <= lastColumn; ++x) {
            if (!lit(x, above) && !lit(x, below)) continue;
            // Texels two apart reach samples that touch: one span.
            int last = x;
            while (last + 1 <= lastColumn &&
                   (lit(last + 1, above) || lit(last + 1, below) ||
                    (last + 2 <= lastColumn && (lit(last + 2, above) || lit(last + 2, below)))))
                ++last;
            const float left = std::max(uMin, static_cast<float>(x) - 0.5f);
            const float right = std::min(uMax, static_cast<float>(last) + 1.5f);
            if (right > left) row.push_back(Span{left, right, uMin, uMax});
            x = last;
        }
        for (size_t i = 1; i < row.size(); ++i)
            row[i - 1].highBound = row[i].lowBound = (row[i - 1].right + row[i].left) * 0.5f;
    }
    // Strands: a span continues the one above when each overlaps no other span of the other band.
    struct Node {
        size_t band, span;
    };
    std::vector<std::vector<Node>> strands;
    std::vector<int> strandAbove, strandHere;
    for (size_t b = 0; b < bands; ++b) {
        strandHere.assign(spans[b].size(), -1);
        for (size_t i = 0; i < spans[b].size(); ++i) {
            int strand = -1;
            if (b > 0) {
                size_t match = 0, matches = 0;
                for (size_t k = 0; k < spans[b - 1].size(); ++k)
                    if (overlap(spans[b - 1][k], spans[b][i])) {
                        match = k;
                        ++matches;
                    }
                if (matches == 1) {
                    size_t back = 0;
                    for (const Span& other : spans[b])
                        back += overlap(spans[b - 1][match], other) ? 1 : 0;
                    if (back == 1) strand = strandAbove[match];
                }
            }
            if (strand < 0) {
                strand = static_cast<int>(strands.size());
                strands.emplace_back();
            }
            strands[static_cast<size_t>(strand)].push_back(Node{b, i});
            strandHere[i] = strand;
        }
        strandAbove.swap(strandHere);
    }
    // Each strand in trapezoids, each as long as it can be within the slack.
    for (const std::vector<Node>& strand : strands) {
        const auto span = [&](size_t k) -> const Span& { return spans[strand[k].band][strand[k].span]; };
        size_t first = 0;
        while (first < strand.size()) {
            Piece best{low[strand[first].band], high[strand[first].band], span(first).left,
                       span(first).right,       span(first).left,         span(first).right};
            float need = (span(first).right - span(first).left) * (best.vHigh - best.vLow);
            size_t end = first;
            for (size_t last = first + 1; last < strand.size(); ++last) {
                need +=
                    (span(last).right - span(last).left) * (high[strand[last].band] - low[strand[last].band]);
                Piece piece{low[strand[first].band], high[strand[last].band], span(first).left,
                            span(first).right,       span(last).left,         span(last).right};
                const float height = piece.vHigh - piece.vLow;
                const auto at = [&](float a, float b, float v) {
                    return a + (b - a) * ((v - piece.vLow) / height);
                };
                // Slide each side out until it clears every span at both edges of its band.
                float leftOut = 0, rightOut = 0;
                for (size_t k = first; k <= last; ++k)
                    for (float v : {low[strand[k].band], high[strand[k].band]}) {
                        leftOut = std::max(leftOut, at(piece.left0, piece.left1, v) - span(k).left);
                        rightOut = std::max(rightOut, span(k).right - at(piece.right0, piece.right1, v));
                    }
                piece.left0 -= leftOut;
                piece.left1 -= leftOut;
                piece.right0 += rightOut;
                piece.right1 += rightOut;
                bool fits = true;
                for (size_t k = first; k <= last && fits; ++k)
                    for (float v : {low[strand[k].band], high[strand[k].band]})
                        fits = fits && at(piece.left0, piece.left1, v) >= span(k).lowBound &&
                               at(piece.right0, piece.right1, v) <= span(k).highBound &&
                               at(piece.left0, piece.left1, v) <= span(k).left &&
                               at(piece.right0, piece.right1, v) >= span(k).right;
                const float area =
                    ((piece.right0 - piece.left0) + (piece.right1 - piece.left1)) * 0.5f * height;
                if (!fits || area - need > kSlack) break;
                best = piece;
                end = last;
            }
            pieces.push_back(best);
            first = end + 1;
        }
    }
}

void KVTexelCoverage::trim(const ccV3F_C4B_T2F_Quad& quad, std::vector<ccV3F_C4B_T2F_Quad>& out) const {
    if (m_lit.empty() || !isParallelogram(quad) || !sameColours(quad)) {
        out.push_back(quad);
        return;
    }
    // Texture coordinates in texels: u = u0 + s us + t ut, v = v0 + s vs + t vt.
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float u0 = quad.bl.texCoords.u * w;
    const float v0 = quad.bl.texCoords.v * h;
    const float us = (quad.br.texCoords.u - quad.bl.texCoords.u) * w;
    const float ut = (quad.tl.texCoords.u - quad.bl.texCoords.u) * w;
    const float vs = (quad.br.texCoords.v - quad.bl.texCoords.v) * h;
    const float vt = (quad.tl.texCoords.v - quad.bl.texCoords.v) * h;
    // A frame laid in the sheet as drawn has u along s and v along t; a frame the sheet turned
    // has them swapped.
    const bool upright = ut == 0.0f && vs == 0.0f && us != 0.0f && vt != 0.0f;
    const bool turned = us == 0.0f && vt == 0.0f && ut != 0.0f && vs != 0.0f;
    const float uEnd = u0 + us + ut;
    const float vEnd = v0 + vs + vt;
    const float uMin = std::min(u0, uEnd), uMax = std::max(u0, uEnd);
    const float vMin = std::min(v0, vEnd), vMax = std::max(v0, vEnd);
    // Coordinates past the texture (a repeating texture) are not trimmed; a rounding's worth is.
    constexpr float kRounding = 0.01f;
    if ((!upright && !turned) || uMin < -kRounding || vMin < -kRounding || uMax > w + kRounding ||
        vMax > h + kRounding) {
        out.push_back(quad);
        return;
    }
    const auto toS = [&](float u, float v) { return upright ? (u - u0) / us : (v - v0) / vs; };
    const auto toT = [&](float u, float v) { return upright ? (v - v0) / vt : (u - u0) / ut; };
    const auto corner = [&](float u, float v) { return pointAt(quad, toS(u, v), toT(u, v)); };
    for (const Piece& piece : piecesFor(uMin, vMin, uMax, vMax)) {
        ccV3F_C4B_T2F_Quad part;
        part.bl = corner(piece.left0, piece.vLow);
        part.br = corner(piece.right0, piece.vLow);
        part.tl = corner(piece.left1, piece.vHigh);
        part.tr = corner(piece.right1, piece.vHigh);
        out.push_back(part);
    }
}
