#include "engine/tilemaps/CCRectCover.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace kvengine {

namespace {

std::vector<float> sortedEdges(std::vector<float> edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

std::size_t indexOf(const std::vector<float>& edges, float value) {
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

} // namespace

std::vector<CCRect> disjointCover(const std::vector<CCRect>& rects, std::size_t maxCells) {
    std::vector<float> xs, ys;
    for (const CCRect& rect : rects) {
        if (!(rect.size.width > 0 && rect.size.height > 0)) continue;
        xs.push_back(rect.origin.x);
        xs.push_back(rect.origin.x + rect.size.width);
        ys.push_back(rect.origin.y);
        ys.push_back(rect.origin.y + rect.size.height);
    }
    xs = sortedEdges(std::move(xs));
    ys = sortedEdges(std::move(ys));
    std::vector<CCRect> cover;
    if (xs.size() < 2 || ys.size() < 2) return cover;
    const std::size_t columns = xs.size() - 1, rows = ys.size() - 1;
    if (columns > maxCells / rows) return cover;

    // Cell (i, j) lies between edges xs[i], xs[i + 1] and ys[j], ys[j + 1].
    std::vector<std::uint8_t> covered(columns * rows, 0);
    for (const CCRect& rect : rects) {
        if (!(rect.size.width > 0 && rect.size.height > 0)) continue;
        const std::size_t i0 = indexOf(xs, rect.origin.x), i1 = indexOf(xs, rect.origin.x + rect.size.width);
        const std::size_t j0 = indexOf(ys, rect.origin.y), j1 = indexOf(ys, rect.origin.y + rect.size.height);
        for (std::size_t j = j0; j < j1; ++j)
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(j * columns + i0),
                      covered.begin() + static_cast<std::ptrdiff_t>(j * columns + i1), 1);
    }

    // Runs of the row below still growing upwards: (first column, end column) -> first row.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> open;
    auto close = [&](const std::pair<std::size_t, std::size_t>& run, std::size_t firstRow,
                     std::size_t endRow) {
        cover.emplace_back(xs[run.first], ys[firstRow], xs[run.second] - xs[run.first],
                           ys[endRow] - ys[firstRow]);
    };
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
            const auto below = open.find(run);
            if (below != open.end()) {
                next.emplace(run, below->second);
                open.erase(below);
            } else {
                next.emplace(run, j);
            }
            i = end;
        }
        for (const auto& [run, firstRow] : open)
            close(run, firstRow, j);
        open = std::move(next);
    }
    return cover;
}

} // namespace kvengine
