#include "game/environment/KVTexelCoverage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/platform/CCGL.h"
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
    const std::vector<uint8_t> alpha = texture->readTexels(true);
    if (!initWithAlpha(alpha.data(), width, height, droppedAlpha)) {
        logDebugMessage("texel coverage: texture %u (%d x %d) cannot be read", texture->getName(), width,
                        height);
        return false;
    }
    m_textureName = texture->getName();
    return true;
}

bool KVTexelCoverage::initWithAlpha(const uint8_t* alpha, int width, int height, float droppedAlpha) {
    m_textureName = 0;
    m_droppedAlpha = -1.0f;
    m_width = m_height = m_columns = m_rows = 0;
    m_marked.clear();
    if (alpha == nullptr || width <= 0 || height <= 0) {
        logDebugMessage("texel coverage: an empty picture (%d x %d)", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    m_columns = (width + kCell - 1) / kCell;
    m_rows = (height + kCell - 1) / kCell;
    m_marked.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), 0);
    // GL keeps the alpha test's reference as a float in 0..1: a byte passes when byte / 255 is above it.
    const float floor = droppedAlpha * 255.0f;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (!(static_cast<float>(row[x]) > floor)) continue;
            // The texel and its eight neighbours (wrapping round the edges, as a repeating texture
            // samples) put their cells in.
            for (int dy = -1; dy <= 1; ++dy) {
                const int ny = (y + dy + height) % height;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = (x + dx + width) % width;
                    m_marked[static_cast<size_t>(ny / kCell) * static_cast<size_t>(m_columns) +
                             static_cast<size_t>(nx / kCell)] = 1;
                }
            }
        }
    }
    m_droppedAlpha = droppedAlpha;
    return true;
}

bool KVTexelCoverage::isMarked(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return false;
    return m_marked[static_cast<size_t>(row) * static_cast<size_t>(m_columns) +
                    static_cast<size_t>(column)] != 0;
}

void KVTexelCoverage::trim(const ccV3F_C4B_T2F_Quad& quad, std::vector<ccV3F_C4B_T2F_Quad>& out) const {
    if (m_columns == 0 || !isParallelogram(quad) || !sameColours(quad)) {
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
    constexpr float kSlack = 0.01f;
    if ((!upright && !turned) || uMin < -kSlack || vMin < -kSlack || uMax > w + kSlack || vMax > h + kSlack) {
        out.push_back(quad);
        return;
    }
    const int firstColumn = std::max(0, static_cast<int>(uMin) / kCell);
    const int lastColumn = std::min(m_columns - 1, static_cast<int>(std::ceil(uMax)) / kCell);
    const int firstRow = std::max(0, static_cast<int>(vMin) / kCell);
    const int lastRow = std::min(m_rows - 1, static_cast<int>(std::ceil(vMax)) / kCell);
    const auto toS = [&](float u, float v) { return upright ? (u - u0) / us : (v - v0) / vs; };
    const auto toT = [&](float u, float v) { return upright ? (v - v0) / vt : (u - u0) / ut; };
    // Runs of marked cells, one row after another; a run with the same columns as one in the row
    // below grows that rectangle instead of starting its own, so that a software GL sets up fewer
    // and larger triangles.
    struct Open {
        int first, last, row; // columns first..last, from `row` up to the row before
    };
    std::vector<Open> open, stillOpen;
    const auto emit = [&](const Open& rect, int endRow) {
        const float ua = std::max(uMin, static_cast<float>(rect.first * kCell));
        const float ub = std::min(uMax, static_cast<float>((rect.last + 1) * kCell));
        const float va = std::max(vMin, static_cast<float>(rect.row * kCell));
        const float vb = std::min(vMax, static_cast<float>(endRow * kCell));
        if (!(ub > ua) || !(vb > va)) return;
        const float s1 = toS(ua, va), s2 = toS(ub, vb);
        const float t1 = toT(ua, va), t2 = toT(ub, vb);
        const float sLow = std::min(s1, s2), sHigh = std::max(s1, s2);
        const float tLow = std::min(t1, t2), tHigh = std::max(t1, t2);
        ccV3F_C4B_T2F_Quad part;
        part.bl = pointAt(quad, sLow, tLow);
        part.br = pointAt(quad, sHigh, tLow);
        part.tl = pointAt(quad, sLow, tHigh);
        part.tr = pointAt(quad, sHigh, tHigh);
        out.push_back(part);
    };
    for (int row = firstRow; row <= lastRow + 1; ++row) {
        stillOpen.clear();
        size_t next = 0; // open rectangles are in column order, as the runs are found
        int column = firstColumn;
        while (row <= lastRow && column <= lastColumn) {
            if (!isMarked(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column <= lastColumn && isMarked(column, row))
                ++column;
            const int last = column - 1;
            while (next < open.size() && open[next].first < first)
                emit(open[next++], row);
            if (next < open.size() && open[next].first == first && open[next].last == last) {
                stillOpen.push_back(open[next++]);
            } else {
                stillOpen.push_back(Open{first, last, row});
            }
        }
        while (next < open.size())
            emit(open[next++], row);
        open.swap(stillOpen);
    }
}
