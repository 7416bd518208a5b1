/*
 * Builds non-overlapping rectangle covers by coordinate compression. Every rectangle edge, and
 * every edge of a hole clipped to the rectangles' bounds, becomes a grid line. Grid cells inside
 * rectangles are marked and those inside holes unmarked. A row-by-row sweep then joins marked
 * cells into runs and stacks identical runs of successive rows into one rectangle. disjointCover
 * is the hole-free case and turns the too-many-cells result into an empty list, while sameRects
 * compares lists with exact float equality.
 */
#include "engine/tilemaps/CCRectCover.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace kvengine {

namespace {

// Equal floats collapse, so rectangles that touch share one grid line.
std::vector<float> sortedEdges(std::vector<float> edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Every value looked up here was pushed into the list before sorting, so lower_bound lands exactly
// on it.
std::size_t indexOf(const std::vector<float>& edges, float value) {
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

} // namespace

std::vector<CCRect> disjointCover(const std::vector<CCRect>& rects, std::size_t maxCells) {
    return disjointCoverWithout(rects, {}, maxCells).value_or(std::vector<CCRect>());
}

std::optional<std::vector<CCRect>> disjointCoverWithout(const std::vector<CCRect>& rects,
                                                        const std::vector<CCRect>& holes,
                                                        std::size_t maxCells) {
    auto hasArea = [](const CCRect& rect) { return rect.size.width > 0 && rect.size.height > 0; };
    std::vector<float> xs, ys;
    for (const CCRect& rect : rects) {
        if (!hasArea(rect)) continue;
        xs.push_back(rect.origin.x);
        xs.push_back(rect.origin.x + rect.size.width);
        ys.push_back(rect.origin.y);
        ys.push_back(rect.origin.y + rect.size.height);
    }
    std::vector<CCRect> cover;
    // With no rectangle of any area the result is an empty cover rather than none, whatever the
    // holes.
    if (xs.empty()) return cover;
    // Holes' edges count only where they cut the rectangles' bounds.
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    const float left = *minX, right = *maxX, bottom = *minY, top = *maxY;
    std::vector<CCRect> cut;
    for (const CCRect& hole : holes) {
        if (!hasArea(hole)) continue;
        // Clipping a hole to the bounds keeps holes far off the union from adding grid lines.
        const float x0 = std::max(left, hole.origin.x), x1 = std::min(right, hole.origin.x + hole.size.width);
        const float y0 = std::max(bottom, hole.origin.y),
                    y1 = std::min(top, hole.origin.y + hole.size.height);
        if (!(x0 < x1 && y0 < y1)) continue;
        cut.emplace_back(x0, y0, x1 - x0, y1 - y0);
        xs.push_back(x0);
        xs.push_back(x1);
        ys.push_back(y0);
        ys.push_back(y1);
    }
    xs = sortedEdges(std::move(xs));
    ys = sortedEdges(std::move(ys));
    if (xs.size() < 2 || ys.size() < 2) return cover;
    const std::size_t columns = xs.size() - 1, rows = ys.size() - 1;
    // Dividing instead of multiplying keeps the test free of overflow. Example: 2049 edges each
    // way give 2048 x 2048 = 4194304 cells, exactly the default limit 1 << 22, so they pass, while
    // one more column fails.
    if (columns > maxCells / rows) return std::nullopt;

    // Cell (i, j) lies between edges xs[i], xs[i + 1] and ys[j], ys[j + 1].
    std::vector<std::uint8_t> covered(columns * rows, 0);
    auto mark = [&](const CCRect& rect, std::uint8_t value) {
        const std::size_t i0 = indexOf(xs, rect.origin.x), i1 = indexOf(xs, rect.origin.x + rect.size.width);
        const std::size_t j0 = indexOf(ys, rect.origin.y), j1 = indexOf(ys, rect.origin.y + rect.size.height);
        for (std::size_t j = j0; j < j1; ++j)
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(j * columns + i0),
                      covered.begin() + static_cast<std::ptrdiff_t>(j * columns + i1), value);
    };
    // Holes are marked after the rectangles, so a cell inside both ends up unmarked.
    for (const CCRect& rect : rects)
        if (hasArea(rect)) mark(rect, 1);
    for (const CCRect& hole : cut)
        mark(hole, 0);

    // Runs of the row below still growing upwards: (first column, end column) -> first row.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> open;
    auto close = [&](const std::pair<std::size_t, std::size_t>& run, std::size_t firstRow,
                     std::size_t endRow) {
        cover.emplace_back(xs[run.first], ys[firstRow], xs[run.second] - xs[run.first],
                           ys[endRow] - ys[firstRow]);
    };
    // The extra pass with j == rows scans nothing and closes every run still open at the top line
    // ys[rows].
    for (std::size_t j = 0; j <= rows; ++j) {
        std::map<std::pair<std::size_t, std::size_t>, std::size_t> next;
        for (std::size_t i = 0; j < rows && i < columns;) {
            if (!covered[j * columns + i]) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < columns && covered[j * columns + end])
                ++end;
            const std::pair<std::size_t, std::size_t> run{i, end};
            // A run extends a rectangle only when its first and end columns equal a run of the row
            // below; a wider or narrower run starts a new rectangle. Example: (0,0,2,1) and
            // (0,1,2,1) give run (0,1) in rows 0 and 1, and the closing pass at j == 2 emits the
            // single rectangle (0,0,2,2).
            const auto below = open.find(run);
            if (below != open.end()) {
                next.emplace(run, below->second);
                open.erase(below);
            } else {
                next.emplace(run, j);
            }
            i = end;
        }
        // Runs left in open found no equal run in this row, so their rectangles end at ys[j].
        for (const auto& [run, firstRow] : open)
            close(run, firstRow, j);
        open = std::move(next);
    }
    return cover;
}

bool sameRects(const std::vector<CCRect>& a, const std::vector<CCRect>& b) {
    // The comparison uses no tolerance, so rectangles that differ by any rounding count as
    // different.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const CCRect& x, const CCRect& y) {
               return x.origin.x == y.origin.x && x.origin.y == y.origin.y && x.size.width == y.size.width &&
                      x.size.height == y.size.height;
           });
}

} // namespace kvengine
